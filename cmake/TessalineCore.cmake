# One static library holds the JUCE modules and all of the program's code except
# the entry point, so the app, the tests and the benchmarks compile JUCE once.

set(TESSALINE_JUCE_MODULES
    juce::juce_core
    juce::juce_events
    juce::juce_data_structures
    juce::juce_graphics
    juce::juce_gui_basics
    juce::juce_gui_extra
    juce::juce_audio_basics
    juce::juce_audio_devices
    juce::juce_osc)

file(GLOB_RECURSE TESSALINE_CORE_SOURCES CONFIGURE_DEPENDS
    "${PROJECT_SOURCE_DIR}/src/*.cpp"
    "${PROJECT_SOURCE_DIR}/src/*.h")
list(FILTER TESSALINE_CORE_SOURCES EXCLUDE REGEX ".*/src/app/Main\\.cpp$")
# Platform code is chosen here, once: FooWindows.cpp on Windows; elsewhere FooPosix.cpp,
# and FooLinux.cpp for code that uses Linux's own interfaces (pipe2, X11, the framework's
# Linux event loop).
if(WIN32)
    list(FILTER TESSALINE_CORE_SOURCES EXCLUDE REGEX ".*(Posix|Linux)\\.cpp$")
else()
    list(FILTER TESSALINE_CORE_SOURCES EXCLUDE REGEX ".*Windows\\.cpp$")
    if(NOT CMAKE_SYSTEM_NAME STREQUAL "Linux")
        message(FATAL_ERROR "Tessaline builds for Windows and Linux; ${CMAKE_SYSTEM_NAME} has no platform files here.")
    endif()
endif()

# Images and scripts compiled in; each is BinaryData::<name> with <name>Size, the
# name being the file name without "-" and with "." turned into "_".
file(GLOB TESSALINE_RESOURCE_FILES CONFIGURE_DEPENDS
    "${PROJECT_SOURCE_DIR}/src/resources/*.png"
    "${PROJECT_SOURCE_DIR}/src/resources/*.ps1")
juce_add_binary_data(tessaline_resources
    HEADER_NAME BinaryData.h
    NAMESPACE BinaryData
    SOURCES ${TESSALINE_RESOURCE_FILES})

add_library(tessaline_core STATIC ${TESSALINE_CORE_SOURCES})

# The identity reaches the code through this one file, so changing it recompiles one file.
set_source_files_properties("${PROJECT_SOURCE_DIR}/src/common/Constants.cpp" PROPERTIES COMPILE_DEFINITIONS
    "JUCE_APPLICATION_NAME_STRING=\"${PROJECT_NAME}\";JUCE_APPLICATION_VERSION_STRING=\"${PROJECT_VERSION}\";TESSALINE_COMPANY_NAME=\"${TESSALINE_COMPANY_NAME}\";TESSALINE_SETTINGS_FOLDER=\"${TESSALINE_SETTINGS_FOLDER}\";TESSALINE_CRASH_REPORTS_FOLDER=\"${TESSALINE_CRASH_REPORTS_FOLDER}\";TESSALINE_SUPPORT_PAGE=\"${TESSALINE_SUPPORT_PAGE}\";TESSALINE_SUPPORT_EMAIL=\"${TESSALINE_SUPPORT_EMAIL}\"")
target_link_libraries(tessaline_core PUBLIC tessaline_resources)

# The module targets are INTERFACE libraries that add their .cpp files to whoever
# links them, so they are linked here privately and nowhere else.
target_link_libraries(tessaline_core
    PRIVATE
        ${TESSALINE_JUCE_MODULES}
        juce::juce_recommended_warning_flags)

# Debian's module sources decode PNG and JPEG with the system's libraries, not copies
# of their own. For Windows they are built by scripts/windows/build-image-libs.sh.
if(WIN32)
    set(TESSALINE_IMAGE_LIBS_PREFIX "" CACHE PATH "Where the MinGW builds of libpng and libjpeg are")
    list(APPEND CMAKE_FIND_ROOT_PATH "${TESSALINE_IMAGE_LIBS_PREFIX}")
    set(ZLIB_USE_STATIC_LIBS ON)
    find_package(ZLIB REQUIRED)
    find_package(PNG REQUIRED)
    find_package(JPEG REQUIRED)
    target_link_libraries(tessaline_core PRIVATE PNG::PNG JPEG::JPEG ZLIB::ZLIB)
    # GetAdaptersAddresses, for the machine's interfaces.
    target_link_libraries(tessaline_core PUBLIC iphlpapi)
else()
    target_link_libraries(tessaline_core PRIVATE juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
endif()

target_compile_definitions(tessaline_core
    PUBLIC
        JUCE_USE_CURL=0
        JUCE_WEB_BROWSER=0
        JUCE_STANDALONE_APPLICATION=1
        JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_REPORT_APP_USAGE=0
        JUCE_MODAL_LOOPS_PERMITTED=0)

target_include_directories(tessaline_core PUBLIC "${PROJECT_SOURCE_DIR}/src")

# The in-memory MIDI devices (tests/support), for the tests, the benchmarks, the fuzz
# targets and the widget gallery; the program itself never links them.
add_library(tessaline_test_doubles STATIC EXCLUDE_FROM_ALL "${PROJECT_SOURCE_DIR}/tests/support/InMemoryMidiDeviceSystem.cpp")
target_include_directories(tessaline_test_doubles PUBLIC "${PROJECT_SOURCE_DIR}/tests")
target_link_libraries(tessaline_test_doubles PUBLIC tessaline_core)

foreach(module IN LISTS TESSALINE_JUCE_MODULES)
    target_include_directories(tessaline_core PUBLIC
        $<TARGET_PROPERTY:${module},INTERFACE_INCLUDE_DIRECTORIES>)
    target_compile_definitions(tessaline_core PUBLIC
        $<TARGET_PROPERTY:${module},INTERFACE_COMPILE_DEFINITIONS>)
endforeach()

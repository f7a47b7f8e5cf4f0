# The Debian package (CPack DEB): the program as /usr/bin/tessaline, its man page, its
# desktop entry, its icon in the hicolor sizes, its AppStream metainfo, its copyright
# file and changelog, all from the identity in CMakeLists.txt. scripts/package-linux.sh builds it from a Release build.

string(TOLOWER "${PROJECT_NAME}" TESSALINE_LINUX_COMMAND)
string(TOLOWER "${TESSALINE_MAKER}" tessaline_maker_lower)
# AppStream asks for a lowercase reverse-DNS id; the desktop entry is named after it.
set(TESSALINE_APP_ID "com.${tessaline_maker_lower}.${TESSALINE_LINUX_COMMAND}")

set(packaging "${PROJECT_BINARY_DIR}/packaging")
configure_file(src/resources/linux/tessaline.desktop.in "${packaging}/${TESSALINE_APP_ID}.desktop" @ONLY)
configure_file(src/resources/linux/tessaline.metainfo.xml.in "${packaging}/${TESSALINE_APP_ID}.metainfo.xml" @ONLY)

# The release's date (CMakeLists.txt) dates the changelog, the man page and every file in
# the package, so two builds of one version make the same package, byte for byte.
string(REGEX MATCH "^([0-9]+)" TESSALINE_COPYRIGHT_YEAR "${TESSALINE_RELEASE_DATE}")
set(TESSALINE_MAN_DATE "${TESSALINE_RELEASE_DATE}")
# Debian's changelog wants an RFC 5322 date; 12:00 UTC of the release day.
execute_process(COMMAND date -u -R -d "${TESSALINE_RELEASE_DATE} 12:00"
                OUTPUT_VARIABLE TESSALINE_CHANGELOG_DATE OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND date -u +%s -d "${TESSALINE_RELEASE_DATE} 12:00"
                OUTPUT_VARIABLE TESSALINE_RELEASE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE)
configure_file(src/resources/linux/tessaline.1.in "${packaging}/${TESSALINE_LINUX_COMMAND}.1" @ONLY)
configure_file(src/resources/linux/copyright.in "${packaging}/copyright" @ONLY)
configure_file(src/resources/linux/changelog.in "${packaging}/changelog" @ONLY)

# Debian keeps man pages and changelogs compressed, without a time stamp in the header.
set(man_page "${packaging}/${TESSALINE_LINUX_COMMAND}.1.gz")
set(changelog "${packaging}/changelog.gz")
add_custom_command(OUTPUT "${man_page}"
    COMMAND gzip -9nkf "${packaging}/${TESSALINE_LINUX_COMMAND}.1"
    DEPENDS "${packaging}/${TESSALINE_LINUX_COMMAND}.1" VERBATIM)
add_custom_command(OUTPUT "${changelog}"
    COMMAND gzip -9nkf "${packaging}/changelog"
    DEPENDS "${packaging}/changelog" VERBATIM)
add_custom_target(Tessaline_LinuxDocs ALL DEPENDS "${man_page}" "${changelog}")

# The program as packaged: stripped as Debian strips (CPack strips only what
# install(TARGETS) installs), its symbols kept beside it in the build folder,
# packaging/tessaline.debug, which the stripped program names for debuggers.
set(stripped "${packaging}/${TESSALINE_LINUX_COMMAND}")
add_custom_command(OUTPUT "${stripped}"
    COMMAND "${CMAKE_OBJCOPY}" --only-keep-debug "$<TARGET_FILE:Tessaline>" "${stripped}.debug"
    COMMAND "${CMAKE_STRIP}" --strip-unneeded --remove-section=.comment --remove-section=.note
            -o "${stripped}" "$<TARGET_FILE:Tessaline>"
    COMMAND "${CMAKE_OBJCOPY}" "--add-gnu-debuglink=${stripped}.debug" "${stripped}"
    DEPENDS Tessaline VERBATIM)
add_custom_target(Tessaline_Stripped ALL DEPENDS "${stripped}")

include(GNUInstallDirs)
install(PROGRAMS "${stripped}" DESTINATION "${CMAKE_INSTALL_BINDIR}")
install(FILES "${man_page}" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
install(FILES "${packaging}/copyright" "${changelog}" DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/${TESSALINE_LINUX_COMMAND}")
install(FILES "${packaging}/${TESSALINE_APP_ID}.desktop" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${packaging}/${TESSALINE_APP_ID}.metainfo.xml" DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")

# The icon at each size the desktops look for, scaled from the application icon.
find_program(TESSALINE_CONVERT convert)
if(TESSALINE_CONVERT)
    set(icons "")
    foreach(size IN ITEMS 16 24 32 48 64 128 256 512)
        set(icon "${packaging}/icons/${size}/${TESSALINE_APP_ID}.png")
        add_custom_command(OUTPUT "${icon}"
            COMMAND "${CMAKE_COMMAND}" -E make_directory "${packaging}/icons/${size}"
            COMMAND "${TESSALINE_CONVERT}" "${PROJECT_SOURCE_DIR}/src/resources/app-icon-1024.png"
                    -filter Lanczos -resize ${size}x${size} -strip "PNG32:${icon}"
            DEPENDS "${PROJECT_SOURCE_DIR}/src/resources/app-icon-1024.png"
            VERBATIM)
        list(APPEND icons "${icon}")
        install(FILES "${icon}" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps")
    endforeach()
    add_custom_target(Tessaline_LinuxIcons ALL DEPENDS ${icons})
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME "${TESSALINE_LINUX_COMMAND}")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "${TESSALINE_COMPANY_NAME}")
set(CPACK_PACKAGE_CONTACT "${TESSALINE_COMPANY_NAME} <${TESSALINE_SUPPORT_EMAIL}>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "OSC to MIDI bridge for a VR music app")
set(CPACK_PACKAGE_DESCRIPTION "${TESSALINE_DESCRIPTION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${TESSALINE_SUPPORT_PAGE}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What dpkg-shlibdeps cannot see: the framework opens the X11 libraries at run time
# (dlopen), so the linker never names them. libX11 and libXext for every window,
# libXcursor for mouse cursors, libXinerama and libXrandr for the displays' layout,
# libXrender for drawing. Appended to the computed list.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libx11-6, libxext6, libxcursor1, libxinerama1, libxrandr2, libxrender1")
# The hotspot switch and the network name use NetworkManager's nmcli.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "network-manager")
# CPack dates the archive's entries by SOURCE_DATE_EPOCH, which it reads once this file
# has set it; without it every folder would carry the time of packing.
configure_file(cmake/TessalineCPackProject.cmake.in "${packaging}/CPackProject.cmake" @ONLY)
set(CPACK_PROJECT_CONFIG_FILE "${packaging}/CPackProject.cmake")
include(CPack)

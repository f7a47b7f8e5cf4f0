# The Debian package (CPack DEB): the program as /usr/bin/tessaline, its desktop entry,
# its icon in the hicolor sizes and its AppStream metainfo, all from the identity in
# CMakeLists.txt. scripts/package-linux.sh builds it from a Release build.

string(TOLOWER "${PROJECT_NAME}" TESSALINE_LINUX_COMMAND)
string(TOLOWER "${TESSALINE_MAKER}" tessaline_maker_lower)
# AppStream asks for a lowercase reverse-DNS id; the desktop entry is named after it.
set(TESSALINE_APP_ID "com.${tessaline_maker_lower}.${TESSALINE_LINUX_COMMAND}")

set(packaging "${PROJECT_BINARY_DIR}/packaging")
configure_file(src/resources/linux/tessaline.desktop.in "${packaging}/${TESSALINE_APP_ID}.desktop" @ONLY)
configure_file(src/resources/linux/tessaline.metainfo.xml.in "${packaging}/${TESSALINE_APP_ID}.metainfo.xml" @ONLY)

include(GNUInstallDirs)
install(PROGRAMS "$<TARGET_FILE:Tessaline>" DESTINATION "${CMAKE_INSTALL_BINDIR}" RENAME "${TESSALINE_LINUX_COMMAND}")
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
# The hotspot switch and the network name use NetworkManager's nmcli.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "network-manager")
set(CPACK_STRIP_FILES ON)
include(CPack)

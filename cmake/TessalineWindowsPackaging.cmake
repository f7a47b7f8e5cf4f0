# The Windows installer, Authenticode signing and the winget manifest.

# Signing, when the environment names a certificate (scripts/windows/sign.sh lists the
# variables). The settings are written into one small script that the build runs on the
# program and makensis on the uninstaller and the installer; it changes only when they
# change, and then everything is signed again. No password is written: only the name of
# the file that holds it.
set(TESSALINE_SIGN_VARIABLES
    TESSALINE_SIGN_PKCS12 TESSALINE_SIGN_PASSWORD_FILE
    TESSALINE_SIGN_PKCS11_MODULE TESSALINE_SIGN_PKCS11_ENGINE TESSALINE_SIGN_PKCS11_KEY TESSALINE_SIGN_CERTS
    TESSALINE_SIGN_TIMESTAMP_URL)
set(tessaline_sign_exports "")
foreach(variable IN LISTS TESSALINE_SIGN_VARIABLES)
    string(REPLACE "'" "'\\''" value "$ENV{${variable}}")
    string(APPEND tessaline_sign_exports "export ${variable}='${value}'\n")
endforeach()

if("$ENV{TESSALINE_SIGN_PKCS12}" STREQUAL "" AND "$ENV{TESSALINE_SIGN_PKCS11_MODULE}" STREQUAL "")
    message(STATUS "Windows files are not signed: no certificate named (see docs/installer.md)")
else()
    find_program(TESSALINE_OSSLSIGNCODE osslsigncode REQUIRED)
    message(STATUS "Windows files are signed with osslsigncode")
endif()

set(TESSALINE_SIGN_SCRIPT "${PROJECT_BINARY_DIR}/sign-file.sh")
file(CONFIGURE OUTPUT "${TESSALINE_SIGN_SCRIPT}" CONTENT "#!/bin/sh
# Written by CMake (cmake/TessalineWindowsPackaging.cmake): signs one file in place.
${tessaline_sign_exports}export TESSALINE_SIGN_DESCRIPTION='${PROJECT_NAME}'
export TESSALINE_SIGN_URL='${TESSALINE_SUPPORT_PAGE}'
exec '${PROJECT_SOURCE_DIR}/scripts/windows/sign.sh' \"$1\"
" @ONLY)

# tessaline_add_installer(TARGET OUTPUT VERSION PROGRAM_TARGET): an installer of this
# version around the program that PROGRAM_TARGET builds (src/resources/windows/Tessaline.nsi).
function(tessaline_add_installer target output version program)
    add_custom_command(OUTPUT "${output}"
        COMMAND "${TESSALINE_MAKENSIS}" -V2
                "-DNAME=${PROJECT_NAME}" "-DVERSION=${version}"
                "-DCOMPANY=${TESSALINE_COMPANY_NAME}" "-DSUPPORT_PAGE=${TESSALINE_SUPPORT_PAGE}"
                "-DSETTINGS_FOLDER=${TESSALINE_SETTINGS_FOLDER}"
                "-DCRASH_REPORTS_FOLDER=${TESSALINE_CRASH_REPORTS_FOLDER}"
                "-DEXE=$<TARGET_FILE:${program}>"
                "-DICON=${PROJECT_SOURCE_DIR}/src/resources/windows/Tessaline.ico"
                "-DSIGN_SCRIPT=${TESSALINE_SIGN_SCRIPT}"
                "-DOUTFILE=${output}"
                "${PROJECT_SOURCE_DIR}/src/resources/windows/Tessaline.nsi"
        DEPENDS ${program} "${PROJECT_SOURCE_DIR}/src/resources/windows/Tessaline.nsi"
                "${PROJECT_SOURCE_DIR}/src/resources/windows/Tessaline.ico"
                "${TESSALINE_SIGN_SCRIPT}" "${PROJECT_SOURCE_DIR}/scripts/windows/sign.sh"
        COMMENT "Writing ${output}"
        VERBATIM)
    add_custom_target(${target} ALL DEPENDS "${output}")
endfunction()

# tessaline_sign_program(TARGET): signs the target's executable each time it is linked.
function(tessaline_sign_program target)
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND sh "${TESSALINE_SIGN_SCRIPT}" "$<TARGET_FILE:${target}>"
        VERBATIM)
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${TESSALINE_SIGN_SCRIPT}")
endfunction()

find_program(TESSALINE_MAKENSIS makensis REQUIRED)

# tessaline_add_winget_manifest(TARGET INSTALLER_TARGET INSTALLER): the winget manifest of
# that installer, under winget/manifests/<m>/<Maker>/<Name>/<version>/ in the build folder.
function(tessaline_add_winget_manifest target installer_target installer)
    string(SUBSTRING "${TESSALINE_MAKER}" 0 1 initial)
    string(TOLOWER "${initial}" initial)
    set(folder "${PROJECT_BINARY_DIR}/winget/manifests/${initial}/${TESSALINE_MAKER}/${PROJECT_NAME}/${PROJECT_VERSION}")
    set(identifier "${TESSALINE_MAKER}.${PROJECT_NAME}")
    add_custom_command(OUTPUT "${folder}/${identifier}.installer.yaml"
        COMMAND "${CMAKE_COMMAND}"
                "-DINSTALLER=${installer}" "-DOUTPUT_DIR=${folder}" "-DIDENTIFIER=${identifier}"
                "-DNAME=${PROJECT_NAME}" "-DVERSION=${PROJECT_VERSION}"
                "-DPUBLISHER=${TESSALINE_COMPANY_NAME}" "-DSUPPORT_PAGE=${TESSALINE_SUPPORT_PAGE}"
                "-DDOWNLOAD_BASE=${TESSALINE_DOWNLOAD_PAGE}" "-DDESCRIPTION=${TESSALINE_DESCRIPTION}"
                "-DPRODUCT_CODE=${PROJECT_NAME}"
                -P "${PROJECT_SOURCE_DIR}/cmake/WriteWingetManifest.cmake"
        DEPENDS ${installer_target} "${installer}" "${PROJECT_SOURCE_DIR}/cmake/WriteWingetManifest.cmake"
        COMMENT "Writing the winget manifest"
        VERBATIM)
    add_custom_target(${target} ALL DEPENDS "${folder}/${identifier}.installer.yaml")
endfunction()

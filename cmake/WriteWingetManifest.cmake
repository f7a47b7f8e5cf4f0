# Writes the winget manifest of one installer (version, installer, default locale), from
# the identity that CMakeLists.txt passes and the installer's SHA-256:
#   cmake -DINSTALLER=... -DOUTPUT_DIR=... -DIDENTIFIER=Maker.Name -DNAME=... -DVERSION=...
#         -DPUBLISHER=... -DSUPPORT_PAGE=... -DDOWNLOAD_BASE=... -DDESCRIPTION=...
#         -DPRODUCT_CODE=... -P WriteWingetManifest.cmake
cmake_minimum_required(VERSION 3.22)

file(SHA256 "${INSTALLER}" sha256)
string(TOUPPER "${sha256}" sha256)
get_filename_component(installer_name "${INSTALLER}" NAME)
set(manifest_version 1.6.0)
set(header "# Written by the build (cmake/WriteWingetManifest.cmake) from CMakeLists.txt.")

file(REMOVE_RECURSE "${OUTPUT_DIR}")
file(MAKE_DIRECTORY "${OUTPUT_DIR}")

file(WRITE "${OUTPUT_DIR}/${IDENTIFIER}.yaml" "${header}
# yaml-language-server: $schema=https://aka.ms/winget-manifest.version.${manifest_version}.schema.json
PackageIdentifier: ${IDENTIFIER}
PackageVersion: ${VERSION}
DefaultLocale: en-US
ManifestType: version
ManifestVersion: ${manifest_version}
")

file(WRITE "${OUTPUT_DIR}/${IDENTIFIER}.installer.yaml" "${header}
# yaml-language-server: $schema=https://aka.ms/winget-manifest.installer.${manifest_version}.schema.json
PackageIdentifier: ${IDENTIFIER}
PackageVersion: ${VERSION}
InstallerType: nullsoft
Scope: machine
InstallModes:
- interactive
- silent
- silentWithProgress
InstallerSwitches:
  Silent: /S
  SilentWithProgress: /S
UpgradeBehavior: install
ElevationRequirement: elevatesSelf
ProductCode: ${PRODUCT_CODE}
Installers:
- Architecture: x64
  InstallerUrl: ${DOWNLOAD_BASE}/${installer_name}
  InstallerSha256: ${sha256}
ManifestType: installer
ManifestVersion: ${manifest_version}
")

file(WRITE "${OUTPUT_DIR}/${IDENTIFIER}.locale.en-US.yaml" "${header}
# yaml-language-server: $schema=https://aka.ms/winget-manifest.defaultLocale.${manifest_version}.schema.json
PackageIdentifier: ${IDENTIFIER}
PackageVersion: ${VERSION}
PackageLocale: en-US
Publisher: ${PUBLISHER}
PublisherSupportUrl: ${SUPPORT_PAGE}
PackageName: ${NAME}
License: Proprietary
ShortDescription: ${DESCRIPTION}
ManifestType: defaultLocale
ManifestVersion: ${manifest_version}
")

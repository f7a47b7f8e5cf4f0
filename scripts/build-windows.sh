#!/usr/bin/env bash
# Installs what it needs and cross-compiles the Windows executable (Release) into
# build-win/Tessaline_artefacts/Release/Tessaline.exe, and writes the installer beside it
# (Tessaline-<version>-x64-Setup.exe) and its winget manifest (build-win/winget/).
# Signed when the environment names a certificate (scripts/windows/sign.sh):
#   scripts/build-windows.sh [cmake --build arguments, e.g. --target tessaline_tests]
set -euo pipefail

cd "$(dirname "$0")/.."
scripts/install-deps.sh windows
scripts/windows/build-image-libs.sh build-win-deps/prefix

if [ -z "${TESSALINE_SIGN_PKCS12:-}" ] && [ -z "${TESSALINE_SIGN_PKCS11_MODULE:-}" ]; then
    echo "Building unsigned: no certificate named (TESSALINE_SIGN_PKCS12 or TESSALINE_SIGN_PKCS11_MODULE, see docs/installer.md)"
fi

if [ $# -eq 0 ]; then
    set -- --target Tessaline_Installer
fi

TESSALINE_BUILD_ARGUMENTS="$*" scripts/build.sh build-win \
    -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release \
    -DJUCE_DIR=/usr/lib/x86_64-linux-gnu/cmake/JUCE-7.0.5 \
    -DTESSALINE_IMAGE_LIBS_PREFIX="$PWD/build-win-deps/prefix"

#!/usr/bin/env bash
# Installs what it needs and cross-compiles the Windows executable (Release) into
# build-win/Tessaline_artefacts/Release/Tessaline.exe, and writes the installer beside it
# (Tessaline-<version>-Setup.exe):
#   scripts/build-windows.sh [cmake --build arguments, e.g. --target tessaline_tests]
set -euo pipefail

cd "$(dirname "$0")/.."
scripts/install-deps.sh windows
scripts/windows/build-image-libs.sh build-win-deps/prefix

if [ $# -eq 0 ]; then
    set -- --target Tessaline_Installer
fi

TESSALINE_BUILD_ARGUMENTS="$*" scripts/build.sh build-win \
    -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release \
    -DJUCE_DIR=/usr/lib/x86_64-linux-gnu/cmake/JUCE-7.0.5 \
    -DTESSALINE_IMAGE_LIBS_PREFIX="$PWD/build-win-deps/prefix"

#!/usr/bin/env bash
# Builds static MinGW-w64 libpng and libjpeg for the Windows build, from Debian's own
# source packages (Debian ships MinGW zlib but neither of these):
#   scripts/windows/build-image-libs.sh PREFIX
# Sources come through a private apt configuration under PREFIX/../image-libs, so the
# system's apt sources are left alone. Does nothing once PREFIX holds a finished build.
set -euo pipefail

prefix="$(realpath -m "$1")"
work="$(dirname "$prefix")/image-libs"
host=x86_64-w64-mingw32
toolchain="$(cd "$(dirname "$0")/../.." && pwd)/cmake/mingw-w64-x86_64.cmake"

# Bumped whenever what lands in PREFIX changes, so older builds are redone.
stamp="$prefix/.image-libs-2"
if [ -f "$stamp" ]; then
    exit 0
fi

# Whatever an interrupted run left is started afresh (dpkg-source will not unpack over it).
rm -rf "$work/src" "$work/build-jpeg" "$work/build-png"
mkdir -p "$work/apt/lists/partial" "$work/apt/cache/archives/partial" "$work/src" "$prefix"

cat > "$work/apt/sources.list" <<SOURCES
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian bookworm main
SOURCES

apt_options=(
    -o "Dir::Etc::SourceList=$work/apt/sources.list"
    -o "Dir::Etc::SourceParts=/nonexistent"
    -o "Dir::State::Lists=$work/apt/lists"
    -o "Dir::Cache=$work/apt/cache"
    -o "Debug::NoLocking=1"
    # As root apt downloads as the _apt user, who cannot write into a build folder.
    -o "APT::Sandbox::User=root"
)

apt-get "${apt_options[@]}" update -qq
(cd "$work/src" && apt-get "${apt_options[@]}" source -qq libpng1.6 libjpeg-turbo > "$work/source.log" 2>&1) || { cat "$work/source.log"; exit 1; }

jobs="$(nproc)"
common=(
    -DCMAKE_TOOLCHAIN_FILE="$toolchain"
    -DCMAKE_BUILD_TYPE=Release
    -DCMAKE_INSTALL_PREFIX="$prefix"
    -DCMAKE_PREFIX_PATH="$prefix"
)

jpeg_src="$(find "$work/src" -maxdepth 1 -type d -name 'libjpeg-turbo-*' | head -n 1)"
cmake -S "$jpeg_src" -B "$work/build-jpeg" "${common[@]}" \
    -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF \
    -DWITH_JPEG8=OFF > "$work/build-jpeg.log" 2>&1 || { cat "$work/build-jpeg.log"; exit 1; }
cmake --build "$work/build-jpeg" --parallel "$jobs" --target install > "$work/build-jpeg.build.log" 2>&1 \
    || { tail -n 50 "$work/build-jpeg.build.log"; exit 1; }
# The framework's loader asks for the library's internal header too (JPEG_INTERNALS).
cp "$jpeg_src/jpegint.h" "$prefix/include/"
# The loader includes jpeglib.h inside a namespace of its own and then names
# jpeglibNamespace::boolean. The Windows jconfig.h leaves the typedef out when the
# Windows headers already made one (same type, unsigned char), so it is always made.
sed -i 's|^#ifndef __RPCNDR_H__.*|#if 1 /* boolean is always declared here, see build-image-libs.sh */|' "$prefix/include/jconfig.h"
grep -q 'see build-image-libs.sh' "$prefix/include/jconfig.h"

png_src="$(find "$work/src" -maxdepth 1 -type d -name 'libpng1.6-*' | head -n 1)"
cmake -S "$png_src" -B "$work/build-png" "${common[@]}" \
    -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DZLIB_LIBRARY=/usr/$host/lib/libz.a -DZLIB_INCLUDE_DIR=/usr/$host/include \
    > "$work/build-png.log" 2>&1 || { cat "$work/build-png.log"; exit 1; }
cmake --build "$work/build-png" --parallel "$jobs" --target install > "$work/build-png.build.log" 2>&1 \
    || { tail -n 50 "$work/build-png.build.log"; exit 1; }

touch "$stamp"

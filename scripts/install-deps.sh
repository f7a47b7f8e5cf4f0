#!/usr/bin/env bash
# Installs the Debian 12 packages Tessaline needs to build, run and be tested;
# "scripts/install-deps.sh windows" adds what the Windows build and its tests need,
# "scripts/install-deps.sh package" what the Debian package and its checks need,
# "scripts/install-deps.sh fuzz" the compiler of the fuzz targets and the sanitizer build,
# "scripts/install-deps.sh lab" what the lab guest needs (tests/lab/): the emulator, the
# initramfs' tools, and the system services and tools the guest runs from this machine's
# root (none of them is started here).
set -euo pipefail

packages=(
    build-essential cmake pkg-config ccache
    juce-modules-source
    googletest libgtest-dev libbenchmark-dev
    liblo-tools liblo-dev
    xvfb x11-utils xdotool imagemagick xsettingsd openbox trayer tesseract-ocr
    iproute2 util-linux
)

if [ "${1:-}" = windows ]; then
    # The -posix compilers are named on purpose: the g++-mingw-w64 meta packages bring
    # the win32 thread model, which has no std::mutex and becomes the default.
    packages+=(
        g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev binutils-mingw-w64-x86-64
        libz-mingw-w64-dev dpkg-dev
        wine64 wine
        nsis osslsigncode openssl python3-yaml
        softhsm2 libengine-pkcs11-openssl
    )
fi

if [ "${1:-}" = package ]; then
    packages+=(dpkg-dev file desktop-file-utils appstream lintian man-db debootstrap piuparts)
fi

if [ "${1:-}" = fuzz ]; then
    packages+=(clang libclang-rt-dev)
fi

if [ "${1:-}" = lab ]; then
    packages+=(
        qemu-system-x86 busybox-static cpio kmod
        alsa-utils
        udev dbus network-manager wpasupplicant dnsmasq-base iw rfkill
    )
fi

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

as_root=()
if [ "$(id -u)" -ne 0 ]; then
    as_root=(sudo)
fi

export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"

#!/bin/bash
# Fetches Debian's own kernel package (the one linux-image-amd64 names), unpacks it into
# FOLDER and indexes its modules, for the lab guest:
#   prepare-kernel.sh [--if-missing] FOLDER
# Nothing is installed on this machine: the package is only unpacked.
set -euo pipefail

if_missing=0
if [ "$1" = --if-missing ]; then if_missing=1; shift; fi
folder="$1"
if [ "$if_missing" = 1 ] && [ -s "$folder/vmlinuz" ]; then
    echo "lab kernel $(cat "$folder/version") in $folder"
    exit 0
fi
as_root=()
[ "$(id -u)" -ne 0 ] && as_root=(sudo)

kernel_package() {
    apt-cache depends linux-image-amd64 2>/dev/null | awk '/Depends: linux-image-[0-9]/ { print $2; exit }'
}

download=$(mktemp -d)
trap 'rm -rf "$download"' EXIT
# apt's own user downloads into the folder; a package list that is missing or names a
# version the registry no longer has is read anew once.
chmod 777 "$download"
package=$(kernel_package)
if [ -z "$package" ] || ! (cd "$download" && apt-get download "$package" >/dev/null 2>&1); then
    "${as_root[@]}" apt-get update -qq
    package=$(kernel_package)
    [ -n "$package" ] || { echo "Debian's package lists name no linux-image-amd64"; exit 1; }
    (cd "$download" && apt-get download "$package" >/dev/null)
fi
version="${package#linux-image-}"
dpkg-deb -x "$download"/"$package"_*.deb "$download/root"
depmod -b "$download/root" "$version"

rm -rf "$folder"
mkdir -p "$folder"
mv "$download/root/lib/modules" "$folder/modules"
cp "$download/root/boot/vmlinuz-$version" "$folder/vmlinuz"
echo "$version" > "$folder/version"
echo "lab kernel $version in $folder"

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
package=$(apt-cache depends linux-image-amd64 2>/dev/null | awk '/Depends: linux-image-[0-9]/ { print $2; exit }')
[ -n "$package" ] || { echo "apt-cache does not know linux-image-amd64: run apt-get update"; exit 1; }
version="${package#linux-image-}"

download=$(mktemp -d)
trap 'rm -rf "$download"' EXIT
(cd "$download" && apt-get download "$package" >/dev/null 2>&1) \
    || { chmod 777 "$download"; (cd "$download" && apt-get download "$package" >/dev/null); }
dpkg-deb -x "$download"/"$package"_*.deb "$download/root"
depmod -b "$download/root" "$version"

rm -rf "$folder"
mkdir -p "$folder"
mv "$download/root/lib/modules" "$folder/modules"
cp "$download/root/boot/vmlinuz-$version" "$folder/vmlinuz"
echo "$version" > "$folder/version"
echo "lab kernel $version in $folder"

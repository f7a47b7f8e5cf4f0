#!/bin/bash
# The package of a build folder, packed again a second later from the same build, is the
# same file byte for byte: the same files, modes, sizes and dates, the same control data.
# Run it right after packing, while the package is the build's own.
#   check-deb-rebuild.sh FOLDER
set -euo pipefail

folder="$1"
deb=$(ls "$folder"/tessaline_*_amd64.deb)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cp "$deb" "$work/first.deb"
# Archive entries are dated to the second: a packing that took the time of packing for
# any of them would differ now.
sleep 1.1
"$(dirname "$0")/../../scripts/package-linux.sh" "$folder"

if ! cmp -s "$work/first.deb" "$deb"; then
    echo "FAILED: packed again, the package differs"
    describe() { dpkg-deb --fsys-tarfile "$1" | tar -tv --full-time; dpkg-deb -I "$1"; }
    diff <(describe "$work/first.deb") <(describe "$deb") | head -20
    exit 1
fi
echo "packed again: the same package, byte for byte"

#!/usr/bin/env bash
# Makes (once) a minimal Debian 12 root from Debian's registry and keeps it as a tarball
# in FOLDER, which later runs reuse: scripts/debian-root.sh FOLDER prints the tarball's
# path. The package's clean-root start and piuparts both start from it.
set -euo pipefail

# debootstrap, chroot and mounts need root.
[ "$(id -u)" -eq 0 ] || exec sudo "$0" "$@"

folder="$1"
mirror="${TESSALINE_DEBIAN_MIRROR:-http://deb.debian.org/debian}"
tarball="$folder/bookworm-minbase.tgz"

if [ ! -s "$tarball" ]; then
    mkdir -p "$folder"
    root=$(mktemp -d "$folder/root.XXXXXX")
    trap 'rm -rf "$root"' EXIT
    debootstrap --variant=minbase bookworm "$root" "$mirror" >"$folder/debootstrap.log" 2>&1 \
        || { tail -20 "$folder/debootstrap.log"; echo "debootstrap failed" >&2; exit 1; }
    tar -C "$root" -czf "$tarball.partial" .
    mv "$tarball.partial" "$tarball"
fi

echo "$tarball"

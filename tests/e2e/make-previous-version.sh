#!/bin/bash
# Stands in for the package's previous version until an older build exists: the package
# DEB repacked, unchanged but for its version, as <version>~previous, which sorts before
# it. Writes OUTPUT_DEB.
#   make-previous-version.sh DEB OUTPUT_DEB
set -euo pipefail

deb="$1"; output="$2"
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT

dpkg-deb -R "$deb" "$unpacked"
sed -i "s/^Version: .*/Version: $(dpkg-deb -f "$deb" Version)~previous/" "$unpacked/DEBIAN/control"
dpkg-deb -b "$unpacked" "$output" >/dev/null

#!/bin/bash
# Debian's package installation tester on the package: piuparts installs it in a clean
# Debian 12 root (from scripts/debian-root.sh's tarball), purges it and checks that
# nothing is left or broken; then installs the previous version of the package from a
# local repository, upgrades it to this one and purges it. The previous version is this
# package repacked as 1.0.0~previous when no older build is given: what an upgrade must
# keep (the user's settings and autostart entry) lives in the user's home, which no
# version of the package touches, and piuparts checks the package's own files.
#
#   run-piuparts.sh DEB BASE_TARBALL [PREVIOUS_DEB]
#
# Needs root and Debian's registry.
set -u

# debootstrap, chroot and mounts need root.
[ "$(id -u)" -eq 0 ] || exec sudo "$0" "$@"

deb="$(realpath "$1")"; base="$(realpath "$2")"; previous="${3:-}"
mirror="${TESSALINE_DEBIAN_MIRROR:-http://deb.debian.org/debian}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAILED: $*"; exit 1; }

repo="$work/repo"
mkdir -p "$repo"
if [ -z "$previous" ]; then
    previous="$work/previous.deb"
    "$(dirname "$0")/make-previous-version.sh" "$deb" "$previous" || fail "could not make the previous version"
fi
cp "$previous" "$repo/"
previous_version=$(dpkg-deb -f "$previous" Version)
(cd "$repo" && dpkg-scanpackages . >Packages 2>/dev/null) || fail "could not index the local repository"

piuparts --basetgz="$base" --distribution=bookworm --mirror="$mirror" \
    --bindmount="$repo" --extra-repo="deb [trusted=yes] file://$repo ./" \
    --tmpdir="$work" "$deb" >"$work/piuparts.log" 2>&1
status=$?
[ "$status" -eq 0 ] || { tail -60 "$work/piuparts.log"; fail "piuparts failed"; }
for test in "Installation and purging test" "Installation, upgrade and purging tests"; do
    grep -q "INFO: PASS: $test" "$work/piuparts.log" || { tail -40 "$work/piuparts.log"; fail "piuparts did not pass: $test"; }
    echo "piuparts: $test passed"
done
grep -qF "Setting up tessaline ($previous_version)" "$work/piuparts.log" || fail "the upgrade did not start from the previous version"
echo "1 passed, 0 failed"

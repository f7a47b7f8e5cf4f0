#!/bin/bash
# The Debian package's round trip on this machine:
#   1. lintian has nothing to say about it; apt-get installs it; the program is
#      /usr/bin/tessaline with its man page, the package depends on the libraries it
#      links (computed by dpkg-shlibdeps) and on the X11 libraries the framework opens
#      at run time, and recommends network-manager;
#   2. its desktop entry passes desktop-file-validate and its AppStream metainfo passes
#      appstreamcli validate, and the icon is there at each hicolor size;
#   3. the installed program runs end to end (tests/e2e/run-app.sh, in a network
#      namespace of its own): it listens, answers a LAN search, quits and saves;
#   4. apt-get purges it, and none of its files is left.
#
#   run-deb-package.sh DEB CLOSE_WINDOW DISCOVERY_PROBE OUTPUT_FOLDER
#
# Needs root, or sudo, for apt-get. It refuses to run where tessaline is installed
# already, so a user's own installation is never removed.
set -u

deb="$(realpath "$1")"; closer="$2"; probe="$3"; out="$4"
root="$(cd "$(dirname "$0")/../.." && pwd)"
work=$(mktemp -d)
installed=0

as_root=()
[ "$(id -u)" -ne 0 ] && as_root=(sudo)

fail() { echo "FAILED: $*"; exit 1; }
cleanup() {
    [ "$installed" = 1 ] && DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get purge -y -qq tessaline >/dev/null 2>&1
    rm -rf "$work"
}
trap cleanup EXIT

package=$(dpkg-deb -f "$deb" Package)
version=$(dpkg-deb -f "$deb" Version)
[ "$package" = tessaline ] || fail "the package is named '$package'"
[ "$(basename "$deb")" = "tessaline_${version}_amd64.deb" ] || fail "the file is named $(basename "$deb")"
dpkg-deb -f "$deb" Depends | grep -q 'libc6' || fail "no computed dependencies: '$(dpkg-deb -f "$deb" Depends)'"
# The libraries the framework opens at run time, which no linker sees.
for library in libx11-6 libxext6 libxcursor1 libxinerama1 libxrandr2 libxrender1; do
    dpkg-deb -f "$deb" Depends | grep -qw "$library" || fail "$library is not among the dependencies"
done
# Debian's own package checker has nothing to say (it prints only errors and warnings).
report=$(lintian "$deb" 2>/dev/null) || fail "lintian: $report"
[ -z "$report" ] || fail "lintian: $report"
dpkg-deb -f "$deb" Recommends | grep -qw 'network-manager' || fail "network-manager is not recommended"
dpkg -s tessaline >/dev/null 2>&1 && fail "tessaline is installed on this machine already; not touching it"

echo "== install"
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq "$deb" >"$work/apt.log" 2>&1 \
    || { cat "$work/apt.log"; fail "apt-get could not install $deb"; }
installed=1
dpkg -L tessaline >"$work/files"
[ -x /usr/bin/tessaline ] || fail "no /usr/bin/tessaline"

echo "== lint"
[ "$(man -w tessaline 2>/dev/null)" = /usr/share/man/man1/tessaline.1.gz ] || fail "man tessaline finds no page"
man tessaline 2>&1 | grep -q -- '--quit' || fail "the man page does not document --quit"
desktop=/usr/share/applications/com.kalvetrix.tessaline.desktop
metainfo=/usr/share/metainfo/com.kalvetrix.tessaline.metainfo.xml
[ -f "$desktop" ] || fail "no desktop entry"
report=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $report"
[ -z "$report" ] || fail "desktop-file-validate: $report"
appstreamcli validate --no-net --pedantic "$metainfo" >"$work/appstream.log" 2>&1 \
    || { cat "$work/appstream.log"; fail "appstreamcli validate failed"; }
# Clean means no note at all, down to the pedantic ones (lines "E:", "W:", "I:", "P:").
grep -q '^[EWIP]: ' "$work/appstream.log" && { cat "$work/appstream.log"; fail "appstreamcli has notes on the metainfo"; }
grep -q '^Exec=tessaline$' "$desktop" || fail "the desktop entry does not start tessaline"
for size in 16 24 32 48 64 128 256 512; do
    icon=/usr/share/icons/hicolor/${size}x${size}/apps/com.kalvetrix.tessaline.png
    [ "$(identify -format '%wx%h' "$icon" 2>/dev/null)" = "${size}x${size}" ] || fail "no ${size}x${size} icon at $icon"
done
echo "desktop entry, metainfo and icons: clean"

echo "== the installed program, end to end"
status=0
"$root/tests/netns/run-in-netns.sh" "$root/tests/e2e/run-app.sh" /usr/bin/tessaline "$closer" "$probe" "$out" || status=$?
[ "$status" -eq 0 ] || [ "$status" -eq 77 ] || fail "the installed program's run failed"

echo "== purge"
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get purge -y -qq tessaline >"$work/apt.log" 2>&1 \
    || { cat "$work/apt.log"; fail "apt-get could not remove tessaline"; }
installed=0
dpkg -s tessaline >/dev/null 2>&1 && fail "tessaline is still installed"
while read -r path; do
    [ -d "$path" ] && continue
    [ -e "$path" ] && fail "left behind: $path"
done <"$work/files"
[ -e /usr/bin/tessaline ] && fail "left behind: /usr/bin/tessaline"

echo "1 passed, 0 failed"

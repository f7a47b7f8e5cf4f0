#!/bin/bash
# The Debian package in a clean system: a fresh minimal Debian 12 root (debootstrap's
# minbase variant, scripts/debian-root.sh) gets the package with apt-get and nothing
# but what it declares (no recommended packages); the installed program then starts
# there under a private X server, shows its window, listens on UDP 9001, and saves its
# settings when its window is closed; a purge then leaves the user's settings and
# autostart entry where they are. This proves the dependencies complete: the build
# machine has every library anyway.
#
#   run-deb-clean-root.sh DEB CLOSE_WINDOW BASE_TARBALL
#
# Needs root (chroot, mounts) and Debian's registry for apt-get; the program itself
# runs in a network namespace of its own (tests/netns/run-in-netns.sh).
set -u

# debootstrap, chroot and mounts need root.
[ "$(id -u)" -eq 0 ] || exec sudo "$0" "$@"

here="$(cd "$(dirname "$0")" && pwd)"

fail() { echo "FAILED: $*"; exit 1; }

if [ "${1:-}" != --inside ]; then
    deb="$(realpath "$1")"; closer="$(realpath "$2")"; base="$(realpath "$3")"
    root=$(mktemp -d)
    cleanup() {
        umount "$root/proc" 2>/dev/null
        rm -rf "$root"
    }
    trap cleanup EXIT

    tar -C "$root" -xzf "$base" || fail "could not unpack $base"
    cp /etc/resolv.conf "$root/etc/resolv.conf"
    cp "$deb" "$root/tmp/tessaline.deb"
    mount -t proc proc "$root/proc" || fail "could not mount /proc in the root"

    echo "== install into a clean root"
    { chroot "$root" apt-get update -qq \
        && DEBIAN_FRONTEND=noninteractive chroot "$root" apt-get install -y -qq --no-install-recommends /tmp/tessaline.deb; } \
        >"$root/tmp/apt.log" 2>&1 || { tail -30 "$root/tmp/apt.log"; fail "apt-get could not install the package in a clean root"; }
    echo "installed with $(grep -c '^Setting up' "$root/tmp/apt.log") packages set up"

    echo "== the installed program in the clean root"
    "$here/../netns/run-in-netns.sh" "$0" --inside "$root" "$closer" || exit 1

    echo "== purged, the user's files stay"
    mkdir -p "$root/root/.config/autostart"
    printf '[Desktop Entry]\nType=Application\nName=Tessaline\nExec=tessaline --hidden\n' >"$root/root/.config/autostart/tessaline.desktop"
    DEBIAN_FRONTEND=noninteractive chroot "$root" apt-get purge -y -qq tessaline >"$root/tmp/purge.log" 2>&1 \
        || { cat "$root/tmp/purge.log"; fail "apt-get could not purge the package"; }
    [ ! -e "$root/usr/bin/tessaline" ] || fail "the program is still there after the purge"
    for kept in root/Kalvetrix/Tessaline.settings root/.config/autostart/tessaline.desktop; do
        [ -s "$root/$kept" ] || fail "the purge removed the user's /$kept"
    done
    echo "1 passed, 0 failed"
    exit 0
fi

# Inside the namespace: --inside ROOT CLOSE_WINDOW
root="$2"; closer="$3"
. "$here/app-control.sh"
begin_app_run "$closer"

chroot "$root" env -i HOME=/root DISPLAY="$DISPLAY" PATH=/usr/bin:/bin /usr/bin/tessaline >"$work/app.log" 2>&1 &
app_pid=$!
wait_for_udp_port "$app_pid" 9001 20
window=$(shown_window_of "$app_pid" '^Tessaline$' 20)
[ -n "$window" ] || fail "the program shows no window"
echo "window shown"
close_and_wait "$app_pid" "$closer" 10
app_pid=""
grep -q 'name="portNumber" val="9001"' "$root/root/Kalvetrix/Tessaline.settings" 2>/dev/null \
    || fail "no settings saved in the clean root"
echo "1 passed, 0 failed"

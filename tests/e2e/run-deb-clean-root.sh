#!/bin/bash
# The Debian package in a clean system: a fresh minimal Debian 12 root (debootstrap's
# minbase variant, scripts/debian-root.sh) gets the previous version (this package
# repacked as <version>~previous) with apt-get and nothing but what it declares (no
# recommended packages); the user's settings file and autostart entry are put in place,
# and the upgrade to this package leaves them as they were; the installed program then starts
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

    version=$(dpkg-deb -f "$deb" Version)
    "$here/make-previous-version.sh" "$deb" "$root/tmp/previous.deb" || fail "could not make the previous version"
    apt_install() {
        DEBIAN_FRONTEND=noninteractive chroot "$root" apt-get install -y -qq --no-install-recommends "$1" \
            >"$root/tmp/apt.log" 2>&1 || { tail -30 "$root/tmp/apt.log"; fail "apt-get could not install $1 in a clean root"; }
    }

    echo "== the previous version into a clean root, the user's files, the upgrade"
    chroot "$root" apt-get update -qq >"$root/tmp/apt.log" 2>&1 || { tail -30 "$root/tmp/apt.log"; fail "apt-get update failed"; }
    apt_install /tmp/previous.deb
    echo "installed with $(grep -c '^Setting up' "$root/tmp/apt.log") packages set up"
    mkdir -p "$root/root/Kalvetrix" "$root/root/.config/autostart"
    printf '<?xml version="1.0" encoding="UTF-8"?>\n<PROPERTIES>\n  <VALUE name="portNumber" val="9001"/>\n  <VALUE name="connectionSettingsVisible" val="1"/>\n</PROPERTIES>\n' \
        >"$root/root/Kalvetrix/Tessaline.settings"
    printf '[Desktop Entry]\nType=Application\nName=Tessaline\nExec="/usr/bin/tessaline" --hidden\n' >"$root/root/.config/autostart/tessaline.desktop"
    cp "$root/root/Kalvetrix/Tessaline.settings" "$root/root/.config/autostart/tessaline.desktop" "$root/tmp/"
    apt_install /tmp/tessaline.deb
    [ "$(chroot "$root" dpkg-query -W -f '${Version}' tessaline)" = "$version" ] || fail "the upgrade did not install $version"
    cmp -s "$root/tmp/Tessaline.settings" "$root/root/Kalvetrix/Tessaline.settings" || fail "the upgrade changed the user's settings"
    cmp -s "$root/tmp/tessaline.desktop" "$root/root/.config/autostart/tessaline.desktop" || fail "the upgrade changed the autostart entry"
    echo "upgraded to $version; the user's settings and autostart entry unchanged"

    echo "== the installed program in the clean root"
    "$here/../netns/run-in-netns.sh" "$0" --inside "$root" "$closer" || exit 1

    echo "== purged, the user's files stay"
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
grep -q 'name="windowState"' "$root/root/Kalvetrix/Tessaline.settings" 2>/dev/null \
    || fail "no settings saved in the clean root"
grep -q 'name="connectionSettingsVisible" val="1"' "$root/root/Kalvetrix/Tessaline.settings" \
    || fail "the program did not keep the user's stored setting"
echo "1 passed, 0 failed"

#!/bin/bash
# Runs the cross-compiled test suite under Wine, then the Windows executable end to end,
# then the installer's round trip:
#   scripts/windows/wine-tests.sh BUILD_WIN LINUX_TEST_TOOLS
# BUILD_WIN is the Windows build folder, LINUX_TEST_TOOLS the Linux build's tests folder,
# which holds the tool that creates the window-manager atoms and closes windows
# (tests/e2e/close_window.c) and the LAN search probe (tests/e2e/DiscoveryProbe.cpp).
# Runs only inside tests/netns/run-in-netns.sh: Wine's sockets are made by its
# wineserver, which is therefore started here, inside the namespace.
set -euo pipefail

build="$(realpath "$1")"
closer="$(realpath "$2/tessaline_close_window")"
probe="$(realpath "$2/tessaline_discovery_probe")"
root="$(cd "$(dirname "$0")/../.." && pwd)"

if [ "${TESSALINE_IN_TEST_NETNS:-}" != 1 ]; then
    echo "run me through tests/netns/run-in-netns.sh" >&2
    exit 2
fi

# Debian's Wine has no preloader, the part of Wine that reserves the addresses Windows
# programs expect before Linux places anything there. With the address space randomised,
# about one start in four thousand finds something where the shared user data goes
# ("failed to map the shared user data", an exit without a word under WINEDEBUG=-all),
# and a test fails that never ran. Everything below, Wine included, runs with a fixed
# layout (the setting is inherited by every child), in which Wine starts every time.
if [ "${TESSALINE_WINE_FIXED_LAYOUT:-}" != 1 ]; then
    export TESSALINE_WINE_FIXED_LAYOUT=1
    exec setarch "$(uname -m)" --addr-no-randomize "$0" "$@"
fi

export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winealsa.drv=d;winedbg.exe=d"

work=$(mktemp -d)
cleanup() {
    WINEPREFIX="$work/prefix" wineserver -k 2>/dev/null || true
    stop_xvfb
    rm -rf "$work"
}
trap cleanup EXIT

. "$root/tests/e2e/xvfb.sh"
start_xvfb "$work" "$closer"

# A fresh prefix for every run, so nothing left by an earlier run is read back.
export WINEPREFIX="$work/prefix"
# One server for every test process instead of one each.
mkdir -p "$WINEPREFIX"
wineserver -p
wineboot -i >/dev/null 2>&1

echo "== Windows tests under Wine"
(cd "$build" && ctest --output-on-failure --no-tests=error --parallel "$(nproc)" --timeout 300)

wineserver -k || true
wineserver -w || true

echo "== Windows executable under Wine"
"$root/tests/e2e/run-app-wine.sh" "$build/Tessaline_artefacts/Release/Tessaline.exe" "$closer" "$probe" \
    "$WINEPREFIX" "$build/e2e"

echo "== Windows executable under Wine, with a slow PowerShell"
"$root/tests/e2e/run-app-slow-tools-wine.sh" "$build/Tessaline_artefacts/Release/Tessaline.exe" "$closer" \
    "$build/tests/tessaline_fake_powershell.exe" "$WINEPREFIX"

echo "== Windows executable under Wine: quit requests while the hotspot's warning box opens"
"$root/tests/e2e/run-app-quit-race-wine.sh" "$build/Tessaline_artefacts/Release/Tessaline.exe" "$closer" \
    "$build/tests/tessaline_fake_powershell.exe" "$WINEPREFIX"

echo "== Windows executable under Wine on a nearly full disk"
"$root/tests/e2e/run-app-full-disk-wine.sh" "$build/Tessaline_artefacts/Release/Tessaline.exe" "$closer" "$WINEPREFIX"

echo "== Windows executable under Wine: the hotspot's failure box, its buttons clicked where they stand"
"$root/tests/e2e/run-screen-wine.sh" "$build/Tessaline_artefacts/Release/Tessaline.exe" "$closer" \
    "$build/tests/tessaline_fake_powershell.exe" "$WINEPREFIX" "$(sed -n 's/^set(TESSALINE_SUPPORT_PAGE "\(.*\)")$/\1/p' "$root/CMakeLists.txt")"

echo "== Windows executable under Wine: the connection as the window shows it"
"$root/tests/e2e/run-screen-headset-wine.sh" "$build/Tessaline_artefacts/Release/Tessaline.exe" "$closer" \
    "$build/tests/tessaline_fake_powershell.exe" "$WINEPREFIX" "$probe"

echo "== Windows installer under Wine, clicked through as a person does"
"$root/tests/e2e/run-screen-installer-wine.sh" "$(ls "$build"/Tessaline_artefacts/Release/Tessaline-*-x64-Setup.exe | head -1)" \
    "$closer" "$WINEPREFIX"

echo "== Windows installer under Wine"
"$root/tests/e2e/run-installer-wine.sh" "$(ls "$build"/Tessaline_artefacts/Release/Tessaline-*-x64-Setup.exe | head -1)" \
    "$build/tests/Tessaline-0.9.0-x64-Setup.exe" "$build/tests/tessaline_fake_netsh.exe" \
    "$build/tests/tessaline_fake_powershell.exe" "$closer" "$probe" "$WINEPREFIX" "$build/e2e" \
    "$build/tests/tessaline_fake_hung_program.exe"

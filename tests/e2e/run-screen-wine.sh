#!/bin/bash
# The Windows program's hotspot failure box under Wine, as a person meets it: a stand-in
# PowerShell answers "Off" to the start, the switch is clicked where it stands, and the
# box's buttons are clicked where their words stand: OK only closes it, Contact Support
# asks the browser (Wine hands it to the desktop's xdg-open) for the support page.
#   run-screen-wine.sh TESSALINE_EXE CLOSE_WINDOW FAKE_POWERSHELL WINE_PREFIX SUPPORT_PAGE
# Runs inside the network namespace made by tests/netns/run-in-netns.sh, with a Wine
# server of its own.
set -u

exe="$1"; closer="$2"; fake_powershell="$3"; template="$4"; support_page="$5"

. "$(dirname "$0")/app-control.sh"
. "$(dirname "$0")/desktop.sh"
begin_wine_run "$template" "$closer"
start_desktop
fake_browser "$work/browser"

tools="$work/tools"
mkdir -p "$tools/calls"
cp "$fake_powershell" "$tools/PowerShell.exe"
export FAKE_DELAY_SECONDS=0 FAKE_TOGGLE_DELAY_SECONDS=0
export FAKE_STATUS_OUT='Off\r\n' FAKE_TOGGLE_OUT='Off\r\n' FAKE_OUT='Off\r\n'
export FAKE_NETSH_OUT='    SSID                   : Studio Wi-Fi\r\n'
export FAKE_FIREWALL_OUT='end\r\n'
wine cmd /c exit >/dev/null 2>&1
export FAKE_DIR="$(winepath -w "$tools/calls")"

(cd "$tools" && exec wine "$exe") >"$work/app.log" 2>&1 &
app_pid=$!
window=$(wine_window_of "$app_pid" "$(date +%s%N)" 30000 "") || exit 1

box_title='^Failed to enable Windows Mobile Hotspot$'
box_window() { xdotool search --onlyvisible --name "$box_title" 2>/dev/null | head -1; }
box_gone() { [ -z "$(box_window)" ]; }

# open_box: clicks the switch (between its title and Configure) until the box opens; the
# switch takes clicks once the hotspot's state has been read.
open_box() {
    local title configure tx ty cx _
    title=$(wait_for_text "Direct Hotspot" 20) || fail "the hotspot's title is not on the screen (see $work/seen.png)"
    configure=$(wait_for_text "Configure" 20) || fail "Configure is not on the screen"
    read -r tx ty <<<"$title"; read -r cx _ <<<"$configure"
    for _ in $(seq 10); do
        xdotool mousemove $(( (tx + 3 * cx) / 4 - 20 )) "$ty"
        press 1
        until_true 4 box_window >/dev/null && { sleep 0.5; return 0; }
    done
    fail "no failure box after clicks on the switch (see $work/seen.png)"
}

open_box
screenshot "$work/wine-box.png"
keep_screenshot "$work/wine-box.png"
# The focused button's dotted frame hides its word from OCR: the focus goes on, by Tab.
xdotool key Tab
click_text OK 20
until_true 5 box_gone || fail "OK did not close the box"
sleep 2
[ ! -s "$work/browser/opened" ] || fail "OK opened $(cat "$work/browser/opened")"
echo "OK: closed the box and opened nothing"

open_box
click_text "Contact Support" 20
until_true 15 bash -c "[ -s '$work/browser/opened' ]" || fail "Contact Support opened nothing"
grep -qxF "$support_page" "$work/browser/opened" || fail "Contact Support opened $(cat "$work/browser/opened")"
until_true 5 box_gone || fail "Contact Support left the box open"
echo "Contact Support: opened $support_page"

wine "$exe" --quit >/dev/null 2>&1
wait_for_exit "$app_pid" 15 "--quit"
app_pid=""
echo "1 passed, 0 failed"

#!/bin/bash
# The Windows program under Wine shows the connection working, read from the screen: on
# a Public network (a stand-in PowerShell says so) the instructions carry the firewall's
# note; the hotspot is on, and its name and password from the tethering manager are in
# the instructions; the headset's stand-in at 10.200.0.2 searches the LAN ("Headset at
# 10.200.0.2 found this PC" under the status band), then sends a note ("Receiving from
# 10.200.0.2"), and the note that its messages are blocked is taken back.
#   run-screen-headset-wine.sh TESSALINE_EXE CLOSE_WINDOW FAKE_POWERSHELL WINE_PREFIX PROBE
# Runs inside the network namespace made by tests/netns/run-in-netns.sh, with a Wine
# server of its own.
set -u

exe="$1"; closer="$2"; fake_powershell="$3"; template="$4"; probe="$5"

. "$(dirname "$0")/app-control.sh"
. "$(dirname "$0")/desktop.sh"
begin_wine_run "$template" "$closer"
start_desktop

tools="$work/tools"
mkdir -p "$tools/calls"
cp "$fake_powershell" "$tools/PowerShell.exe"
export FAKE_DELAY_SECONDS=0 FAKE_TOGGLE_DELAY_SECONDS=0
export FAKE_STATUS_OUT='On\r\n' FAKE_SSID_OUT='PC-Hotspot\r\nlab-pass-42\r\n'
export FAKE_FIREWALL_OUT='network\tPublic\tTrue\tStudio Wi-Fi\r\nrule\tTrue\tInbound\tAllow\tDomain, Private\tUDP\r\nend\r\n'
wine cmd /c exit >/dev/null 2>&1
export FAKE_DIR="$(winepath -w "$tools/calls")"

shot() { cp "$work/seen.png" "$work/wine-headset-$1.png"; keep_screenshot "$work/wine-headset-$1.png"; }
y_of() { echo "${1#* }"; }

(cd "$tools" && exec wine "$exe") >"$work/app.log" 2>&1 &
app_pid=$!
wine_window_of "$app_pid" "$(date +%s%N)" 30000 "" >/dev/null || exit 1

wait_for_text "as Public" 30 >/dev/null || { shot public; fail "on a Public network the instructions have no note of it"; }
wait_for_text "lab-pass-42" 20 >/dev/null || { shot password; fail "the instructions do not give the hotspot's password"; }
find_text "$work/seen.png" "PC-Hotspot" >/dev/null || { shot password; fail "the instructions do not name the hotspot"; }
shot public
echo "a Public network: the firewall's note; the hotspot PC-Hotspot with its password"

expect_lan_answer "$probe" 20 9001
status=$(wait_for_text "Listening On" 20) || fail "no \"Listening On\" on the screen"
found=$(wait_for_text "Headset at 10.200.0.2 found this PC" 20) || { shot found; fail "no \"Headset at 10.200.0.2 found this PC\" after its search"; }
[ "$(y_of "$found")" -gt "$(y_of "$status")" ] || fail "the line stands above the status band"
shot found
echo "after its search: \"Headset at 10.200.0.2 found this PC\""

on_the_lan oscsend 10.200.0.1 9001 /zqv/midi/note/on iif 1 60 1.0 || fail "oscsend failed"
wait_for_text "Receiving from 10.200.0.2" 20 >/dev/null || { shot receiving; fail "no \"Receiving from 10.200.0.2\" after its note"; }
public_note_gone() { screenshot "$work/seen.png"; ! find_text "$work/seen.png" "as Public" >/dev/null; }
until_true 20 public_note_gone || { shot receiving; fail "the note that the headset's messages are blocked stayed after they arrived"; }
shot receiving
echo "its note arrived: \"Receiving from 10.200.0.2\", and the Public network's note is taken back"

wine "$exe" --quit >/dev/null 2>&1
wait_for_exit "$app_pid" 15 "--quit"
app_pid=""
echo "1 passed, 0 failed"

#!/bin/bash
# The Windows executable under Wine with a stand-in PowerShell that takes 8 s a run: the
# window is visible, and UDP 9001 bound, within 6 s of the start (Wine's own start-up
# included, on a loaded machine: a program that waited for PowerShell would take 8 s
# more); a click on the hotspot switch starts a hotspot that takes 20 s, and a quit
# request 0.5 s into it ends the program within 5 s, with its settings saved and no
# PowerShell left running. A window manager (openbox) runs, as on any Windows desktop.
#
#   run-app-slow-tools-wine.sh TESSALINE_EXE CLOSE_WINDOW FAKE_POWERSHELL WINE_PREFIX
#
# Runs inside the network namespace made by tests/netns/run-in-netns.sh (the program
# answers LAN searches by broadcast), with a Wine server of its own.
set -u

exe="$1"; closer="$2"; fake_powershell="$3"; template="$4"

. "$(dirname "$0")/app-control.sh"
begin_wine_run "$template" "$closer"

# A window manager, as every Windows desktop has one. Without one, Wine's X11 driver
# waits 2 s for each closing window to be withdrawn (a WM_STATE change that only a
# window manager makes), which would be counted against the program.
openbox --sm-disable >/dev/null 2>&1 &
sleep 0.3

# The stand-in is found in the current folder, before Wine's own PowerShell.
tools="$work/tools"
mkdir -p "$tools/calls"
cp "$fake_powershell" "$tools/PowerShell.exe"
export FAKE_DIR="$(winepath -w "$tools/calls")"
export FAKE_DELAY_SECONDS=8 FAKE_TOGGLE_DELAY_SECONDS=20 FAKE_STATUS_OUT='Off\r\n'
export FAKE_NETSH_OUT='    SSID                   : Studio Wi-Fi\r\n'
export FAKE_TOGGLE_OUT='\r\n  Status AdditionalErrorMessage\r\n  ------ ----------------------\r\n Success\r\n'
export FAKE_FIREWALL_OUT='end\r\n'

ms_since() { echo $(( ($(date +%s%N) - $1) / 1000000 )); }

# Wine's own start-up for this prefix (its services) is not the program's: a first,
# trivial program pays for it.
wine cmd /c exit >/dev/null 2>&1

started=$(date +%s%N)
(cd "$tools" && exec wine "$exe") >"$work/app.log" 2>&1 &
app_pid=$!

window=$(wine_window_of "$app_pid" "$started" 15000 "") || exit 1
shown_ms=$(ms_since "$started")
while ! ss -Huln "sport = :9001" | grep -q ":9001"; do
    [ "$(ms_since "$started")" -le 15000 ] || fail "not listening on UDP 9001 within 15 s"
    sleep 0.02
done
bound_ms=$(ms_since "$started")
echo "window visible after $shown_ms ms, UDP 9001 bound after $bound_ms ms"
[ "$shown_ms" -le 6000 ] || fail "the window took $shown_ms ms to show"
[ "$bound_ms" -le 6000 ] || fail "the port took $bound_ms ms to be bound"

# The switch is enabled once the hotspot's state and the network's name are in (two 8 s
# PowerShell runs); then a click on it, at the likely places in its row.
calls_with() { grep -rls "$1" "$tools/calls" 2>/dev/null | wc -l; }
for _ in $(seq 300); do
    [ "$(calls_with 'netsh wlan')" -ge 1 ] && break
    sleep 0.05
done
[ "$(calls_with 'netsh wlan')" -ge 1 ] || fail "the program never asked for the network's name"
sleep 8.5
for x in 230 245 260 215 275; do
    xdotool mousemove --window "$window" "$x" 112 click 1
    sleep 0.3
    [ "$(calls_with StartTetheringAsync)" -ge 1 ] && break
done
[ "$(calls_with StartTetheringAsync)" -ge 1 ] || fail "a click on the switch started no hotspot"
sleep 0.5

# Closing the window would hide it to the notification area: the quit is asked for as a
# script asks, with a start with --quit.
quit_by_start() { wine "$exe" --quit >/dev/null 2>&1; }
close_timed "$app_pid" "$window" quit_by_start 5000 "quit request during a hotspot start"
app_pid=""

settings=$(find "$WINEPREFIX/drive_c/users" -path '*/AppData/Roaming/Kalvetrix/Tessaline.settings' | head -1)
[ -n "$settings" ] || fail "no settings file under %APPDATA%\\Kalvetrix"
grep -q 'name="portNumber" val="9001"' "$settings" || fail "the port saved is not 9001"

sleep 0.5
left=$(ps -eo args= | grep -c '[P]owerShell.exe')
[ "$left" -eq 0 ] || fail "PowerShell still runs after the exit: $(ps -eo pid=,args= | grep '[P]owerShell.exe')"

echo "1 passed, 0 failed"

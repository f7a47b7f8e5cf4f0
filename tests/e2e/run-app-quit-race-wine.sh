#!/bin/bash
# A quit request is never lost under Wine, repeated ROUNDS times (20 unless given): each
# round starts the Windows executable with a stand-in PowerShell that takes 3 s to switch
# the hotspot and answers "Off" (so the switch fails and its warning box opens, a box
# with a message loop of its own), clicks the switch, closes the window (it hides to the
# notification area) and then asks to quit with a start with --quit, at a time that moves
# from round to round across the moment the box opens. Every round the program must end
# (UDP 9001 released, its settings saved) and --quit must return once it has.
#
#   run-app-quit-race-wine.sh TESSALINE_EXE CLOSE_WINDOW FAKE_POWERSHELL WINE_PREFIX [ROUNDS]
#
# Runs inside the network namespace made by tests/netns/run-in-netns.sh (the program
# answers LAN searches by broadcast), with a Wine server of its own.
set -u

exe="$1"; closer="$2"; fake_powershell="$3"; template="$4"; rounds="${5:-20}"

. "$(dirname "$0")/app-control.sh"
begin_wine_run "$template" "$closer"
start_window_manager

# The stand-in is found in the current folder, before Wine's own PowerShell.
tools="$work/tools"
mkdir -p "$tools"
cp "$fake_powershell" "$tools/PowerShell.exe"
export FAKE_DELAY_SECONDS=1 FAKE_TOGGLE_DELAY_SECONDS=3
export FAKE_STATUS_OUT='Off\r\n' FAKE_TOGGLE_OUT='Off\r\n' FAKE_OUT='Off\r\n'
export FAKE_NETSH_OUT='    SSID                   : Studio Wi-Fi\r\n'
export FAKE_FIREWALL_OUT='end\r\n'

wine cmd /c exit >/dev/null 2>&1

ms_since() { echo $(( ($(date +%s%N) - $1) / 1000000 )); }
calls_with() { grep -rls "$1" "$tools/calls" 2>/dev/null | wc -l; }
box_open() { xdotool search --onlyvisible --name '^Failed to enable Windows Mobile Hotspot$' >/dev/null 2>&1; }

# Delays from the click that starts the switch to the quit request, in ms: before the
# box, about when it opens (3 s of PowerShell and Wine's start of it), and after.
delays=(500 2500 3000 3500 4000 4500 5500)
lost=0; with_box=0

for round in $(seq "$rounds"); do
    rm -rf "$tools/calls"; mkdir -p "$tools/calls"
    export FAKE_DIR="$(winepath -w "$tools/calls")"
    (cd "$tools" && exec wine "$exe") >"$work/app.log" 2>&1 &
    app_pid=$!

    started=$(date +%s%N)
    window=$(wine_window_of "$app_pid" "$started" 20000 "round $round: ") || exit 1

    # The switch takes a click once the state and the network's name are read.
    clicked=""
    while [ -z "$clicked" ]; do
        [ "$(ms_since "$started")" -le 30000 ] || fail "round $round: a click on the switch started no hotspot within 30 s"
        xdotool mousemove --window "$window" 245 112 click 1
        for _ in $(seq 6); do
            [ "$(calls_with StartTetheringAsync)" -ge 1 ] && { clicked=$(date +%s%N); break; }
            sleep 0.05
        done
    done

    delay=${delays[$(( (round - 1) % ${#delays[@]} ))]}
    "$closer" "$window" || fail "round $round: could not ask the window to close"
    while [ "$(ms_since "$clicked")" -lt "$delay" ]; do sleep 0.02; done
    box_open && with_box=$((with_box + 1)) && box="with the warning box open" || box="before the warning box"

    asked=$(date +%s%N)
    wine "$exe" --quit >"$work/quit.log" 2>&1; quit_status=$?
    quit_ms=$(ms_since "$asked")
    ended=""
    for _ in $(seq 200); do
        kill -0 "$app_pid" 2>/dev/null || { ended=1; break; }
        sleep 0.05
    done

    if [ -z "$ended" ]; then
        lost=$((lost + 1))
        echo "round $round: quit $delay ms after the click, $box: LOST (still running 10 s after --quit returned)"
        kill -9 "$app_pid" 2>/dev/null
        wineserver -k 2>/dev/null; wineserver -w 2>/dev/null
        wine cmd /c exit >/dev/null 2>&1
        continue
    fi

    wait "$app_pid"; status=$?
    app_pid=""
    echo "round $round: quit $delay ms after the click, $box: --quit returned after $quit_ms ms, the program ended with $status"
    [ "$status" -eq 0 ] || fail "round $round: the program exited with $status"
    [ "$quit_status" -eq 0 ] || fail "round $round: --quit exited with $quit_status: $(cat "$work/quit.log")"
    ! ss -Huln | grep -q ':9001 ' || fail "round $round: UDP 9001 is still bound after the end"
    settings=$(find "$WINEPREFIX/drive_c/users" -path '*/AppData/Roaming/Kalvetrix/Tessaline.settings' | head -1)
    grep -q 'name="portNumber" val="9001"' "$settings" 2>/dev/null || fail "round $round: no settings saved"
done

echo "quit requests lost: $lost of $rounds ($with_box made while the warning box was open)"
[ "$lost" -eq 0 ] || fail "$lost of $rounds quit requests were lost"
[ "$with_box" -ge 1 ] || fail "no quit request met the warning box: the rounds did not cover the case"
echo "1 passed, 0 failed"

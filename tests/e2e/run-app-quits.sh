#!/bin/bash
# The real program saves its settings however it is ended: it quits cleanly on each quit
# signal, SIGTERM (a kill), SIGINT (Ctrl+C) and SIGHUP (its terminal closed, a logout),
# and saves before it ends when its display goes away (the X server is stopped).
#
#   run-app-quits.sh TESSALINE CLOSE_WINDOW
#
# The program answers LAN searches by broadcast, so this runs only inside the namespace
# made by tests/netns/run-in-netns.sh.
set -u

app="$1"; closer="$2"

. "$(dirname "$0")/app-control.sh"
begin_app_run "$closer"

settings="$HOME/Kalvetrix/Tessaline.settings"

for signal in TERM INT HUP; do
    rm -f "$settings"
    "$app" >"$work/app.log" 2>&1 &
    app_pid=$!
    wait_for_udp_port "$app_pid" 9001 10

    sent_at=$(date +%s%N)
    kill -s "$signal" "$app_pid"
    status=""
    for _ in $(seq 100); do
        if ! kill -0 "$app_pid" 2>/dev/null; then wait "$app_pid"; status=$?; break; fi
        sleep 0.05
    done
    [ -n "$status" ] || fail "SIG$signal: the program did not quit within 5 s"
    [ "$status" -eq 0 ] || fail "SIG$signal: the program exited with $status"
    app_pid=""
    echo "SIG$signal to exit: $(( ($(date +%s%N) - sent_at) / 1000000 )) ms"
    grep -q 'name="portNumber" val="9001"' "$settings" 2>/dev/null || fail "SIG$signal: the settings were not saved"
done

# The display goes away: Xlib ends the program, but only after it has saved.
rm -f "$settings"
"$app" >"$work/app.log" 2>&1 &
app_pid=$!
wait_for_udp_port "$app_pid" 9001 10
sleep 0.5
stop_xvfb
for _ in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.05; done
kill -0 "$app_pid" 2>/dev/null && fail "display lost: the program did not end within 5 s"
app_pid=""
for key in windowState portNumber midiDeviceSettings connectionSettingsVisible; do
    grep -q "name=\"$key\"" "$settings" 2>/dev/null || fail "display lost: the settings file lacks $key"
done
echo "display lost: settings saved"

echo "1 passed, 0 failed"

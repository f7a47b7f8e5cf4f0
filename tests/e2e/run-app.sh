#!/bin/bash
# The real program, end to end: starts it under a private Xvfb with a fresh HOME, waits
# for it to listen on UDP 9001, sends it OSC messages, a bundle and a datagram that is
# not OSC, takes a screenshot, closes its window the way a window manager does and
# checks that it quit cleanly and saved its four settings.
#
#   run-app.sh TESSALINE CLOSE_WINDOW OUTPUT_FOLDER
#
# The program answers LAN searches by broadcast, so this runs only inside the network
# namespace made by tests/netns/run-in-netns.sh.
set -u

app="$1"; closer="$2"; out="$3"

if [ "${TESSALINE_IN_TEST_NETNS:-}" != 1 ]; then
    echo "run me through tests/netns/run-in-netns.sh" >&2
    exit 2
fi

mkdir -p "$out"
work=$(mktemp -d)
export HOME="$work/home"
mkdir -p "$HOME"

fail() { echo "FAILED: $*"; [ -f "$work/app.log" ] && sed 's/^/  app: /' "$work/app.log"; exit 1; }

cleanup() {
    [ -n "${app_pid:-}" ] && kill -9 "$app_pid" 2>/dev/null
    stop_xvfb
    rm -rf "$work"
}
trap cleanup EXIT

. "$(dirname "$0")/xvfb.sh"
start_xvfb "$work" "$closer" || fail "no display"

start=$(date +%s%N)
"$app" >"$work/app.log" 2>&1 &
app_pid=$!

listening=""
for _ in $(seq 200); do
    if ss -Huln 'sport = :9001' | grep -q 9001; then listening=yes; break; fi
    kill -0 "$app_pid" 2>/dev/null || fail "the program exited during start-up"
    sleep 0.05
done
[ -n "$listening" ] || fail "the program did not listen on UDP 9001 within 10 s"
echo "start-up to listening: $(( ($(date +%s%N) - start) / 1000000 )) ms"

oscsend 127.0.0.1 9001 /zqv/midi/note/on iif 1 60 1.0 || fail "oscsend failed"
oscsend 127.0.0.1 9001 /zqv/midi/cc iii 1 7 100 || fail "oscsend failed"
# A bundle with an immediate time tag holding /zqv/midi/note/off 1 60.
printf '#bundle\x00\x00\x00\x00\x00\x00\x00\x00\x01\x00\x00\x00\x20/zqv/midi/note/off\x00\x00,ii\x00\x00\x00\x00\x01\x00\x00\x00\x3c' >/dev/udp/127.0.0.1/9001
# Seven bytes that are not OSC.
printf 'hello!!' >/dev/udp/127.0.0.1/9001
sleep 1.5

import -window root "$out/tessaline-e2e.png" || fail "no screenshot"

window=$(xdotool search --name '^Tessaline$' | head -1)
[ -n "$window" ] || fail "no window titled Tessaline"

closed_at=$(date +%s%N)
"$closer" "$window" || fail "could not ask the window to close"

status=""
for _ in $(seq 100); do
    if ! kill -0 "$app_pid" 2>/dev/null; then wait "$app_pid"; status=$?; break; fi
    sleep 0.05
done
app_pid=""
[ -n "$status" ] || fail "the program did not quit within 5 s of the close request"
[ "$status" -eq 0 ] || fail "the program exited with $status"
echo "close to exit: $(( ($(date +%s%N) - closed_at) / 1000000 )) ms"

settings="$HOME/Kalvetrix/Tessaline.settings"
[ -f "$settings" ] || fail "no settings file at $settings"
for key in windowState portNumber midiDeviceSettings connectionSettingsVisible; do
    grep -q "name=\"$key\"" "$settings" || fail "the settings file lacks $key"
done
grep -q 'name="portNumber" val="9001"' "$settings" || fail "the port saved is not 9001"

echo "1 passed, 0 failed"

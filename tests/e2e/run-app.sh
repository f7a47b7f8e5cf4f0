#!/bin/bash
# The real program, end to end: starts it under a private Xvfb with a fresh HOME, waits
# for it to listen on UDP 9001, sends it OSC messages, a bundle and a datagram that is
# not OSC from the LAN peer's side of the veth pair, searches for it from there as the
# headset does, takes a screenshot, closes its window the way a window manager does and
# checks that it quit cleanly and saved its four settings.
#
#   run-app.sh TESSALINE CLOSE_WINDOW DISCOVERY_PROBE OUTPUT_FOLDER
#
# The program answers LAN searches by broadcast, so this runs only inside the network
# namespace made by tests/netns/run-in-netns.sh.
set -u

app="$1"; closer="$2"; probe="$3"; out="$4"

. "$(dirname "$0")/app-control.sh"
begin_app_run "$closer"
mkdir -p "$out"

"$app" >"$work/app.log" 2>&1 &
app_pid=$!
wait_for_udp_port "$app_pid" 9001 10

on_the_lan oscsend 10.200.0.1 9001 /zqv/midi/note/on iif 1 60 1.0 || fail "oscsend failed"
on_the_lan oscsend 10.200.0.1 9001 /zqv/midi/cc iii 1 7 100 || fail "oscsend failed"
# A bundle with an immediate time tag holding /zqv/midi/note/off 1 60.
on_the_lan bash -c "printf '#bundle\x00\x00\x00\x00\x00\x00\x00\x00\x01\x00\x00\x00\x20/zqv/midi/note/off\x00\x00,ii\x00\x00\x00\x00\x01\x00\x00\x00\x3c' >/dev/udp/10.200.0.1/9001"
# Seven bytes that are not OSC.
on_the_lan bash -c "printf 'hello!!' >/dev/udp/10.200.0.1/9001"
sleep 1.5

expect_lan_answer "$probe" 10 9001

import -window root "$out/tessaline-e2e.png" || fail "no screenshot"

close_and_wait "$app_pid" "$closer" 5
app_pid=""

settings="$HOME/Kalvetrix/Tessaline.settings"
[ -f "$settings" ] || fail "no settings file at $settings"
# Without a MIDI sequencer no output was offered: no MIDI choice is stored, and the
# next start is still a first one for the MIDI outputs.
if [ ! -e /dev/snd/seq ] && grep -q 'name="midiDeviceSettings"' "$settings"; then
    fail "the settings file names a MIDI choice nobody made"
fi
for key in windowState portNumber connectionSettingsVisible; do
    grep -q "name=\"$key\"" "$settings" || fail "the settings file lacks $key"
done
grep -q 'name="portNumber" val="9001"' "$settings" || fail "the port saved is not 9001"

echo "1 passed, 0 failed"

#!/bin/bash
# Lab scenario: the Windows build's MIDI, under Wine with its ALSA MIDI driver, through
# the kernel's sequencer.
#
#   scenario-wine-midi.sh TESSALINE_EXE CLOSE_WINDOW      (run in the lab guest by lab.sh)
#
# "VirMIDI 0-0" is listed (and no port of the program's own: Windows has none); a click
# ticks it; note on, note off and control change arrive at its raw end as the same bytes
# as from the Linux build; a note held when a start with --quit ends the program is
# released, and the settings file under %APPDATA% keeps the choice.
set -u

exe="$1"; closer="$2"

. "$(dirname "$0")/lab-helpers.sh"
begin_lab_run "$closer"

# Wine's MIDI goes through its ALSA driver (the other runs switch it off); a fixed
# address-space layout, as for the other Wine runs (scripts/windows/wine-tests.sh).
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
wine() { setarch "$(uname -m)" --addr-no-randomize /usr/bin/wine "$@"; }
trap 'WINEPREFIX="$work/prefix" wineserver -k 2>/dev/null; end_app_run' EXIT

modprobe snd-virmidi midi_devs=1 || fail "snd-virmidi did not load"
wait_for_path /dev/snd/seq 10
started=$(date +%s)
wine wineboot -i >"$work/wineboot.log" 2>&1 || fail "wineboot failed: $(tail -3 "$work/wineboot.log")"
echo "Wine prefix made in $(( $(date +%s) - started )) s"

raw_log="$work/raw.log"
stdbuf -oL amidi -p hw:0,0 -d >"$raw_log" 2>&1 &
extra_pids+=($!)

wine "$exe" >"$work/app.log" 2>&1 &
app_pid=$!
wait_for_udp_port "$app_pid" 9001 120
window=""
for _ in $(seq 600); do
    window=$(xdotool search --onlyvisible --name '^Tessaline$' 2>/dev/null | head -1)
    [ -n "$window" ] && break
    sleep 0.2
done
[ -n "$window" ] || fail "the program's window did not show"

# The list holds the system's ports only: "Midi Through Port-0", then "VirMIDI 0-0".
virmidi_row_y=567
wait_for_box "$window" 23 545 unticked 60 || fail "the first row is ticked: a port of the program's own on Windows?"
import -window root /lab/wine-list.png
click_box "$window" 23 "$virmidi_row_y" ticked || fail "the click did not tick VirMIDI 0-0"
wait_for_seq_connection 'VirMIDI 0-0' 20 || fail "Wine did not connect to VirMIDI 0-0"

oscsend 127.0.0.1 9001 /zqv/midi/note/on iif 1 60 1.0 || fail "oscsend failed"
oscsend 127.0.0.1 9001 /zqv/midi/note/off ii 1 60 || fail "oscsend failed"
oscsend 127.0.0.1 9001 /zqv/midi/cc iii 16 1 127 || fail "oscsend failed"
oscsend 127.0.0.1 9001 /zqv/midi/note/on iif 1 62 1.0 || fail "oscsend failed"
wait_for_line "$raw_log" '903E7F' 30 || fail "the raw MIDI end did not get the messages: $(tr '\n' ' ' <"$raw_log")"
expect_in_order "$raw_log" '903C7F' '803C00' 'BF017F' '903E7F'
echo "raw bytes: $(tr '\n' ' ' <"$raw_log")"

wine "$exe" --quit >"$work/quit.log" 2>&1
# With Wine's ALSA driver loaded, Wine itself (8.0) ends every process that listed MIDI
# devices with a segmentation fault after the program's own shutdown, in a thread of the
# driver's: seen with no output ever opened too, and never without the driver. So the
# program's shutdown is judged by what it does before that: the note-offs and the
# settings file below.
status=""
for _ in $(seq 300); do
    if ! kill -0 "$app_pid" 2>/dev/null; then wait "$app_pid"; status=$?; break; fi
    sleep 0.2
done
app_pid=""
[ -n "$status" ] || fail "the start with --quit did not end the program within 60 s"
[ "$status" -eq 0 ] || [ "$status" -eq 139 ] || fail "the program exited with $status"
echo "exit status $status"
wait_for_line "$raw_log" '803E00' 10 || fail "the held note was not released on quit: $(tr '\n' ' ' <"$raw_log")"
settings=$(find "$WINEPREFIX/drive_c/users" -name Tessaline.settings | head -1)
[ -n "$settings" ] || fail "no settings file under %APPDATA%"
grep -q '<MIDIOUTPUT name="VirMIDI 0-0"/>' "$settings" || fail "the choice was not kept: $(cat "$settings")"
echo "1 passed, 0 failed"

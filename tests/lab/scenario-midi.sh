#!/bin/bash
# Lab scenario: the real program's MIDI through the kernel's ALSA sequencer.
#
#   scenario-midi.sh TESSALINE CLOSE_WINDOW      (run in the lab guest by lab.sh)
#
# 1. No sequencer at all (no sound module loaded): the program starts, lists nothing and
#    prints nothing of ALSA's.
# 2. A start with a sequencer (snd-virmidi) after the one without, its settings kept: still a
#    first start for MIDI, so the program's own port, "Kalvetrix
#    Connect", is there and ticked; a DAW stand-in (aseqdump) connected to it gets note
#    on, control change and note off; unticking it in the MIDI Output list releases the
#    note held on it and takes the port away, ticking brings it back; a note held at
#    SIGTERM is released; the settings file names the port.
# 3. With the virtual raw MIDI port "VirMIDI 0-0" also chosen: its raw end (amidi)
#    receives the exact bytes, and a note on that repeats a held note comes after that
#    note's note off; a sequencer client (aseqdump, a DAW stand-in) that was
#    chosen but is not running starts, ends and starts again while the
#    program runs is opened again within the device watch's period and gets notes; a
#    client that appears for the first time is listed; a held note is released on quit.
# 4. The X server ends (a logout) while a note is held: the note is released before the
#    program ends.
# 5. A quit with all 2,048 notes held on the program's own port: a DAW stand-in gets every
#    note off.
set -u

app="$1"; closer="$2"

. "$(dirname "$0")/lab-helpers.sh"
begin_lab_run "$closer"

send() { oscsend 127.0.0.1 9001 "$@" || fail "oscsend $* failed"; }

echo "== 1. no sequencer"
[ ! -e /dev/snd/seq ] || fail "the guest has a sequencer before any sound module is loaded"
"$app" >"$work/app.log" 2>&1 &
app_pid=$!
wait_for_udp_port "$app_pid" 9001 60
sleep 3   # a few looks of the device watch
close_and_wait "$app_pid" "$closer" 20
app_pid=""
if grep -q 'ALSA' "$work/app.log"; then
    fail "the program printed ALSA's complaints: $(grep -m1 ALSA "$work/app.log")"
fi
grep -q 'MIDIOUTPUT' "$HOME/Kalvetrix/Tessaline.settings" && fail "an output was ticked with no sequencer"
echo "quiet, nothing ticked"

echo "== 2. first start with a sequencer: the program's own port"
modprobe snd-virmidi midi_devs=1 || fail "snd-virmidi did not load"
wait_for_path /dev/snd/seq 10
# The settings of the start without a sequencer are kept, as on a user's machine: that
# start had no output to offer, so this is still the first start for the MIDI outputs.
"$app" >"$work/app.log" 2>&1 &
app_pid=$!
wait_for_udp_port "$app_pid" 9001 60
own=$(wait_for_seq_port 'Kalvetrix Connect' readable 30) || fail "the program's own port did not appear"
echo "own port at $own"
daw_log="$work/daw.log"
dump_port "$own" "$daw_log"

send /zqv/midi/note/on iif 1 60 1.0
send /zqv/midi/cc iii 2 7 100
send /zqv/midi/note/off ii 1 60
send /zqv/midi/note/on iif 3 64 0.5
wait_for_line "$daw_log" 'Note on +2, note 64, velocity 64' 20 || fail "the DAW stand-in did not get the notes: $(cat "$daw_log")"
expect_in_order "$daw_log" 'Note on +0, note 60, velocity 127' 'Control change +1, controller 7, value 100' \
    'Note off +0, note 60' 'Note on +2, note 64, velocity 64'

# The program's own port is the list's first row; a click on its box unticks it.
window=$(main_window_of "$app_pid" 60) || fail "the program's window did not show"
wait_for_box "$window" 23 545 ticked 30 || fail "the own port's row is not shown ticked"
click_box "$window" 23 545 unticked || { import -window root /lab/untick.png; fail "the click did not untick the own port's row"; }
for _ in $(seq 100); do wait_for_seq_port 'Kalvetrix Connect' readable 0 >/dev/null || break; sleep 0.1; done
if wait_for_seq_port 'Kalvetrix Connect' readable 0 >/dev/null; then
    import -window root /lab/untick.png
    fail "the own port stayed after unticking"
fi
wait_for_line "$daw_log" 'Note off +2, note 64' 10 || fail "unticking did not release the held note: $(cat "$daw_log")"
click_box "$window" 23 545 ticked || fail "the click did not tick the own port's row again"
own=$(wait_for_seq_port 'Kalvetrix Connect' readable 20) || fail "ticking did not bring the own port back"
echo "unticked: note released, port gone; ticked: port back at $own"

daw_log="$work/daw-again.log"
dump_port "$own" "$daw_log"
send /zqv/midi/note/on iif 3 65 1.0
wait_for_line "$daw_log" 'Note on +2, note 65, velocity 127' 20 || fail "the port ticked again got no notes"
kill -TERM "$app_pid"
wait_for_exit "$app_pid" 20 "SIGTERM"
app_pid=""
wait_for_line "$daw_log" 'Note off +2, note 65' 10 || fail "the note held at SIGTERM was not released: $(cat "$daw_log")"
grep -q '<MIDIOUTPUT name="Kalvetrix Connect"/>' "$HOME/Kalvetrix/Tessaline.settings" \
    || fail "the settings file does not name the program's own port: $(cat "$HOME/Kalvetrix/Tessaline.settings")"
echo "own port: notes through, held notes released on unticking and at SIGTERM, remembered"

echo "== 3. a chosen sequencer port, a client that comes and goes"
# The user's choice as the panel stores it: the own port, then the raw MIDI port and a
# DAW's port that is not running yet.
kill "${extra_pids[@]}" 2>/dev/null   # the first DAW stand-in
extra_pids=()
# The kernel pads the port's name with blanks; the program lists it without them.
virmidi='VirMIDI 0-0'
choose_outputs "$HOME/Kalvetrix/Tessaline.settings" 'Kalvetrix Connect' "$virmidi" aseqdump
raw_log="$work/raw.log"
stdbuf -oL amidi -p hw:0,0 -d >"$raw_log" 2>&1 &
raw_pid=$!
extra_pids+=("$raw_pid")
"$app" >"$work/app.log" 2>&1 &
app_pid=$!
wait_for_udp_port "$app_pid" 9001 60
wait_for_seq_connection 'VirMIDI 0-0' 30 || fail "the program did not open VirMIDI 0-0"

send /zqv/midi/note/on iif 1 60 1.0
send /zqv/midi/note/off ii 1 60
send /zqv/midi/cc iii 16 1 127
wait_for_line "$raw_log" 'BF017F' 20 || fail "the raw MIDI end did not get the messages: $(cat "$raw_log")"
expect_in_order "$raw_log" '903C7F' '803C00' 'BF017F'
echo "raw bytes: $(tr '\n' ' ' <"$raw_log")"

# A note off lost on the way: the note on that repeats the held note first ends it, so the
# next note off ends the note whatever the synthesiser does with a second note on.
send /zqv/midi/note/on iif 1 62 1.0
send /zqv/midi/note/on iif 1 62 1.0
send /zqv/midi/note/off ii 1 62
for _ in $(seq 200); do
    [ "$(grep -c '803E00' "$raw_log")" -ge 2 ] && break
    sleep 0.1
done
expect_in_order "$raw_log" '903E7F' '803E00' '903E7F' '803E00'
echo "a repeated note on, raw bytes: $(grep -E '3E' "$raw_log" | tr '\n' ' ')"

# A DAW that starts after the program: its port opens within the device watch's period.
lab_daw="$work/lab-daw.log"
start_seq_client "$lab_daw"
wait_for_seq_connection aseqdump 15 || fail "the remembered port that appeared was not opened"
send /zqv/midi/note/on iif 5 67 1.0
wait_for_line "$lab_daw" 'Note on +4, note 67, velocity 127' 15 || fail "the DAW that appeared got no notes: $(cat "$lab_daw")"

# It ends while the note is held, and starts again.
stop_seq_client
sleep 3   # the watch notices it gone
start_seq_client "$lab_daw"
wait_for_seq_connection aseqdump 15 || fail "the port that came back was not opened again"
send /zqv/midi/note/on iif 6 69 1.0
wait_for_line "$lab_daw" 'Note on +5, note 69, velocity 127' 15 || fail "the DAW that came back got no notes: $(cat "$lab_daw")"

send /zqv/midi/note/on iif 1 62 1.0
wait_for_line "$raw_log" '903E7F' 10 || fail "the raw end did not get the held note"
close_and_wait "$app_pid" "$closer" 20
app_pid=""
wait_for_line "$raw_log" '803E00' 10 || fail "the held note was not released on quit: $(tr '\n' ' ' <"$raw_log")"
wait_for_line "$lab_daw" 'Note off +5, note 69' 10 || fail "the DAW's held note was not released on quit"
grep -q "<MIDIOUTPUT name=\"$virmidi\"/>" "$HOME/Kalvetrix/Tessaline.settings" || fail "the choice was not kept"
stop_seq_client

echo "== 4. the display goes away (a logout) while a note is held"
"$app" >"$work/app.log" 2>&1 &
app_pid=$!
wait_for_udp_port "$app_pid" 9001 60
wait_for_seq_connection 'VirMIDI 0-0' 30 || fail "the program did not open VirMIDI 0-0"
: >"$raw_log"
send /zqv/midi/note/on iif 2 70 1.0
wait_for_line "$raw_log" '91467F' 10 || fail "the raw end did not get the note"
stop_xvfb
for _ in $(seq 200); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.05; done
kill -0 "$app_pid" 2>/dev/null && fail "the program did not end when its display went away"
app_pid=""
wait_for_line "$raw_log" '814600' 10 || fail "the note held when the display went away was not released: $(tr '\n' ' ' <"$raw_log")"
echo "display gone: the held note was released"

echo "== 5. a quit with every note held: each note off arrives"
# A display again, as after the next sign-in.
start_xvfb "$work" "$closer" || fail "no display"
choose_outputs "$HOME/Kalvetrix/Tessaline.settings" 'Kalvetrix Connect'
"$app" >"$work/app.log" 2>&1 &
app_pid=$!
wait_for_udp_port "$app_pid" 9001 60
own=$(wait_for_seq_port 'Kalvetrix Connect' readable 30) || fail "the program's own port did not appear"
burst_log="$work/burst.log"
dump_port "$own" "$burst_log"
# 16 channels of 128 notes, a little paced so that none is lost on its way in.
python3 - <<'PY'
import socket, struct, time
def pad(b): return b + b'\0' * (4 - len(b) % 4)
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
for channel in range(1, 17):
    for note in range(128):
        s.sendto(pad(b'/zqv/midi/note/on') + pad(b',iif') + struct.pack('>iif', channel, note, 1.0), ('127.0.0.1', 9001))
    time.sleep(0.02)
PY
count_lines() { grep -c "$2" "$1" 2>/dev/null || true; }
for _ in $(seq 600); do [ "$(count_lines "$burst_log" 'Note on')" -ge 2048 ] && break; sleep 0.1; done
[ "$(count_lines "$burst_log" 'Note on')" = 2048 ] || fail "the DAW stand-in got $(count_lines "$burst_log" 'Note on') of 2048 note ons"
kill -TERM "$app_pid"
wait_for_exit "$app_pid" 30 "SIGTERM with 2048 notes held"
app_pid=""
for _ in $(seq 200); do [ "$(count_lines "$burst_log" 'Note off')" -ge 2048 ] && break; sleep 0.1; done
[ "$(count_lines "$burst_log" 'Note off')" = 2048 ] || fail "of 2048 held notes, $(count_lines "$burst_log" 'Note off') note offs arrived"
echo "2048 notes held at the quit: 2048 note offs arrived"
echo "5 passed, 0 failed"

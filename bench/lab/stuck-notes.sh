#!/bin/bash
# A measurement in the lab, not a test: the notes a lossy Wi-Fi link leaves sounding.
#
#   tests/lab/lab.sh --timeout 1500 bench/lab/stuck-notes.sh TESSALINE CLOSE_WINDOW
#
# The headset, on the guest's second simulated radio and joined to the program's
# hotspot, plays 2,000 note pairs over 24 keys (at most four held at once) with tc netem
# dropping 1 % of its datagrams at random; then the same with a burst of 100 in a row
# dropped in the middle; then a four-note chord whose note offs are all lost (the link
# cut while it is held). After each it prints what reached the raw end of a virtual MIDI
# port and the voices a synthesiser that stacks a voice on every note on would still
# sound there (and the notes held there, a second note on of a held note counted once):
# as the program sent it (with its repeated-note rule) and with the rule's
# note offs taken out again (as without the rule); then the same after
# Options > Release Held Notes, clicked where it stands on the screen. Screenshots of
# the log after each release are left in /lab (the lab's exchange folder).
set -u

app="$1"; closer="$2"
root="$(cd "$(dirname "$0")/../.." && pwd)"

. "$root/tests/lab/lab-helpers.sh"
begin_lab_run "$closer"
. "$root/tests/e2e/desktop.sh"
trap 'end_app_run; ip netns del "$headset_netns" 2>/dev/null' EXIT

start_network_manager
make_headset
modprobe snd-virmidi midi_devs=1 || fail "snd-virmidi did not load"
modprobe sch_netem || fail "sch_netem did not load"
wait_for_path /dev/snd/seq 10
choose_outputs "$HOME/Kalvetrix/Tessaline.settings" 'VirMIDI 0-0'

start_program_with_raw_end "$app"
switch_to on 20 || fail "the switch did not bring a hotspot up"
hotspot=$(active_hotspot)
ssid=$(hotspot_ssid "$hotspot")
password=$(hotspot_password "$hotspot")
joined=$(headset_join "$ssid" "$password" 90) || fail "the headset did not join: $joined"
echo "headset at $joined on $ssid"

# play FIRST LAST [chord]: the headset sends events FIRST to LAST-1 of the performance
# (seeded, so every run plays the same), 5 ms apart; prints how many the performance has.
# "chord": the performance is a four-note chord, its note ons then its note offs.
play() {
    on_the_headset python3 - "$@" <<'PY'
import random, socket, struct, sys, time
rnd = random.Random(20270102)
events, held, presses, last_released = [], [], 0, None
chord = len(sys.argv) > 3 and sys.argv[3] == "chord"
if chord:
    events = [(True, k) for k in (48, 52, 55, 59)] + [(False, k) for k in (48, 52, 55, 59)]
while not chord and (presses < 2000 or held):
    press = presses < 2000 and (not held or (len(held) < 4 and rnd.random() < 0.5))
    if press:
        key = 60 + rnd.randrange(24)
        # Never the key just let go: its off and its next on side by side would read as
        # the program's own rule.
        if key in held or key == last_released:
            continue
        held.append(key); events.append((True, key)); presses += 1
    else:
        key = held.pop(rnd.randrange(len(held))); events.append((False, key)); last_released = key
def pad(b): return b + b"\0" * (4 - len(b) % 4)
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
for on, key in events[int(sys.argv[1]):int(sys.argv[2])]:
    if on:
        d = pad(b"/zqv/midi/note/on") + pad(b",iif") + struct.pack(">iif", 1, key, 1.0)
    else:
        d = pad(b"/zqv/midi/note/off") + pad(b",ii") + struct.pack(">ii", 1, key)
    s.sendto(d, ("10.42.0.1", 9001))
    time.sleep(0.005)
print(len(events))
PY
}

# settle: waits until the raw end has had nothing new for three seconds.
settle() {
    local size=-1
    while [ "$(stat -c %s "$raw_log")" != "$size" ]; do size=$(stat -c %s "$raw_log"); sleep 3; done
}

dropped() { on_the_headset tc -s qdisc show dev wlan1 | grep -o 'dropped [0-9]*' | head -1 | awk '{print $2}'; }

# report WHAT FROM_BYTE SENT DROPPED: the raw end's bytes from that offset on, read as a
# synthesiser reads them (running status included: the sequencer's raw port leaves out a
# status byte that repeats).
report() {
    tail -c +"$2" "$raw_log" | python3 -c '
import re, sys
what, sent, dropped = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
data = bytes.fromhex("".join(re.findall(r"[0-9A-Fa-f]{2}", "".join(l for l in sys.stdin if re.fullmatch(r"[0-9A-Fa-f\s]+", l)))))
events, status, i = [], 0, 0
while i < len(data):
    b = data[i]
    if b >= 0x80:
        status, i = b, i + 1
        continue
    size = 1 if status & 0xF0 in (0xC0, 0xD0) else 2
    body, i = data[i:i + size], i + size
    if status & 0xF0 in (0x80, 0x90) and len(body) == 2:
        events.append((status & 0xF0 == 0x90 and body[1] != 0, body[0]))
# The rule sends a note off right before a note on of the same key.
without = [e for n, e in enumerate(events) if not (not e[0] and n + 1 < len(events) and events[n + 1] == (True, e[1]))]
def held(evs):
    on = set()
    for is_on, key in evs:
        (on.add if is_on else on.discard)(key)
    return len(on)
def voices(evs):
    v = {}
    for on, key in evs:
        v[key] = v.get(key, 0) + 1 if on else max(0, v.get(key, 0) - 1)
    return sum(v.values())
rule = sum(1 for e in events) - len(without)
print("%s: sent %d, netem dropped %d, at the raw end %d note messages (%d of them the rule'"'"'s note offs); notes held there: %d as sent, %d without the rule; a stacking synthesiser'"'"'s voices left: %d as sent, %d without the rule" % (what, sent, dropped, len(events), rule, held(events), held(without), voices(events), voices(without)))
' "$1" "$3" "$4"
}

shots=0
release() {
    click_text Options 60
    click_text "Release Held Notes" 60
    settle
    sleep 1
    shots=$((shots + 1))
    import -window root "/lab/stuck-notes-release-$shots.png" 2>/dev/null
    # Doubled in size: the framework's small text is read poorly as it is.
    echo "the log says: $(convert "/lab/stuck-notes-release-$shots.png" -resize 200% png:- | tesseract - - 2>/dev/null | grep -o 'Released [0-9]* held notes\?' | tail -1)"
}

measure() {
    local what="$1" start_byte="$2" sent="$3" before_drop="$4"
    settle
    report "$what, before Release Held Notes" "$start_byte" "$sent" $(( $(dropped) - before_drop ))
    release
    report "$what, after Release Held Notes" "$start_byte" "$sent" $(( $(dropped) - before_drop ))
}

on_the_headset tc qdisc add dev wlan1 root netem loss 1% || fail "netem refused"

start_byte=$(($(stat -c %s "$raw_log") + 1)); d0=$(dropped)
total=$(play 0 100000)
measure "loss 1 %" "$start_byte" "$total" "$d0"

start_byte=$(($(stat -c %s "$raw_log") + 1)); d0=$(dropped)
half=$((total / 2))
play 0 "$half" >/dev/null
on_the_headset tc qdisc change dev wlan1 root netem loss 100%
play "$half" $((half + 100)) >/dev/null
on_the_headset tc qdisc change dev wlan1 root netem loss 1%
play $((half + 100)) 100000 >/dev/null
measure "loss 1 % and a burst of 100" "$start_byte" "$total" "$d0"

on_the_headset tc qdisc change dev wlan1 root netem loss 0%
start_byte=$(($(stat -c %s "$raw_log") + 1)); d0=$(dropped)
play 0 4 chord >/dev/null
on_the_headset tc qdisc change dev wlan1 root netem loss 100%
play 4 8 chord >/dev/null
on_the_headset tc qdisc change dev wlan1 root netem loss 0%
measure "the link cut under a four-note chord" "$start_byte" 8 "$d0"

#!/bin/bash
# Lab scenario: the hotspot for real, through NetworkManager on simulated Wi-Fi radios,
# with a headset on the second radio.
#
#   scenario-hotspot.sh TESSALINE CLOSE_WINDOW DISCOVERY_PROBE      (run in the lab guest by lab.sh)
#
# The program's switch brings NetworkManager's hotspot up; the headset joins it with the
# network name and password the program shows, gets an address from it, finds the
# program by a LAN search (exactly one answer, naming the hotspot's address and the OSC
# port) and plays notes that arrive as MIDI bytes at a sequencer port. The headset leaves
# and joins again a few times. Switching off takes the hotspot down. A start NetworkManager
# refuses (the radio blocked) and one with NetworkManager gone each show the failure box
# and leave the switch off (the next click starts the hotspot).
set -u

app="$1"; closer="$2"; probe="$3"

. "$(dirname "$0")/lab-helpers.sh"
begin_lab_run "$closer"
trap 'end_app_run; ip netns del "$headset_netns" 2>/dev/null' EXIT

start_network_manager
make_headset
modprobe snd-virmidi midi_devs=1 || fail "snd-virmidi did not load"
wait_for_path /dev/snd/seq 10
virmidi='VirMIDI 0-0'
choose_outputs "$HOME/Kalvetrix/Tessaline.settings" "$virmidi"

start_program_with_raw_end "$app"

# click_until_box SECONDS: clicks the switch until the failure box shows; prints it.
click_until_box() {
    local box
    for _ in 1 2 3; do
        click_switch
        box=$(shown_window_of "$app_pid" '^Failed to enable the Wi-Fi hotspot$' "$1")
        [ -n "$box" ] && { echo "$box"; return 0; }
    done
    return 1
}

echo "== switching on"
started=$(date +%s)
switch_to on 20 || fail "the switch did not bring a hotspot up: $(tail -5 "$work/NetworkManager.log")"
echo "hotspot up after $(( $(date +%s) - started )) s"
hotspot=$(active_hotspot)
ssid=$(hotspot_ssid "$hotspot")
password=$(hotspot_password "$hotspot")
# Listed as active while still activating: its address comes last.
for _ in $(seq 300); do
    address=$(ip -4 -o addr show dev wlan0 | awk '{ print $4 }')
    [ -n "$address" ] && break
    sleep 0.2
done
echo "hotspot $ssid, band $(nmcli -e no -g 802-11-wireless.band connection show id "$hotspot"), PC at $address"
[ "${address%/*}" = 10.42.0.1 ] || fail "the hotspot's address is $address"
import -window root "$work/hotspot-on.png" 2>/dev/null

for round in 1 2 3; do
    echo "== the headset joins ($round)"
    joined=$(headset_join "$ssid" "$password" 90) || fail "the headset did not join: $joined"
    echo "headset at $joined"
    searched=$(date +%s%N)
    answers=$(on_the_headset "$probe" 10.42.0.255 30 --all) || fail "no answer to the headset's LAN search"
    echo "LAN search answered after $(( ($(date +%s%N) - searched) / 1000000 )) ms: $answers"
    [ "$(echo "$answers" | wc -l)" -eq 1 ] || fail "the search got $(echo "$answers" | wc -l) answers, not one"
    [ "$(echo "$answers" | awk '{ print $(NF - 1), $NF }')" = "10.42.0.1 9001" ] \
        || fail "the answer does not name 10.42.0.1 and port 9001: $answers"

    note=$((59 + round))
    on_the_headset oscsend 10.42.0.1 9001 /zqv/midi/note/on iif 1 "$note" 1.0 || fail "oscsend failed"
    on_the_headset oscsend 10.42.0.1 9001 /zqv/midi/note/off ii 1 "$note" || fail "oscsend failed"
    hex=$(printf '%02X' "$note")
    wait_for_line "$raw_log" "80${hex}00" 20 || fail "the headset's notes did not arrive as MIDI: $(tr '\n' ' ' <"$raw_log")"
    expect_in_order "$raw_log" "90${hex}7F" "80${hex}00"
    headset_leave
done
echo "three joins, each found the program and played"

echo "== switching off"
switch_to off 15 || fail "the switch did not take the hotspot down"
echo "hotspot down"

echo "== a start the radio refuses"
rfkill block wifi
sleep 2
box=$(click_until_box 60) || fail "no failure box with a title fitting Linux after a refused start"
import -window root "$work/refused.png" 2>/dev/null
xdotool key --window "$box" Return
sleep 2
[ -z "$(active_hotspot)" ] || fail "a hotspot runs after the refusal"
rfkill unblock wifi
# The switch fell back to Off: a click starts the hotspot (on a switch left on, clicks
# would only ever stop it).
switch_to on 20 || fail "after the refusal no click started the hotspot: was the switch left on?"
switch_to off 15 || fail "the switch did not take the hotspot down after the refusal"
echo "refused start: failure box, no hotspot, the switch off"

echo "== NetworkManager gone"
stop_network_manager
kill "${extra_pids[@]}" 2>/dev/null   # amidi
extra_pids=()
timeout 60 nmcli device wifi hotspot band bg >/dev/null 2>&1
status=$?
[ "$status" -ne 124 ] || fail "nmcli without NetworkManager did not answer within 60 s"
[ "$status" -eq 8 ] || fail "nmcli without NetworkManager exits $status, not 8 as the program expects"
box=$(click_until_box 60) || fail "no failure box with NetworkManager gone"
xdotool key --window "$box" Return

close_and_wait "$app_pid" "$closer" 30
app_pid=""
echo "1 passed, 0 failed"

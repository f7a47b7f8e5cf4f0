#!/bin/bash
# What the window shows of the connection, read from the screen as a person reads it,
# with the headset's stand-in on the far side of the LAN (10.200.0.2):
#  - nothing under the status band before anything happened;
#  - after its LAN search, "Headset at 10.200.0.2 found this PC" directly under the band,
#    and the same in the tray icon's tooltip;
#  - while its notes arrive, "Receiving from 10.200.0.2" there, the light beside it lit,
#    the same line in the log, and (this machine has no MIDI output) "Notes are arriving,
#    but no MIDI output is ticked." in the MIDI Output panel;
#  - ten seconds after the last, "Last message from 10.200.0.2 ... s ago", the light dark
#    and the panel's line gone;
#  - Options > Send Test Note and Release Held Notes say in the log what they did.
#   run-screen-headset.sh TESSALINE CLOSE_WINDOW DISCOVERY_PROBE
# Runs only inside the namespace made by tests/netns/run-in-netns.sh.
set -u

app="$1"; closer="$2"; probe="$3"

. "$(dirname "$0")/app-control.sh"
. "$(dirname "$0")/desktop.sh"
begin_app_run "$closer"
start_desktop --tray
xdotool mousemove 5 5

shot() { cp "$work/seen.png" "$work/headset-$1.png"; keep_screenshot "$work/headset-$1.png"; }
y_of() { echo "${1#* }"; }

# light_is_lit Y: whether the light at the window's left edge, at the line's height,
# shows its green.
light_is_lit() {
    local x
    read -r x _ <<<"$(client_area "$window")"
    screenshot "$work/light.png"
    convert "$work/light.png" -crop "30x14+$((x + 2))+$(($1 - 7))" +repage -fuzz 12% -fill black +opaque '#3ad16b' \
        -fill white -opaque '#3ad16b' -format '%[fx:int(maxima*255)]' info: | grep -q 255
}

"$app" >"$work/app.log" 2>&1 & app_pid=$!
wait_for_udp_port "$app_pid" 9001 10 >/dev/null
window=$(shown_window_of "$app_pid" '^Tessaline$' 10)
[ -n "$window" ] || fail "no window titled Tessaline"
status=$(wait_for_text "Listening On" 20) || fail "no \"Listening On\" on the screen"
hotspot=$(find_text "$work/seen.png" "Wi-Fi Direct Hotspot") || fail "no hotspot row on the screen"
for words in "found this PC" "Receiving from" "Last message"; do
    find_text "$work/seen.png" "$words" >/dev/null && { shot quiet; fail "before any search or message the window says \"$words\""; }
done
shot quiet
echo "before the headset: nothing under the status band"

# The headset searches the LAN: the line names it, between the band and the hotspot row.
expect_lan_answer "$probe" 10 9001
found=$(wait_for_text "Headset at 10.200.0.2 found this PC" 20) || { shot found; fail "no \"Headset at 10.200.0.2 found this PC\" after its search"; }
shot found
[ "$(y_of "$found")" -gt "$(y_of "$status")" ] && [ "$(y_of "$found")" -lt "$(y_of "$hotspot")" ] \
    || fail "the line stands at y $(y_of "$found"), not between the status band ($(y_of "$status")) and the hotspot row ($(y_of "$hotspot"))"
icon=$(until_true 10 tray_icon_of "$app_pid" && tray_icon_of "$app_pid") || fail "no tray icon"
tooltip=$(xdotool getwindowname "$icon")
[[ $tooltip == *"Headset at 10.200.0.2 found this PC"* ]] || fail "the tray icon's tooltip says \"$tooltip\""
echo "after its search: \"Headset at 10.200.0.2 found this PC\" under the band and in the tooltip"

# Its first note: the log says who sends, above the message.
on_the_lan oscsend 10.200.0.1 9001 /zqv/midi/note/on iif 1 60 1.0 || fail "oscsend failed"
heading=$(wait_for_text "Message Log" 20) || fail "no Message Log heading"
logged=$(wait_for_text "Receiving from 10.200.0.2" 20 lowest) || { shot first; fail "no \"Receiving from 10.200.0.2\" after its first note"; }
[ "$(y_of "$logged")" -gt "$(y_of "$heading")" ] || { shot first; fail "the log has no \"Receiving from 10.200.0.2\" line"; }
shot first

# Then a stream of them, until the screen has been read.
( while :; do
      on_the_lan oscsend 10.200.0.1 9001 /zqv/midi/note/on iif 1 60 1.0
      on_the_lan oscsend 10.200.0.1 9001 /zqv/midi/note/off ii 1 60
      sleep 0.02
  done ) &
stream_pid=$!
extra_pids+=("$stream_pid")
receiving=$(wait_for_text "Receiving from 10.200.0.2" 20) || { shot receiving; fail "no \"Receiving from 10.200.0.2\" while its notes arrive"; }
[ "$(y_of "$receiving")" -lt "$(y_of "$hotspot")" ] || fail "\"Receiving from\" stands at y $(y_of "$receiving"), below the hotspot row"
lit=0
for _ in $(seq 20); do light_is_lit "$(y_of "$receiving")" && { lit=1; break; }; sleep 0.1; done
[ "$lit" = 1 ] || { cp "$work/light.png" "$work/headset-light.png"; keep_screenshot "$work/headset-light.png"; fail "the light beside the line never lit while notes arrived"; }
nothing=$(wait_for_text "Notes are arriving, but no MIDI output is ticked." 10) || { shot receiving; fail "the MIDI Output panel does not say that no output is ticked"; }
midi=$(find_text "$work/seen.png" "MIDI Output") || fail "no MIDI Output heading"
[ "$(y_of "$nothing")" -gt "$(y_of "$midi")" ] || fail "the panel's line stands above its heading"
shot receiving
echo "while notes arrive: \"Receiving from 10.200.0.2\" with its light lit, in the log too, and the panel's line"
kill "$stream_pid" 2>/dev/null
wait "$stream_pid" 2>/dev/null

# Quiet again: after ten seconds the line says how long ago, the light is dark.
ago=$(wait_for_text "Last message from 10.200.0.2" 25) || { shot ago; fail "no \"Last message from 10.200.0.2\" ten seconds after the last message"; }
find_text "$work/seen.png" "s ago" >/dev/null || { shot ago; fail "the line does not count the seconds"; }
find_text "$work/seen.png" "Notes are arriving" >/dev/null && { shot ago; fail "the panel still says notes are arriving"; }
light_is_lit "$(y_of "$ago")" && fail "the light is still lit with nothing arriving"
shot ago
echo "quiet: \"Last message from 10.200.0.2 ... s ago\", the light dark, the panel's line gone"

# The note commands, from the Options menu.
click_text Options 20
click_text "Send Test Note" 10
wait_for_text "no test note sent" 10 >/dev/null || { shot test-note; fail "Send Test Note wrote nothing in the log"; }
click_text Options 20
click_text "Release Held Notes" 10
wait_for_text "Released 0 held notes" 10 >/dev/null || { shot release; fail "Release Held Notes wrote nothing in the log"; }
shot commands
echo "Options: Send Test Note and Release Held Notes said what they did in the log"

kill -TERM "$app_pid"
wait_for_exit "$app_pid" 10 "SIGTERM"
app_pid=""

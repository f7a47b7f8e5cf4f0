#!/bin/bash
# The Windows executable, end to end under Wine: starts it in a private Xvfb with a
# copy of a prepared Wine prefix, waits for it to listen on UDP 9001, takes a screenshot,
# sends it OSC messages from the LAN peer's side of the veth pair, takes another and
# checks that the window changed (its message log repainted), searches for it from the
# peer's side as the headset does (the answer must be broadcast to the subnet: Windows
# does not take 0.0.0.0 for this host, and neither does a peer on another machine),
# starts it a second time (that start must hand over to the first and end within 2 s
# with code 0, the first's window coming to the front of a window that covered it),
# closes the window the way a window manager does (it hides to the notification area and
# keeps answering), shows it again by starting it once more, ends it with a start with
# --quit and checks that it quit with exit code 0 and saved its settings under %APPDATA%. A window
# manager runs, as on any Windows desktop: bringing a window to the front is a request
# to it.
#
#   run-app-wine.sh TESSALINE_EXE CLOSE_WINDOW DISCOVERY_PROBE WINE_PREFIX OUTPUT_FOLDER
#
# Wine's sockets belong to its wineserver, so the copied prefix gets a server of its own,
# started here, inside the network namespace made by tests/netns/run-in-netns.sh.
set -u

exe="$1"; closer="$2"; probe="$3"; template="$4"; out="$5"

mkdir -p "$out"
. "$(dirname "$0")/app-control.sh"
begin_wine_run "$template" "$closer"
start_window_manager

# Wine's own start-up (its services, the prefix) is part of the time printed.
wine "$exe" >"$work/app.log" 2>&1 &
app_pid=$!
wait_for_udp_port "$app_pid" 9001 30

sleep 2
import -window root "$work/before.png" || fail "no screenshot"

on_the_lan oscsend 10.200.0.1 9001 /zqv/midi/note/on iif 1 60 1.0 || fail "oscsend failed"
on_the_lan oscsend 10.200.0.1 9001 /zqv/midi/cc iii 1 7 100 || fail "oscsend failed"
on_the_lan bash -c "printf 'hello!!' >/dev/udp/10.200.0.1/9001"
sleep 2

import -window root "$out/tessaline-wine.png" || fail "no screenshot"
changed=$(compare -metric AE "$work/before.png" "$out/tessaline-wine.png" null: 2>&1)
echo "pixels changed by the messages: $changed"
[ "${changed%%.*}" -gt 500 ] 2>/dev/null || fail "the window did not repaint after the messages arrived"

expect_lan_answer "$probe" 20 9001

window=$(xdotool search --onlyvisible --name '^Tessaline$' | head -1)
[ -n "$window" ] || fail "no window titled Tessaline"
cover=$(cover_window "$window") || exit 1
app_top=$(top_level_of "$window"); cover_top=$(top_level_of "$cover")
is_above "$cover_top" "$app_top" || fail "the covering window is not above the program's to begin with"
# Wine's sockets are its server's, so the ports themselves are compared, not their holders.
ports_before=$(ss -Huln | awk '{ print $4 }' | sort | tr '\n' ' ')
settings_before=$(find "$WINEPREFIX/drive_c/users" -name 'Tessaline.settings' -exec stat -c '%i %y' {} +)

started=$(date +%s%N)
wine "$exe" >"$work/second.log" 2>&1 & second=$!
wait_for_exit "$second" 2 "the second start"
echo "second start to exit: $(( ($(date +%s%N) - started) / 1000000 )) ms"
wait_until_above "$app_top" "$cover_top" 2 "the first copy's window"
[ "$(find "$WINEPREFIX/drive_c/users" -name 'Tessaline.settings' -exec stat -c '%i %y' {} +)" = "$settings_before" ] \
    || fail "the second start wrote the settings file"
[ "$(ss -Huln | awk '{ print $4 }' | sort | tr '\n' ' ')" = "$ports_before" ] || fail "the second start changed the ports listened on"

# Windows always has a notification area: closing the window hides it to the icon, its
# native window destroyed, and the bridge keeps running.
shown_window() { xdotool search --onlyvisible --name '^Tessaline$' 2>/dev/null | head -1; }
"$closer" "$(shown_window)" || fail "could not ask the window to close"
for _ in $(seq 100); do [ -z "$(shown_window)" ] && break; sleep 0.05; done
[ -z "$(shown_window)" ] || fail "closing the window did not hide it"
sleep 0.5
kill -0 "$app_pid" 2>/dev/null || fail "closing the window ended the program"
expect_lan_answer "$probe" 20 9001
echo "closed: hidden, still answering"

# A start while it is hidden brings the window back.
wine "$exe" >"$work/third.log" 2>&1 & third=$!
wait_for_exit "$third" 5 "the start while hidden"
for _ in $(seq 100); do [ -n "$(shown_window)" ] && break; sleep 0.05; done
[ -n "$(shown_window)" ] || fail "a start while hidden did not bring the window back"
echo "a start while hidden showed the window"

# A start with --quit ends the running copy, as its Quit command does.
wine "$exe" --quit >"$work/quit.log" 2>&1 & quitter=$!
wait_for_exit "$quitter" 5 "the start with --quit"
wait_for_exit "$app_pid" 10 "--quit"
app_pid=""

settings=$(find "$WINEPREFIX/drive_c/users" -path '*/AppData/Roaming/Kalvetrix/Tessaline.settings' | head -1)
[ -n "$settings" ] || fail "no settings file under %APPDATA%\\Kalvetrix"
grep -q 'name="portNumber" val="9001"' "$settings" || fail "the port saved is not 9001"

echo "1 passed, 0 failed"

#!/bin/bash
# A live switch of the desktop's theme shows the window exactly as a fresh start in that
# theme does, pixel for pixel (with the manual connection settings open, so the address
# list and the port are on the screen): light to dark, and back to light.
#   run-screen-theme.sh TESSALINE CLOSE_WINDOW
# Runs only inside the namespace made by tests/netns/run-in-netns.sh.
set -u

app="$1"; closer="$2"

. "$(dirname "$0")/app-control.sh"
. "$(dirname "$0")/desktop.sh"
begin_app_run "$closer"
start_desktop --tray
xdotool mousemove 5 5

settings="$HOME/Kalvetrix/Tessaline.settings"
mkdir -p "$HOME/Kalvetrix"

start_app() {
    printf '<?xml version="1.0" encoding="UTF-8"?>\n<PROPERTIES>\n  <VALUE name="windowState" val="312 59 398 680 frame 20 1 5 1"/>\n  <VALUE name="connectionSettingsVisible" val="1"/>\n</PROPERTIES>\n' >"$settings"
    "$app" >"$work/app.log" 2>&1 & app_pid=$!
    wait_for_udp_port "$app_pid" 9001 10 >/dev/null
    window=$(shown_window_of "$app_pid" '^Tessaline$' 10)
    [ -n "$window" ] || fail "no window titled Tessaline"
    wait_for_text "UDP Port" 20 >/dev/null || fail "the manual connection settings are not open (see $work/seen.png)"
}

stop_app() {
    kill -TERM "$app_pid"
    wait_for_exit "$app_pid" 10 "SIGTERM"
    app_pid=""
}

# window_picture FILE: the window's own area, as the screen shows it once it has settled
# (two pictures half a second apart, of the window at the same place, the same; 10 s at
# most).
window_picture() {
    local area="" before="" _
    for _ in $(seq 20); do
        sleep 0.5
        area=$(client_area "$window")
        read -r x y w h <<<"$area"
        screenshot "$work/screen.png"
        convert "$work/screen.png" -crop "${w}x$h+$x+$y" +repage "$1"
        if [ "$area" = "$before" ] && [ "$(compare -metric AE "$1" "$work/previous.png" null: 2>&1)" = 0 ]; then
            return 0
        fi
        before="$area"
        cp "$1" "$work/previous.png"
    done
}

# same_picture A B WHAT: fails unless A and B differ in no pixel.
same_picture() {
    local differing
    differing=$(compare -metric AE "$1" "$2" "$work/difference-$3.png" 2>&1 >/dev/null)
    [ "$differing" = 0 ] || fail "$3: $differing pixels differ from a fresh start in that theme (see difference-$3.png)"
    echo "$3: the same as a fresh start, pixel for pixel"
}

start_app
window_picture "$work/fresh-light.png"

# The four help buttons, each at the right end of its heading's row, show icons of one size.
read -r wx wy ww _ <<<"$(client_area "$window")"
sizes=""
for heading in "Direct Hotspot" "Message Log" "MIDI Output" "Connection Settings"; do
    at=$(find_text "$work/screen.png" "$heading") || fail "the heading \"$heading\" is not on the screen"
    y=${at#* }
    convert "$work/screen.png" -crop "36x36+$((wx + ww - 42))+$((y - 18))" +repage -fuzz 12% -trim -format '%wx%h' info: >"$work/size" \
        || fail "could not measure the help icon beside \"$heading\""
    sizes="$sizes $(cat "$work/size")"
done
echo "help icons:$sizes"
# A pixel of difference is the edge's smoothing; the smaller icon was 5 px narrower.
echo "$sizes" | tr ' x' '\n ' | awk 'NF == 2 { if (n++ == 0) { w0 = w1 = $1; h0 = h1 = $2 }
    if ($1 < w0) w0 = $1; if ($1 > w1) w1 = $1; if ($2 < h0) h0 = $2; if ($2 > h1) h1 = $2 }
    END { exit !(n == 4 && w1 - w0 <= 1 && h1 - h0 <= 1) }' || fail "the help icons differ in size:$sizes"

# The connection settings' arrow, left of its heading, stands out from the light ground.
at=$(find_text "$work/screen.png" "Connection Settings") || fail "no connection settings heading"
darkest=$(convert "$work/screen.png" -crop "24x24+$((wx + 8))+$((${at#* } - 12))" +repage -colorspace Gray -format '%[fx:int(255*minima)]' info:)
[ "$darkest" -le 120 ] || fail "the connection settings' arrow is hard to see: its darkest pixel is $darkest of 255 on the light ground"
echo "the arrow's darkest pixel on the light ground: $darkest of 255"

set_theme dark
window_picture "$work/switched-dark.png"
stop_app

start_app
window_picture "$work/fresh-dark.png"
set_theme light
window_picture "$work/switched-light.png"
stop_app

# Switched while hidden in the tray: shown again, the window is the fresh dark one.
start_app
until_true 10 tray_icon_of "$app_pid" >/dev/null || fail "the icon did not dock"
"$closer" "$window" || fail "could not close the window"
[ -n "$(shown_window_of "$app_pid" '^Tessaline is still running$' 5)" ] || fail "no notice on the first close"
click_text OK 20
xdotool mousemove 5 5
set_theme dark
sleep 1
xdotool mousemove --window "$(tray_icon_of "$app_pid")" 4 4
press 1
xdotool mousemove 5 5
window=$(shown_window_of "$app_pid" '^Tessaline$' 10)
[ -n "$window" ] || fail "a click on the icon showed no window"
wait_for_text "UDP Port" 20 >/dev/null || fail "the shown window has no manual settings open"
window_picture "$work/hidden-then-dark.png"
stop_app

for picture in fresh-light switched-dark fresh-dark switched-light hidden-then-dark; do keep_screenshot "$work/$picture.png"; done
same_picture "$work/hidden-then-dark.png" "$work/fresh-dark.png" "switched to dark while hidden"
same_picture "$work/switched-dark.png" "$work/fresh-dark.png" "light to dark"
same_picture "$work/switched-light.png" "$work/fresh-light.png" "dark to light"
echo "PASSED"

#!/bin/bash
# The window stands where a person left it, with a window manager (openbox) framing it:
# its frame's place and size are the same over six quits and starts and over six hides to
# the notification area and shows; a maximised window hidden and shown again stays inside
# the screen.
#   run-screen-window-place.sh TESSALINE CLOSE_WINDOW
# Runs only inside the namespace made by tests/netns/run-in-netns.sh.
set -u

app="$1"; closer="$2"

. "$(dirname "$0")/app-control.sh"
. "$(dirname "$0")/desktop.sh"
begin_app_run "$closer"
start_desktop --tray

main_window() { shown_window_of "$app_pid" '^Tessaline$' 10; }
frame_is() { [ "$(window_frame "$window")" = "$1" ]; }

start_app() {
    "$app" >"$work/app.log" 2>&1 & app_pid=$!
    wait_for_udp_port "$app_pid" 9001 10 >/dev/null
    window=$(main_window)
    [ -n "$window" ] || fail "no window titled Tessaline"
    # The frame is settled once the window manager has drawn it and said its size.
    until_true 5 bash -c "xprop -id $window _NET_FRAME_EXTENTS | grep -q =" || fail "the window was never framed"
    sleep 0.5
}

start_app
first=$(window_frame "$window")
echo "first start: frame at $first"
read -r _ _ _ height <<<"$first"
[ "$height" -ge 600 ] || fail "the first window's frame is only $height px tall"

for round in 1 2 3 4 5 6; do
    kill -TERM "$app_pid"
    wait_for_exit "$app_pid" 10 "SIGTERM"
    app_pid=""
    start_app
    # A loaded machine may take a moment to settle the frame: up to 5 s.
    until_true 5 frame_is "$first" || true
    now=$(window_frame "$window")
    echo "start $round: frame at $now"
    [ "$now" = "$first" ] || fail "start $round: the frame stands at $now, not at $first ($(grep windowState "$HOME/Kalvetrix/Tessaline.settings"))"
done

until_true 10 tray_icon_of "$app_pid" >/dev/null || fail "the icon did not dock"
for round in 1 2 3 4 5 6; do
    "$closer" "$window" || fail "could not close the window"
    if [ "$round" = 1 ]; then
        notice=$(shown_window_of "$app_pid" '^Tessaline is still running$' 5)
        [ -n "$notice" ] || fail "no notice on the first close"
        click_text OK 20
        until_true 5 bash -c "! xdotool search --all --pid $app_pid --onlyvisible --name '^Tessaline is still running\$' >/dev/null" \
            || fail "the notice did not close"
    fi
    until_true 5 bash -c "[ -z \"\$(xdotool search --all --pid $app_pid --onlyvisible --name '^Tessaline\$' 2>/dev/null)\" ]" \
        || fail "show $round: the window did not hide"
    icon=$(tray_icon_of "$app_pid")
    xdotool mousemove --window "$icon" 4 4 click 1
    window=$(main_window)
    [ -n "$window" ] || fail "show $round: a click on the icon showed no window"
    until_true 5 bash -c "xprop -id $window _NET_FRAME_EXTENTS | grep -q =" || fail "show $round: never framed"
    until_true 5 frame_is "$first" || true
    now=$(window_frame "$window")
    echo "show $round: frame at $now"
    [ "$now" = "$first" ] || fail "show $round: the frame stands at $now, not at $first"
done

# Maximised with a double click on its title bar, as a person does (openbox offers it,
# whatever the window asks): the window, which cannot grow wider, takes the full height
# where it stands, not a strip at the screen's left edge. Then hidden and shown.
read -r fx fy fw _ <<<"$first"
xdotool mousemove $((fx + fw / 2)) $((fy + 8)) click --repeat 2 --delay 80 1
until_true 5 bash -c "xprop -id $window _NET_WM_STATE | grep -q MAXIMIZED_VERT" || fail "a double click on the title bar did not maximise"
sleep 1
read -r mx my mw mh <<<"$(window_frame "$window")"
echo "maximised: frame at $mx $my $mw $mh"
[ "$mx" = "$fx" ] || fail "maximised, the window left its place for x $mx (it stood at $fx)"
xprop -id "$window" _NET_WM_STATE | grep -q MAXIMIZED_HORZ && fail "maximised in width too: $(xprop -id "$window" _NET_WM_STATE)"
"$closer" "$window" || fail "could not close the maximised window"
until_true 5 bash -c "[ -z \"\$(xdotool search --all --pid $app_pid --onlyvisible --name '^Tessaline\$' 2>/dev/null)\" ]" \
    || fail "the maximised window did not hide"
xdotool mousemove --window "$(tray_icon_of "$app_pid")" 4 4 click 1
window=$(main_window)
[ -n "$window" ] || fail "the maximised window did not come back"
sleep 1
read -r x y w h <<<"$(window_frame "$window")"
read -r sw sh <<<"$(xdpyinfo | awk '/dimensions:/ { sub("x", " ", $2); print $2 }')"
echo "maximised, hidden and shown: frame at $x $y $w $h on a ${sw}x$sh screen"
[ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le "$sw" ] && [ $((y + h)) -le "$sh" ] \
    || fail "the shown window's frame $x $y $w $h reaches outside the ${sw}x$sh screen"

kill -TERM "$app_pid"
wait_for_exit "$app_pid" 10 "SIGTERM"
app_pid=""
echo "PASSED"

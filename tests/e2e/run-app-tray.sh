#!/bin/bash
# The program with a system tray on the desktop (trayer, an XEmbed tray): its icon docks
# there, with a tooltip while the pointer rests on it; closing the window hides it to the
# icon (its native window destroyed, the first time with a notice that says so) while the
# bridge keeps listening and answering LAN searches; a click on the icon brings the window
# back; the icon's menu quits, saving the settings. Started with --hidden (as at sign-in),
# it shows no window until asked, also when the tray comes only after the start; with no
# tray at all the window shows after a wait for one.
#   run-app-tray.sh TESSALINE CLOSE_WINDOW DISCOVERY_PROBE
# Runs only inside the namespace made by tests/netns/run-in-netns.sh (the program
# answers LAN searches by broadcast).
set -u

app="$1"; closer="$2"; probe="$3"

. "$(dirname "$0")/app-control.sh"
. "$(dirname "$0")/desktop.sh"
begin_app_run "$closer"

start_tray
tray="$tray_window"

"$app" >"$work/app.log" 2>&1 & app_pid=$!
wait_for_udp_port "$app_pid" 9001 10

# app_window: the program's main window if it has one (its native window exists).
app_window() {
    local window
    window=$(xdotool search --all --pid "$app_pid" --name '^Tessaline$' 2>/dev/null | head -1)
    [ -n "$window" ] && echo "$window"
}
# tray_icon: the program's window docked in the tray: a child of the tray's own window.
tray_icon() {
    local id
    for id in $(xwininfo -id "$tray" -tree | awk '/^ +0x/ { print $1 }'); do
        [ "$(xprop -id "$id" _NET_WM_PID 2>/dev/null | awk '{ print $3 }')" = "$app_pid" ] && { echo "$id"; return 0; }
    done
    return 1
}
wait_for() {   # wait_for SECONDS COMMAND...: until COMMAND succeeds
    local seconds="$1"; shift
    for _ in $(seq $((seconds * 20))); do "$@" && return 0; sleep 0.05; done
    return 1
}

wait_for 10 app_window >/dev/null || fail "no window titled Tessaline"
wait_for 10 tray_icon >/dev/null || fail "the program's icon did not dock in the tray"
icon=$(tray_icon)
echo "icon docked in the tray: $icon"

# Closing the window, the first time: hidden, with the notice.
"$closer" "$(app_window)" || fail "could not ask the window to close"
notice=$(shown_window_of "$app_pid" '^Tessaline is still running$' 5)
[ -n "$notice" ] || fail "no notice that the program keeps running"
kill -0 "$app_pid" 2>/dev/null || fail "closing the window ended the program"
[ -z "$(app_window)" ] || fail "the hidden window still has its native window"
echo "closed: the window is gone, the program runs and says so"
# Its OK button is clicked. (Closed with a Return sent to it, the window goes between the
# key's down and up, and afterwards the icon's menu chooses the item the pointer comes to
# without a click: a fault not yet understood, which would also hide whether a click on
# Quit works.)
eval "$(xdotool getwindowgeometry --shell "$notice")"
xdotool mousemove --window "$notice" $((WIDTH / 2)) $((HEIGHT - 22)) click 1
wait_for 5 bash -c "! xdotool search --all --pid $app_pid --onlyvisible --name '^Tessaline is still running$' >/dev/null" \
    || fail "the notice did not close"

expect_lan_answer "$probe" 10 9001

# A click on the icon brings the window back.
xdotool mousemove --window "$icon" 0 5 click 1
wait_for 5 app_window >/dev/null || fail "a click on the icon did not bring the window back"
echo "the icon's click showed the window"

# Closed again: hidden without a second notice.
"$closer" "$(app_window)" || fail "could not ask the window to close"
wait_for 5 bash -c "[ -z \"\$(xdotool search --all --pid $app_pid --name '^Tessaline\$' 2>/dev/null)\" ]" \
    || fail "the window was not hidden the second time"
sleep 0.5
[ -z "$(xdotool search --all --pid "$app_pid" --onlyvisible --name '^Tessaline is still running$' 2>/dev/null)" ] \
    || fail "the notice came a second time"

# shown_top_level MIN_HEIGHT MAX_HEIGHT: a shown window of the program's own on the root
# window (besides the icon) of that height: the tooltip is one line high, the menu several
# lines; the 1-pixel window that holds the keyboard focus for the menu is neither.
shown_top_level() {
    local id height
    for id in $(xwininfo -root -children | awk '/^ +0x/ { print $1 }'); do
        [ "$(xprop -id "$id" _NET_WM_PID 2>/dev/null | awk '{ print $3 }')" = "$app_pid" ] || continue
        xwininfo -id "$id" | grep -q IsViewable || continue
        height=$(xwininfo -id "$id" | awk '/Height:/ { print $2 }')
        [ "$height" -ge "$1" ] && [ "$height" -le "$2" ] && { echo "$id"; return 0; }
    done
    return 1
}
menu_window() { shown_top_level 50 2000; }
tooltip_window() { shown_top_level 8 49; }
no_tooltip() { ! tooltip_window >/dev/null; }

# Resting on the icon shows its tooltip (a click hides it until the pointer comes again);
# leaving it takes the tooltip away.
xdotool mousemove 400 300 sleep 0.2 mousemove --window "$icon" 5 5
wait_for 5 tooltip_window >/dev/null || fail "no tooltip while the pointer rests on the icon"
xdotool mousemove 400 300
wait_for 5 no_tooltip || fail "the tooltip stayed after the pointer left the icon"
echo "the icon's tooltip came and went with the pointer"

# The icon's menu: Quit is its last item.
xdotool mousemove --window "$icon" 0 5 click 3
wait_for 5 menu_window >/dev/null || fail "a right click on the icon showed no menu"
menu=$(menu_window)
eval "$(xdotool getwindowgeometry --shell "$menu")"
import -window root "$work/menu.png" 2>/dev/null
xdotool mousemove --window "$menu" $((WIDTH / 2)) $((HEIGHT - 8)) sleep 0.2
# The menu stays until a choice is made.
now=$(menu_window); [ "$now" = "$menu" ] || fail "the icon's menu closed by itself before Quit was clicked ($menu, now ${now:-none})"
xdotool click 1
wait_for_exit "$app_pid" 5 "Quit in the icon's menu"
app_pid=""

settings="$HOME/Kalvetrix/Tessaline.settings"
grep -q 'name="portNumber" val="9001"' "$settings" || fail "the port was not saved"
grep -q 'name="trayNoticeShown" val="1"' "$settings" || fail "the notice was not remembered"

# Started as at sign-in (--hidden): listening, its icon docked, no window until the
# icon's click; a later start at sign-in does not show it either.
"$app" --hidden >"$work/app.log" 2>&1 & app_pid=$!
wait_for_udp_port "$app_pid" 9001 10
wait_for 10 tray_icon >/dev/null || fail "the hidden start's icon did not dock in the tray"
icon=$(tray_icon)
sleep 0.5
[ -z "$(app_window)" ] || fail "the start at sign-in showed the window"
"$app" --hidden >/dev/null 2>&1 & later=$!
wait_for_exit "$later" 2 "a second start at sign-in"
sleep 0.5
[ -z "$(app_window)" ] || fail "a second start at sign-in showed the window"
xdotool mousemove --window "$icon" 0 5 click 1
wait_for 5 app_window >/dev/null || fail "a click on the icon did not show the window hidden at start"
echo "started hidden: the icon's click showed the window"
"$app" --quit >/dev/null 2>&1 & quitter=$!
wait_for_exit "$quitter" 2 "the start with --quit"
wait_for_exit "$app_pid" 5 "--quit"
app_pid=""

# stop_the_tray: the tray ends, and its window with its X connection (until then the tray
# still owns the tray selection).
stop_the_tray() {
    kill "$tray_pid"
    wait_for 5 bash -c "! kill -0 $tray_pid 2>/dev/null" || fail "the tray did not end"
    wait_for 5 bash -c "[ -z \"\$(xdotool search --classname '^panel\$' 2>/dev/null)\" ]" || fail "the tray's window stayed"
}

# Started at sign-in before the desktop's tray (the login race): no window; the tray
# comes a second later and the icon docks in it; the window stays hidden until the
# icon's click, and closing it hides it again.
stop_the_tray
"$app" --hidden >"$work/app.log" 2>&1 & app_pid=$!
wait_for_udp_port "$app_pid" 9001 10
sleep 1
[ -z "$(app_window)" ] || fail "a start at sign-in with no tray yet showed the window at once"
start_tray
tray="$tray_window"
wait_for 10 tray_icon >/dev/null || fail "the icon did not dock in the tray that came after the start"
icon=$(tray_icon)
sleep 0.5
[ -z "$(app_window)" ] || fail "the start at sign-in showed the window when the tray came"
xdotool mousemove --window "$icon" 0 5 click 1
wait_for 5 app_window >/dev/null || fail "a click on the late tray's icon did not show the window"
"$closer" "$(app_window)" || fail "could not ask the window to close"
wait_for 5 bash -c "[ -z \"\$(xdotool search --all --pid $app_pid --name '^Tessaline\$' 2>/dev/null)\" ]" \
    || fail "closing the window did not hide it to the late tray's icon"
kill -0 "$app_pid" 2>/dev/null || fail "closing the window ended the program"
echo "started before the tray: the icon docked when it came, the window hid to it"
"$app" --quit >/dev/null 2>&1
wait_for_exit "$app_pid" 5 "--quit"
app_pid=""

# No tray comes at all: after its wait the window shows, and closing it quits, as on
# any desktop without a tray.
stop_the_tray
"$app" --hidden >"$work/app.log" 2>&1 & app_pid=$!
started=$SECONDS
wait_for_udp_port "$app_pid" 9001 10
sleep 2
[ -z "$(app_window)" ] || fail "with no tray the window showed before the wait for one was over"
wait_for 15 app_window >/dev/null || fail "with no tray the window never showed"
echo "no tray came: the window showed after $((SECONDS - started)) s"
"$closer" "$(app_window)" || fail "could not ask the window to close"
wait_for_exit "$app_pid" 5 "closing the window with no tray"
app_pid=""

echo "1 passed, 0 failed"

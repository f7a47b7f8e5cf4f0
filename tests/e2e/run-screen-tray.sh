#!/bin/bash
# The notification area's icon as a person sees it: drawn from the start and after the
# window was closed to it, with the pointer nowhere near it; its right-click menu and the
# window's menus open at the first click, every time, also after a pause; when the tray goes away and a
# taller one comes, the icon docks again, square to the tray's height.
#   run-screen-tray.sh TESSALINE CLOSE_WINDOW
# Runs only inside the namespace made by tests/netns/run-in-netns.sh.
set -u

app="$1"; closer="$2"

. "$(dirname "$0")/app-control.sh"
. "$(dirname "$0")/desktop.sh"
begin_app_run "$closer"
start_desktop --tray
xdotool mousemove 200 200

"$app" >"$work/app.log" 2>&1 & app_pid=$!
wait_for_udp_port "$app_pid" 9001 10 >/dev/null
window=$(shown_window_of "$app_pid" '^Tessaline$' 10)
[ -n "$window" ] || fail "no window titled Tessaline"
until_true 10 tray_icon_of "$app_pid" >/dev/null || fail "the icon did not dock"
icon=$(tray_icon_of "$app_pid")

# icon_is_drawn WHEN: the icon's pixels are not one flat colour (the tray's background),
# looked at for up to a second (a loaded machine draws a little late; the blank icon
# stayed blank for good).
icon_is_drawn() {
    local spread _
    for _ in $(seq 5); do
        import -window "$icon" "$work/icon.png" 2>/dev/null || fail "$1: no picture of the icon"
        spread=$(convert "$work/icon.png" -colorspace Gray -format '%[fx:int(1000*standard_deviation)]' info:)
        [ "$spread" -ge 30 ] && { echo "$1: the icon is drawn (spread $spread of 1000)"; return 0; }
        sleep 0.2
    done
    cp "$work/icon.png" "$work/icon-blank.png"
    fail "$1: the icon is blank (spread $spread of 1000)"
}

sleep 1
icon_is_drawn "1 s after the start"
sleep 4
icon_is_drawn "5 s after the start"

"$closer" "$window" || fail "could not close the window"
notice=$(shown_window_of "$app_pid" '^Tessaline is still running$' 5)
[ -n "$notice" ] || fail "no notice on the first close"
click_text OK 20
xdotool mousemove 200 200
sleep 1
icon_is_drawn "closed to the icon"

# menu_open: the icon's menu is a window of its own, named "menu".
menu_open() {
    xdotool search --all --pid "$app_pid" --onlyvisible --name '^menu$' >/dev/null 2>&1
}

menu_closed() { ! menu_open; }

# window_shows WORDS: the screen, where the window stands, shows WORDS (a menu of the
# window's shows as its first item's words).
window_shows() {
    local wx wy ww wh
    read -r wx wy ww wh <<<"$(client_area "$window")"
    import -window root -crop "${ww}x${wh}+${wx}+${wy}" +repage "$work/window.png" 2>/dev/null || return 1
    find_text "$work/window.png" "$1" >/dev/null
}

window_hides() { ! window_shows "$1"; }

# first_click_opens WHAT X Y ITEM ROUND: after the window has drawn nothing for a while
# (the framework makes its drawing anew after three seconds without a repaint, and that
# used to close the menu the click opened), one click opens the menu, which shows ITEM
# within 3 s and still shows it a second later; a click on the window's message log,
# beside the menu, closes it again.
first_click_opens() {
    local wx wy ww wh
    sleep 4
    xdotool mousemove "$2" "$3"
    press 1
    until_true 3 window_shows "$4" || { cp "$work/window.png" "$work/no-menu.png"; fail "$1, round $5: the first click opened no menu"; }
    sleep 1
    window_shows "$4" || { cp "$work/window.png" "$work/menu-closed.png"; fail "$1, round $5: the menu closed by itself"; }
    read -r wx wy ww wh <<<"$(client_area "$window")"
    xdotool mousemove $((wx + ww / 2)) $((wy + wh / 2))
    press 1
    until_true 5 window_hides "$4" || fail "$1: a click beside the menu did not close it"
}

# The icon's menu, each time left by its "Show Tessaline" item, and the window closed
# to the icon again. (A click on the bare desktop beside a menu of the icon's closes it
# only when the framework notices the focus move: not at every click on a busy machine.)
read -r ix iy _ _ <<<"$(client_area "$icon")"
for round in 1 2 3 4 5; do
    xdotool mousemove $((ix + 4)) $((iy + 4))
    press 3
    until_true 3 menu_open || { screenshot "$work/no-menu.png"; fail "the icon's menu, round $round: the first right-click opened no menu"; }
    click_text "Show Tessaline" 20
    window=$(shown_window_of "$app_pid" '^Tessaline$' 10)
    [ -n "$window" ] || fail "the icon's menu, round $round: Show Tessaline showed no window"
    until_true 5 menu_closed || fail "the icon's menu stayed open after its choice"
    "$closer" "$window" || fail "could not close the window"
    until_true 5 bash -c "[ -z \"\$(xdotool search --all --pid $app_pid --onlyvisible --name '^Tessaline\$' 2>/dev/null)\" ]" \
        || fail "the window did not hide"
    xdotool mousemove 200 200
done
echo "the icon's menu: opened at the first click, 5 of 5"

xdotool mousemove --window "$icon" 4 4 click 1
window=$(shown_window_of "$app_pid" '^Tessaline$' 5)
[ -n "$window" ] || fail "a click on the icon showed no window"
sleep 0.5
for words in Options Help; do
    at=$(wait_for_text "$words" 20) || fail "$words is not on the screen"
    read -r mx my <<<"$at"
    item=About; [ "$words" = Options ] && item="Start at Login"
    for round in 1 2 3; do
        first_click_opens "$words" "$mx" "$my" "$item" "$round"
    done
    echo "$words: opened at the first click after a pause, 3 of 3"
done

# After a choice in a menu and a pause, the next click on the menu bar opens its menu too.
read -r ox oy <<<"$(wait_for_text Options 20)"
for round in 1 2 3; do
    first_click_opens "Options after a choice" "$ox" "$oy" "Start at Login" "$round"
    xdotool mousemove "$ox" "$oy"
    press 1
    until_true 3 window_shows "Start at Login" || fail "Options after a choice, round $round: the menu did not open for the choice"
    # "Start at Login", the menu's one item, just below the bar.
    xdotool mousemove "$((ox + 30))" "$((oy + 25))"
    press 1
    until_true 5 window_hides "Start at Login" || fail "choosing Start at Login left the menu open"
done
echo "Options after a choice and a pause: opened at the first click, 3 of 3"

# The tray goes away, and a taller one comes (64 px, as at a display scale of 2): the
# icon docks in it again, square to its height and drawn.
kill "$tray_pid"
until_true 5 bash -c "! kill -0 $tray_pid 2>/dev/null" || fail "the tray did not end"
sleep 1
TRAY_HEIGHT=64 start_tray
until_true 10 tray_icon_of "$app_pid" >/dev/null || fail "the icon did not dock in the new tray"
icon=$(tray_icon_of "$app_pid")
sleep 1
read -r _ _ iw ih <<<"$(client_area "$icon")"
[ "$iw" = "$ih" ] && [ "$ih" -ge 48 ] || fail "in a 64 px tray the icon is ${iw}x$ih, not a square of its height"
icon_is_drawn "in a 64 px tray, ${iw}x$ih"

kill -TERM "$app_pid"
wait_for_exit "$app_pid" 10 "SIGTERM"
app_pid=""
echo "PASSED"

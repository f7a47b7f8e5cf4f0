#!/bin/bash
# The program's boxes on Linux as a person meets them: the hotspot's failure box (no
# NetworkManager here) opens in the desktop's light look with the window manager's title
# bar and its icon whole inside it; its OK button, clicked where it stands, only closes
# it, and its Contact Support button opens the support page in the browser, reaped (or,
# with no browser, a box gives the address); Configure with no settings program says so.
# Without the
# ALSA sequencer the MIDI list and its help say so, instead of naming a Windows tool.
#   run-screen-boxes.sh TESSALINE CLOSE_WINDOW SUPPORT_PAGE
# Runs only inside the namespace made by tests/netns/run-in-netns.sh.
set -u

app="$1"; closer="$2"; support_page="$3"

. "$(dirname "$0")/app-control.sh"
. "$(dirname "$0")/desktop.sh"
begin_app_run "$closer"
start_desktop
fake_browser "$work/browser"
# No NetworkManager here, whatever the machine has: the switch always fails.
mkdir -p "$work/no-nm"
printf '#!/bin/sh\necho "Error: NetworkManager is not running." >&2\nexit 8\n' >"$work/no-nm/nmcli"
chmod +x "$work/no-nm/nmcli"
export PATH="$work/no-nm:$PATH"

# The program finds only the stand-ins: no settings program, the recording browser.
PATH="$work/no-nm:$work/browser/bin" "$app" >"$work/app.log" 2>&1 & app_pid=$!
wait_for_udp_port "$app_pid" 9001 10 >/dev/null
[ -n "$(shown_window_of "$app_pid" '^Tessaline$' 10)" ] || fail "no window titled Tessaline"

box_title='^Failed to enable the Wi-Fi hotspot$'
box_window() { xdotool search --all --pid "$app_pid" --onlyvisible --name "$box_title" 2>/dev/null | head -1; }

# switch_hotspot: clicks the switch, which stands between its title and Configure.
switch_hotspot() {
    local title configure
    title=$(wait_for_text "Direct Hotspot" 20) || fail "the hotspot's title is not on the screen"
    configure=$(wait_for_text "Configure" 20) || fail "Configure is not on the screen"
    read -r tx ty <<<"$title"; read -r cx _ <<<"$configure"
    # The title's centre is that of its last two words; the switch is nearer Configure.
    xdotool mousemove $(( (tx + 3 * cx) / 4 - 20 )) "$ty" click 1
    until_true 10 box_window >/dev/null || fail "no failure box after a click on the switch (see $work/seen.png)"
    box=$(box_window)
    sleep 0.5
}

switch_hotspot
# The window manager frames the box a moment after it shows.
box_framed() { xprop -id "$box" _NET_FRAME_EXTENTS 2>/dev/null | grep -q '= [1-9]\|, [1-9]'; }
until_true 5 box_framed || true
sleep 0.3
screenshot "$work/box.png"
keep_screenshot "$work/box.png"
frame=$(xprop -id "$box" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.* = //p')
[ -n "$frame" ] && [ "$frame" != "0, 0, 0, 0" ] || fail "the box has no title bar of the window manager's (frame: ${frame:-none})"
read -r bx by bw bh <<<"$(client_area "$box")"
# Its ground is the light scheme's, not the framework's dark one, up to its corner: no
# icon cut off there.
for point in "$((bx + 3))x$((by + 3))" "$((bx + bw / 2))x$((by + bh - 4))"; do
    level=$(convert "$work/box.png" -crop "1x1+${point%x*}+${point#*x}" -colorspace Gray -format '%[fx:int(255*u)]' info:)
    [ "$level" -ge 200 ] || fail "the box's ground at $point is $level of 255, not light"
done
echo "the failure box: framed ($frame), light to its corners"

# The desktop switches to dark while the box is open: the box follows, and back.
ground_level() {
    screenshot "$work/now.png"
    convert "$work/now.png" -crop "1x1+$((bx + 3))+$((by + 3))" -colorspace Gray -format '%[fx:int(255*u)]' info:
}
box_ground_dark() { [ "$(ground_level)" -le 100 ]; }
box_ground_light() { [ "$(ground_level)" -ge 200 ]; }
set_theme dark
until_true 5 box_ground_dark || fail "the open box stayed light after a switch to dark (ground $(ground_level) of 255)"
set_theme light
until_true 5 box_ground_light || fail "the open box stayed dark after a switch back to light"
echo "the open box followed the theme to dark and back"

click_text OK 20
until_true 5 bash -c "[ -z \"\$(xdotool search --all --pid $app_pid --onlyvisible --name '$box_title' 2>/dev/null)\" ]" \
    || fail "OK did not close the box"
sleep 1.5
[ ! -s "$work/browser/opened" ] || fail "OK opened $(cat "$work/browser/opened")"
echo "OK: closed the box and opened nothing"

switch_hotspot
click_text "Contact Support" 20
until_true 5 bash -c "[ -s '$work/browser/opened' ]" || fail "Contact Support opened nothing"
[ "$(cat "$work/browser/opened")" = "$support_page" ] || fail "Contact Support opened $(cat "$work/browser/opened")"
box_gone() { [ -z "$(box_window)" ]; }
until_true 5 box_gone || fail "Contact Support left the box open"
echo "Contact Support: opened $support_page"
zombies() { ps --ppid "$app_pid" -o stat= | grep -c Z; }
sleep 0.5
[ "$(zombies)" = 0 ] || fail "the browser's start left $(zombies) zombie children"

# No browser at all: the box gives the address instead.
rm "$work/browser/bin/xdg-open"
switch_hotspot
click_text "Contact Support" 20
until_true 5 bash -c "xdotool search --all --pid $app_pid --onlyvisible --name '^No web browser found\$' >/dev/null 2>&1" \
    || fail "with no browser, Contact Support said nothing"
wait_for_text "$support_page" 20 >/dev/null || fail "the no-browser box does not give the address (see $work/seen.png)"
keep_screenshot "$work/seen.png"
click_text OK 20
grep -q "not found" "$work/app.log" && fail "the program printed: $(grep 'not found' "$work/app.log")"
[ "$(zombies)" = 0 ] || fail "the attempts left $(zombies) zombie children"
echo "no browser: a box with the address, nothing printed, no zombie"

# No program for the hotspot's settings: Configure says so.
click_text Configure 20
until_true 5 bash -c "xdotool search --all --pid $app_pid --onlyvisible --name '^No network settings found\$' >/dev/null 2>&1" \
    || fail "Configure with no settings program did nothing visible"
click_text OK 20
echo "Configure with no settings program: a box says what to install"

# No sequencer in this namespace's machine either way: the empty MIDI list says why, and
# its help, opened with the button beside the heading, speaks of this system.
wait_for_text "sequencer is not available" 20 >/dev/null || fail "the empty MIDI list does not say why (see $work/seen.png)"
heading=$(wait_for_text "MIDI Output" 20) || fail "no MIDI Output heading"
read -r wx _ ww _ <<<"$(client_area "$(shown_window_of "$app_pid" '^Tessaline$' 5)")"
xdotool mousemove $((wx + ww - 24)) "${heading#* }" click 1
until_true 5 bash -c "xdotool search --all --pid $app_pid --onlyvisible --name '^MIDI Output Help\$' >/dev/null 2>&1" \
    || fail "the MIDI help button opened no help"
wait_for_text "modprobe" 20 >/dev/null || fail "the MIDI help does not say how to load the sequencer (see $work/seen.png)"
find_text "$work/seen.png" "loopMIDI" >/dev/null && fail "the MIDI help sends a Linux user to loopMIDI"
click_text OK 20
echo "MIDI Output: the empty list and its help name the ALSA sequencer"

close_and_wait "$app_pid" "$closer" 10 >/dev/null
app_pid=""
echo "PASSED"

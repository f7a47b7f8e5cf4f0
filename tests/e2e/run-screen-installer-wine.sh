#!/bin/bash
# The Windows installer as a person runs it, under Wine: its pages clicked through by
# their buttons' words; the last page offers "Run Tessaline", ticked, and Finish starts
# the program; no page names the toolchain that built the installer.
#   run-screen-installer-wine.sh SETUP_EXE CLOSE_WINDOW WINE_PREFIX
# Runs inside the network namespace made by tests/netns/run-in-netns.sh (the program it
# starts answers LAN searches by broadcast), with a Wine server of its own.
set -u

setup="$1"; closer="$2"; template="$3"

. "$(dirname "$0")/app-control.sh"
. "$(dirname "$0")/desktop.sh"
begin_wine_run "$template" "$closer"
start_desktop
wine cmd /c exit >/dev/null 2>&1

wine "$(winepath -w "$setup")" >"$work/setup.log" 2>&1 &
setup_pid=$!
extra_pids=("$setup_pid")

# next_page WORD: clicks the button of that word (the lowest of the word on the page:
# the page's text names the button too), once the page shows it.
next_page() {
    wait_for_text "$1" 60 lowest >/dev/null || fail "no \"$1\" on the installer's page (see $work/seen.png)"
    find_text "$work/seen.png" "Nullsoft" >/dev/null && { keep_screenshot "$work/seen.png"; fail "a page names the toolchain (Nullsoft)"; }
    click_text "$1" 20 lowest
}

next_page Next
next_page Install
wait_for_text "Completing Tessaline Setup" 120 >/dev/null || fail "no last page (see $work/seen.png)"
cp "$work/seen.png" "$work/installer-finish.png"
keep_screenshot "$work/installer-finish.png"
# The focused tick box's dotted frame hides its words from OCR: Tab takes the focus on to
# Finish, the default button, which Return then presses.
xdotool key Tab
wait_for_text "Run Tessaline" 20 >/dev/null || fail "the last page does not offer to run Tessaline (see $work/seen.png)"
xdotool key Return
until_true 10 bash -c "! kill -0 $setup_pid 2>/dev/null" || fail "Finish did not end the installer"

window=""
for _ in $(seq 600); do
    window=$(xdotool search --onlyvisible --name '^Tessaline$' 2>/dev/null | head -1)
    [ -n "$window" ] && break
    sleep 0.05
done
[ -n "$window" ] || fail "Finish with \"Run Tessaline\" ticked started no Tessaline within 30 s"
echo "the finish page's \"Run Tessaline\" started the program"

wine 'C:\Program Files\Tessaline\Tessaline.exe' --quit >/dev/null 2>&1 || fail "--quit failed"
until_true 15 bash -c "[ -z \"\$(xdotool search --onlyvisible --name '^Tessaline\$' 2>/dev/null)\" ]" || fail "the program did not quit"
echo "1 passed, 0 failed"

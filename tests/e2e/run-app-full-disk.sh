#!/bin/bash
# The real program on a nearly full disk keeps the user's settings: a settings file of two
# pages on a 64 KiB file system with one page free. The save at the quit cannot be
# written whole; the file stays byte for byte as it was, no temporary file is left, and
# the program says so. Once there is room, the next start listens on the user's port (not
# the default, as after a cut-off file that was set aside) and its quit saves everything.
#   run-app-full-disk.sh TESSALINE CLOSE_WINDOW
# Runs only inside the namespace made by tests/netns/run-in-netns.sh; it makes a mount
# namespace of its own for the small file system.
set -u

if [ "${TESSALINE_OWN_MOUNTS:-}" != 1 ]; then
    TESSALINE_OWN_MOUNTS=1 exec unshare -m --propagation private "$0" "$@"
fi

app="$1"; closer="$2"

. "$(dirname "$0")/app-control.sh"
. "$(dirname "$0")/desktop.sh"
begin_app_run "$closer"
start_desktop --tray

folder="$HOME/Kalvetrix"
settings="$folder/Tessaline.settings"
trap 'umount "$folder" 2>/dev/null; end_app_run' EXIT
nearly_full_settings "$folder" '\n'

"$app" >"$work/app.log" 2>&1 & app_pid=$!
wait_for_udp_port "$app_pid" 9002 10

# A change while it runs cannot be saved either (the first close to the notification
# area marks its notice as shown): the message log says so.
window=$(shown_window_of "$app_pid" '^Tessaline$' 10)
[ -n "$window" ] || fail "no window titled Tessaline"
until_true 10 tray_icon_of "$app_pid" >/dev/null || fail "the icon did not dock"
"$closer" "$window" || fail "could not close the window"
[ -n "$(shown_window_of "$app_pid" '^Tessaline is still running$' 5)" ] || fail "no notice on the first close"
click_text OK 20
xdotool mousemove --window "$(tray_icon_of "$app_pid")" 4 4 click 1
[ -n "$(shown_window_of "$app_pid" '^Tessaline$' 5)" ] || fail "a click on the icon showed no window"
wait_for_text "could not be saved" 10 >/dev/null || fail "the message log does not say that the settings could not be saved"
cp "$work/seen.png" "$work/full-disk-log.png" && keep_screenshot "$work/full-disk-log.png"
kill -TERM "$app_pid"
wait_for_exit "$app_pid" 10 "SIGTERM"
app_pid=""

cmp -s "$settings" "$work/before.settings" \
    || fail "the settings file changed on a full disk: $(stat -c %s "$settings") bytes, ending '$(tail -c 40 "$settings")'"
leftover=$(find "$folder" -name 'Tessaline_temp*' -o -name '.Tessaline.settings.saving-*')
[ -z "$leftover" ] || fail "a temporary file was left: $leftover"
grep -q "Settings could not be saved (the disk may be full): $settings keeps" "$work/app.log" \
    || { cat "$work/app.log"; fail "the failed save was not said"; }
echo "full disk: the settings file is unchanged and the program said: $(grep -m1 'could not be saved' "$work/app.log")"

rm "$folder/filler"
"$app" >"$work/app.log" 2>&1 & app_pid=$!
wait_for_udp_port "$app_pid" 9002 10
kill -TERM "$app_pid"
wait_for_exit "$app_pid" 10 "SIGTERM"
app_pid=""
ls "$folder" | grep -q unreadable && fail "the settings file was set aside"
grep -q 'name="portNumber" val="9002"' "$settings" && grep -q "val=\"$notes\"" "$settings" \
    || fail "with room again, the quit did not save the settings whole"
echo "PASSED"

#!/bin/bash
# The Windows executable under Wine on a nearly full disk keeps the user's settings:
# %APPDATA%\Kalvetrix on a 64 KiB file system with one page free, holding a settings file
# of two pages. The save at the quit cannot be written whole; the file stays byte for
# byte as it was and no temporary file is left. With room again, the next start listens
# on the user's port and its quit saves everything.
#   run-app-full-disk-wine.sh TESSALINE_EXE CLOSE_WINDOW WINE_PREFIX
# Runs inside the network namespace made by tests/netns/run-in-netns.sh, with a Wine
# server of its own, in a mount namespace of its own for the small file system.
set -u

if [ "${TESSALINE_OWN_MOUNTS:-}" != 1 ]; then
    TESSALINE_OWN_MOUNTS=1 exec unshare -m --propagation private "$0" "$@"
fi

exe="$1"; closer="$2"; template="$3"

. "$(dirname "$0")/app-control.sh"
begin_wine_run "$template" "$closer"
start_window_manager

wine cmd /c exit >/dev/null 2>&1
roaming=$(find "$WINEPREFIX/drive_c/users" -maxdepth 3 -path '*/AppData/Roaming' | grep -v /Public/ | head -1)
[ -n "$roaming" ] || fail "no AppData\\Roaming in the prefix"
folder="$roaming/Kalvetrix"
settings="$folder/Tessaline.settings"
trap 'umount "$folder" 2>/dev/null; end_wine_run' EXIT
nearly_full_settings "$folder" '\r\n'

run_and_quit() {
    wine "$exe" >"$work/app.log" 2>&1 &
    app_pid=$!
    wait_for_udp_port "$app_pid" 9002 30
    wine "$exe" --quit >"$work/quit.log" 2>&1 & quitter=$!
    wait_for_exit "$quitter" 10 "the start with --quit"
    wait_for_exit "$app_pid" 10 "--quit"
    app_pid=""
}

run_and_quit
cmp -s "$settings" "$work/before.settings" \
    || fail "the settings file changed on a full disk: $(stat -c %s "$settings") bytes, ending '$(tail -c 40 "$settings")'"
leftover=$(find "$folder" -iname '*_temp*' -o -iname '.Tessaline.settings.saving-*')
[ -z "$leftover" ] || fail "a temporary file was left: $leftover"
echo "full disk: the settings file is unchanged"

rm "$folder/filler"
run_and_quit
ls "$folder" | grep -q unreadable && fail "the settings file was set aside"
grep -q 'name="portNumber" val="9002"' "$settings" && grep -q "val=\"$notes\"" "$settings" \
    || fail "with room again, the quit did not save the settings whole"
echo "1 passed, 0 failed"

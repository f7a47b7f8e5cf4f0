#!/bin/bash
# The message log stays readable whatever the instructions say: at the smallest height
# the window allows, with the manual connection settings open, with the instructions'
# longest Linux text (another program holds the discovery port) and with the short one,
# the "Message Log" heading and the newest messages are on the screen, with room for five
# rows above the Clear button.
#   run-screen-log.sh TESSALINE CLOSE_WINDOW
# Runs only inside the namespace made by tests/netns/run-in-netns.sh.
set -u

app="$1"; closer="$2"

. "$(dirname "$0")/app-control.sh"
. "$(dirname "$0")/desktop.sh"
begin_app_run "$closer"
start_desktop
xdotool mousemove 5 5
settings="$HOME/Kalvetrix/Tessaline.settings"
mkdir -p "$HOME/Kalvetrix"

# check_log WHAT: messages from the LAN, then the screen.
check_log() {
    local what="$1" heading clear window hy cy
    printf '<?xml version="1.0" encoding="UTF-8"?>\n<PROPERTIES>\n  <VALUE name="windowState" val="312 59 398 400 frame 20 1 5 1"/>\n  <VALUE name="connectionSettingsVisible" val="1"/>\n</PROPERTIES>\n' >"$settings"
    "$app" >"$work/app.log" 2>&1 & app_pid=$!
    wait_for_udp_port "$app_pid" 9001 10 >/dev/null
    window=$(shown_window_of "$app_pid" '^Tessaline$' 10)
    [ -n "$window" ] || fail "$what: no window titled Tessaline"
    sleep 1
    for note in 60 61 62 63 64 65 66 67; do
        on_the_lan oscsend 10.200.0.1 9001 /zqv/midi/note/on iif 1 "$note" 1.0 || fail "oscsend failed"
    done
    # A long line last: it must end before the Clear button, not run under it.
    on_the_lan oscsend 10.200.0.1 9001 /zqv/midi/a-long-address-that-no-log-row-can-hold-in-full || fail "oscsend failed"
    sleep 1
    read -r _ _ _ h <<<"$(client_area "$window")"
    heading=$(wait_for_text "Message Log" 20) || { cp "$work/seen.png" "$work/log-$what.png"; fail "$what: no \"Message Log\" heading on the screen (window $h px tall)"; }
    clear=$(wait_for_text "Clear" 20) || { cp "$work/seen.png" "$work/log-$what.png"; fail "$what: no Clear button on the screen"; }
    hy=${heading#* }; cy=${clear#* }
    [ $((cy - hy)) -ge $((5 * 22)) ] || { cp "$work/seen.png" "$work/log-$what.png"; fail "$what: Clear stands $((cy - hy)) px below the heading: no room for five rows"; }
    wait_for_text "67" 20 >/dev/null || { cp "$work/seen.png" "$work/log-$what.png"; fail "$what: the newest message is not on the screen"; }
    # The strip just left of the button, as tall as the button: the log's ground only.
    read -r cx _ <<<"$clear"
    darkest=$(convert "$work/seen.png" -crop "6x30+$((cx - 38))+$((cy - 15))" +repage -colorspace Gray -format '%[fx:int(255*minima)]' info:)
    [ "$darkest" -ge 150 ] || { cp "$work/seen.png" "$work/log-$what.png"; fail "$what: a log line runs under the Clear button (a pixel of $darkest of 255 beside it)"; }
    cp "$work/seen.png" "$work/log-${what// /-}.png"
    keep_screenshot "$work/log-${what// /-}.png"
    echo "$what: heading, newest message and Clear on the screen ($((cy - hy)) px from heading to Clear, window $h px tall)"
    kill -TERM "$app_pid"
    wait_for_exit "$app_pid" 10 "SIGTERM"
    app_pid=""
}

check_log "short instructions"

# Another program on the discovery port: the instructions explain, at length.
python3 -c 'import socket, time; s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM); s.bind(("0.0.0.0", 14001)); time.sleep(120)' &
extra_pids+=($!)
sleep 0.3
check_log "discovery port taken"
echo "PASSED"

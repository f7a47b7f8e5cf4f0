#!/bin/bash
# The real program saves its settings however it is ended: it quits cleanly on each quit
# signal, SIGTERM (a kill), SIGINT (Ctrl+C) and SIGHUP (its terminal closed, a logout),
# also when a second signal follows during the quit (a logout sends several), and saves
# before it ends when its display goes away (the X server is stopped). Without any
# display it says so and exits with 1, having bound nothing. A named pipe or a link to
# /dev/zero where the settings file belongs neither hangs nor stops the start, and a
# stored window larger than the screen, or off it, opens on the screen.
#
#   run-app-quits.sh TESSALINE CLOSE_WINDOW
#
# The program answers LAN searches by broadcast, so this runs only inside the namespace
# made by tests/netns/run-in-netns.sh.
set -u

app="$1"; closer="$2"

. "$(dirname "$0")/app-control.sh"
begin_app_run "$closer"

settings="$HOME/Kalvetrix/Tessaline.settings"

for signal in TERM INT HUP; do
    rm -f "$settings"
    "$app" >"$work/app.log" 2>&1 &
    app_pid=$!
    wait_for_udp_port "$app_pid" 9001 10

    sent_at=$(date +%s%N)
    kill -s "$signal" "$app_pid"
    wait_for_exit "$app_pid" 5 "SIG$signal"
    app_pid=""
    echo "SIG$signal to exit: $(( ($(date +%s%N) - sent_at) / 1000000 )) ms"
    grep -q 'name="portNumber" val="9001"' "$settings" 2>/dev/null || fail "SIG$signal: the settings were not saved"
done

# A second signal at once, or while the first quit is under way: still one clean quit,
# one whole settings file, no temporary file left behind.
for pair in "TERM HUP 0" "TERM TERM 0.05" "TERM HUP 0.02" "INT TERM 0.01"; do
    read -r first second gap <<<"$pair"
    for round in 1 2 3; do
        rm -f "$settings"
        "$app" >"$work/app.log" 2>&1 &
        app_pid=$!
        wait_for_udp_port "$app_pid" 9001 10 >/dev/null
        kill -s "$first" "$app_pid"
        sleep "$gap"
        kill -s "$second" "$app_pid" 2>/dev/null
        what="SIG$first, then SIG$second after $gap s (round $round)"
        wait_for_exit "$app_pid" 5 "$what"
        app_pid=""
        grep -q 'name="portNumber" val="9001"' "$settings" 2>/dev/null || fail "$what: the settings were not saved"
        ls -A "$HOME/Kalvetrix" | grep -q -e '_temp' -e '\.saving-' && fail "$what: a temporary file was left: $(ls -A "$HOME/Kalvetrix")"
    done
    echo "SIG$first, then SIG$second after $gap s: 3 clean quits"
done

# No display at all, or one that is not there: a plain sentence and status 1, quickly,
# with no port bound and no settings written.
for display in "" ":97"; do
    rm -rf "$HOME/Kalvetrix"
    status=0
    DISPLAY="$display" timeout 10 "$app" >"$work/app.log" 2>&1 || status=$?
    [ "$status" -eq 1 ] || fail "DISPLAY='$display': the program exited with $status, not 1"
    grep -q "needs a graphical desktop" "$work/app.log" || fail "DISPLAY='$display': nothing said: $(cat "$work/app.log")"
    grep -v "needs a graphical desktop" "$work/app.log" | grep -q . && fail "DISPLAY='$display': it said more: $(cat "$work/app.log")"
    [ -e "$HOME/Kalvetrix/Tessaline.settings" ] && fail "DISPLAY='$display': a settings file was written"
    echo "DISPLAY='$display': says it needs a desktop, exits 1"
done

# What is no ordinary file is moved aside; the program starts, listens and writes a
# fresh file at its quit.
for kind in fifo zero; do
    rm -rf "$HOME/Kalvetrix"; mkdir -p "$HOME/Kalvetrix"
    case "$kind" in
        fifo) mkfifo "$settings" ;;
        zero) ln -s /dev/zero "$settings" ;;
    esac
    "$app" >"$work/app.log" 2>&1 &
    app_pid=$!
    wait_for_udp_port "$app_pid" 9001 10 >/dev/null
    kill -s TERM "$app_pid"
    wait_for_exit "$app_pid" 5 "settings path is a $kind"
    app_pid=""
    [ -f "$settings" ] && [ ! -L "$settings" ] || fail "settings path is a $kind: no ordinary settings file was written"
    [ -e "$settings.unreadable" ] || [ -L "$settings.unreadable" ] || fail "settings path is a $kind: it was not moved aside"
    echo "settings path is a $kind: moved aside, started, saved"
done

# The private display is 1024 x 768.
for stored in "0 0 400 3000" "-3000 -2000 400 650" "5000 300 400 650"; do
    rm -rf "$HOME/Kalvetrix"; mkdir -p "$HOME/Kalvetrix"
    printf '<?xml version="1.0" encoding="UTF-8"?>\n<PROPERTIES>\n  <VALUE name="windowState" val="%s"/>\n</PROPERTIES>\n' "$stored" >"$settings"
    "$app" >"$work/app.log" 2>&1 &
    app_pid=$!
    wait_for_udp_port "$app_pid" 9001 10 >/dev/null
    window=$(xdotool search --all --pid "$app_pid" --name '^Tessaline$' 2>/dev/null | head -1)
    [ -n "$window" ] || fail "stored window '$stored': no window"
    eval "$(xdotool getwindowgeometry --shell "$window")"
    [ "$X" -ge 0 ] && [ "$Y" -ge 0 ] && [ $((X + WIDTH)) -le 1024 ] && [ $((Y + HEIGHT)) -le 768 ] \
        || fail "stored window '$stored': opened at $X,$Y size ${WIDTH}x$HEIGHT, not on the 1024x768 screen"
    kill -s TERM "$app_pid"
    wait_for_exit "$app_pid" 5 "stored window '$stored'"
    app_pid=""
    echo "stored window '$stored': opened on the screen at $X,$Y, ${WIDTH}x$HEIGHT"
done

# Stored full screen, the window opens full screen and is stored so again. With the
# system's title bar, full screen is the window manager's maximised state.
start_window_manager
rm -rf "$HOME/Kalvetrix"; mkdir -p "$HOME/Kalvetrix"
printf '<?xml version="1.0" encoding="UTF-8"?>\n<PROPERTIES>\n  <VALUE name="windowState" val="fs 10 20 400 650"/>\n</PROPERTIES>\n' >"$settings"
"$app" >"$work/app.log" 2>&1 &
app_pid=$!
wait_for_udp_port "$app_pid" 9001 10 >/dev/null
window=$(xdotool search --all --pid "$app_pid" --name '^Tessaline$' 2>/dev/null | head -1)
[ -n "$window" ] || fail "stored full screen: no window"
for _ in $(seq 100); do xprop -id "$window" _NET_WM_STATE | grep -q MAXIMIZED_VERT && break; sleep 0.05; done
xprop -id "$window" _NET_WM_STATE | grep -q MAXIMIZED_VERT || fail "stored full screen: opened as $(xprop -id "$window" _NET_WM_STATE)"
kill -s TERM "$app_pid"
wait_for_exit "$app_pid" 5 "stored full screen"
app_pid=""
grep -q 'name="windowState" val="fs ' "$settings" || fail "stored full screen: saved as $(grep windowState "$settings")"
echo "stored full screen: opened full screen and saved so again"

# The display goes away: Xlib ends the program, but only after it has saved.
rm -f "$settings"
"$app" >"$work/app.log" 2>&1 &
app_pid=$!
wait_for_udp_port "$app_pid" 9001 10
sleep 0.5
stop_xvfb
for _ in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.05; done
kill -0 "$app_pid" 2>/dev/null && fail "display lost: the program did not end within 5 s"
app_pid=""
# Without a MIDI sequencer no output was offered: no MIDI choice is stored, and the
# next start is still a first one for the MIDI outputs.
if [ ! -e /dev/snd/seq ] && grep -q 'name="midiDeviceSettings"' "$settings"; then
    fail "display lost: the settings file names a MIDI choice nobody made"
fi
for key in windowState portNumber connectionSettingsVisible; do
    grep -q "name=\"$key\"" "$settings" 2>/dev/null || fail "display lost: the settings file lacks $key"
done
echo "display lost: settings saved"

echo "1 passed, 0 failed"

#!/bin/bash
# The real program with system tools that are slow (every nmcli run takes 3 s, as Windows
# PowerShell can) or never end: the window shows and is painted, and the program listens,
# within a second of the start; a close request is honoured within 1.5 s at any moment
# (during start-up, during a hotspot change, after a dark/light switch), the settings
# are saved, and no tool the program started is left running.
#
#   run-app-slow-tools.sh TESSALINE CLOSE_WINDOW [SLOWDOWN]
#
# SLOWDOWN (default 1) multiplies every limit, for a program built with sanitizers.
#
# The program answers LAN searches by broadcast, so this runs only inside the namespace
# made by tests/netns/run-in-netns.sh.
set -u

app="$1"; closer="$2"; slowdown="${3:-1}"
show_limit=$((1000 * slowdown)); close_limit=$((1500 * slowdown))
fakes="$(cd "$(dirname "$0")/../network/fakes" && pwd)"

. "$(dirname "$0")/app-control.sh"
begin_app_run "$closer"

settings="$HOME/Kalvetrix/Tessaline.settings"
# Given to the program alone (so this script's own children carry none of it): the fake
# nmcli first on the PATH, what it answers, and how long it takes.
FAKE_DIR="$work/fake"
mkdir -p "$FAKE_DIR"
tool_environment=(FAKE_DIR="$FAKE_DIR" PATH="$fakes:$PATH" FAKE_NMCLI_ACTIVE="Home:802-11-wireless\n")
printf 'infrastructure\nHomeNet\n' > "$FAKE_DIR/details-Home"

# The desktop's settings manager, for the dark/light switch of step 3. The framework looks
# for it once, when the program opens the display, and xsettingsd publishes its settings a
# moment before it takes the selection the framework looks for: started now and waited
# for, it is long in place before the program of step 3 starts, however loaded the machine.
command -v xsettingsd >/dev/null || fail "xsettingsd is missing (scripts/install-deps.sh installs it)"
printf 'Net/ThemeName "Adwaita"\n' > "$work/xsettings"
xsettingsd -c "$work/xsettings" >/dev/null 2>&1 &
xsettings_pid=$!
extra_pids+=("$xsettings_pid")
xsettings_ready() {
    local window
    for window in $(xwininfo -root -children 2>/dev/null | awk '$1 ~ /^0x/ { print $1 }'); do
        xprop -id "$window" _XSETTINGS_SETTINGS 2>/dev/null | grep -q ' = ' && return 0
    done
    return 1
}
for _ in $(seq 100); do xsettings_ready && break; sleep 0.05; done
xsettings_ready || fail "xsettingsd published no settings within 5 s"

ms_since() { echo $(( ($(date +%s%N) - $1) / 1000000 )); }

# start_app: starts the program and checks that its window is mapped and painted (more
# than a handful of colours in it) and that it listens on UDP 9001, each within 1 s.
start_app() {
    local started window="" colours=0 shot_at=0 listen_at=0
    rm -f "$settings" "$FAKE_DIR/nmcli-calls"
    started=$(date +%s%N)
    env "${tool_environment[@]}" FAKE_DELAY_SECONDS="$delay" "$app" >"$work/app.log" 2>&1 &
    app_pid=$!
    for _ in $(seq $((100 * slowdown))); do
        if [ "$listen_at" = 0 ] && ss -Huln "sport = :9001" | grep -q ":9001"; then
            listen_at=$(date +%s%N)
        fi
        window=$(xdotool search --all --pid "$app_pid" --onlyvisible --name '^Tessaline$' 2>/dev/null | head -1)
        if [ -n "$window" ]; then
            # The screen, cut to the window (a window just replaced by another makes
            # import fail hard, the screen never does).
            colours=0 WIDTH=0 HEIGHT=0 X=0 Y=0
            # The moment of the screenshot counts, not the time taken to read it.
            shot_at=$(date +%s%N)
            if eval "$(xdotool getwindowgeometry --shell "$window" 2>/dev/null)" \
                && import -window root "$work/screen.png" 2>/dev/null; then
                colours=$(convert "$work/screen.png" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" -format '%k' info: 2>/dev/null)
            fi
            [ "${colours:-0}" -gt 16 ] && break
        fi
        kill -0 "$app_pid" 2>/dev/null || fail "the program exited during start-up"
        sleep 0.02
    done
    local shown_ms; shown_ms=$(( (shot_at - started) / 1000000 ))
    [ "${colours:-0}" -gt 16 ] || fail "no painted window within 2 s"
    echo "$1: window shown and painted after $shown_ms ms"
    [ "$shown_ms" -le "$show_limit" ] || fail "$1: the window took $shown_ms ms to show"

    while [ "$listen_at" = 0 ]; do
        ss -Huln "sport = :9001" | grep -q ":9001" && listen_at=$(date +%s%N) && break
        [ "$(ms_since "$started")" -le $((3000 * slowdown)) ] || fail "$1: not listening on UDP 9001 after $((3 * slowdown)) s"
        sleep 0.02
    done
    local listen_ms; listen_ms=$(( (listen_at - started) / 1000000 ))
    echo "$1: listening after $listen_ms ms"
    [ "$listen_ms" -le "$show_limit" ] || fail "$1: listening took $listen_ms ms"
    app_window="$window"
}

# close_in_time WHAT: a close request as a window manager sends it; the program must
# have ended (status 0) within 1.5 s (times SLOWDOWN), with its settings saved and no
# tool of it left running.
close_in_time() {
    # Looked up again: the window found first may have been replaced since.
    app_window=$(xdotool search --all --pid "$app_pid" --onlyvisible --name '^Tessaline$' 2>/dev/null | tail -1)
    close_timed "$app_pid" "$app_window" "$closer" "$close_limit" "$1"
    app_pid=""
    grep -q 'name="portNumber" val="9001"' "$settings" 2>/dev/null || fail "$1: the settings were not saved"

    local left
    left=$(grep -l "FAKE_DIR=$FAKE_DIR" /proc/[0-9]*/environ 2>/dev/null | cut -d/ -f3 \
           | while read -r pid; do [ "$(awk '{print $3}' "/proc/$pid/stat" 2>/dev/null)" = Z ] || echo "$pid"; done)
    [ -z "$left" ] || fail "$1: tools still running after the exit: $(ps -o args= -p $left | tr '\n' ';')"
}

nmcli_runs() { [ -f "$FAKE_DIR/nmcli-calls" ] && wc -l < "$FAKE_DIR/nmcli-calls" || echo 0; }

# The hotspot's state and the network's name take two 3 s runs (the listing, then its one
# Wi-Fi connection); the switch is enabled once the second has answered.
wait_until_hotspot_read() {
    for _ in $(seq 200); do [ "$(nmcli_runs)" -ge 2 ] && break; sleep 0.05; done
    [ "$(nmcli_runs)" -ge 2 ] || fail "the program did not look the network up"
    sleep 3.3
}

# 1. A close request 0.5 s after the start, while the first lookup still runs.
delay=3
start_app "slow nmcli"
sleep 0.5
close_in_time "close during start-up"

# 2. A click on the hotspot switch once its state is known, then a close 0.5 s later,
#    while the hotspot is being started.
start_app "slow nmcli"
wait_until_hotspot_read
: > "$FAKE_DIR/nmcli-calls"
# The switch is the first control right of the hotspot title; one click in its row at
# each likely place until the program asks nmcli for the hotspot.
app_window=$(xdotool search --all --pid "$app_pid" --onlyvisible --name '^Tessaline$' 2>/dev/null | tail -1)
for x in 230 245 260 215 275; do
    xdotool mousemove --window "$app_window" "$x" 112 click 1
    sleep 0.2
    grep -q "device wifi hotspot" "$FAKE_DIR/nmcli-calls" && break
done
grep -q "device wifi hotspot" "$FAKE_DIR/nmcli-calls" || fail "a click on the switch started no hotspot"
sleep 0.3
close_in_time "close during a hotspot start"

# 3. A dark/light switch, then a close 0.3 s later; the switch runs no tool.
start_app "slow nmcli"
wait_until_hotspot_read
runs=$(nmcli_runs)
import -window root "$work/light.png"
# To dark: the window must follow (within 6 s, for a loaded machine), with no tool run.
printf 'Net/ThemeName "Adwaita-dark"\n' > "$work/xsettings"
kill -HUP "$xsettings_pid"
recoloured=0
for _ in $(seq 60); do
    sleep 0.1
    import -window root "$work/dark.png"
    recoloured=$(compare -metric AE "$work/light.png" "$work/dark.png" null: 2>&1)
    [ "${recoloured%%.*}" -gt 10000 ] 2>/dev/null && break
done
echo "pixels recoloured by the dark/light switch: $recoloured"
[ "${recoloured%%.*}" -gt 10000 ] 2>/dev/null || fail "the window did not follow the switch to dark mode"
# And back to light, with the close request 0.3 s after it.
printf 'Net/ThemeName "Adwaita"\n' > "$work/xsettings"
kill -HUP "$xsettings_pid"
sleep "$(awk "BEGIN { print 0.3 * $slowdown }")"
close_in_time "close after a dark/light switch"
[ "$(nmcli_runs)" -eq "$runs" ] || fail "the dark/light switches ran nmcli"

# 4. An nmcli that never ends.
delay=infinity
start_app "endless nmcli"
sleep 0.5
close_in_time "close while nmcli never ends"

echo "1 passed, 0 failed"

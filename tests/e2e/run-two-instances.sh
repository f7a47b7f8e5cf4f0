#!/bin/bash
# A second start of the program while one runs: it exits within 2 s with code 0, binding
# nothing and writing no settings, and the first copy's window comes to the front of a
# window that covered it. The first keeps its port and writes the settings at its quit.
#   run-two-instances.sh TESSALINE CLOSE_WINDOW
# Runs only inside the namespace made by tests/netns/run-in-netns.sh (the program
# answers LAN searches by broadcast).
set -u

app="$1"; closer="$2"

. "$(dirname "$0")/app-control.sh"
begin_app_run "$closer"

# A window manager: bringing a window to the front is a request to it (_NET_ACTIVE_WINDOW).
openbox --sm-disable >/dev/null 2>&1 & extra_pids+=($!)
for _ in $(seq 100); do
    xprop -root _OB_VERSION 2>/dev/null | grep -q '=' && break
    sleep 0.05
done
xprop -root _OB_VERSION 2>/dev/null | grep -q '=' || fail "the window manager did not start"

"$app" >"$work/app.log" 2>&1 & app_pid=$!
port=$(wait_for_own_port "$app_pid") || exit 1
[ "$port" = 9001 ] || fail "the first copy listens on $port, not 9001"

window=""
for _ in $(seq 200); do
    window=$(xdotool search --all --pid "$app_pid" --onlyvisible --name '^Tessaline$' 2>/dev/null | head -1)
    [ -n "$window" ] && break
    sleep 0.05
done
[ -n "$window" ] || fail "the first copy shows no window"

# A window of another program over it, as a DAW would be.
eval "$(xdotool getwindowgeometry --shell "$window")"
xmessage -geometry "400x400+$X+$Y" "another program" 2>/dev/null & extra_pids+=($!)
cover=""
for _ in $(seq 100); do
    cover=$(xdotool search --onlyvisible --name '^xmessage$' 2>/dev/null | head -1)
    [ -n "$cover" ] && break
    sleep 0.05
done
[ -n "$cover" ] || fail "the covering window did not appear"

# stacking_order: the top-level windows as the X server stacks them, topmost first.
stacking_order() {
    xwininfo -root -children | awk '/^ +0x/ { print $1 }'
}
is_above() {   # is_above UPPER LOWER: by X window ids in decimal
    local upper lower n=0 id
    upper=$(printf '0x%x' "$1"); lower=$(printf '0x%x' "$2")
    for id in $(stacking_order); do
        n=$((n + 1))
        [ "$id" = "$upper" ] && upper_at=$n
        [ "$id" = "$lower" ] && lower_at=$n
    done
    [ -n "${upper_at:-}" ] && [ -n "${lower_at:-}" ] && [ "$upper_at" -lt "$lower_at" ]
}
frame_of() {   # the top-level window that holds the given one
    local id="$1" parent
    while :; do
        parent=$(xwininfo -id "$id" -tree | awk '/Parent window id:/ { print $4 }')
        [ "$parent" = "$(xwininfo -root | awk '/Window id:/ { print $4 }')" ] && { echo "$id"; return; }
        id="$parent"
    done
}
app_top=$(( $(frame_of "$window") )); cover_top=$(( $(frame_of "$cover") ))
is_above "$cover_top" "$app_top" || fail "the covering window is not above the program's to begin with"

settings="$HOME/Kalvetrix/Tessaline.settings"
before=$(stat -c '%i %Y.%y' "$settings" 2>/dev/null || echo none)

started=$(date +%s%N)
"$app" >"$work/second.log" 2>&1 & second=$!; extra_pids+=("$second")
wait_for_exit "$second" 2 "the second start"
echo "second start to exit: $(( ($(date +%s%N) - started) / 1000000 )) ms"
[ ! -s "$work/second.log" ] || { sed 's/^/  second: /' "$work/second.log"; }

[ "$(stat -c '%i %Y.%y' "$settings" 2>/dev/null || echo none)" = "$before" ] || fail "the second start wrote the settings file"
holders=$(ss -Hulnp | grep -o 'pid=[0-9]*' | sort -u | tr '\n' ' ')
[ "$holders" = "pid=$app_pid " ] || fail "UDP ports are held by $holders, not only by the first copy ($app_pid)"
[ "$(wait_for_own_port "$app_pid")" = 9001 ] || fail "the first copy no longer listens on 9001"

for _ in $(seq 40); do
    is_above "$app_top" "$cover_top" && break
    sleep 0.05
done
is_above "$app_top" "$cover_top" || fail "the first copy's window did not come to the front"
echo "the first copy's window came to the front"

close_and_wait "$app_pid" "$closer" 5
grep -q 'name="portNumber" val="9001"' "$settings" || fail "the first copy did not save its port"

echo "1 passed, 0 failed"

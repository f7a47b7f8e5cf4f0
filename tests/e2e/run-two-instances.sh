#!/bin/bash
# A second start of the program while one runs: it exits within 2 s with code 0, binding
# nothing and writing no settings, and the first copy's window comes to the front of a
# window that covered it. The first keeps its port and writes the settings at its quit,
# which a start with --quit asks for (it returns once the copy has saved, freed its ports
# and let go of its claim, and the copy then ends); a start right
# after a quit runs; with no copy running, --quit starts none.
#   run-two-instances.sh TESSALINE CLOSE_WINDOW
# Runs only inside the namespace made by tests/netns/run-in-netns.sh (the program
# answers LAN searches by broadcast).
set -u

app="$1"; closer="$2"

. "$(dirname "$0")/app-control.sh"
begin_app_run "$closer"

# A window manager: bringing a window to the front is a request to it (_NET_ACTIVE_WINDOW).
start_window_manager

"$app" >"$work/app.log" 2>&1 & app_pid=$!
port=$(wait_for_own_port "$app_pid") || exit 1
[ "$port" = 9001 ] || fail "the first copy listens on $port, not 9001"

window=$(shown_window_of "$app_pid" '^Tessaline$' 10)
[ -n "$window" ] || fail "the first copy shows no window"

# A window of another program over it, as a DAW would be.
cover=$(cover_window "$window") || exit 1
app_top=$(top_level_of "$window"); cover_top=$(top_level_of "$cover")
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

wait_until_above "$app_top" "$cover_top" 2 "the first copy's window"

# A start with --quit ends the running copy, which saves as at any quit, and returns
# once that copy has let go of its claim, its last act: its settings are saved and its
# ports free by then, and the process ends right after.
"$app" --quit >"$work/quit.log" 2>&1 & quitter=$!
wait_for_exit "$quitter" 10 "the start with --quit"
grep -q 'name="portNumber" val="9001"' "$settings" || fail "--quit returned before the first copy saved its port"
[ -z "$(ss -Hulnp | grep "pid=$app_pid,")" ] || fail "--quit returned while the first copy still held its ports"
wait_for_exit "$app_pid" 5 "--quit"
app_pid=""

# A start right after a quit, asked by --quit or by SIGTERM, is the copy that runs next:
# it waits for the one that is ending instead of handing over to it.
"$app" >"$work/app.log" 2>&1 & app_pid=$!
[ "$(wait_for_own_port "$app_pid")" = 9001 ] || fail "the copy started again does not listen on 9001"
for how in --quit SIGTERM; do
    old="$app_pid"
    if [ "$how" = --quit ]; then
        "$app" --quit >"$work/quit.log" 2>&1 || fail "--quit exited with $?: $(cat "$work/quit.log")"
    else
        kill -TERM "$old"
    fi
    "$app" >"$work/app.log" 2>&1 & app_pid=$!
    wait_for_exit "$old" 10 "$how"
    [ "$(wait_for_own_port "$app_pid")" = 9001 ] || fail "after $how the new start does not listen on 9001"
    sleep 0.5
    kill -0 "$app_pid" 2>/dev/null || fail "after $how the new start did not keep running"
    echo "$how, then a start at once: the new copy runs"
done
"$app" --quit >/dev/null 2>&1 || fail "the last --quit exited with $?"
wait_for_exit "$app_pid" 1 "the last --quit"
app_pid=""

# With no copy running, --quit starts none.
saved=$(stat -c '%i %y' "$settings")
"$app" --quit >"$work/quit-alone.log" 2>&1 & quitter=$!
wait_for_exit "$quitter" 2 "--quit with no copy running"
[ "$(stat -c '%i %y' "$settings")" = "$saved" ] || fail "--quit with no copy running wrote the settings"

echo "1 passed, 0 failed"

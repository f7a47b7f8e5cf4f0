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

# A --quit that a stopped copy never answered (it exits 1, "did not answer") is not
# carried out once the copy runs again: the copy keeps running.
kill -STOP "$app_pid"
"$app" --quit >"$work/quit.log" 2>&1 && fail "--quit to a stopped copy exited with 0, saying: $(cat "$work/quit.log"); copies: $(pgrep -a -f "$app" | tr '\n' ';')"
grep -q "did not answer" "$work/quit.log" || fail "--quit to a stopped copy said: $(cat "$work/quit.log")"
kill -CONT "$app_pid"
sleep 2
kill -0 "$app_pid" 2>/dev/null || fail "the --quit that was not answered was carried out later"
echo "a --quit not answered by a stopped copy: not carried out when it ran again"

# Six starts made together while the copy quits (SIGTERM), with a --quit among them:
# every start ends well (one runs, the others hand over to it), none waits out its time.
old="$app_pid"
kill -TERM "$old"
starters=()
for i in 1 2 3 4 5 6; do
    "$app" >"$work/start-$i.log" 2>&1 & starters+=($!)
done
"$app" --quit >"$work/race-quit.log" 2>&1 & racing_quit=$!
wait_for_exit "$old" 10 "SIGTERM"
started=$SECONDS
# The one that runs is asked to quit below; the others end by themselves.
alive() { local pid n=0; for pid in "${starters[@]}"; do kill -0 "$pid" 2>/dev/null && n=$((n + 1)); done; echo "$n"; }
for _ in $(seq 200); do [ "$(alive)" -le 1 ] && break; sleep 0.05; done
wait "$racing_quit"; quit_status=$?
[ "$quit_status" = 0 ] || fail "the --quit in the race exited with $quit_status: $(cat "$work/race-quit.log")"
running=()
for pid in "${starters[@]}"; do
    if kill -0 "$pid" 2>/dev/null; then
        running+=("$pid")
    else
        wait "$pid" || fail "a start in the race exited with $?: $(cat "$work"/start-*.log)"
    fi
done
[ "${#running[@]}" -le 1 ] || fail "${#running[@]} copies run after the race"
echo "six starts and a --quit during a quit: all ended well within $((SECONDS - started)) s, ${#running[@]} copy runs"
if [ "${#running[@]}" = 1 ]; then
    # The one left may still be on its way to running (waiting for the racing --quit's
    # copy to end): it is asked to quit once it listens.
    app_pid="${running[0]}"
    [ "$(wait_for_own_port "$app_pid")" = 9001 ] || fail "the copy left after the race does not listen on 9001; the starts said: $(cat "$work"/start-*.log "$work/race-quit.log" | tr '\n' ';')"
else
    "$app" >"$work/app.log" 2>&1 & app_pid=$!
    [ "$(wait_for_own_port "$app_pid")" = 9001 ] || fail "the start after the race does not listen on 9001"
fi

"$app" --quit >/dev/null 2>&1 || fail "the last --quit exited with $?"
wait_for_exit "$app_pid" 1 "the last --quit"
app_pid=""

# A runtime folder that appears only after the first start (the first tool that needs
# it makes it): the first copy claimed in the settings folder, and a later start still
# meets it there, and so does --quit.
XDG_RUNTIME_DIR="$work/runtime-later" "$app" >"$work/app.log" 2>&1 & app_pid=$!
[ "$(wait_for_own_port "$app_pid")" = 9001 ] || fail "the copy without a runtime folder does not listen on 9001"
[ -S "$HOME/Kalvetrix/Tessaline.socket" ] || fail "the copy without a runtime folder did not claim in the settings folder"
# The copy's own first tool (gsettings, asked by the framework for the theme) may have
# made the folder already, as it would at a sign-in.
mkdir -p -m 700 "$work/runtime-later"
XDG_RUNTIME_DIR="$work/runtime-later" "$app" >"$work/second.log" 2>&1 & second=$!
wait_for_exit "$second" 2 "a start once the runtime folder exists"
[ "$(ss -Huln | grep -c ':900[0-9] ')" = 1 ] || fail "a second copy listens: $(ss -Huln)"
XDG_RUNTIME_DIR="$work/runtime-later" "$app" --quit >/dev/null 2>&1 || fail "--quit once the runtime folder exists exited with $?"
wait_for_exit "$app_pid" 1 "--quit once the runtime folder exists"
app_pid=""
echo "a runtime folder made after the first start: the later start and --quit met the first copy"

# Where no folder can hold the claim (no runtime folder, and a home folder whose path is
# too long for a socket) copies cannot find each other: --quit says it cannot tell, with
# exit code 1, instead of reporting that none runs.
long_home="$work/$(printf 'a%.0s' $(seq 60))/$(printf 'b%.0s' $(seq 60))"
mkdir -p "$long_home"
env -u XDG_RUNTIME_DIR HOME="$long_home" "$app" >"$work/alone.log" 2>&1 & app_pid=$!
[ "$(wait_for_own_port "$app_pid")" = 9001 ] || fail "the copy without a claim does not listen on 9001"
env -u XDG_RUNTIME_DIR HOME="$long_home" "$app" --quit >"$work/quit-alone.log" 2>&1 && fail "--quit with no claim possible exited with 0"
grep -q "cannot tell whether a copy is running" "$work/quit-alone.log" || fail "--quit with no claim possible said: $(cat "$work/quit-alone.log")"
kill -TERM "$app_pid"
wait_for_exit "$app_pid" 5 "SIGTERM"
app_pid=""
echo "no folder for the claim: --quit says it cannot tell"

# With no copy running, --quit starts none.
saved=$(stat -c '%i %y' "$settings")
"$app" --quit >"$work/quit-alone.log" 2>&1 & quitter=$!
wait_for_exit "$quitter" 2 "--quit with no copy running"
[ "$(stat -c '%i %y' "$settings")" = "$saved" ] || fail "--quit with no copy running wrote the settings"

echo "1 passed, 0 failed"

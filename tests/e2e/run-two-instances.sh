#!/bin/bash
# Two copies of the program started one after the other with one settings file: the
# second falls back to a port the system picks, both run, and each saves at its own quit.
#   run-two-instances.sh TESSALINE CLOSE_WINDOW
# Runs only inside the namespace made by tests/netns/run-in-netns.sh (the program
# answers LAN searches by broadcast).
set -u

app="$1"; closer="$2"

. "$(dirname "$0")/app-control.sh"
begin_app_run "$closer"

# The UDP ports a process listens on, besides the discovery port.
ports_of() { ss -Hulnp | grep "pid=$1," | awk '{print $4}' | sed 's/.*://' | grep -v '^14001$' | sort -u; }

wait_for_port() {
    for _ in $(seq 200); do
        port=$(ports_of "$1" | head -1)
        [ -n "$port" ] && { echo "$port"; return 0; }
        sleep 0.05
    done
    return 1
}

"$app" >"$work/first.log" 2>&1 & first=$!; extra_pids+=("$first")
first_port=$(wait_for_port "$first") || fail "the first copy did not listen"
[ "$first_port" = 9001 ] || fail "the first copy listens on $first_port, not 9001"

"$app" >"$work/second.log" 2>&1 & second=$!; extra_pids+=("$second")
second_port=$(wait_for_port "$second") || fail "the second copy did not listen"
[ "$second_port" != 9001 ] || fail "the second copy shares port 9001"
echo "first copy on $first_port, second copy on $second_port"

close() {
    local pid="$1" window
    window=$(xdotool search --all --pid "$pid" --name '^Tessaline$' | head -1)
    [ -n "$window" ] || fail "no window for $pid"
    "$closer" "$window"
    for _ in $(seq 100); do
        if ! kill -0 "$pid" 2>/dev/null; then wait "$pid"; return $?; fi
        sleep 0.05
    done
    fail "copy $pid did not quit"
}

settings="$HOME/Kalvetrix/Tessaline.settings"

close "$second" || fail "the second copy exited with an error"
grep -q "name=\"portNumber\" val=\"$second_port\"" "$settings" || fail "the second copy did not save its port"

close "$first" || fail "the first copy exited with an error"
grep -q 'name="portNumber" val="9001"' "$settings" || fail "the first copy did not save its port"

echo "1 passed, 0 failed"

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

"$app" >"$work/first.log" 2>&1 & first=$!; extra_pids+=("$first")
first_port=$(wait_for_own_port "$first") || exit 1
[ "$first_port" = 9001 ] || fail "the first copy listens on $first_port, not 9001"

"$app" >"$work/second.log" 2>&1 & second=$!; extra_pids+=("$second")
second_port=$(wait_for_own_port "$second") || exit 1
[ "$second_port" != 9001 ] || fail "the second copy shares port 9001"
echo "first copy on $first_port, second copy on $second_port"

settings="$HOME/Kalvetrix/Tessaline.settings"

close_and_wait "$second" "$closer" 5
grep -q "name=\"portNumber\" val=\"$second_port\"" "$settings" || fail "the second copy did not save its port"

close_and_wait "$first" "$closer" 5
grep -q 'name="portNumber" val="9001"' "$settings" || fail "the first copy did not save its port"

echo "1 passed, 0 failed"

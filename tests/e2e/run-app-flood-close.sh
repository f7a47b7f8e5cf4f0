#!/bin/bash
# The real program under a flood of OSC from the LAN takes a window-manager close
# request at once: one sender of 1,000-argument messages, then four senders of 100.
#
#   run-app-flood-close.sh TESSALINE CLOSE_WINDOW OSC_FLOOD [SECONDS]
#
# SECONDS (1 by default) is how soon the program must have quit; a sanitizer build,
# several times slower, is given more. With BUSY_CORE=1 a busy loop takes one core
# meanwhile, as another program would (the benchmark's run).
#
# Runs only inside the namespace made by tests/netns/run-in-netns.sh.
set -u

app="$1"; closer="$2"; flood="$3"; limit="${4:-1}"

. "$(dirname "$0")/app-control.sh"
begin_app_run "$closer"

if [ "${BUSY_CORE:-0}" = 1 ]; then
    (while :; do :; done) &
    busy_pid=$!
    trap 'kill $busy_pid 2>/dev/null; end_app_run' EXIT
fi

for flood_shape in "1 1000" "4 100"; do
    read -r senders arguments <<<"$flood_shape"
    "$app" >"$work/app.log" 2>&1 &
    app_pid=$!
    wait_for_udp_port "$app_pid" 9001 10

    extra_pids=()
    for _ in $(seq "$senders"); do
        on_the_lan "$flood" 10.200.0.1 9001 "$arguments" 6 >/dev/null &
        extra_pids+=($!)
    done
    sleep 2

    echo "$senders sender(s) of $arguments arguments:"
    close_and_wait "$app_pid" "$closer" "$limit"
    app_pid=""
    for pid in "${extra_pids[@]}"; do kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; done
done

echo "1 passed, 0 failed"

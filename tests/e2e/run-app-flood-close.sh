#!/bin/bash
# The real program under a flood of OSC from the LAN takes a window-manager close
# request at once: one sender of 1,000-argument messages, then four senders of 100.
#
#   run-app-flood-close.sh TESSALINE CLOSE_WINDOW OSC_FLOOD
#
# Runs only inside the namespace made by tests/netns/run-in-netns.sh.
set -u

app="$1"; closer="$2"; flood="$3"

if [ "${TESSALINE_IN_TEST_NETNS:-}" != 1 ]; then
    echo "run me through tests/netns/run-in-netns.sh" >&2
    exit 2
fi

work=$(mktemp -d)
export HOME="$work/home"
mkdir -p "$HOME"
flooders=()

fail() { echo "FAILED: $*"; exit 1; }
cleanup() {
    [ -n "${app_pid:-}" ] && kill -9 "$app_pid" 2>/dev/null
    for pid in "${flooders[@]}"; do kill "$pid" 2>/dev/null; done
    stop_xvfb
    rm -rf "$work"
}
trap cleanup EXIT

. "$(dirname "$0")/xvfb.sh"
. "$(dirname "$0")/app-control.sh"
start_xvfb "$work" "$closer" || fail "no display"

for flood_shape in "1 1000" "4 100"; do
    read -r senders arguments <<<"$flood_shape"
    "$app" >"$work/app.log" 2>&1 &
    app_pid=$!
    wait_for_udp_port "$app_pid" 9001 10

    flooders=()
    for _ in $(seq "$senders"); do
        on_the_lan "$flood" 10.200.0.1 9001 "$arguments" 6 >/dev/null &
        flooders+=($!)
    done
    sleep 2

    echo "$senders sender(s) of $arguments arguments:"
    close_and_wait "$app_pid" "$closer" 1
    app_pid=""
    for pid in "${flooders[@]}"; do kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; done
done

echo "1 passed, 0 failed"

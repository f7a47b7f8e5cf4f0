#!/bin/bash
# The real program's CPU time, as a user runs it (its own namespace, a private Xvfb, a
# fresh HOME): idle for 30 s with nothing arriving, then its message thread's time per
# message while the LAN peer sends 5,000 control changes a second for 10 s.
#
#   tests/netns/run-in-netns.sh bench/program-cpu.sh TESSALINE CLOSE_WINDOW OSC_FLOOD
#
# Prints "idle cpu percent: P" (every thread of the program, percent of one core) and
# "log cpu per message us: U" (the message thread, which runs the message log).
set -u

app="$1"; closer="$2"; flood="$3"

. "$(dirname "$0")/../tests/e2e/app-control.sh"
begin_app_run "$closer"

# Time on the CPU in nanoseconds, from the scheduler's own accounting: of every thread
# of the process, or of one thread.
process_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ sum += $1 } END { print sum }'; }
# "TID NAME NS SLICES" for each thread (its name with spaces as underscores).
threads() { for t in /proc/"$1"/task/*; do echo "${t##*/} $(tr ' ' _ <"$t/comm") $(awk '{ print $1, $3 }' "$t/schedstat")"; done | sort; }
thread_ns() { awk '{ print $1 }' /proc/"$1"/task/"$2"/schedstat; }

"$app" >"$work/app.log" 2>&1 &
app_pid=$!
wait_for_udp_port "$app_pid" 9001 10
sleep 5   # start-up's own work (fonts, the first paints, the first checks) is not idling

idle_seconds=30
before=$(process_ns "$app_pid")
threads "$app_pid" >"$work/threads-before"
sleep "$idle_seconds"
after=$(process_ns "$app_pid")
threads "$app_pid" >"$work/threads-after"
# Which thread spends it: time on the CPU and times it was scheduled in, per thread.
join "$work/threads-before" "$work/threads-after" |
    awk -v s="$idle_seconds" '{ printf "idle thread %-12s %7.2f ms on the CPU, %5.1f wake-ups/s\n", $2, ($6 - $3) / 1e6, ($7 - $4) / s }'
awk -v ns=$((after - before)) -v s="$idle_seconds" 'BEGIN { printf "idle cpu percent: %.3f\n", ns / (s * 1e9) * 100 }'

rate=5000
before=$(thread_ns "$app_pid" "$app_pid")
sent=$(on_the_lan "$flood" 10.200.0.1 9001 3 10 "$rate" | awk '{ print $1 }')
sleep 1   # the last batch reaches the log
after=$(thread_ns "$app_pid" "$app_pid")
awk -v ns=$((after - before)) -v n="$sent" -v r="$rate" \
    'BEGIN { printf "message thread at %d msg/s: %d messages, %.1f ms\nlog cpu per message us: %.2f\n", r, n, ns / 1e6, ns / n / 1000 }'

close_and_wait "$app_pid" "$closer" 10 >/dev/null
app_pid=""

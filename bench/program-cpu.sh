#!/bin/bash
# The real program's CPU time, as a user runs it (its own namespace, a private Xvfb with
# a system tray, a fresh HOME), idle for 30 s with nothing arriving: hidden in the tray
# (started as at sign-in), then with its window shown, then a bare framework window with
# one text editor measured the same way, for what any such window costs. Then its
# message thread's time per message while the LAN peer sends 5,000 control changes a
# second for 10 s.
#
#   tests/netns/run-in-netns.sh bench/program-cpu.sh TESSALINE CLOSE_WINDOW OSC_FLOOD BARE_WINDOW
#
# Prints, for each of hidden, shown and bare window, a line per thread ("idle STATE
# thread NAME: ...") and "idle cpu percent STATE: P" (every thread, percent of one core)
# and "wake-ups per second STATE: W" (every thread); "idle cpu percent: P" repeats the
# shown figure; "log cpu per message us: U" (the message thread, which runs the log).
set -u

app="$1"; closer="$2"; flood="$3"; bare="$4"

. "$(dirname "$0")/../tests/e2e/app-control.sh"
begin_app_run "$closer"

# Time on the CPU in nanoseconds, from the scheduler's own accounting.
thread_ns() { awk '{ print $1 }' /proc/"$1"/task/"$2"/schedstat; }
# "TID NAME NS SLICES" for each thread (its name with spaces as underscores).
threads() { for t in /proc/"$1"/task/*; do echo "${t##*/} $(tr ' ' _ <"$t/comm") $(awk '{ print $1, $3 }' "$t/schedstat")"; done | sort; }

idle_seconds=30
# measure_idle PID STATE: 30 s of PID idling, per thread and in all.
measure_idle() {
    local pid="$1" state="$2"
    threads "$pid" >"$work/threads-before"
    sleep "$idle_seconds"
    threads "$pid" >"$work/threads-after"
    # Threads that started or ended meanwhile are left out by join; an idle program
    # starts none.
    join "$work/threads-before" "$work/threads-after" | awk -v s="$idle_seconds" -v state="$state" '
        { ns = $6 - $3; slices = $7 - $4; total_ns += ns; total_slices += slices
          printf "idle %s thread %-16s %8.2f ms on the CPU, %6.1f wake-ups/s\n", state, $2, ns / 1e6, slices / s }
        END { printf "idle cpu percent %s: %.3f\n", state, total_ns / (s * 1e9) * 100
              printf "wake-ups per second %s: %.1f\n", state, total_slices / s }'
}

trayer --edge bottom --align right --widthtype request --height 32 >/dev/null 2>&1 & extra_pids+=($!)
for _ in $(seq 100); do
    xdotool search --classname '^panel$' >/dev/null 2>&1 && break
    sleep 0.05
done

# Started as at sign-in: no window, the icon in the tray.
"$app" --hidden >"$work/app.log" 2>&1 &
app_pid=$!
wait_for_udp_port "$app_pid" 9001 10 >/dev/null
sleep 5   # start-up's own work (fonts, the icon, the first checks) is not idling
if [ -n "$(xdotool search --all --pid "$app_pid" --name '^Tessaline$' 2>/dev/null)" ]; then
    echo "idle cpu percent hidden: n/a (no tray: the window was shown)"
else
    measure_idle "$app_pid" hidden
fi

# A second start brings the window up, as from the Start menu.
"$app" >/dev/null 2>&1
[ -n "$(shown_window_of "$app_pid" '^Tessaline$' 10)" ] || fail "the window did not come up"
sleep 5
measure_idle "$app_pid" shown | tee "$work/shown"
sed -n 's/^idle cpu percent shown:/idle cpu percent:/p' "$work/shown"

"$bare" >/dev/null 2>&1 & bare_pid=$!; extra_pids+=($bare_pid)
[ -n "$(shown_window_of "$bare_pid" '^BareWindow$' 10)" ] || fail "the bare window did not come up"
sleep 5
measure_idle "$bare_pid" "bare window"
kill "$bare_pid" 2>/dev/null

rate=5000
before=$(thread_ns "$app_pid" "$app_pid")
sent=$(on_the_lan "$flood" 10.200.0.1 9001 3 10 "$rate" | awk '{ print $1 }')
sleep 1   # the last batch reaches the log
after=$(thread_ns "$app_pid" "$app_pid")
awk -v ns=$((after - before)) -v n="$sent" -v r="$rate" \
    'BEGIN { printf "message thread at %d msg/s: %d messages, %.1f ms\nlog cpu per message us: %.2f\n", r, n, ns / 1e6, ns / n / 1000 }'

close_and_wait "$app_pid" "$closer" 10 >/dev/null
app_pid=""

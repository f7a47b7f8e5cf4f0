#!/bin/bash
# The Windows program's start and hide under Wine, beside a bare framework window built
# with the same toolchain (bench/BareWindow.cpp): the time from the start of the process
# to its window shown, and, for the program, from a close request to the window hidden
# (closing hides it to the notification area). A window manager runs, as on a desktop:
# without one, Wine waits 2 s for the confirmation of every hide. Rounds alternate
# between the two, each with a fresh process on a running wineserver; the figures are
# medians of the rounds.
#
#   tests/netns/run-in-netns.sh bench/wine-start.sh TESSALINE_EXE BARE_WINDOW_EXE CLOSE_WINDOW
#
# Prints "wine window shown s program: S", "wine window shown s bare window: S",
# "wine shown ratio: R" (program / bare window) and "wine hide s program: S".
set -u

app="$(realpath "$1")"; bare="$(realpath "$2")"; closer="$(realpath "$3")"
rounds=5

if [ "${TESSALINE_WINE_FIXED_LAYOUT:-}" != 1 ]; then
    export TESSALINE_WINE_FIXED_LAYOUT=1
    exec setarch "$(uname -m)" --addr-no-randomize "$0" "$@"
fi

. "$(dirname "$0")/../tests/e2e/app-control.sh"
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winealsa.drv=d;winedbg.exe=d"
work=$(mktemp -d)
cleanup() { WINEPREFIX="$work/prefix" wineserver -k 2>/dev/null; stop_xvfb; rm -rf "$work"; }
trap cleanup EXIT
start_xvfb "$work" "$closer" || exit 1
export WINEPREFIX="$work/prefix"
mkdir -p "$WINEPREFIX"
wineserver -p
wineboot -i >/dev/null 2>&1
start_window_manager

now() { date +%s.%N; }
since() { echo "$(now) - $1" | bc; }

# shown_after EXE TITLE: starts EXE and prints the seconds until a window titled TITLE
# shows, then its id; nothing if none shows within 30 s.
shown_after() {
    local start window
    start=$(now)
    wine "$1" >/dev/null 2>&1 &
    for _ in $(seq 1500); do
        window=$(xdotool search --onlyvisible --name "^$2\$" 2>/dev/null | head -1)
        [ -n "$window" ] && { echo "$(since "$start") $window"; return 0; }
        sleep 0.02
    done
}

# ended EXE: ends every copy of EXE and returns once none runs (a Windows process's
# command line names it by its Windows path, after a backslash).
ended() {
    wine taskkill /f /im "$(basename "$1")" >/dev/null 2>&1
    for _ in $(seq 250); do
        pgrep -f "\\\\$(basename "$1")" >/dev/null || return 0
        sleep 0.02
    done
}

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR) print v[int((NR + 1) / 2)]; else print "n/a" }'; }

: >"$work/program"; : >"$work/bare"; : >"$work/hide"
for _ in $(seq "$rounds"); do
    read -r seconds window < <(shown_after "$app" Tessaline)
    if [ -n "${window:-}" ]; then
        echo "$seconds" >>"$work/program"
        sleep 1
        start=$(now)
        "$closer" "$window"
        for _ in $(seq 500); do
            xdotool search --onlyvisible --name '^Tessaline$' >/dev/null 2>&1 || { since "$start" >>"$work/hide"; break; }
            sleep 0.01
        done
    fi
    ended "$app"

    read -r seconds window < <(shown_after "$bare" BareWindow)
    [ -n "${window:-}" ] && echo "$seconds" >>"$work/bare"
    ended "$bare"
done

program=$(median <"$work/program"); bare_shown=$(median <"$work/bare")
printf 'wine window shown s program: %s\n' "$program"
printf 'wine window shown s bare window: %s\n' "$bare_shown"
if [ "$program" != n/a ] && [ "$bare_shown" != n/a ]; then
    printf 'wine shown ratio: %.2f\n' "$(echo "$program / $bare_shown" | bc -l)"
else
    echo "wine shown ratio: n/a"
fi
printf 'wine hide s program: %s\n' "$(median <"$work/hide")"

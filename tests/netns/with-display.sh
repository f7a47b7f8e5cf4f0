#!/bin/sh
# Runs a command with a private Xvfb display (and the window-manager atoms a bare X
# server lacks), for tests that build windows or components that need a desktop.
#   with-display.sh CLOSE_WINDOW_TOOL COMMAND...
closer="$1"; shift
work=$(mktemp -d)
Xvfb -displayfd 3 -noreset -screen 0 1024x768x24 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
if [ ! -s "$work/display" ]; then echo "Xvfb did not start"; kill "$xvfb" 2>/dev/null; exit 1; fi
DISPLAY=":$(cat "$work/display")"
export DISPLAY
"$closer" --create-atoms
"$@"
status=$?
kill "$xvfb" 2>/dev/null
rm -rf "$work"
exit $status

#!/bin/bash
# Runs a command with a private Xvfb display (and the window-manager atoms a bare X
# server lacks), for tests that build windows or components that need a desktop.
#   with-display.sh CLOSE_WINDOW_TOOL COMMAND...
closer="$1"; shift
work=$(mktemp -d)
. "$(dirname "$0")/../e2e/xvfb.sh"

if ! start_xvfb "$work" "$closer"; then
    stop_xvfb
    rm -rf "$work"
    exit 1
fi

"$@"
status=$?
stop_xvfb
rm -rf "$work"
exit $status

# Sourced by the scripts that need a display: start_xvfb WORK_FOLDER CLOSE_WINDOW_TOOL
# starts a private Xvfb (the first free display), exports DISPLAY and creates the
# window-manager atoms a bare X server lacks; stop_xvfb ends it.

start_xvfb() {
    local work="$1" closer="$2"
    # -noreset keeps the atoms after the client that created them disconnects.
    Xvfb -displayfd 3 -noreset -screen 0 1024x768x24 3>"$work/display" >/dev/null 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
    [ -s "$work/display" ] || { echo "Xvfb did not start"; return 1; }
    DISPLAY=":$(cat "$work/display")"
    export DISPLAY
    "$closer" --create-atoms || { echo "could not create the window-manager atoms"; return 1; }
}

stop_xvfb() {
    [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null
    xvfb_pid=""
}

# Sourced by the scripts that need a display: start_xvfb WORK_FOLDER CLOSE_WINDOW_TOOL
# starts a private Xvfb (the first free display from :100), exports DISPLAY and creates the
# window-manager atoms a bare X server lacks; stop_xvfb ends it.

start_xvfb() {
    local work="$1" closer="$2" number
    # Displays from :100 up: a test binary run without DISPLAY falls back to :0, and must
    # not find (and then lose) a display of some other test there. -noreset keeps the
    # atoms after the client that created them disconnects.
    for number in $(seq 100 199); do
        [ -e "/tmp/.X$number-lock" ] && continue
        rm -f "$work/display"
        Xvfb ":$number" -displayfd 3 -noreset -screen 0 1024x768x24 3>"$work/display" >/dev/null 2>&1 &
        xvfb_pid=$!
        for _ in $(seq 50); do
            [ -s "$work/display" ] && break
            kill -0 "$xvfb_pid" 2>/dev/null || break   # another test took this number first
            sleep 0.1
        done
        [ -s "$work/display" ] && break
        kill "$xvfb_pid" 2>/dev/null
        xvfb_pid=""
    done
    [ -n "$xvfb_pid" ] || { echo "Xvfb did not start"; return 1; }
    DISPLAY=":$(cat "$work/display")"
    export DISPLAY
    "$closer" --create-atoms || { echo "could not create the window-manager atoms"; return 1; }
}

stop_xvfb() {
    [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null
    xvfb_pid=""
}

# Sourced by the end-to-end scripts. Those of the Linux program start with begin_app_run;
# the others define fail MESSAGE (report and exit) themselves.

. "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh"

# begin_app_run CLOSE_WINDOW: the common start of a run of the Linux program. Refuses to
# run outside the namespace of tests/netns/run-in-netns.sh (the program broadcasts), makes
# a work folder with a fresh HOME, starts a private display, and on exit ends what the
# run left: the program in app_pid, the processes in extra_pids, the display, the folder.
begin_app_run() {
    require_test_netns
    work=$(mktemp -d)
    export HOME="$work/home"
    # The claim to be the one running copy lives in the user's runtime folder: each run
    # has its own, so runs side by side never hand over to each other.
    export XDG_RUNTIME_DIR="$work/runtime"
    mkdir -p "$HOME"
    mkdir -m 700 "$XDG_RUNTIME_DIR"
    app_pid=""
    extra_pids=()
    trap end_app_run EXIT
    start_xvfb "$work" "$1" || fail "no display"
}

end_app_run() {
    [ -n "${app_pid:-}" ] && kill -9 "$app_pid" 2>/dev/null
    for pid in "${extra_pids[@]}"; do kill -9 "$pid" 2>/dev/null; done
    stop_xvfb
    rm -rf "$work"
}

# begin_wine_run TEMPLATE_PREFIX CLOSE_WINDOW: the same for a run of the Windows program
# under Wine, in a copy of a prepared prefix (so a developer's own prefix is never
# written). Wine's sockets belong to its wineserver, so the copy gets a server of its
# own, started by the first wine command, inside the namespace.
begin_wine_run() {
    require_test_netns
    work=$(mktemp -d)
    app_pid=""
    trap end_wine_run EXIT
    cp -a "$1" "$work/prefix" || fail "could not copy the Wine prefix $1"
    export WINEPREFIX="$work/prefix" WINEDEBUG=-all
    export WINEDLLOVERRIDES="mscoree,mshtml=;winealsa.drv=d;winedbg.exe=d"
    start_xvfb "$work" "$2" || fail "no display"
}

end_wine_run() {
    [ -n "${app_pid:-}" ] && kill -9 "$app_pid" 2>/dev/null
    wineserver -k 2>/dev/null
    stop_xvfb
    rm -rf "$work"
}

require_test_netns() {
    if [ "${TESSALINE_IN_TEST_NETNS:-}" != 1 ]; then
        echo "run me through tests/netns/run-in-netns.sh" >&2
        exit 2
    fi
}

# fail MESSAGE: reports the failure, with the end of the program's output in
# $work/app.log if there is one, and ends the run.
fail() {
    echo "FAILED: $*"
    [ -f "${work:-}/app.log" ] && tail -n 40 "$work/app.log" | sed 's/^/  app: /'
    # The screenshots a run judged, kept where CTest's output names them.
    if [ -n "${TESSALINE_E2E_SCREENSHOTS:-}" ] && compgen -G "${work:-}/*.png" >/dev/null; then
        mkdir -p "$TESSALINE_E2E_SCREENSHOTS" && cp "$work"/*.png "$TESSALINE_E2E_SCREENSHOTS/" \
            && echo "  screenshots kept in $TESSALINE_E2E_SCREENSHOTS"
    fi
    describe_threads "${app_pid:-}"
    exit 1
}

# describe_threads PID: what each thread of a running PID is doing, so that a failure
# tells a busy or blocked message thread (the first) from an input that never came.
describe_threads() {
    local t
    [ -n "$1" ] && [ -d "/proc/$1" ] || return 0
    for t in /proc/"$1"/task/*; do
        echo "  thread ${t##*/} $(tr ' ' _ <"$t/comm" 2>/dev/null): state $(sed 's/.*) //' "$t/stat" 2>/dev/null | cut -d' ' -f1)," \
             "waiting in $(cat "$t/wchan" 2>/dev/null || echo '?'), $(awk '{ printf "%.0f ms", $1 / 1e6 }' "$t/schedstat" 2>/dev/null) on the CPU"
    done
}

# wait_for_udp_port PID PORT SECONDS: returns once something listens on UDP PORT; fails
# if PID exits first or the time runs out. Prints how long it took.
wait_for_udp_port() {
    local pid="$1" port="$2" seconds="$3" start
    start=$(date +%s%N)
    for _ in $(seq $((seconds * 20))); do
        if ss -Huln "sport = :$port" | grep -q ":$port"; then
            echo "start-up to listening: $(( ($(date +%s%N) - start) / 1000000 )) ms"
            return 0
        fi
        kill -0 "$pid" 2>/dev/null || fail "the program exited during start-up"
        sleep 0.05
    done
    fail "the program did not listen on UDP $port within $seconds s"
}

# wine_window_of PID STARTED_NS LIMIT_MS WHAT: prints the shown window titled Tessaline
# once there is one; fails if PID (the program started under Wine) exits first or
# LIMIT_MS pass from STARTED_NS (a date +%s%N). Under Wine the window's process is not
# PID, so it is found by its title alone.
wine_window_of() {
    local pid="$1" started="$2" limit="$3" what="$4" window=""
    while [ -z "$window" ]; do
        # Called in a command substitution: what fail says goes to the error stream.
        [ $(( ($(date +%s%N) - started) / 1000000 )) -le "$limit" ] || fail "${what}no window within $((limit / 1000)) s" >&2
        kill -0 "$pid" 2>/dev/null || fail "${what}the program exited during start-up" >&2
        window=$(xdotool search --onlyvisible --name '^Tessaline$' 2>/dev/null | head -1)
        [ -n "$window" ] || sleep 0.02
    done
    echo "$window"
}

# close_and_wait PID CLOSE_WINDOW SECONDS: asks the window titled Tessaline to close, as
# a window manager does (WM_DELETE_WINDOW), and fails unless PID then exits with 0
# within SECONDS. Prints how long it took. The window is the one PID owns, waited for up
# to 10 s: a copy can listen before its window exists, and another copy's window must
# never be taken for it. Under Wine, PID is the launcher, so the window is found by its
# title alone.
close_and_wait() {
    local pid="$1" closer="$2" seconds="$3" window="" closed_at
    if [ -n "${WINEPREFIX:-}" ]; then
        window=$(xdotool search --onlyvisible --name '^Tessaline$' | head -1)
    else
        window=$(shown_window_of "$pid" '^Tessaline$' 10)
    fi
    [ -n "$window" ] || fail "no window titled Tessaline"

    closed_at=$(date +%s%N)
    "$closer" "$window" || fail "could not ask the window to close"
    wait_for_exit "$pid" "$seconds" "the close request"
    echo "close to exit: $(( ($(date +%s%N) - closed_at) / 1000000 )) ms"
}

# shown_window_of PID TITLE_PATTERN SECONDS: prints the first shown window of PID whose
# title matches, once there is one (empty if none came within SECONDS).
shown_window_of() {
    local window=""
    for _ in $(seq $(($3 * 20))); do
        window=$(xdotool search --all --pid "$1" --onlyvisible --name "$2" 2>/dev/null | head -1)
        [ -n "$window" ] && break
        sleep 0.05
    done
    echo "$window"
}

# wait_for_exit PID SECONDS WHAT: fails unless PID, a child of this shell, ends with exit
# code 0 within SECONDS of the call (WHAT names what asked it to end).
wait_for_exit() {
    local pid="$1" seconds="$2" what="$3" status=""
    for _ in $(seq $((seconds * 20))); do
        if ! kill -0 "$pid" 2>/dev/null; then wait "$pid"; status=$?; break; fi
        sleep 0.05
    done
    [ -n "$status" ] || fail "$what: the program did not quit within $seconds s"
    [ "$status" -eq 0 ] || fail "$what: the program exited with $status"
}

# close_timed PID WINDOW CLOSE_WINDOW LIMIT_MS WHAT: asks the window to close as a window
# manager does and fails unless PID then exits with 0 within LIMIT_MS (it is waited for
# up to 10 s, to say how long it took). Prints the time.
close_timed() {
    local pid="$1" window="$2" closer="$3" limit="$4" what="$5" sent ended status
    sent=$(date +%s%N)
    "$closer" "$window" || fail "$what: could not ask the window to close"
    while kill -0 "$pid" 2>/dev/null; do
        [ $(( ($(date +%s%N) - sent) / 1000000 )) -le 10000 ] || fail "$what: the program did not end within 10 s of the close request"
        sleep 0.02
    done
    ended=$(( ($(date +%s%N) - sent) / 1000000 ))
    wait "$pid"; status=$?
    echo "$what: close to exit $ended ms"
    [ "$status" -eq 0 ] || fail "$what: the program exited with $status"
    [ "$ended" -le "$limit" ] || fail "$what: the program took $ended ms to end"
}

# wait_for_own_port PID: prints the first UDP port PID listens on besides discovery's
# 14001, once there is one (10 s at most; fails otherwise).
wait_for_own_port() {
    local port
    for _ in $(seq 200); do
        port=$(ss -Hulnp | grep "pid=$1," | awk '{print $4}' | sed 's/.*://' | grep -v '^14001$' | sort -u | head -1)
        [ -n "$port" ] && { echo "$port"; return 0; }
        sleep 0.05
    done
    echo "FAILED: process $1 did not listen" >&2
    return 1
}

# on_the_lan COMMAND...: runs a command on the LAN peer's side of the veth pair (the
# namespace run-in-netns.sh names in TESSALINE_PEER_NETNS), as a headset on the network.
on_the_lan() {
    ip netns exec "$TESSALINE_PEER_NETNS" "$@"
}

# expect_lan_answer PROBE SECONDS PORT: searches the LAN (10.200.0.0/24) from the peer's
# side, as the headset does, and fails unless the broadcast answer that reaches it names
# the program's address on that subnet (10.200.0.1) and PORT. An answer sent anywhere
# but to the subnet's broadcast address never gets there.
expect_lan_answer() {
    local probe="$1" seconds="$2" port="$3" answer address
    answer=$(on_the_lan "$probe" 10.200.0.255 "$seconds") || fail "no answer to a LAN session search reached the peer"
    echo "LAN search answered: $answer"
    address=$(echo "$answer" | awk '{ print $(NF - 1) }')
    [ "$address" = 10.200.0.1 ] || fail "the answer names $address, not the program's address on the LAN, 10.200.0.1"
    [ "${answer##* }" = "$port" ] || fail "the answer advertises ${answer##* }, not $port"
}

# start_window_manager: starts openbox on the run's display and returns once it manages
# it; it ends with the display.
start_window_manager() {
    openbox --sm-disable >/dev/null 2>&1 &
    for _ in $(seq 100); do
        xprop -root _OB_VERSION 2>/dev/null | grep -q '=' && return 0
        sleep 0.05
    done
    fail "the window manager did not start"
}

# cover_window WINDOW: opens a window of another program at WINDOW's place, above it, and
# prints its id once it shows; it ends with the display.
cover_window() {
    local X Y WIDTH HEIGHT SCREEN cover=""
    eval "$(xdotool getwindowgeometry --shell "$1")"
    xmessage -name tessaline-cover -geometry "400x400+$X+$Y" "another program" >/dev/null 2>&1 &
    for _ in $(seq 100); do
        cover=$(xdotool search --onlyvisible --classname '^tessaline-cover$' 2>/dev/null | head -1)
        [ -n "$cover" ] && { echo "$cover"; return 0; }
        sleep 0.05
    done
    echo "FAILED: the covering window did not appear"
    return 1
}

# top_level_of WINDOW: the child of the root window that holds WINDOW (a window manager's
# frame, or WINDOW itself), as 0x... like xwininfo prints it.
top_level_of() {
    local id root parent
    id=$(printf '0x%x' "$1")
    root=$(xwininfo -root | awk '/Window id:/ { print $4 }')
    while :; do
        parent=$(xwininfo -id "$id" -tree | awk '/Parent window id:/ { print $4 }')
        [ "$parent" = "$root" ] && { echo "$id"; return; }
        id="$parent"
    done
}

# is_above UPPER LOWER: whether top-level window UPPER is stacked above LOWER.
is_above() {
    local n=0 upper_at="" lower_at="" id
    # xwininfo lists the root's children topmost first.
    for id in $(xwininfo -root -children | awk '/^ +0x/ { print $1 }'); do
        n=$((n + 1))
        [ "$id" = "$1" ] && upper_at=$n
        [ "$id" = "$2" ] && lower_at=$n
    done
    [ -n "$upper_at" ] && [ -n "$lower_at" ] && [ "$upper_at" -lt "$lower_at" ]
}

# wait_until_above UPPER LOWER SECONDS WHAT: fails unless top-level window UPPER (WHAT)
# comes above LOWER within SECONDS.
wait_until_above() {
    for _ in $(seq $(($3 * 20))); do
        is_above "$1" "$2" && { echo "$4 came to the front"; return 0; }
        sleep 0.05
    done
    fail "$4 did not come to the front"
}

# nearly_full_settings FOLDER LINE_END: mounts a 64 KiB file system at FOLDER (the run
# needs a mount namespace of its own), writes there a settings file of two pages that
# names UDP port 9002 (LINE_END: \n, or \r\n as Windows writes), keeps a copy in
# $work/before.settings, and fills the file system but for one page. Sets notes to the
# long value the file holds.
nearly_full_settings() {
    local folder="$1" eol="$2" free
    mkdir -p "$folder"
    mount -t tmpfs -o size=64k,mode=700 tessaline-small "$folder" || fail "could not mount a small file system"
    notes=$(head -c 7200 /dev/zero | tr '\0' 'n')
    printf "<?xml version=\"1.0\" encoding=\"UTF-8\"?>$eol$eol<PROPERTIES>$eol  <VALUE name=\"portNumber\" val=\"9002\"/>$eol  <VALUE name=\"userNotes\" val=\"%s\"/>$eol</PROPERTIES>$eol" \
        "$notes" >"$folder/Tessaline.settings"
    cp "$folder/Tessaline.settings" "$work/before.settings"
    dd if=/dev/zero of="$folder/filler" bs=4096 2>/dev/null
    truncate -s -4096 "$folder/filler"
    free=$(stat -f -c '%a*%S' "$folder" | bc)
    echo "settings file: $(stat -c %s "$folder/Tessaline.settings") bytes; free: $free bytes"
    [ "$free" -ge 4096 ] && [ "$free" -lt "$(stat -c %s "$folder/Tessaline.settings")" ] || fail "the file system has $free bytes free"
}

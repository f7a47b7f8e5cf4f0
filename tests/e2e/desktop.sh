# Sourced by the runs that judge the program as a person does: what is on the screen,
# where the window manager put the window, what a click on a word does. Each run gets an
# ordinary desktop: a window manager (openbox), a settings daemon (xsettingsd) that
# carries the theme, and, when asked, a notification area (trayer).
#
#   start_desktop [--tray]      after start_xvfb: the settings daemon (light theme) and
#                               the window manager, optionally the tray
#   start_tray                  the tray alone, its window in tray_window
#   set_theme light|dark        switches the desktop's theme, as a person does in the
#                               desktop's settings
#   screenshot FILE             the whole screen as it is now
#   keep_screenshot FILE        keeps a copy where a person can look at it later
#   find_text IMAGE WORDS [lowest]
#                               the centre "X Y" of WORDS (one or more words, in order)
#                               on IMAGE, read by OCR, the first found or the lowest on
#                               the screen; fails if they are not there
#   wait_for_text WORDS SECONDS [lowest]
#                               prints the centre of WORDS once they are on the screen
#   click_text WORDS [SECONDS [lowest]]
#                               clicks the middle of WORDS where they stand on the screen
#   press [BUTTON]              presses and releases a mouse button where the pointer is
#   window_frame WINDOW         "X Y W H" of the frame the window manager drew around
#                               the client WINDOW (the frame a person sees and drags)
#   client_area WINDOW          "X Y W H" of WINDOW itself, on the screen
#   tray_icon_of PID            the window PID docked in the tray
#   until_true SECONDS CMD...   waits until CMD succeeds
#   fake_browser FOLDER         puts an xdg-open first on the PATH that records what it
#                               was asked to open in FOLDER/opened, one line a call
#
# Needs $work (the run's folder), and fail MESSAGE from app-control.sh.

# OCR on many cores at once: one thread each, so runs side by side do not starve.
export OMP_THREAD_LIMIT=1

start_desktop() {
    cat >"$work/xsettingsd.conf" <<'EOF'
Net/ThemeName "Adwaita"
EOF
    xsettingsd -c "$work/xsettingsd.conf" >"$work/xsettingsd.log" 2>&1 &
    xsettingsd_pid=$!
    extra_pids+=("$xsettingsd_pid")

    # openbox without the user's own configuration: the same frame for everybody.
    openbox --config-file /etc/xdg/openbox/rc.xml >"$work/openbox.log" 2>&1 &
    extra_pids+=($!)
    local _
    for _ in $(seq 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
        sleep 0.05
    done
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' || fail "the window manager did not start"

    [ "${1:-}" = --tray ] && start_tray
    return 0
}

# start_tray: the notification area (trayer, $TRAY_HEIGHT px tall, 32 unless set), its
# window in tray_window and its process in tray_pid.
start_tray() {
    local _
    trayer --edge bottom --align right --widthtype request --height "${TRAY_HEIGHT:-32}" >/dev/null 2>&1 &
    tray_pid=$!
    extra_pids+=("$tray_pid")
    tray_window=""
    for _ in $(seq 100); do
        tray_window=$(xdotool search --classname '^panel$' 2>/dev/null | head -1)
        [ -n "$tray_window" ] && break
        sleep 0.05
    done
    [ -n "$tray_window" ] || fail "the tray did not start"
}

set_theme() {
    case "$1" in
        dark) echo 'Net/ThemeName "Adwaita-dark"' >"$work/xsettingsd.conf" ;;
        light) echo 'Net/ThemeName "Adwaita"' >"$work/xsettingsd.conf" ;;
        *) fail "set_theme: light or dark, not $1" ;;
    esac
    kill -HUP "$xsettingsd_pid" || fail "the settings daemon is gone"
}

# keep_screenshot FILE: a copy in $TESSALINE_E2E_SCREENSHOTS (the build's e2e/screens
# under CTest), where a person can look at the states a run judged.
keep_screenshot() {
    [ -n "${TESSALINE_E2E_SCREENSHOTS:-}" ] || return 0
    mkdir -p "$TESSALINE_E2E_SCREENSHOTS" && cp "$1" "$TESSALINE_E2E_SCREENSHOTS/"
}

screenshot() {
    import -window root "$1" 2>/dev/null || fail "no screenshot"
}

# OCR reads the program's small text far better three times as large and in black and
# white; light text on a dark ground is read from the picture's negative, grey text on a
# grey ground with a higher threshold, and Windows' small unsmoothed text under Wine in
# grey, without a threshold. Words compare
# without case or the marks around them (a button's edge reads as "[" or "|").
find_text() {
    local image="$1" words="$2" which="${3:-first}" variant found="" all=""
    for variant in "-threshold 50%" "-threshold 50% -negate" "-threshold 75%" ""; do
        # shellcheck disable=SC2086 # options or none
        convert "$image" -colorspace Gray -resize 300% $variant "$work/ocr.png" 2>/dev/null \
            || fail "could not prepare $image for OCR"
        found=$(tesseract "$work/ocr.png" - --psm 11 tsv 2>/dev/null | awk -F '\t' -v words="$words" '
            function plain(word) { word = tolower(word); gsub(/[^a-z0-9]/, "", word); return word }
            BEGIN { n = split(words, want, " "); for (j = 1; j <= n; j++) want[j] = plain(want[j]) }
            $1 == 5 && plain($12) != "" {
                count++; text[count] = plain($12); left[count] = $7; top[count] = $8; width[count] = $9; height[count] = $10
            }
            END {
                for (i = 1; i + n - 1 <= count; i++) {
                    ok = 1
                    for (j = 1; j <= n; j++) if (text[i + j - 1] != want[j]) { ok = 0; break }
                    if (! ok) continue
                    x0 = left[i]; y0 = top[i]; x1 = left[i + n - 1] + width[i + n - 1]; y1 = top[i] + height[i]
                    printf "%d %d\n", (x0 + x1) / 6, (y0 + y1) / 6
                }
            }')
        [ -n "$found" ] || continue
        [ "$which" = lowest ] || { echo "$found" | head -1; return 0; }
        all="$all$found"$'\n'
    done
    # The lowest of all the readings: a button below a text that names it.
    [ -n "$all" ] || return 1
    echo "$all" | grep . | sort -n -k2 | tail -1
}

wait_for_text() {
    local words="$1" seconds="$2" which="${3:-first}" started=$SECONDS at
    while :; do
        screenshot "$work/seen.png"
        at=$(find_text "$work/seen.png" "$words" "$which") && { echo "$at"; return 0; }
        [ $((SECONDS - started)) -lt "$seconds" ] || return 1
        sleep 0.3
    done
}

click_text() {
    local words="$1" seconds="${2:-20}" which="${3:-first}" at
    at=$(wait_for_text "$words" "$seconds" "$which") || fail "\"$words\" is not on the screen (see $work/seen.png)"
    # shellcheck disable=SC2086 # two numbers
    xdotool mousemove $at
    press 1
}

# press [BUTTON]: a click as long as a person's (xdotool's own lasts no time at all, and
# the framework's menus look at the buttons from a timer, slower on a loaded machine).
press() {
    xdotool mousedown "${1:-1}"
    sleep 0.15
    xdotool mouseup "${1:-1}"
}

# xwininfo, not xdotool: xdotool adds the frame's extents to a framed window's place
# a second time.
client_area() {
    xwininfo -id "$1" 2>/dev/null | awk '
        /Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
        /^ +Width:/ { w = $NF } /^ +Height:/ { h = $NF }
        END { if (w == "") exit 1; print x, y, w, h }'
}

window_frame() {
    local area extents left right top bottom
    area=$(client_area "$1") || return 1
    extents=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.* = //p' | tr -d ',')
    [ -n "$extents" ] || extents="0 0 0 0"
    read -r left right top bottom <<<"$extents"
    read -r x y w h <<<"$area"
    echo "$((x - left)) $((y - top)) $((w + left + right)) $((h + top + bottom))"
}

fake_browser() {
    mkdir -p "$1/bin"
    cat >"$1/bin/xdg-open" <<EOF
#!/bin/sh
echo "\$*" >>"$1/opened"
EOF
    chmod +x "$1/bin/xdg-open"
    : >"$1/opened"
    PATH="$1/bin:$PATH"
    export PATH
}

# tray_icon_of PID: the window PID docked in the tray (a child of the tray's window).
tray_icon_of() {
    local id
    for id in $(xwininfo -id "$tray_window" -tree 2>/dev/null | awk '/^ +0x/ { print $1 }'); do
        [ "$(xprop -id "$id" _NET_WM_PID 2>/dev/null | awk '{ print $3 }')" = "$1" ] && { echo "$id"; return 0; }
    done
    return 1
}

# until_true SECONDS COMMAND...: returns once COMMAND succeeds, fails after SECONDS by
# the clock (a COMMAND that reads the screen takes seconds of its own).
until_true() {
    local end=$((${EPOCHREALTIME//[!0-9]/} + $1 * 1000000))
    shift
    while :; do
        "$@" && return 0
        [ "${EPOCHREALTIME//[!0-9]/}" -lt "$end" ] || return 1
        sleep 0.05
    done
}

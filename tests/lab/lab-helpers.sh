# Sourced by the lab scenarios: what they share, on top of the end-to-end runs' helpers.

. "$(dirname "${BASH_SOURCE[0]}")/../e2e/app-control.sh"

# begin_lab_run CLOSE_WINDOW: the start of a lab scenario, as begin_app_run. The guest has
# no network device at all, so the program's broadcasts stay inside it, as they stay
# inside the end-to-end runs' namespace.
begin_lab_run() {
    export TESSALINE_IN_TEST_NETNS=1
    begin_app_run "$1"
}

# Waits are counted in seconds of the clock, not in rounds: under emulation one look
# (an nmcli run, a screenshot) can itself take seconds.
# before DEADLINE: whether the clock has not yet reached DEADLINE (seconds since 1970).
deadline_in() { echo $(( $(date +%s) + $1 )); }
before() { [ "$(date +%s)" -le "$1" ]; }

# wait_for_path PATH SECONDS: fails unless PATH exists within SECONDS.
wait_for_path() {
    for _ in $(seq $(($2 * 10))); do
        [ -e "$1" ] && return 0
        sleep 0.1
    done
    fail "$1 did not appear within $2 s"
}

# wait_for_line FILE PATTERN SECONDS: whether a line of FILE matches the extended regular
# expression PATTERN within SECONDS.
wait_for_line() {
    for _ in $(seq $(($3 * 10))); do
        grep -Eq "$2" "$1" 2>/dev/null && return 0
        sleep 0.1
    done
    return 1
}

# expect_in_order FILE PATTERN...: fails unless lines matching the patterns stand in FILE
# in this order (other lines may come between).
expect_in_order() {
    local file="$1" line=0 found
    shift
    for pattern in "$@"; do
        found=$(tail -n +"$((line + 1))" "$file" | grep -Enm1 "$pattern" | cut -d: -f1)
        [ -n "$found" ] || fail "'$pattern' does not follow in $file: $(tr '\n' '|' <"$file")"
        line=$((line + found))
    done
}

# seq_ports readable|writable: the sequencer's ports as lines CLIENT:PORT<TAB>NAME, the
# name as the kernel gives it (trailing blanks included).
seq_ports() {
    local flag=-i
    [ "$1" = writable ] && flag=-o
    aconnect "$flag" 2>/dev/null | awk -F"'" '/^client/ { split($1, c, /[ :]+/); client = c[2]; next }
                                             /^ +[0-9]+ / { split($1, p, / +/); printf "%s:%s\t%s\n", client, p[2], $2 }'
}

# wait_for_seq_port NAME readable|writable SECONDS: prints CLIENT:PORT of the first port
# whose name, trailing blanks aside, is NAME, once there is one.
wait_for_seq_port() {
    local address end
    end=$(deadline_in "$3")
    while :; do
        address=$(seq_ports "$2" | awk -F'\t' -v name="$1" '{ sub(/ +$/, "", $2) } $2 == name { print $1; exit }')
        [ -n "$address" ] && { echo "$address"; return 0; }
        before "$end" || return 1
        sleep 0.1
    done
}

# wait_for_seq_connection NAME SECONDS: whether the writable port NAME has a sender
# connected to it (the program's client) within SECONDS.
wait_for_seq_connection() {
    local address end
    end=$(deadline_in "$2")
    while before "$end"; do
        address=$(wait_for_seq_port "$1" writable 0) || { sleep 0.1; continue; }
        aconnect -l | awk -v client="${address%%:*}" -v port="${address##*:}" '
            /^client/ { split($2, c, ":"); inside = (c[1] == client); next }
            /^ +[0-9]+ / { this = inside && ($1 == port); next }
            this && /Connected From:/ { found = 1 }
            END { exit found ? 0 : 1 }' && return 0
        sleep 0.1
    done
    return 1
}

# choose_outputs SETTINGS NAME...: writes a settings file whose only value is these
# outputs ticked, in the form the program stores its choice (it must not be running).
choose_outputs() {
    local settings="$1"
    shift
    mkdir -p "$(dirname "$settings")"
    {
        printf '<?xml version="1.0" encoding="UTF-8"?>\n\n<PROPERTIES>\n  <VALUE name="midiDeviceSettings">\n    <DEVICESETUP>\n'
        for name in "$@"; do
            printf '      <MIDIOUTPUT name="%s"/>\n' "$name"
        done
        printf '    </DEVICESETUP>\n  </VALUE>\n</PROPERTIES>\n'
    } > "$settings"
}

# dump_port CLIENT:PORT LOG: a DAW stand-in (aseqdump) reading from that port, printing
# what it receives to LOG; returns once it is connected.
dump_port() {
    stdbuf -oL aseqdump -p "$1" >"$2" 2>&1 &
    extra_pids+=($!)
    wait_for_line "$2" 'Waiting for data' 20 || fail "aseqdump did not connect to $1"
}

# start_seq_client LOG: a DAW stand-in, a sequencer client with one writable port named
# "aseqdump", printing what it receives to LOG (appended); stop_seq_client ends it.
start_seq_client() {
    stdbuf -oL aseqdump >>"$1" 2>&1 &
    seq_client_pid=$!
    extra_pids+=("$seq_client_pid")
    wait_for_seq_port aseqdump writable 10 >/dev/null || fail "the sequencer client did not start"
}

stop_seq_client() {
    [ -n "${seq_client_pid:-}" ] && kill "$seq_client_pid" 2>/dev/null && wait "$seq_client_pid" 2>/dev/null
    seq_client_pid=""
}

# start_network_manager: two simulated Wi-Fi radios (wlan0 for this PC, wlan1 for the
# headset, kept out of NetworkManager's hands), udev, the system bus, the supplicant and
# NetworkManager itself, as a desktop runs them; returns once NetworkManager manages
# wlan0. Emulation is slow: NetworkManager's own waits are raised.
start_network_manager() {
    modprobe mac80211_hwsim radios=2 || fail "mac80211_hwsim did not load"
    wait_for_path /sys/class/net/wlan1 20
    mkdir -p /etc/NetworkManager/conf.d /run/dbus /run/udev
    cat > /etc/NetworkManager/conf.d/lab.conf <<'CONF'
[main]
plugins=keyfile
[keyfile]
unmanaged-devices=interface-name:wlan1;interface-name:hwsim0
[device]
wifi.scan-rand-mac-address=no
CONF
    /lib/systemd/systemd-udevd --daemon >/dev/null 2>&1 || fail "udevd did not start"
    udevadm trigger --action=add
    udevadm settle --timeout=60
    dbus-daemon --system --fork --nopidfile || fail "the system bus did not start"
    wpa_supplicant -u -s -B -P /run/wpa_supplicant.pid || fail "wpa_supplicant did not start"
    NetworkManager --no-daemon >"$work/NetworkManager.log" 2>&1 &
    network_manager_pid=$!
    extra_pids+=($!)
    local end
    end=$(deadline_in 120)
    while before "$end"; do
        nmcli -t -f DEVICE,STATE device 2>/dev/null | grep -Eq '^wlan0:(disconnected|connected)' && return 0
        sleep 0.1
    done
    fail "NetworkManager did not take wlan0: $(nmcli -t device 2>&1 | tr '\n' ' ') $(tail -5 "$work/NetworkManager.log")"
}

# stop_network_manager: ends NetworkManager as a shutdown does and returns once it has
# gone. It takes its hotspot down first, which a slow guest can take a while over, and an
# nmcli asked meanwhile may wait on it without end; after 60 s it is killed.
stop_network_manager() {
    local end
    [ -n "${network_manager_pid:-}" ] || return 0
    kill "$network_manager_pid" 2>/dev/null
    end=$(deadline_in 60)
    while kill -0 "$network_manager_pid" 2>/dev/null && before "$end"; do sleep 0.1; done
    kill -0 "$network_manager_pid" 2>/dev/null && echo "NetworkManager still ran 60 s after SIGTERM: killed"
    kill -9 "$network_manager_pid" 2>/dev/null
    wait "$network_manager_pid" 2>/dev/null
    network_manager_pid=""
}

# active_hotspot: prints the name of the Wi-Fi connection NetworkManager runs as an access
# point, if any.
active_hotspot() {
    local name
    nmcli -t -f NAME,TYPE connection show --active 2>/dev/null | sed -n 's/:802-11-wireless$//p' | while read -r name; do
        [ "$(nmcli -e no -g 802-11-wireless.mode connection show id "$name" 2>/dev/null)" = ap ] && { echo "$name"; break; }
    done
}

# wait_for_hotspot on|off SECONDS: whether NetworkManager's hotspot reaches that state.
wait_for_hotspot() {
    local end
    end=$(deadline_in "$2")
    while before "$end"; do
        if [ "$1" = on ]; then [ -n "$(active_hotspot)" ] && return 0
        else [ -z "$(active_hotspot)" ] && return 0; fi
        sleep 0.2
    done
    return 1
}

# start_program_with_raw_end TESSALINE: reads the raw end of the first virtual MIDI port
# (snd-virmidi's hw:0,0) into $raw_log, starts the program (app_pid) and waits until it
# listens on 9001 and shows its window (window), then gives it five seconds for its
# first look at the hotspot's state.
start_program_with_raw_end() {
    raw_log="$work/raw.log"
    stdbuf -oL amidi -p hw:0,0 -d >"$raw_log" 2>&1 &
    extra_pids+=($!)
    "$1" >"$work/app.log" 2>&1 &
    app_pid=$!
    wait_for_udp_port "$app_pid" 9001 60
    window=$(main_window_of "$app_pid" 60) || fail "the program's window did not show"
    sleep 5
}

# click_switch: one click on the hotspot switch of the program's window ($window), the
# first control right of its title.
click_switch() {
    click_at "$window" 237 112
}

# switch_to on|off SECONDS: clicks the switch until NetworkManager's hotspot is in that
# state, giving each click SECONDS. The switch takes no click while the program still
# switches or reads the hotspot's state (a click then changes nothing), so a click that
# changed nothing is made again, six times at most. Here a start takes a few seconds.
switch_to() {
    for _ in 1 2 3 4 5 6; do
        click_switch
        wait_for_hotspot "$1" "$2" && return 0
    done
    return 1
}

# hotspot_ssid NAME, hotspot_password NAME: the network name and password of
# NetworkManager's connection NAME, as the headset needs them.
hotspot_ssid()     { nmcli -e no -g 802-11-wireless.ssid connection show id "$1"; }
hotspot_password() { nmcli -s -e no -g 802-11-wireless-security.psk connection show id "$1"; }

# The headset: the second radio in a namespace of its own, joined to the hotspot with its
# own supplicant and given an address by the hotspot's DHCP server.
headset_netns=headset
make_headset() {
    ip netns add "$headset_netns" || fail "could not make the headset's namespace"
    iw phy phy1 set netns name "$headset_netns" || fail "could not move the second radio"
    local end
    end=$(deadline_in 20)
    while ! ip -n "$headset_netns" link show wlan1 >/dev/null 2>&1 && before "$end"; do sleep 0.1; done
    ip -n "$headset_netns" link show wlan1 >/dev/null 2>&1 || fail "the second radio's wlan1 did not arrive in the headset's namespace"
    ip -n "$headset_netns" link set lo up
    cat > "$work/dhcp-script" <<'SCRIPT'
#!/bin/sh
case "$1" in
    deconfig) ip addr flush dev "$interface"; ip link set "$interface" up ;;
    bound|renew) ip addr flush dev "$interface"; ip addr add "$ip/${mask:-24}" broadcast "${broadcast:-+}" dev "$interface" ;;
esac
SCRIPT
    chmod +x "$work/dhcp-script"
}

# headset_join SSID PASSWORD SECONDS: joins and waits for an address; prints it.
headset_join() {
    local address
    cat > "$work/headset.conf" <<CONF
ctrl_interface=$work/headset-ctrl
network={
    ssid="$1"
    psk="$2"
    key_mgmt=WPA-PSK
}
CONF
    ip netns exec "$headset_netns" wpa_supplicant -B -i wlan1 -c "$work/headset.conf" -P "$work/headset.pid" \
        >"$work/headset-supplicant.log" 2>&1 \
        || fail "the headset's supplicant did not start: $(cat "$work/headset-supplicant.log"; ip -n "$headset_netns" link 2>&1; rfkill 2>&1)"
    local end
    end=$(deadline_in "$3")
    while before "$end"; do
        ip netns exec "$headset_netns" wpa_cli -p "$work/headset-ctrl" -i wlan1 status 2>/dev/null | grep -q 'wpa_state=COMPLETED' && break
        sleep 0.2
    done
    ip netns exec "$headset_netns" wpa_cli -p "$work/headset-ctrl" -i wlan1 status 2>/dev/null | grep -q 'wpa_state=COMPLETED' \
        || fail "the headset did not join $1"
    ip netns exec "$headset_netns" busybox udhcpc -i wlan1 -n -q -t 20 -T 2 -s "$work/dhcp-script" >/dev/null 2>&1 \
        || fail "the headset got no address from the hotspot"
    address=$(ip -n "$headset_netns" -4 -o addr show dev wlan1 | awk '{ print $4 }')
    [ -n "$address" ] || fail "the headset has no address"
    echo "$address"
}

# headset_leave: the headset's supplicant ends (its control socket with it, so the next
# join can start another) and its address goes.
headset_leave() {
    local pid end
    pid=$(cat "$work/headset.pid" 2>/dev/null)
    if [ -n "$pid" ]; then
        kill "$pid" 2>/dev/null
        end=$(deadline_in 30)
        while kill -0 "$pid" 2>/dev/null && before "$end"; do sleep 0.1; done
        kill -9 "$pid" 2>/dev/null
    fi
    rm -rf "$work/headset.pid" "$work/headset-ctrl"
    ip -n "$headset_netns" addr flush dev wlan1 2>/dev/null
}

on_the_headset() {
    ip netns exec "$headset_netns" "$@"
}

# main_window_of PID SECONDS: prints the program's main window (shown, titled Tessaline,
# wider than its icon's windows) once it is there; returns 1 after SECONDS.
main_window_of() {
    local window width end
    end=$(deadline_in "$2")
    while before "$end"; do
        for window in $(xdotool search --all --pid "$1" --onlyvisible --name '^Tessaline$' 2>/dev/null); do
            width=$(xdotool getwindowgeometry --shell "$window" 2>/dev/null | sed -n 's/^WIDTH=//p')
            [ "${width:-0}" -ge 300 ] && { echo "$window"; return 0; }
        done
        sleep 0.1
    done
    return 1
}

# box_is_ticked WINDOW X Y: whether the tick box drawn at X,Y of WINDOW is filled (dark
# in the light scheme the lab's desktop has).
box_is_ticked() {
    local colour
    colour=$(import -window "$1" -crop "1x1+$2+$3" -depth 8 txt:- 2>/dev/null | grep -o '#[0-9A-F]\{6\}' | head -1)
    [ -n "$colour" ] && [ $(( 16#${colour:1:2} + 16#${colour:3:2} + 16#${colour:5:2} )) -lt 300 ]
}

# wait_for_box WINDOW X Y ticked|unticked SECONDS: whether the box shows that state in time.
wait_for_box() {
    local end
    end=$(deadline_in "$5")
    while :; do
        if box_is_ticked "$1" "$2" "$3"; then [ "$4" = ticked ] && return 0
        else [ "$4" = unticked ] && return 0; fi
        before "$end" || return 1
        sleep 0.2
    done
}

# click_at WINDOW X Y: the pointer comes to X,Y of WINDOW, rests a moment, and clicks, as
# a hand does (under emulation a click in the same instant as the move can come before
# the program has seen the pointer arrive).
click_at() {
    xdotool mousemove --window "$1" "$2" "$3"
    sleep 0.5
    xdotool click 1
}

# click_box WINDOW X Y ticked|unticked: clicks the tick box at X,Y and returns once it
# shows the state asked for; a click that changed nothing within 30 s is made once more
# (the guest is slow under emulation, and slower still on a busy host).
click_box() {
    local attempt
    for attempt in 1 2; do
        click_at "$1" "$2" "$3"
        wait_for_box "$1" "$2" "$3" "$4" 30 && return 0
        echo "the box at $2,$3 is not $4 30 s after click $attempt"
    done
    return 1
}

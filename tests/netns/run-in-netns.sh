#!/bin/sh
# Runs a command inside a network namespace of its own, laid out as a small LAN, so
# broadcasts never leave this test (and a host-name namespace of its own, so tests may
# rename the machine):
#
#   v0  10.200.0.1/24    up, its veth peer v1 (10.200.0.2/24) in a second namespace,
#                        the LAN peer's: tests reach it as $TESSALINE_PEER_NETNS
#                        (ip netns exec, or setns on /run/netns/NAME)
#   w0  172.20.5.9/16    up, with w1 10.201.0.5/30 on its veth peer, in this namespace
#   x0  10.202.0.1/24    down (both ends of its veth pair are down)
#
# Every address carries its broadcast address (brd +), as on a real network.
# $TESSALINE_TEST_INTERFACES lists, in the kernel's order, what it reports for the
# addresses of the interfaces that are up besides loopback: ADDRESS/PREFIX/BROADCAST,
# separated by blanks; $TESSALINE_TEST_DOWN_ADDRESS is the address that must never be
# listed.
# Exits 77 (a skip to CTest) when no namespace can be made, e.g. without root.

if ! unshare -n -u true 2>/dev/null; then
    echo "SKIPPED: cannot create a network namespace here (needs root); these tests never use the host network"
    exit 77
fi

exec unshare -n -u sh -c '
    set -e
    peer="tessaline-peer-$$"
    trap "ip netns del $peer 2>/dev/null" EXIT
    trap "exit 143" TERM INT HUP

    ip link set lo up
    ip netns add "$peer"
    ip -n "$peer" link set lo up

    ip link add v0 type veth peer name v1
    ip link set v1 netns "$peer"
    ip addr add 10.200.0.1/24 brd + dev v0
    ip -n "$peer" addr add 10.200.0.2/24 brd + dev v1
    ip link set v0 up
    ip -n "$peer" link set v1 up

    ip link add w0 type veth peer name w1
    ip addr add 172.20.5.9/16 brd + dev w0
    ip addr add 10.201.0.5/30 brd + dev w1
    ip link set w0 up
    ip link set w1 up

    ip link add x0 type veth peer name x1
    ip addr add 10.202.0.1/24 brd + dev x0

    # A veth end reports its carrier once both ends are up.
    for _ in $(seq 50); do
        ip -o link show | grep -Eq "^[0-9]+: (v0|w0|w1)@.*NO-CARRIER" || break
        sleep 0.05
    done

    TESSALINE_TEST_INTERFACES=$(ip -o -4 addr show up | awk "\$2 != \"lo\" { for (i = 5; i < NF; ++i) if (\$i == \"brd\") print \$4 \"/\" \$(i + 1) }" | tr "\n" " ")
    export TESSALINE_TEST_INTERFACES TESSALINE_TEST_DOWN_ADDRESS=10.202.0.1
    export TESSALINE_PEER_NETNS="$peer" TESSALINE_IN_TEST_NETNS=1

    set +e
    "$@"
' sh "$@"

#!/bin/sh
# Runs a command inside a network namespace of its own: loopback up, and a veth pair
# v0/v1 with 10.200.0.1/24 on v0, so broadcasts never leave this test.
# Exits 77 (a skip to CTest) when no namespace can be made, e.g. without root.

if ! unshare -n true 2>/dev/null; then
    echo "SKIPPED: cannot create a network namespace here (needs root); these tests never use the host network"
    exit 77
fi

exec unshare -n sh -c '
    set -e
    ip link set lo up
    ip link add v0 type veth peer name v1
    ip addr add 10.200.0.1/24 dev v0
    ip link set v0 up
    ip link set v1 up
    export TESSALINE_IN_TEST_NETNS=1
    exec "$@"
' sh "$@"

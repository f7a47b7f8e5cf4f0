#!/bin/bash
# Runs one scenario in the lab: a guest booted under qemu with Debian's own kernel, so the
# scenario meets the kernel's real ALSA sequencer, simulated Wi-Fi radios and whatever
# else its modules give, none of which this machine's kernel offers.
#
#   lab.sh [--timeout SECONDS] SCENARIO [ARGUMENTS...]
#
# The guest sees this machine's root read-only with a tmpfs on top (so the scenario runs
# the programs built here, and whatever it changes is gone with the guest), the kernel's
# modules at /lib/modules and an exchange folder at /lab. It has no network device at
# all: nothing inside can reach any address outside it. The scenario's output is printed
# as it comes and its exit status is this script's; a guest that outlives the time limit
# is ended, and the run fails.
#
# TESSALINE_LAB_DIR is where the kernel and the initramfs are kept (build/lab by default);
# prepare-kernel.sh fills it, and this script calls it when the kernel is missing.
set -u

here="$(cd "$(dirname "$0")" && pwd)"
timeout=600
if [ "${1:-}" = --timeout ]; then timeout="$2"; shift 2; fi
[ $# -ge 1 ] || { echo "usage: lab.sh [--timeout SECONDS] SCENARIO [ARGUMENTS...]"; exit 2; }

lab_dir="${TESSALINE_LAB_DIR:-$here/../../build/lab}"
mkdir -p "$lab_dir"
lab_dir="$(cd "$lab_dir" && pwd)"

fail() { echo "LAB FAILED: $*"; exit 1; }

command -v qemu-system-x86_64 >/dev/null || fail "qemu-system-x86_64 is missing: the lab cannot run on this machine (scripts/install-deps.sh lab installs it)"
[ -x /bin/busybox ] && file_is_static=$(ldd /bin/busybox 2>&1 | grep -c 'not a dynamic') && [ "$file_is_static" -ge 1 ] \
    || fail "a static busybox (package busybox-static) is needed for the guest's initramfs"
[ -f "$lab_dir/kernel/vmlinuz" ] || "$here/prepare-kernel.sh" "$lab_dir/kernel" || fail "no kernel for the guest"

scenario="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
shift
[ -f "$scenario" ] || fail "no scenario $scenario"

run=$(mktemp -d "$lab_dir/run.XXXXXX")
qemu_pid=""
tail_pid=""
end() {
    [ -n "$qemu_pid" ] && kill -9 "$qemu_pid" 2>/dev/null
    [ -n "$tail_pid" ] && kill "$tail_pid" 2>/dev/null
    # What the guest wrote belongs to root inside it; keep the folder only for a failure.
    [ "${keep:-0}" = 1 ] || rm -rf "$run"
}
trap end EXIT

# The initramfs: a static busybox, the modules that reach the 9p shares, and the init.
initramfs="$run/initramfs"
mkdir -p "$initramfs"/{bin,modules,proc,sys,dev}
cp /bin/busybox "$initramfs/bin/busybox"
cp "$here/initramfs-init" "$initramfs/init"
while read -r module; do
    cp "$module" "$initramfs/modules/"
done < <(find "$lab_dir/kernel/modules" \( -name 'virtio*.ko' -o -name 'netfs.ko' -o -name 'fscache.ko' \
              -o -name '9p*.ko' -o -name 'overlay.ko' \))
(cd "$initramfs" && find . | cpio -o -H newc --quiet) > "$run/initramfs.cpio" || fail "could not pack the initramfs (package cpio)"
[ -s "$run/initramfs.cpio" ] || fail "the initramfs is empty"

mkdir -p "$run/exchange"
echo "$here/guest-init.sh" > "$run/exchange/guest-init"
printf '%s\n' "$scenario" "$@" > "$run/exchange/command"
echo "$PWD" > "$run/exchange/folder"
: > "$run/exchange/output"

# TCG: this machine's processor offers the guest no virtualisation extensions.
qemu-system-x86_64 -accel tcg,thread=multi -smp "$(nproc)" -m 3072 -nographic -no-reboot -nic none \
    -kernel "$lab_dir/kernel/vmlinuz" -initrd "$run/initramfs.cpio" \
    -append "console=ttyS0 panic=-1 quiet loglevel=3" \
    -fsdev local,id=hostroot,path=/,security_model=passthrough,readonly=on,multidevs=remap \
    -device virtio-9p-pci,fsdev=hostroot,mount_tag=hostroot \
    -fsdev local,id=modules,path="$lab_dir/kernel/modules",security_model=passthrough,readonly=on \
    -device virtio-9p-pci,fsdev=modules,mount_tag=modules \
    -fsdev local,id=exchange,path="$run/exchange",security_model=passthrough \
    -device virtio-9p-pci,fsdev=exchange,mount_tag=exchange \
    > "$run/console" 2>&1 < /dev/null &
qemu_pid=$!

tail -n +1 -f "$run/exchange/output" &
tail_pid=$!

started=$(date +%s)
while kill -0 "$qemu_pid" 2>/dev/null; do
    if [ $(( $(date +%s) - started )) -ge "$timeout" ]; then
        kill -9 "$qemu_pid" 2>/dev/null
        wait "$qemu_pid" 2>/dev/null
        qemu_pid=""
        sleep 0.5
        echo "LAB FAILED: the guest was still running after $timeout s; its console:"
        tail -n 30 "$run/console"
        exit 1
    fi
    sleep 0.5
done
wait "$qemu_pid" 2>/dev/null
qemu_pid=""
sleep 0.5   # the last lines of the output

if [ ! -s "$run/exchange/status" ]; then
    echo "LAB FAILED: the guest ended without the scenario's result; its console:"
    tail -n 30 "$run/console"
    exit 1
fi
status=$(cat "$run/exchange/status")
echo "lab: the scenario ended with $status after $(( $(date +%s) - started )) s"
exit "$status"

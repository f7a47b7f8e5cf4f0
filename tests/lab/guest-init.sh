#!/bin/bash
# The lab guest's init once its root is in place: mounts what a Debian system expects,
# runs the scenario that /lab/command names (one word a line: the script, then its
# arguments) in the folder /lab/folder names, with its output in /lab/output, leaves its exit status in /lab/status and
# powers the guest off. The guest has no network device, only its loopback.
export PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
export HOME=/root LANG=C.UTF-8
mount -t proc proc /proc
mount -t sysfs sysfs /sys
mount -t devtmpfs devtmpfs /dev
mkdir -p /dev/pts /dev/shm
mount -t devpts devpts /dev/pts
mount -t tmpfs tmpfs /dev/shm
# /tmp and /run start empty, as at a boot; but a clone or a build folder there (a
# newcomer trying the project in /tmp) holds the scenario and the programs it runs: each
# such folder the command names is bound back from the host's view.
mkdir -p /dev/.host/tmp /dev/.host/run
mount --bind /tmp /dev/.host/tmp
mount --bind /run /dev/.host/run
mount -t tmpfs tmpfs /tmp
mount -t tmpfs tmpfs /run
mapfile -t command < /lab/command
for path in "${command[@]}" "$(cat /lab/folder)"; do
    case "$path" in
        /tmp/?*|/run/?*)
            top=$(echo "$path" | cut -d/ -f1-3)
            if [ -d "/dev/.host$top" ] && ! mountpoint -q "$top"; then
                mkdir -p "$top" && mount --bind "/dev/.host$top" "$top"
            fi ;;
    esac
done
mkdir -p /run/lock /run/user/0 /var/tmp
chmod 700 /run/user/0
hostname lab
ip link set lo up

cd "$(cat /lab/folder)" || true
# The scenario gets a session of its own, so a stray background process cannot keep the
# guest from powering off: the kernel ends everything when init does.
setsid -w bash "${command[@]}" > /lab/output 2>&1 < /dev/null
echo $? > /lab/status
sync
echo o > /proc/sysrq-trigger
sleep 10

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
mount -t tmpfs tmpfs /tmp
mount -t tmpfs tmpfs /run
mkdir -p /run/lock /run/user/0 /var/tmp
chmod 700 /run/user/0
hostname lab
ip link set lo up

mapfile -t command < /lab/command
cd "$(cat /lab/folder)" || true
# The scenario gets a session of its own, so a stray background process cannot keep the
# guest from powering off: the kernel ends everything when init does.
setsid -w bash "${command[@]}" > /lab/output 2>&1 < /dev/null
echo $? > /lab/status
sync
echo o > /proc/sysrq-trigger
sleep 10

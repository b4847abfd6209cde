#!/usr/bin/env bash
# Installs a built voxmelo_*.deb with apt-get into a fresh minimal Debian 12 chroot and runs
# the programs there: the check that the package declares every dependency it needs. Needs
# root, debootstrap and Debian's archive; takes a few minutes (not part of the test suite).
# usage: tools/try-deb-in-chroot.sh build/voxmelo_1.0_amd64.deb [CHROOT_DIR]
set -euo pipefail
deb=$(realpath "$1")
root=${2:-$(mktemp -d)/bookworm}
[ -x "$root/bin/sh" ] || debootstrap --variant=minbase bookworm "$root" http://deb.debian.org/debian
cp /etc/resolv.conf "$root/etc/resolv.conf"
cp "$deb" "$root/tmp/"
mount -t proc proc "$root/proc"
trap 'umount "$root/proc"' EXIT
chroot "$root" sh -c "apt-get -q update >/dev/null &&
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q /tmp/$(basename "$deb") >/dev/null"
chroot "$root" sh -ec '
    voxmelo-cli --version
    voxmelo --version
    voxmelo-cli demo /tmp/demo --quiet
    voxmelo-cli create --quiet --root /tmp/demo >/dev/null
    voxmelo-cli midi --root /tmp/demo -o /tmp/demo.mid
    voxmelo-cli devices
    QT_QPA_PLATFORM=offscreen voxmelo --root /tmp/demo --screenshot /tmp/demo.png
    echo "the package installs and runs in $0"' "$root"

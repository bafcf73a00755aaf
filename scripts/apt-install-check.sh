#!/usr/bin/env bash
# Installs the Debian package with apt as a player would, on a fresh minimal Debian 12, and plays
# it: "apt-get install ./sortline_*.deb" must pull in every library and font the game needs,
# "sortline --version" (or --help) must answer, a headless run must draw its picture with a
# temporary data folder, and "apt-get purge" must take it all away again.
#
# The Debian system is a throw-away chroot made by debootstrap (installed when missing), with
# /proc and /dev mounted in a private mount namespace: the machine's own packages, apt lock and
# mounts are left alone, and the chroot is deleted at the end. Needs root and Debian's archive.
#
#   scripts/apt-install-check.sh [PACKAGE.deb]   (default: build/release/package/sortline_*.deb)
set -euo pipefail
cd "$(dirname "$0")/.."

deb=${1:-}
if [ -z "$deb" ]; then
    debs=(build/release/package/sortline_*.deb)
    deb=${debs[-1]}
fi
if [ ! -f "$deb" ]; then
    echo "apt-install-check: no package at $deb (make package builds it)" >&2
    exit 2
fi
deb=$(cd "$(dirname "$deb")" && pwd)/$(basename "$deb")
[ "$(id -u)" -eq 0 ] || {
    echo "apt-install-check: needs root (debootstrap, chroot)" >&2
    exit 2
}
mirror=${DEBIAN_MIRROR:-http://deb.debian.org/debian}

if ! command -v debootstrap >/dev/null; then
    echo "apt-install-check: installing debootstrap"
    DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 install -y -qq --no-install-recommends debootstrap
fi

root=$(mktemp -d /tmp/sortline-apt-check.XXXXXX)
chmod 755 "$root"  # the root of a system: apt's own user must get in
cleanup() { rm -rf --one-file-system "$root"; }
trap cleanup EXIT

echo "apt-install-check: making a minimal Debian 12 in $root"
debootstrap --variant=minbase bookworm "$root" "$mirror" >"$root.debootstrap.log" 2>&1 || {
    tail -20 "$root.debootstrap.log"
    rm -f "$root.debootstrap.log"
    exit 1
}
rm -f "$root.debootstrap.log"
# No service of the installed packages is started in the chroot.
printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
chmod 755 "$root/usr/sbin/policy-rc.d"
cp "$deb" "$root/tmp/"
chmod 644 "$root/tmp/$(basename "$deb")"  # readable by apt's own user
name=$(basename "$deb")

# Everything inside the chroot runs in its own mount namespace: /proc (the game finds its
# resources through /proc/self/exe) and /dev are mounted there only and vanish with it.
unshare --mount --propagation private bash -euo pipefail -c '
root=$1
name=$2
mount -t proc proc "$root/proc"
mount --rbind /dev "$root/dev"
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin:/usr/games HOME=/root \
    DEBIAN_FRONTEND=noninteractive LC_ALL=C.UTF-8 "$@"; }

echo "== apt-get install ./$name"
in_root apt-get update -qq
in_root apt-get install -y -qq --no-install-recommends "/tmp/$name"
in_root dpkg -s sortline | grep -E "^(Status|Version):"

echo "== which sortline"
in_root sh -c "command -v sortline"

if in_root sortline --help | grep -q -- "--version"; then
    echo "== sortline --version"
    in_root sortline --version
else
    echo "== sortline --help (this build has no --version yet)"
    in_root sortline --help | head -3
fi

echo "== a headless run with a temporary data folder"
data=$(in_root mktemp -d)
in_root sortline --headless --frames 60 --data-dir "$data" --screenshot /tmp/shot.png
head -c 8 "$root/tmp/shot.png" | od -An -tx1 | grep -q "89 50 4e 47 0d 0a 1a 0a"
echo "screenshot: $(od -An -tu1 -j16 -N8 "$root/tmp/shot.png" | awk "{ print (\$1*16777216+\$2*65536+\$3*256+\$4) \"x\" (\$5*16777216+\$6*65536+\$7*256+\$8) }") PNG"

echo "== the manual page and the docs"
in_root sh -c "ls /usr/share/man/man6/sortline.6.gz /usr/share/doc/sortline/"

echo "== apt-get purge sortline"
in_root apt-get purge -y -qq sortline
if in_root sh -c "command -v sortline" >/dev/null || [ -e "$root/usr/share/sortline" ] ||
    [ -e "$root/usr/share/doc/sortline" ]; then
    echo "FAIL: files of sortline remain after purge"
    exit 1
fi
echo "removed: no sortline on the PATH, no /usr/share/sortline, no /usr/share/doc/sortline"
' _ "$root" "$name"
echo "apt-install-check: passed"

#!/usr/bin/env bash
# Makes, or brings up to date, a clean Debian 12 chroot for building the source package: a
# debootstrap "buildd" root with the build dependencies of debian/control only, and a normal user
# "builder" who builds in it. With --arm64 the chroot also gets arm64 as a foreign architecture,
# the cross compilers and the arm64 build dependencies (Debian's multiarch), so the same source
# package cross-builds with dpkg-buildpackage -a arm64. This needs root and the Debian mirror (it
# is the only step that does); the builds in it need neither (packaging/chroot-run.sh). The
# machine's own apt configuration is not touched: everything happens inside DIR.
#
#   build-chroot.sh DIR [--arm64]
set -euo pipefail
dir=$1
arm64=${2:-}
src=$(cd "$(dirname "$0")/.." && pwd)
mirror=${SORTLINE_DEBIAN_MIRROR:-http://deb.debian.org/debian}

if [ "$(id -u)" -ne 0 ]; then
    echo "build-chroot: debootstrap and chroot need root" >&2
    exit 2
fi
if [ ! -x "$dir/usr/bin/dpkg-buildpackage" ]; then
    rm -rf "$dir"
    mkdir -p "$dir"
    debootstrap --variant=buildd bookworm "$dir" "$mirror" >"$dir.debootstrap.log" 2>&1 ||
        { tail -20 "$dir.debootstrap.log"; exit 1; }
fi
# No package installed here starts a service: a build chroot runs none.
printf '#!/bin/sh\nexit 101\n' >"$dir/usr/sbin/policy-rc.d"
chmod 755 "$dir/usr/sbin/policy-rc.d"
in_root() { chroot "$dir" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive "$@"; }
# The control file is what apt reads the build dependencies from.
mkdir -p "$dir/tmp/control/debian"
cp "$src/debian/control" "$dir/tmp/control/debian/control"
cp "$src/debian/changelog" "$dir/tmp/control/debian/changelog"
apt=(apt-get -qq -o Acquire::Retries=3 -o APT::Install-Recommends=false)
if [ "$arm64" = --arm64 ]; then
    in_root dpkg --add-architecture arm64
fi
in_root "${apt[@]}" update
in_root "${apt[@]}" install -y debhelper fakeroot
in_root "${apt[@]}" build-dep -y /tmp/control
if [ "$arm64" = --arm64 ]; then
    in_root "${apt[@]}" install -y crossbuild-essential-arm64
    in_root "${apt[@]}" build-dep -y -a arm64 /tmp/control
fi
rm -rf "$dir/tmp/control"
in_root sh -c 'id builder >/dev/null 2>&1 || useradd -m -s /bin/bash builder'
echo "build-chroot: $dir ready${arm64:+ (with arm64)}"

#!/usr/bin/env bash
# Builds the source package of this tree in a clean chroot (packaging/build-chroot.sh makes it)
# as the chroot's normal user "builder", with no network, and copies what dpkg-buildpackage made
# (.deb, .dsc, .tar.xz, .buildinfo, .changes) and its log into OUT_DIR. The tree is taken as git
# sees it (tracked and new files, nothing ignored), so a build folder never enters the source.
#
#   chroot-build.sh CHROOT OUT_DIR [dpkg-buildpackage options...]   (default: -b)
set -euo pipefail
root=$(cd "$1" && pwd)
out=$2
shift 2
[ $# -gt 0 ] || set -- -b
src=$(cd "$(dirname "$0")/.." && pwd)

if [ "$(id -u)" -ne 0 ]; then
    echo "chroot-build: chroot needs root (the build itself runs as the chroot's user builder)" >&2
    exit 2
fi
[ -x "$root/usr/bin/dpkg-buildpackage" ] || { echo "chroot-build: no build chroot in $root" >&2; exit 2; }
version=$(dpkg-parsechangelog -l "$src/debian/changelog" -S Version)
work=/home/builder/build.$$
tree=$work/sortline-$version

cleanup() {
    umount "$root/proc" 2>/dev/null || true
    rm -rf "${root:?}$work"
}
trap cleanup EXIT
mkdir -p "$root$tree"
# (A file deleted from the work tree but not yet from git's index is left out.)
(cd "$src" && git ls-files -z -co --exclude-standard | while IFS= read -r -d '' f; do
    if [ -e "$f" ] || [ -L "$f" ]; then printf '%s\0' "$f"; fi
done | tar --null -T - -cf -) | tar -xf - -C "$root$tree"
chroot "$root" chown -R builder:builder "$work"
mount -t proc proc "$root/proc"

mkdir -p "$out"
status=0
# A fresh network namespace has only a loopback that is down: nothing outside is reachable.
unshare --net chroot "$root" env -i PATH=/usr/bin:/bin HOME=/home/builder LANG=C.UTF-8 \
    DEB_BUILD_OPTIONS="parallel=${JOBS:-$(nproc)}" \
    setpriv --reuid=builder --regid=builder --init-groups \
    sh -c "cd '$tree' && dpkg-buildpackage -us -uc $*" >"$out/build.log" 2>&1 || status=$?
find "$root$work" -maxdepth 1 -type f -exec cp {} "$out/" \;
if [ $status -ne 0 ]; then
    tail -40 "$out/build.log"
    echo "chroot-build: dpkg-buildpackage $* failed ($status); the log is $out/build.log" >&2
    exit $status
fi
echo "chroot-build: $(cd "$out" && ls | grep -v build.log | tr '\n' ' ')"

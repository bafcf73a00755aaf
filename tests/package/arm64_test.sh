#!/usr/bin/env bash
# The game for arm64 phones: the source package cross-built with Debian's multiarch
# (dpkg-buildpackage -a arm64 in the clean chroot, as a normal user, no network), its contents
# checked against the amd64 package of the same source, and the arm64 program run here under
# qemu-user: the simulated player's levels 1 to 3, each of which must end in the same state hash,
# the same results and the same log, every float in it, as the amd64 program's (replays made on
# one play the same on the other).
#
#   arm64_test.sh SOURCE_DIR CHROOT OUT_DIR AMD64_DEB_DIR [BUILD_TREE_PROGRAM]
set -uo pipefail
checks_name="arm64"
source "$(dirname "${BASH_SOURCE[0]}")/checks.sh"
needs_package_checks
src=$(cd "$1" && pwd)
chroot=$(cd "$2" && pwd)
out=$3
amd64_dir=$4
tree_exe=${5:-}
qemu=$(command -v qemu-aarch64-static || command -v qemu-aarch64 || true)
[ -n "$qemu" ] || { fail "qemu-aarch64 is not installed (scripts/install-deps.sh package)"; finish; }

version=$(dpkg-parsechangelog -l "$src/debian/changelog" -S Version)
rm -rf "$out"
mkdir -p "$out"
start=$(date +%s)
if ! JOBS=${JOBS:-$(nproc)} "$src/packaging/chroot-build.sh" "$chroot" "$out/build" -a arm64 -b; then
    fail "dpkg-buildpackage -a arm64 -us -uc -b"
    finish
fi
echo "arm64: cross build took $(($(date +%s) - start)) s"
deb=$out/build/sortline_${version}_arm64.deb
amd64=$amd64_dir/sortline_${version}_amd64.deb
check "the cross build made sortline_${version}_arm64.deb" test -f "$deb"
check "the amd64 package of the same source is there to compare with" test -f "$amd64"
[ -f "$deb" ] && [ -f "$amd64" ] || finish

check "the package is for arm64" [ "$(dpkg-deb -f "$deb" Architecture)" = arm64 ]
# Lintian has nothing to say of the arm64 upload either, at --pedantic with every tag shown.
changes=$out/build/sortline_${version}_arm64.changes
report=$(lintian --pedantic -I -E --tag-display-limit 0 --fail-on none "$changes" 2>"$out/lintian.err")
check "lintian runs on the arm64 .changes" [ $? -eq 0 ]
check "lintian --pedantic on the arm64 .changes finds nothing: $report" [ -z "$report" ]
for field in Package Version Section Depends Description; do
    check "$field is the amd64 package's" [ "$(dpkg-deb -f "$deb" "$field")" = "$(dpkg-deb -f "$amd64" "$field")" ]
done
# The same files at the same places with the same modes; only the program's size may differ.
listing() { dpkg-deb -c "$1" | awk '{ print $1, $2, ($1 ~ /^-/ && $6 == "./usr/games/sortline") ? "-" : $3, $6, $7, $8 }'; }
check "the same files as the amd64 package" diff <(listing "$amd64") <(listing "$deb")
root=$out/root
dpkg-deb -x "$deb" "$root"
exe=$root/usr/games/sortline
check "the program is an AArch64 executable" bash -c 'readelf -h "$1" | grep -q "Machine: *AArch64"' _ "$exe"
amd64_root=$out/amd64-root
dpkg-deb -x "$amd64" "$amd64_root"

# The levels, one run each, headless, from the installed trees (the arm64 program finds its
# libraries in the chroot, which has the arm64 ones installed).
for level in 1 2 3; do
    args=(--headless --autoplay --levels "$level-$level" --seed 7 --report json)
    mkdir -p "$out/data-amd64-$level" "$out/data-arm64-$level"
    "$amd64_root/usr/games/sortline" "${args[@]}" --data-dir "$out/data-amd64-$level" \
        >"$out/amd64-$level.json" 2>"$out/amd64-$level.log"
    a=$?
    t0=$(date +%s)
    "$qemu" -L "$chroot" "$exe" "${args[@]}" --data-dir "$out/data-arm64-$level" \
        >"$out/arm64-$level.json" 2>"$out/arm64-$level.log"
    b=$?
    echo "arm64: level $level under qemu took $(($(date +%s) - t0)) s"
    check "level $level: both runs exit 0 (amd64 $a, arm64 $b)" [ "$a" -eq 0 -a "$b" -eq 0 ]
    ha=$(grep -m1 '^State hash: ' "$out/amd64-$level.log")
    hb=$(grep -m1 '^State hash: ' "$out/arm64-$level.log")
    check "level $level: a state hash is printed ($ha)" [ -n "$ha" ]
    check "level $level: the same state hash (amd64 '$ha', arm64 '$hb')" [ "$ha" = "$hb" ]
    check "level $level: the same results" cmp -s "$out/amd64-$level.json" "$out/arm64-$level.json"
    # The log prints positions and angles of every throw to the last digit of a float: the state
    # hash can agree while single precision has drifted. (It did, before -ffp-contract=off:
    # GCC fused multiplies and adds on arm64 only.)
    if ! diff <(sed "s|$out/data-amd64-$level|DATA|g" "$out/amd64-$level.log") \
        <(sed "s|$out/data-arm64-$level|DATA|g" "$out/arm64-$level.log") >"$out/log-$level.diff"; then
        head -20 "$out/log-$level.diff"
        fail "level $level: the same log, line for line"
    else
        pass
    fi
    # The developers' own Release build (other optimisation flags) plays the same game too.
    if [ -n "$tree_exe" ]; then
        ht=$("$tree_exe" "${args[@]}" 2>&1 >/dev/null | grep -m1 '^State hash: ')
        check "level $level: the build tree's program has the same state hash ('$ht')" [ "$ht" = "$ha" ]
    fi
done
finish

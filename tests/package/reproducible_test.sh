#!/usr/bin/env bash
# Two builds of the Debian package from one build tree, made as differently as a second machine
# would make them: another folder, another umask, and another time (faketime, a year and a day
# later). They must be the same file, byte for byte; on a difference, diffoscope (when installed)
# or the members' listings show where.
#
#   reproducible_test.sh BUILD_DIR
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/checks.sh"
needs_package_checks
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if ! command -v faketime >/dev/null; then
    echo "FAIL: faketime is not installed (scripts/install-deps.sh package)"
    exit 1
fi

# cpack into OUT with the given umask, under the given command prefix.
make_deb() {  # make_deb OUT UMASK PREFIX...
    local out=$1 mask=$2
    shift 2
    mkdir -p "$out"
    (umask "$mask" && env -u SOURCE_DATE_EPOCH "$@" cpack --config "$build/CPackConfig.cmake" -B "$out" \
        >"$out.log" 2>&1) || { cat "$out.log"; echo "FAIL: cpack in $out"; exit 1; }
    rm -rf "$out/_CPack_Packages"
    ls "$out"/*.deb
}
first=$(make_deb "$work/one" 022 env)
second=$(make_deb "$work/second/build" 077 faketime -f "+366d")
echo "package: $first"
echo "package: $second"

if cmp "$first" "$second"; then
    echo "package: the two builds are the same file ($(stat -c %s "$first") bytes)"
    echo "1 passed, 0 failed"
    exit 0
fi
echo "FAIL: the two builds differ"
if command -v diffoscope >/dev/null; then
    diffoscope "$first" "$second" | head -80
else
    diff <(ar tv "$first"; dpkg-deb -c "$first") <(ar tv "$second"; dpkg-deb -c "$second") | head -40
fi
echo "0 passed, 1 failed"
exit 1

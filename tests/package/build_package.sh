#!/usr/bin/env bash
# Builds the Debian package of a build tree with CPack into OUT_DIR (emptied first), where the
# package tests find it.
#
#   build_package.sh BUILD_DIR OUT_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
out=$2
rm -rf "$out"
mkdir -p "$out"
if ! cpack --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1; then
    cat "$out/cpack.log"
    echo "FAIL: cpack builds the package"
    exit 1
fi
rm -rf "$out/_CPack_Packages"
debs=("$out"/*.deb)
if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
    echo "FAIL: cpack makes exactly one .deb (found: ${debs[*]})"
    exit 1
fi
echo "package: ${debs[0]}"

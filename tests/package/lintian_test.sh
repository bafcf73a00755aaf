#!/usr/bin/env bash
# The package as a distribution checks it: lintian with the pedantic, informational and
# experimental tags shown. Any error or warning fails; the other tags are printed for reading.
#
#   lintian_test.sh DEB_DIR
set -uo pipefail
debs=("$1"/*.deb)
if ! command -v lintian >/dev/null; then
    echo "FAIL: lintian is not installed (scripts/install-deps.sh installs it)"
    exit 1
fi
if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
    echo "FAIL: no package in $1 (package.Build makes it)"
    exit 1
fi
# Lintian warns on stderr when run as root; only its report on stdout is read.
report=$(lintian --pedantic -I -E --color never --fail-on none "${debs[0]}" 2>/dev/null)
rc=$?
[ -z "$report" ] || echo "$report"
if [ $rc -ne 0 ]; then
    echo "FAIL: lintian stopped with status $rc"
    exit 1
fi
bad=$(grep -cE '^[EW]: ' <<<"$report")
echo "lintian: $bad errors and warnings, $(grep -cE '^[IPX]: ' <<<"$report") other tags"
[ "$bad" -eq 0 ]

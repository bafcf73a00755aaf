#!/usr/bin/env bash
# The top-level Makefile, read by make -n (nothing is run): the targets a build tool calls on its
# own (the default target, test, check, clean, install) never install packages inside a Debian
# package build (dpkg-buildpackage's environment), and the default target never does at all; a
# developer's make test still does.
#
#   makefile_test.sh SOURCE_DIR
set -uo pipefail
checks_name=makefile
source "$(dirname "${BASH_SOURCE[0]}")/checks.sh"
src=$(cd "$1" && pwd)
installs() {  # installs TARGET [VAR=VALUE...]: does make -n TARGET run install-deps.sh?
    local target=$1
    shift
    local commands
    commands=$(env "$@" make -n -C "$src" ${target:+"$target"} 2>/dev/null)
    grep -q 'scripts/install-deps\.sh' <<<"$commands"
}
expect() {  # expect yes|no TARGET [VAR=VALUE...]
    local want=$1 target=$2 got=no
    shift 2
    installs "$target" "$@" && got=yes
    check "make $target ${*:-(no package build)} installs packages: $got, expected $want" [ "$got" = "$want" ]
}
plain=(-u DEB_RULES_REQUIRES_ROOT -u DEB_HOST_ARCH -u DEB_BUILD_ARCH)
expect no "" "${plain[@]}"
expect no all "${plain[@]}"
expect yes test "${plain[@]}"
expect yes play "${plain[@]}"
for var in DEB_RULES_REQUIRES_ROOT=no DEB_HOST_ARCH=amd64 DEB_BUILD_ARCH=arm64; do
    for target in "" all test check build package; do
        expect no "$target" "${plain[@]}" "$var"
    done
done
finish

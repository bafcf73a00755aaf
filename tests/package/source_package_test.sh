#!/usr/bin/env bash
# The source package as a build daemon builds it: dpkg-buildpackage -b and -S in a clean chroot
# that holds the build dependencies only, as a normal user, with no network
# (packaging/chroot-build.sh). The binary build runs its build-time tests; the source package
# unpacks to the tree it was made from; lintian at --pedantic finds nothing in either but what
# only a real upload can fix.
#
#   source_package_test.sh SOURCE_DIR CHROOT OUT_DIR
set -uo pipefail
checks_name="source package"
source "$(dirname "${BASH_SOURCE[0]}")/checks.sh"
needs_package_checks
src=$(cd "$1" && pwd)
chroot=$2
out=$3
# Lintian has nothing to say of these packages, not even at --pedantic with the informational and
# experimental tags: nothing is allowed here but blank lines. (A tag that only a real upload can
# fix, such as a first upload's missing ITP bug, would be named here.)
lintian_allowed='^$'
lint() {  # lint FILE: lintian at --pedantic, everything shown, nothing left but the allowed tags
    local report
    report=$(lintian --pedantic -I -E --tag-display-limit 0 --fail-on none "$1" 2>"$1.lintian.err") ||
        { cat "$1.lintian.err"; return 1; }
    local left
    left=$(grep -vE "$lintian_allowed" <<<"$report")
    if [ -n "$left" ]; then
        echo "$left"
        return 1
    fi
    [ -n "$report" ] && echo "lintian on $(basename "$1"), allowed: $report"
    return 0
}

version=$(dpkg-parsechangelog -l "$src/debian/changelog" -S Version)
rm -rf "$out"
mkdir -p "$out/binary" "$out/source"

# --- the binary packages -----------------------------------------------------------------------
start=$(date +%s)
if ! JOBS=${JOBS:-$(nproc)} "$src/packaging/chroot-build.sh" "$chroot" "$out/binary" -b; then
    fail "dpkg-buildpackage -us -uc -b as a normal user, no network"
    finish
fi
echo "source package: binary build took $(($(date +%s) - start)) s"
log=$out/binary/build.log
deb=$out/binary/sortline_${version}_amd64.deb
check "the build made sortline_${version}_amd64.deb" test -f "$deb"
check "the build made a .changes" test -f "$out/binary/sortline_${version}_amd64.changes"
# dh_auto_test ran the build-time tests, some of them, and all passed.
summary=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests failed out of [0-9]+' "$log" | tail -1)
check "dh_auto_test ran the build-time tests ($summary)" \
    grep -qE '^100% tests passed, 0 tests failed out of [1-9][0-9]*' <<<"$summary"
check "no test that needs a display, Mono or lintian was built (x11, interop, package)" \
    bash -c '! grep -qE "Test +#[0-9]+: (x11\.|interop_|package\.)" "$1"' _ "$log"
check "the top-level Makefile was not run (nothing installed)" bash -c '! grep -q "install-deps" "$1"' _ "$log"
check "the package's binary is hardened by dpkg-buildflags (bindnow, PIE)" \
    bash -c 'dpkg-deb --fsys-tarfile "$1" | tar -xOf - ./usr/games/sortline >"$2" && readelf -d "$2" | grep -q "BIND_NOW" && readelf -h "$2" | grep -q "DYN"' \
    _ "$deb" "$out/binary/sortline.elf"
if [ -f "$out/binary/sortline_${version}_amd64.changes" ]; then
    check "lintian --pedantic on the .changes (binary)" lint "$out/binary/sortline_${version}_amd64.changes"
fi

# --- the source package ------------------------------------------------------------------------
if ! "$src/packaging/chroot-build.sh" "$chroot" "$out/source" -S; then
    fail "dpkg-buildpackage -us -uc -S as a normal user, no network"
    finish
fi
dsc=$out/source/sortline_$version.dsc
check "the source build made sortline_$version.dsc" test -f "$dsc"
check "the source build made the native tarball" test -f "$out/source/sortline_$version.tar.xz"
if [ -f "$dsc" ]; then
    check "lintian --pedantic on the source package" lint "$dsc"
    unpacked=$out/source/unpacked
    check "dpkg-source -x unpacks it" dpkg-source --no-check -x "$dsc" "$unpacked" >/dev/null
    # The source package is the tree as git has it: nothing built, nothing ignored, nothing left
    # out but git's own files (dpkg-source leaves out version control files).
    tracked=$(cd "$src" && git ls-files -co --exclude-standard | grep -vE '(^|/)\.git(ignore|attributes|modules)$' |
        while read -r f; do if [ -e "$f" ]; then echo "$f"; fi; done | sort)
    shipped=$(cd "$unpacked" && find . -type f -o -type l | sed 's|^\./||' | sort)
    check "the source package holds exactly the tree's files" diff <(echo "$tracked") <(echo "$shipped")
    # A source package is dated by its changelog: its files carry no later time.
    epoch=$(dpkg-parsechangelog -l "$src/debian/changelog" -S Timestamp)
    newest=$(TZ=UTC tar -tvJf "$out/source/sortline_$version.tar.xz" --full-time | awk '{print $4" "$5}' | sort | tail -1)
    check "no file of the tarball is newer than the changelog ($newest)" \
        [ "$(date -u -d "$newest" +%s)" -le "$epoch" ]
fi
finish

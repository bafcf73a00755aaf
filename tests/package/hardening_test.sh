#!/usr/bin/env bash
# The hardening of a Release binary, as readelf shows it: a position-independent executable,
# full RELRO (a GNU_RELRO segment, and BIND_NOW so the whole GOT is read-only after start-up),
# the stack protector (__stack_chk_fail imported) and fortified libc calls (some __*_chk
# imported). Also that it needs no library it does not use (ldd -u lists none).
#
#   hardening_test.sh ELF_FILE...
set -uo pipefail
failed=0
fail() {
    failed=1
    this_failed=1
    echo "FAIL: $*"
}

for elf in "$@"; do
    this_failed=0
    header=$(readelf -h -W "$elf") || {
        fail "$elf is no ELF file"
        continue
    }
    dynamic=$(readelf -d -W "$elf")
    segments=$(readelf -l -W "$elf")
    symbols=$(readelf --dyn-syms -W "$elf" | awk '$7 == "UND" { sub(/@.*/, "", $8); print $8 }')

    grep -qE 'Type:[[:space:]]+DYN' <<<"$header" || fail "$elf is not position-independent: $(grep Type: <<<"$header")"
    grep -qE '\(FLAGS_1\).*\bPIE\b' <<<"$dynamic" || fail "$elf has no PIE flag"
    grep -qE '\(FLAGS\).*\bBIND_NOW\b|\(FLAGS_1\).*\bNOW\b' <<<"$dynamic" || fail "$elf is not linked with -z now (no BIND_NOW)"
    grep -qE '^[[:space:]]+GNU_RELRO\b' <<<"$segments" || fail "$elf has no GNU_RELRO segment"
    grep -qx '__stack_chk_fail' <<<"$symbols" || fail "$elf calls no __stack_chk_fail: no stack protector"
    fortified=$(grep -E '^__[a-z0-9_]+_chk$' <<<"$symbols" | grep -vx '__stack_chk_fail' | tr '\n' ' ')
    [ -n "$fortified" ] || fail "$elf imports no fortified function (__*_chk): not built with _FORTIFY_SOURCE"

    unused=$(ldd -u -r "$elf" 2>/dev/null | sed -n 's/^[[:space:]]*//p' | grep -v '^Unused direct dependencies:' || true)
    [ -z "$unused" ] || fail "$elf links libraries it does not use: $unused"

    [ "$this_failed" -eq 1 ] || echo "hardening: $elf: PIE, BIND_NOW, GNU_RELRO, __stack_chk_fail, fortified: $fortified"
done
exit $failed

# The tally every packaging check keeps, sourced by its script after it sets checks_name.
# check DESCRIPTION COMMAND... runs the command and counts it passed or failed (a failure is a
# line "FAIL: DESCRIPTION"); finish prints "NAME: N passed, M failed" and ends the script, with
# status 0 only when nothing failed.
passed=0
failed=0
pass() { passed=$((passed + 1)); }
fail() {
    failed=$((failed + 1))
    echo "FAIL: $*"
}
check() {  # check DESCRIPTION COMMAND...
    local what=$1
    shift
    if "$@"; then pass; else fail "$what"; fi
}
finish() {
    echo "$checks_name: $passed passed, $failed failed"
    [ "$failed" -eq 0 ]
    exit $?
}
# The slow checks run only when asked for (make package-check); otherwise they skip (status 77).
needs_package_checks() {
    [ -n "${SORTLINE_PACKAGE_CHECKS:-}" ] || {
        echo "skipped: set SORTLINE_PACKAGE_CHECKS=1 (make package-check)"
        exit 77
    }
}

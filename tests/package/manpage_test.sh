#!/usr/bin/env bash
# The manual page and the program's own option list agree: every option "sortline --help" prints
# has an entry under the page's OPTIONS, and the page has no entry for an option --help lacks.
# Only names are compared (the words of the descriptions may differ). The page also names the
# project's version and renders without a warning from man, as lintian checks it.
#
#   manpage_test.sh SORTLINE_EXE MANPAGE VERSION
set -uo pipefail

exe=$1
page=$2
version=$3
failed=0
fail() {
    failed=1
    echo "FAIL: $*"
}

# Option names at the start of the lines of --help: "  -h, --help", "  --size WxH   ...",
# "  --autoplay[=SKILL]  ..." give -h, --help, --size, --autoplay. A line's names end at its
# first word that is no option (a value or the description).
help_names() {
    local line word
    while IFS= read -r line; do
        [[ $line =~ ^[[:space:]]+- ]] || continue
        for word in $line; do
            [[ $word == -* ]] || break
            word=${word%,}
            word=${word%%[[=]*}
            [[ $word =~ ^--?[A-Za-z0-9] ]] && echo "$word"
        done
    done
}

# Option names on the tag lines of the OPTIONS section (the line after each .TP), escapes and
# fonts taken out: ".BR \-h ", " \-\-help" gives -h and --help.
page_names() {
    awk '/^\.SH/ { in_options = ($2 == "OPTIONS") } in_options && tag { print } { tag = /^\.TP/ }' "$1" |
        sed -e 's/\\-/-/g' -e 's/\\f[BIRP]//g' |
        grep -oE '(^|[[:space:]"[])--?[A-Za-z0-9][A-Za-z0-9-]*' | sed -E 's/^[[:space:]"[]//'
}

if ! help_text=$("$exe" --help); then
    fail "$exe --help exits with an error"
fi
from_help=$(help_names <<<"$help_text" | sort -u)
from_page=$(page_names "$page" | sort -u)

if [ -z "$from_help" ]; then
    fail "no option found in the output of --help"
fi
missing=$(comm -23 <(echo "$from_help") <(echo "$from_page"))
extra=$(comm -13 <(echo "$from_help") <(echo "$from_page"))
[ -z "$missing" ] || fail "options of --help the manual page lacks: $(tr '\n' ' ' <<<"$missing")"
[ -z "$extra" ] || fail "options in the manual page that --help lacks: $(tr '\n' ' ' <<<"$extra")"

if ! grep -qE "^\.TH SORTLINE 6 [0-9-]+ \"Sortline $version\"" "$page"; then
    fail "the page's title line does not name version $version: $(grep '^\.TH' "$page")"
fi

# What lintian runs for manpage-has-errors-from-man: any message is a fault.
warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "man reports: $warnings"

echo "manpage: $(wc -l <<<"$from_help") options of --help, $(wc -l <<<"$from_page") in the page"
exit $failed

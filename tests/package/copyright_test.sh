#!/usr/bin/env bash
# The machine-readable copyright file covers what the package ships: every file of resources/
# and packaging/icons/ (and the screenshots of docs/) falls under a paragraph of its own asset
# group, never only under the code's "Files: *"; and every licence the Files paragraphs name has
# its own License paragraph with the text. As in the copyright format, the last paragraph whose
# patterns match a file is the one that holds for it.
#
#   copyright_test.sh SOURCE_DIR
set -uo pipefail
src=$(cd "$1" && pwd)
copyright=$src/debian/copyright
failed=0
fail() {
    failed=1
    echo "FAIL: $*"
}

# One line per Files paragraph: "LICENSE<TAB>PATTERN PATTERN ...". One line per stand-alone
# License paragraph (one with no Files field) in licences.
paragraphs=()
licences=()
files="" licence="" field=""
end_paragraph() {
    if [ -n "$files" ]; then
        paragraphs+=("$licence"$'\t'"$files")
    elif [ -n "$licence" ]; then
        licences+=("$licence")
    fi
    files="" licence="" field=""
}
while IFS= read -r line || [ -n "$line" ]; do
    if [ -z "$line" ]; then
        end_paragraph
    elif [[ $line =~ ^Files:[[:space:]]*(.*)$ ]]; then
        files=${BASH_REMATCH[1]}
        field=files
    elif [[ $line =~ ^License:[[:space:]]*(.*)$ ]]; then
        licence=${BASH_REMATCH[1]}
        field=licence
    elif [[ $line =~ ^[[:space:]] ]]; then
        [ "$field" = files ] && files+=" ${line#"${line%%[![:space:]]*}"}"
    else
        field=other
    fi
done <"$copyright"
end_paragraph

[ ${#paragraphs[@]} -gt 1 ] || fail "no Files paragraphs read from $copyright"
[ "${paragraphs[0]#*$'\t'}" = "*" ] || fail "the first Files paragraph is not the code's \"Files: *\""

# The licence of the last paragraph that matches PATH, with its index ("INDEX LICENCE").
licence_of() {
    local path=$1 i pattern found=""
    for i in "${!paragraphs[@]}"; do
        local -a patterns
        read -r -a patterns <<<"${paragraphs[$i]#*$'\t'}"
        for pattern in "${patterns[@]}"; do
            # shellcheck disable=SC2053  # the pattern is a glob on purpose; "*" matches "/" too
            if [[ $path == $pattern ]]; then
                found="$i ${paragraphs[$i]%%$'\t'*}"
                break
            fi
        done
    done
    echo "$found"
}

checked=0
while IFS= read -r path; do
    checked=$((checked + 1))
    read -r index licence <<<"$(licence_of "$path")"
    if [ -z "$index" ] || [ "$index" -eq 0 ]; then
        fail "$path is covered only by the code's paragraph: give its asset group a licence"
    fi
done < <(cd "$src" && find resources packaging/icons docs -type f \( -name '*.png' -o -name '*.wav' -o -name '*.ogg' -o -name '*.json' \) | sort)
[ "$checked" -gt 100 ] || fail "only $checked asset files found under $src"

# Every licence named in a Files paragraph ("A and B", "A or B") has a License paragraph.
for p in "${paragraphs[@]}"; do
    for name in ${p%%$'\t'*}; do
        [ "$name" = and ] || [ "$name" = or ] && continue
        # (A loop, not a pipe into grep -q: grep leaving at its first match would break the pipe
        # under pipefail and fail the check.)
        found=""
        for l in "${licences[@]}"; do [ "$l" = "$name" ] && found=1 && break; done
        [ -n "$found" ] || fail "no License paragraph for $name"
    done
done

# A few files whose source is known, to catch a paragraph that matches the wrong group.
for case in "resources/Green/00_Apple.png OFL-1.1" "resources/LotBag/Diamond.png OFL-1.1" \
    "resources/LotBag/GreenCoin.png CC0-1.0" "resources/Yellow/07_SodaCan.png CC0-1.0" \
    "resources/Sounds/woosh.wav CC0-1.0" "resources/Music/play_theme.ogg CC0-1.0" "resources/Sprites/Field/bin_green.png CC0-1.0" \
    "resources/Data/levels.json Expat" "app/main.cpp Expat"; do
    read -r path want <<<"$case"
    read -r index got <<<"$(licence_of "$path")"
    [ "$got" = "$want" ] || fail "$path is under \"$got\", not $want"
done

echo "copyright: $checked asset files covered, ${#paragraphs[@]} Files and ${#licences[@]} License paragraphs"
exit $failed

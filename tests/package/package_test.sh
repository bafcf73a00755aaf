#!/usr/bin/env bash
# The Debian package as a player gets it: the .deb that package.Build made from this build tree
# is unpacked by dpkg-deb into a temporary root (no root rights needed), its control fields and
# files are checked, and the game is run from there, headless, far from the source tree, so it
# can only find the resources the package installed.
#
#   package_test.sh BUILD_DIR SOURCE_DIR DEB_DIR hardened|not-hardened
set -uo pipefail
checks_name=package
source "$(dirname "${BASH_SOURCE[0]}")/checks.sh"

build=$(cd "$1" && pwd)
src=$(cd "$2" && pwd)
deb_dir=$3
hardened=$4
app_id=org.sortline.sortline
icon_sizes=(16 24 32 48 64 128 256 512)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root=$work/root

# Width and height of a PNG, from its IHDR chunk ("W H"); empty when the file is no PNG.
png_size() {
    [ "$(od -An -tx1 -N8 "$1" 2>/dev/null | tr -d ' \n')" = 89504e470d0a1a0a ] || return 1
    local b
    read -r -a b <<<"$(od -An -tu1 -j16 -N8 "$1")"
    echo "$(((b[0] << 24) | (b[1] << 16) | (b[2] << 8) | b[3])) $(((b[4] << 24) | (b[5] << 16) | (b[6] << 8) | b[7]))"
}
is_png_of() {  # is_png_of FILE W H
    [ "$(png_size "$1")" = "$2 $3" ]
}
# A gzip file holds exactly FILE, compressed without a stored name or time (gzip -n), so the
# package is the same on every build.
is_gzip_of() {  # is_gzip_of GZ FILE
    [ -f "$1" ] && cmp -s <(gzip -dc "$1") "$2" && [ "$(od -An -tu1 -j3 -N5 "$1" | tr -s ' ')" = " 0 0 0 0 0" ]
}

# --- the .deb ---------------------------------------------------------------------------------
debs=("$deb_dir"/*.deb)
if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
    fail "one .deb in $deb_dir (found: ${debs[*]}); package.Build makes it"
    finish
fi
deb=${debs[0]}
pass

check "package name" [ "$(dpkg-deb -f "$deb" Package)" = sortline ]
check "section games" [ "$(dpkg-deb -f "$deb" Section)" = games ]
maintainer=$(dpkg-deb -f "$deb" Maintainer)
check "maintainer is a name and an address on a real domain ($maintainer)" \
    grep -qE '^[^<>]+ <[^@<>]+@[a-z0-9-]+(\.[a-z0-9-]+)+>$' <<<"$maintainer"
check "maintainer's address is not a local one ($maintainer)" bash -c '! grep -qiE "@(localhost|localdomain)" <<<"$1"' _ "$maintainer"
description=$(dpkg-deb -f "$deb" Description)
check "the description has an extended part" [ "$(wc -l <<<"$description")" -gt 1 ]
long_lines=$(awk 'length > 80' <<<"$description")
check "no line of the description is longer than 80 characters: $long_lines" [ -z "$long_lines" ]
depends=$(dpkg-deb -f "$deb" Depends)
# One package name a line, versions and alternatives' bars dropped.
depends_names=$(sed -e 's/ *([^)]*)//g' -e 's/ *[,|] */\n/g' <<<"$depends")
# libvorbisfile3 decodes the music (Ogg Vorbis); the effects are WAV.
for dep in libsdl2-2.0-0 libsdl2-image-2.0-0 libsdl2-ttf-2.0-0 libopenal1 libvorbisfile3 \
    libbox2d2 libfontconfig1 libc6 libstdc++6 fonts-dejavu-core; do
    check "Depends names $dep (Depends: $depends)" grep -qxF "$dep" <<<"$depends_names"
done

if ! dpkg-deb -x "$deb" "$root"; then
    fail "dpkg-deb -x unpacks the package"
    finish
fi
pass

# --- what it installs -------------------------------------------------------------------------
exe=$root/usr/games/sortline
res=$root/usr/share/sortline/resources
doc=$root/usr/share/doc/sortline
desktop=$root/usr/share/applications/$app_id.desktop
metainfo=$root/usr/share/metainfo/$app_id.metainfo.xml
version=$(dpkg-deb -f "$deb" Version)

check "games/sortline is an executable file" test -f "$exe" -a -x "$exe"
check "nothing is installed in usr/bin: a game goes in usr/games" [ ! -e "$root/usr/bin" ]
check "the installed resources are the source tree's, file for file (the credits go to the docs)" \
    diff -r -q -x CREDITS.md "$src/resources" "$res"
check "copyright file is the source tree's" cmp -s "$src/debian/copyright" "$doc/copyright"
check "copyright file is in the machine-readable format" \
    grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' "$doc/copyright"
check "the code's licence in the copyright file is the one of LICENSE (MIT, Expat in Debian's names)" \
    bash -c 'head -1 "$1" | grep -qx "MIT License" && grep -A2 -x "Files: \*" "$2" | grep -qx "License: Expat"' _ \
    "$src/LICENSE" "$doc/copyright"
check "credits installed with the docs" cmp -s "$src/resources/CREDITS.md" "$doc/CREDITS.md"
check "changelog.gz is the source tree's changelog, gzip -9n" is_gzip_of "$doc/changelog.gz" "$src/debian/changelog"
check "the changelog's latest entry is the package's version $version" \
    [ "$(gzip -dc "$doc/changelog.gz" | head -1 | sed -E 's/^sortline \(([^)]*)\).*/\1/')" = "$version" ]
manpage=$root/usr/share/man/man6/sortline.6.gz
check "manual page sortline.6.gz is the source tree's page, gzip -9n" is_gzip_of "$manpage" "$src/packaging/sortline.6"
check "man -l shows the installed page" bash -c 'MANWIDTH=80 man -l "$1" 2>/dev/null | grep -q "^NAME"' _ "$manpage"
check "desktop entry installed" [ -f "$desktop" ]
check "metainfo installed" [ -f "$metainfo" ]
for size in "${icon_sizes[@]}"; do
    check "icon ${size}x$size is a PNG of that size" \
        is_png_of "$root/usr/share/icons/hicolor/${size}x$size/apps/$app_id.png" "$size" "$size"
done

svg=$root/usr/share/icons/hicolor/scalable/apps/$app_id.svg
check "scalable icon is an SVG drawing of its own (no embedded picture)" \
    bash -c 'grep -q "<svg " "$1" && ! grep -q "<image" "$1"' _ "$svg"
if command -v xmllint >/dev/null; then
    check "scalable icon is well-formed XML" xmllint --noout "$svg"
fi

# A phone's shell lists the game: the entry names the mobile form factor, the metainfo a small
# display and touch.
check "desktop entry suits phones and desktops" grep -qx 'X-Purism-FormFactor=Workstation;Mobile;' "$desktop"
check "metainfo asks for a display of at least 360 pixels" \
    grep -q '<display_length compare="ge">360</display_length>' "$metainfo"
check "metainfo recommends touch" bash -c 'sed -n "/<recommends>/,/<\/recommends>/p" "$1" | grep -q "<control>touch</control>"' _ "$metainfo"

# The entry starts the installed program and names the installed icon; the metainfo launches
# the installed entry.
check "desktop Exec runs the installed binary" grep -qx 'Exec=sortline' "$desktop"
check "desktop Icon is the installed icon" grep -qx "Icon=$app_id" "$desktop"
# The window's class is the game's name (what a window list shows where it knows no entry).
check "desktop entry finds the game's window by its class" grep -qx "StartupWMClass=Sortline" "$desktop"
check "metainfo names the code's licence" grep -q '<project_license>MIT</project_license>' "$metainfo"
check "metainfo names its own licence" grep -q '<metadata_license>CC0-1.0</metadata_license>' "$metainfo"
check "metainfo shows a screenshot" grep -q '<screenshot type="default">' "$metainfo"
check "metainfo has a content rating" grep -q '<content_rating type="oars-1.1"' "$metainfo"
check "metainfo names the package's version $version as its latest release" \
    grep -q "<release version=\"$version\"" "$metainfo"
check "metainfo launches the desktop entry" \
    grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo"

if command -v desktop-file-validate >/dev/null; then
    check "desktop-file-validate accepts the entry" desktop-file-validate "$desktop"
else
    echo "note: desktop-file-validate not installed, entry not validated"
fi
if command -v appstreamcli >/dev/null; then
    if appstreamcli validate --no-net --pedantic "$metainfo" >"$work/as.log" 2>&1; then
        pass
    else
        cat "$work/as.log"
        fail "appstreamcli accepts the metainfo"
    fi
else
    echo "note: appstreamcli not installed, metainfo not validated"
fi

if [ "$hardened" = hardened ]; then
    check "the installed, stripped game is hardened" bash "$(dirname "$0")/hardening_test.sh" "$exe"
fi

# --- the installed game, run headless ---------------------------------------------------------
# From an empty folder, with its own home and data folder and no resource override, so nothing
# but the installed layout can lead it to its resources.
mkdir -p "$work/run" "$work/home"
run_installed() {  # run_installed EXE ARGS...
    local bin=$1
    shift
    (cd "$work/run" && env -u SORTLINE_RESOURCES HOME="$work/home" XDG_DATA_HOME="$work/home/.local/share" \
        "$bin" --headless --data-dir "$work/data" "$@")
}

sizes=("540 960 " "720 1280 --size 720x1280")
for case in "${sizes[@]}"; do
    read -r w h args <<<"$case"
    shot=$work/shot_${w}x$h.png
    # shellcheck disable=SC2086
    if run_installed "$exe" --frames 30 --screenshot "$shot" $args >"$work/run.log" 2>&1; then
        pass
        check "screenshot is a ${w}x$h PNG" is_png_of "$shot" "$w" "$h"
    else
        cat "$work/run.log"
        fail "installed game runs headless at ${w}x$h"
    fi
done

# Started by name from the PATH, as a desktop entry or a shell starts an installed game (its
# argv[0] is then only "sortline"), it still finds its resources.
if (cd "$work/run" && env -u SORTLINE_RESOURCES HOME="$work/home" PATH="$(dirname "$exe"):$PATH" \
    sortline --headless --data-dir "$work/data" --frames 30 --screenshot "$work/by_name.png") >"$work/run.log" 2>&1; then
    check "started by name from the PATH it draws the same picture" cmp -s "$work/by_name.png" "$work/shot_540x960.png"
else
    cat "$work/run.log"
    fail "installed game started by name from the PATH runs headless"
fi

# The stripped, installed game draws exactly what the build tree's game draws.
if run_installed "$build/sortline" --frames 30 --screenshot "$work/built.png" >"$work/run.log" 2>&1; then
    check "installed and built game draw the same picture" cmp -s "$work/built.png" "$work/shot_540x960.png"
else
    cat "$work/run.log"
    fail "build tree's game runs headless"
fi

# Without its installed resources the game says so and stops, rather than finding others.
mv "$res" "$work/moved-resources"
run_installed "$exe" --frames 5 --screenshot "$work/none.png" >"$work/run.log" 2>&1
rc=$?
check "without resources the installed game exits with 2 (got $rc)" [ "$rc" -eq 2 ]
check "without resources the game names the problem" grep -q "resource folder not found" "$work/run.log"
check "without resources no picture is written" [ ! -e "$work/none.png" ]

finish

#!/usr/bin/env bash
# make web: the game for the browser, into build/web/ (index.html and the files it loads).
#   1. installs what is missing (scripts/install-deps.sh web)
#   2. builds the libraries from Debian's sources once a machine, kept outside the clone
#      (scripts/web-libs.sh; build/web-deps/prefix links to them)
#   3. cuts the two DejaVu Sans faces down to the characters the game can show
#   4. copies resources/ for the page with its pictures compressed harder (scripts/web-pictures.py)
#   5. takes the splash pictures the page shows while the game loads (scripts/web-splash.py, with
#      the desktop build's headless game: build/release/sortline, built here when missing)
#   6. builds the page with emscripten (cmake/Web.cmake), in build/web-build: with Ninja and
#      through ccache when they are there (a fresh clone then compiles only what changed since
#      any earlier build on this machine)
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT="$PWD"
JOBS="${JOBS:-4}"
OUT="$ROOT/build/web"
BUILD="$ROOT/build/web-build"

./scripts/install-deps.sh web
JOBS="$JOBS" ./scripts/web-libs.sh

unset EM_CACHE
export NODE_PATH=/usr/share/nodejs

# --- fonts ------------------------------------------------------------------------------------
# (Debian's python3 on purpose: fontTools is its package, python3-fonttools.)
# A page has no system fonts to find: the game's two faces travel in its data, cut down to what
# the four languages and the game's own texts use (Latin-1 and the general punctuation cover
# them; any other character found in the translations or the sources is kept too).
FONTS="$BUILD/fonts"
mkdir -p "$FONTS"
CHARS="$FONTS/characters.txt"
/usr/bin/python3 - "$CHARS" resources/Localization/*.json $(find game engine -name '*.cpp' -o -name '*.h') <<'EOF'
import sys
out, files = sys.argv[1], sys.argv[2:]
seen = set()
for f in files:
    with open(f, encoding="utf-8") as fh:
        seen.update(c for c in fh.read() if ord(c) > 0x7e)
ranges = ["U+0020-007E", "U+00A0-00FF", "U+2000-206F", "U+20AC", "U+2122", "U+FFFD"]
ranges += ["U+%04X" % ord(c) for c in sorted(seen)]
open(out + ".new", "w").write(",".join(ranges) + "\n")
EOF
for face in DejaVuSans DejaVuSans-Bold; do
    src="/usr/share/fonts/truetype/dejavu/$face.ttf"
    dst="$FONTS/$face.ttf"
    if [ ! -f "$dst" ] || [ "$src" -nt "$dst" ] || ! cmp -s "$CHARS.new" "$CHARS"; then
        /usr/bin/python3 -m fontTools.subset "$src" --output-file="$dst.tmp" --unicodes="$(cat "$CHARS.new")" \
            --layout-features='*' --legacy-kern --name-IDs='*' --name-legacy --name-languages='*' --notdef-outline
        mv "$dst.tmp" "$dst"
    fi
done
mv "$CHARS.new" "$CHARS"

# --- pictures ---------------------------------------------------------------------------------
# The page's copy of resources/, its PNGs compressed harder without a pixel changed (the desktop
# package keeps resources/ as it is).
/usr/bin/python3 scripts/web-pictures.py resources "$BUILD/resources" "$JOBS"

# --- the splash pictures ------------------------------------------------------------------------
# The game's first frame at the page's screen sizes, taken by the desktop build headless. A tree
# configured already (make test's) is only brought up to date; a fresh one is configured as make
# play does.
./scripts/install-deps.sh play
if [ ! -f build/release/CMakeCache.txt ]; then
    cmake --preset release -DSORTLINE_TESTS=OFF -DSORTLINE_BENCH=OFF >/dev/null
fi
cmake --build --preset release -j "$JOBS" --target sortline >/dev/null
/usr/bin/python3 scripts/web-splash.py build/release/sortline web/shell.html resources/Localization "$OUT/splash"

# --- the page ---------------------------------------------------------------------------------
GENERATOR=()
# (A build folder keeps the generator it was made with.)
if command -v ninja >/dev/null && [ ! -f "$BUILD/CMakeCache.txt" ]; then GENERATOR=(-G Ninja); fi
# ccache as the desktop build uses it (CMakeLists.txt): paths under the clone are hashed relative
# to it, so another clone's compiles count too.
LAUNCHER=()
if command -v ccache >/dev/null; then
    ccache="env;CCACHE_BASEDIR=$ROOT;CCACHE_NOHASHDIR=1;$(command -v ccache)"
    LAUNCHER=(-DCMAKE_C_COMPILER_LAUNCHER="$ccache" -DCMAKE_CXX_COMPILER_LAUNCHER="$ccache")
fi
emcmake cmake "${GENERATOR[@]}" "${LAUNCHER[@]}" -S "$ROOT" -B "$BUILD" -Wno-dev \
    -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$(command -v node);--no-experimental-fetch" \
    -DSORTLINE_WEB_DEPS="$ROOT/build/web-deps/prefix" \
    -DSORTLINE_WEB_FONTS="$FONTS" -DSORTLINE_WEB_OUT="$OUT" -DSORTLINE_WEB_RESOURCES_DIR="$BUILD/resources" \
    -DSORTLINE_TESTS=OFF -DSORTLINE_BENCH=OFF -DSORTLINE_TOOLS=OFF >"$BUILD.configure.log" 2>&1 ||
    { tail -n 30 "$BUILD.configure.log" >&2; exit 1; }
# The fonts' licence goes with them (before the link: the page's version covers every file).
mkdir -p "$OUT"
cp /usr/share/doc/fonts-dejavu-core/copyright "$OUT/fonts-LICENSE.txt"
cmake --build "$BUILD" --target sortline_page sortline_web_compat_test -j "$JOBS"

# The symbol map is for the tests, not for the page's visitors.
if [ -f "$OUT/index.html.symbols" ]; then mv "$OUT/index.html.symbols" "$BUILD/page.symbols"; fi

total=0
for f in index.html index.js index.wasm index.data; do
    size=$(gzip -9c "$OUT/$f" | wc -c)
    total=$((total + size))
done
echo "web: build/web/index.html ($(awk -v t="$total" 'BEGIN { printf "%.2f", t / 1048576 }') MiB gzip in all)"

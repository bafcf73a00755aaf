#!/usr/bin/env bash
# make web-test: builds the page (make web), serves it on 127.0.0.1 (make web-serve's server) and
# plays it in Debian's chromium through puppeteer-core (tests/web/web-test.mjs, at 390x844 and
# 1080x1920 with touch events, waiting for the game's own frames and clock, never the wall's), and
# a level resumed after its tab was closed (tests/web/resume-test.mjs), and the page installed,
# offline, updated, in two tabs, after a lost WebGL context and a failed download
# (tests/web/pwa-test.mjs), and the splash picture of a first visit against the game's first frame.
# The page's cut-down fonts are checked for every character of the texts (tests/web/font_check.py).
# Then the saves the page left
# in IndexedDB go through the desktop game's own reader and writer (web_save_check), and the
# compatibility headers' cases run under node. Screenshots, consoles and saves stay in
# build/web-test/ to be looked at.
set -euo pipefail
cd "$(dirname "$0")/.."
JOBS="${JOBS:-4}"
ART=build/web-test

JOBS="$JOBS" ./scripts/web-build.sh

status=0
echo "== what the page is made of"
# The player's game only: the hidden developer panel stays, as on the desktop, but no developer
# key, autoplay, developer session, headless run or command line is linked in; and one frame per
# animation frame, without Asyncify. (The replay's reader and writer are the player's too: the
# journal that resumes a level a closed tab left is a recording.)
dev="$(grep -E 'AutoPlayer|HeadlessRun|DevSession|DevTools|LevelReport|ReadDevelopmentKeys|MakeLevelSnaps|CommandLine' \
    build/web-build/page.symbols || true)"
if [ -n "$dev" ]; then
    echo "FAIL developer tools in the page:"; echo "$dev" | head -n 5; status=1
else
    echo "ok   no developer tools in the page"
fi
if grep -q 'DevPanelView::' build/web-build/page.symbols; then echo "ok   the hidden panel is there"; else echo "FAIL the hidden panel is missing"; status=1; fi
if grep -q Asyncify build/web/index.js; then echo "FAIL the page uses Asyncify"; status=1; else echo "ok   no Asyncify"; fi
if grep -q 'emscripten_set_main_loop' build/web-build/page.symbols; then echo "ok   the page runs on emscripten_set_main_loop"; else echo "FAIL no emscripten_set_main_loop"; status=1; fi

echo "== the compatibility headers"
node --no-experimental-fetch build/web-build/sortline_web_compat_test.js || status=1

# puppeteer-core at the version of the committed lock file; it drives the system's chromium and
# never downloads a browser of its own.
if ! (cd tests/web && npm ls --silent >/dev/null 2>&1); then
    (cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
fi

# The desktop side of the save check.
./scripts/install-deps.sh test
cmake --preset release >/dev/null
cmake --build --preset release --target web_save_check -j "$JOBS" >/dev/null

rm -rf "$ART"
mkdir -p "$ART"

# The page's fonts are cut down at build time: every character the game shows must still be there.
echo "== the page's fonts"
/usr/bin/python3 tests/web/font_check.py build/web-build/fonts resources/Localization || status=1

. scripts/web-server.sh
start_web_server "$ART"

echo "== the page in chromium ($url)"
node tests/web/web-test.mjs "$url" "$ART" || status=1

# --- a level survives its tab (tests/web/resume-test.mjs, a script of its own) -----------------
# A level started, the tab closed mid-level and opened again: it resumes at the journal's frame;
# the browser's journal and the desktop's give the same state hash in both builds.
echo "== a level resumed after its tab was closed"
cmake --build --preset release --target sortline -j "$JOBS" >/dev/null
node tests/web/resume-test.mjs "$url" "$ART/resume" "$PWD/build/release/sortline" || status=1

# --- installable, offline, one tab, a lost context, failed downloads (tests/web/pwa-test.mjs) ----
# Served by the script itself, so that the build on offer can change under one address.
echo "== the page as a phone keeps it"
node tests/web/pwa-test.mjs build/web "$ART/pwa" || status=1

echo "== the page's saves against the desktop's writer"
found=0
for save in "$ART"/*/gamesave.save; do
    [ -f "$save" ] || continue
    found=1
    build/release/tests/web/web_save_check "$save" 1 1 || status=1
done
if [ "$found" = 0 ]; then
    echo "FAIL no save came out of the page"
    status=1
fi
echo "web-test: screenshots and consoles in $ART/"
exit "$status"

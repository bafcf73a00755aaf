#!/usr/bin/env bash
# make web-bench: the browser build's budget, measured here. Builds the page (make web), then
#   - the transfer: each file of build/web/ compressed as a static host sends it (gzip -9);
#   - a first visit on a 1.6 Mbps / 150 ms line, the first picture and the frames per second in
#     headless chromium (tests/web/bench.mjs), served by make web-serve (gzip, as a host sends).
# The table goes to build/web-bench/results.md (bench/RESULTS.md keeps the latest, by hand).
set -euo pipefail
cd "$(dirname "$0")/.."
JOBS="${JOBS:-4}"
OUT=build/web-bench

JOBS="$JOBS" ./scripts/web-build.sh
if ! (cd tests/web && npm ls --silent >/dev/null 2>&1); then
    (cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
fi
mkdir -p "$OUT"

{
    echo "| file | bytes | gzip -9 |"
    echo "|---|---|---|"
    total=0
    for f in index.html index.js index.wasm index.data; do
        raw=$(stat -c %s "build/web/$f")
        gz=$(gzip -9c "build/web/$f" | wc -c)
        total=$((total + gz))
        echo "| $f | $raw | $gz |"
    done
    echo "| all the page loads | | $total ($(awk -v t="$total" 'BEGIN { printf "%.2f", t / 1048576 }') MiB; budget 4 MiB) |"
    # What the service worker stores besides, once the first frame is drawn (icons, manifest,
    # link preview, the fonts' licence, the worker itself).
    rest=0
    for f in build/web/*; do
        # (splash/: the pictures a first visit shows while it loads, one for its window; not kept)
        [ -f "$f" ] || continue
        case "$(basename "$f")" in index.html | index.js | index.wasm | index.data) continue ;; esac
        rest=$((rest + $(gzip -9c "$f" | wc -c)))
    done
    echo "| kept for offline play after the first frame (icons, manifest, preview, sw.js) | | $rest |"
} >"$OUT/transfer.md"
cat "$OUT/transfer.md"

. scripts/web-server.sh
start_web_server "$OUT"
node tests/web/bench.mjs "$url" "$OUT/page.md"
cat "$OUT/transfer.md" <(echo) "$OUT/page.md" >"$OUT/results.md"
echo "web-bench: $OUT/results.md"

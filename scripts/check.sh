#!/usr/bin/env bash
# Everything CI checks, in order: the include graph of game/ (its rooms in layers, no circle),
# the test suite, the same suite under ASan + UBSan (leaks included) built with GCC and again with
# clang, the fuzz targets for a bounded number of runs, the kill test of the save, a short soak
# (one round of the levels to warm up, then ten minutes of game time), and the browser build
# played in headless chromium (its tools installed first, as for make web).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="$(nproc)"

echo "== include graph"
python3 scripts/include-graph.py

echo "== tests"
make --no-print-directory test

echo "== tests under ASan + UBSan"
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"
# The package test builds a .deb of the release tree; it has nothing to add under the sanitizers.
ctest --preset asan -j "$jobs" -LE package

# Again built with clang, whose UBSan checks more (float-to-int casts among them).
echo "== tests under ASan + UBSan, built with clang"
cmake --preset asan-clang >/dev/null
cmake --build --preset asan-clang -j "$jobs"
ctest --preset asan-clang -j "$jobs" -LE package

echo "== fuzzing"
FUZZ_RUNS="${FUZZ_RUNS:-200000}" scripts/fuzz.sh

echo "== kill test of the save"
SORTLINE_KILLS=500 build/release/tests/kill_tests

echo "== short soak"
build/release/tests/soak --game-minutes 23 --warm-up-minutes 13

echo "== the browser build"
./scripts/install-deps.sh web
JOBS="$jobs" ./scripts/web-test.sh

#!/usr/bin/env bash
# Everything CI checks, in order: the include graph of game/ (its rooms in layers, no circle),
# the test suite (GCC, Release), the same suite under ASan + UBSan (leaks included) built with
# clang in one tree with the fuzz targets, the fuzz targets for a bounded number of runs, the kill
# test of the save, a short soak (one round of the levels to warm up, then ten minutes of game
# time), and the browser build played in headless chromium (its tools installed first, as for
# make web).
#
# Each stage's time is printed as it ends, and all of them at the end. The stages are sized for a
# machine of two cores (see the README's CI paragraph): what runs longer on fewer cores is bounded
# by runs or game time, never by the wall clock, so a slow machine checks the same things.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="$(nproc)"

started=$SECONDS
stage_name=""
stage_start=$SECONDS
timings=()
stage() {
  if [ -n "$stage_name" ]; then
    timings+=("$(printf '%5d s  %s' $((SECONDS - stage_start)) "$stage_name")")
  fi
  stage_name="$1"
  stage_start=$SECONDS
  [ -n "$stage_name" ] && echo "== $stage_name ($((SECONDS - started)) s in)"
  return 0
}
report() {
  stage ""
  echo "== stage times (${jobs} cores)"
  printf '%s\n' "${timings[@]}"
  printf '%5d s  in all\n' $((SECONDS - started))
}
trap report EXIT

stage "include graph"
python3 scripts/include-graph.py

stage "tests"
make --no-print-directory test

# One sanitizer build: clang's, whose UBSan checks float-to-int casts too, with the fuzz targets
# in the same tree (their readers instrumented for coverage as well; the fuzzer's runtime is linked
# only into the targets). The GCC sanitizer preset (asan) stays for developers.
stage "tests under ASan + UBSan (clang), and the fuzz targets"
cmake --preset asan-clang >/dev/null
cmake --build --preset asan-clang -j "$jobs"
# The package test builds a .deb of the release tree; it has nothing to add under the sanitizers.
ctest --preset asan-clang -j "$jobs" -LE package

stage "fuzzing"
FUZZ_PRESET=asan-clang FUZZ_RUNS="${FUZZ_RUNS:-200000}" scripts/fuzz.sh

stage "kill test of the save"
SORTLINE_KILLS=500 build/release/tests/kill_tests

stage "short soak"
build/release/tests/soak --game-minutes 23 --warm-up-minutes 13

stage "the browser build"
./scripts/install-deps.sh web
JOBS="$jobs" ./scripts/web-test.sh

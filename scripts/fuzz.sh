#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each one on its seed corpus
# (tests/fuzz/corpus/<name>) for a bounded time, or a fixed number of runs when FUZZ_RUNS is set
# (then at most FUZZ_MAX_SECONDS each, default two minutes: the levels target, fed files of
# megabytes, gets through far fewer runs than the others). Inputs that fail are written to
# build/fuzz/findings/.
#   scripts/fuzz.sh [SECONDS_PER_TARGET]   (default 120)
#   FUZZ_RUNS=200000 scripts/fuzz.sh
set -euo pipefail
cd "$(dirname "$0")/.."
secs="${1:-${FUZZ_SECONDS:-120}}"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)"
mkdir -p build/fuzz/findings build/fuzz/work
status=0
ran=0
for target in build/fuzz/tests/fuzz/fuzz_*; do
  [ -x "$target" ] || continue
  name="$(basename "$target")"
  ran=$((ran + 1))
  seeds="tests/fuzz/corpus/${name#fuzz_}"
  work="build/fuzz/work/${name#fuzz_}"
  mkdir -p "$work"
  if [ -n "${FUZZ_RUNS:-}" ]; then
    bound=(-runs="$FUZZ_RUNS" -max_total_time="${FUZZ_MAX_SECONDS:-120}")
    echo "== $name: $FUZZ_RUNS runs on $seeds"
  else
    bound=(-max_total_time="$secs")
    echo "== $name: ${secs}s on $seeds"
  fi
  # A target without seeds would exit at once; that is a broken set-up, not a pass.
  if [ -z "$(ls -A "$seeds" 2>/dev/null)" ]; then
    echo "$name: no seed inputs in $seeds"
    status=1
    continue
  fi
  # The levels reader refuses files beyond 4 MiB and nesting beyond a few levels: its inputs go
  # past both, so those checks are searched too (the seeds hold a deep file, and a huge one below).
  # The huge seed (a real levels file padded just past the bound) is written here rather than
  # committed: it is 4 MiB of blanks.
  limits=()
  case "$name" in
    fuzz_levels)
      limits=(-max_len=4325376)
      if [ ! -f "$work/huge_padded.json" ]; then
        pad=$((4 * 1024 * 1024 + 1 - $(stat -c %s "$seeds/game_levels.json")))
        { cat "$seeds/game_levels.json"; head -c "$pad" /dev/zero | tr '\0' ' '; } >"$work/huge_padded.json"
      fi
      ;;
  esac
  # New inputs go to the work folder; the committed seeds are only read.
  set +e
  "$target" "${bound[@]}" ${limits[@]+"${limits[@]}"} -timeout=10 -rss_limit_mb=1024 -malloc_limit_mb=512 \
      -artifact_prefix="build/fuzz/findings/$name-" -print_final_stats=1 "$work" "$seeds" 2>&1 |
      grep -E "^(#[0-9]+[[:space:]]+DONE|stat::number_of_executed_units|==[0-9]+==ERROR|SUMMARY|Done|No such)"
  rc=${PIPESTATUS[0]}
  set -e
  if [ "$rc" -ne 0 ]; then
    echo "$name: stopped with status $rc"
    status=1
  fi
  if ls build/fuzz/findings/"$name"-* >/dev/null 2>&1; then
    echo "$name: found inputs that fail, see build/fuzz/findings/"
    status=1
  fi
done
if [ "$ran" -eq 0 ]; then
  echo "fuzz.sh: no fuzz targets were built"
  status=1
fi
exit $status

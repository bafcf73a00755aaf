#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each one on its seed corpus
# (tests/fuzz/corpus/<name>) for a bounded time, or a fixed number of runs when FUZZ_RUNS is set
# (then at most FUZZ_MAX_SECONDS each, default two minutes: the levels target, fed files of
# megabytes, gets through far fewer runs than the others). The targets run side by side, as many
# at once as there are cores (FUZZ_JOBS), so each gets the same bound on any machine and the
# stage takes about ceil(targets / cores) bounds. Inputs that fail are written to
# build/<preset>/findings/.
#   scripts/fuzz.sh [SECONDS_PER_TARGET]   (default 120)
#   FUZZ_RUNS=200000 scripts/fuzz.sh
#   FUZZ_PRESET=asan-clang scripts/fuzz.sh   the targets of the sanitizer suite's tree (CI: built
#                                            once for both)
set -euo pipefail
cd "$(dirname "$0")/.."
secs="${1:-${FUZZ_SECONDS:-120}}"
preset="${FUZZ_PRESET:-fuzz}"
jobs="${FUZZ_JOBS:-$(nproc)}"
out="build/$preset"
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$(nproc)"
status=0
mkdir -p "$out/findings" "$out/fuzz-work" "$out/fuzz-logs"

# One target on its seeds; its output goes to its own log, its exit status to NAME.status.
run_target() {
  local target="$1" name seeds work bound limits rc
  name="$(basename "$target")"
  seeds="tests/fuzz/corpus/${name#fuzz_}"
  work="$out/fuzz-work/${name#fuzz_}"
  mkdir -p "$work"
  if [ -n "${FUZZ_RUNS:-}" ]; then
    bound=(-runs="$FUZZ_RUNS" -max_total_time="${FUZZ_MAX_SECONDS:-120}")
  else
    bound=(-max_total_time="$secs")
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
  rc=0
  "$target" "${bound[@]}" ${limits[@]+"${limits[@]}"} -timeout=10 -rss_limit_mb=1024 -malloc_limit_mb=512 \
    -artifact_prefix="$out/findings/$name-" -print_final_stats=1 "$work" "$seeds" \
    >"$out/fuzz-logs/$name.log" 2>&1 || rc=$?
  echo "$rc" >"$out/fuzz-logs/$name.status"
}

targets=()
for target in "$out"/tests/fuzz/fuzz_*; do
  [ -x "$target" ] || continue
  name="$(basename "$target")"
  seeds="tests/fuzz/corpus/${name#fuzz_}"
  # A target without seeds would exit at once; that is a broken set-up, not a pass.
  if [ -z "$(ls -A "$seeds" 2>/dev/null)" ]; then
    echo "$name: no seed inputs in $seeds"
    status=1
    continue
  fi
  targets+=("$target")
done
if [ -n "${FUZZ_RUNS:-}" ]; then
  echo "== ${#targets[@]} targets, $FUZZ_RUNS runs each (at most ${FUZZ_MAX_SECONDS:-120} s), $jobs at once"
else
  echo "== ${#targets[@]} targets, ${secs} s each, $jobs at once"
fi
rm -f "$out"/fuzz-logs/*.status
running=0
for target in ${targets[@]+"${targets[@]}"}; do
  if [ "$running" -ge "$jobs" ]; then
    wait -n || true
    running=$((running - 1))
  fi
  run_target "$target" &
  running=$((running + 1))
done
wait

for target in ${targets[@]+"${targets[@]}"}; do
  name="$(basename "$target")"
  echo "== $name"
  grep -E "^(#[0-9]+[[:space:]]+DONE|stat::number_of_executed_units|==[0-9]+==ERROR|SUMMARY|Done|No such)" \
    "$out/fuzz-logs/$name.log" || true
  rc="$(cat "$out/fuzz-logs/$name.status" 2>/dev/null || echo missing)"
  if [ "$rc" != 0 ]; then
    echo "$name: stopped with status $rc (its whole output: $out/fuzz-logs/$name.log)"
    status=1
  fi
  if ls "$out/findings/$name"-* >/dev/null 2>&1; then
    echo "$name: found inputs that fail, see $out/findings/"
    status=1
  fi
done
if [ "${#targets[@]}" -eq 0 ]; then
  echo "fuzz.sh: no fuzz targets were built"
  status=1
fi
exit "$status"

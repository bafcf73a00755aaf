#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each one for a bounded time on its seed
# corpus (tests/fuzz/corpus/<name>). Inputs that crash are written to build/fuzz/findings/.
#   scripts/fuzz.sh [SECONDS_PER_TARGET]   (default 120)
set -euo pipefail
cd "$(dirname "$0")/.."
secs="${1:-${FUZZ_SECONDS:-120}}"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)"
mkdir -p build/fuzz/findings build/fuzz/work
status=0
for target in build/fuzz/tests/fuzz/fuzz_*; do
  [ -x "$target" ] || continue
  name="$(basename "$target")"
  seeds="tests/fuzz/corpus/${name#fuzz_}"
  work="build/fuzz/work/${name#fuzz_}"
  mkdir -p "$work"
  echo "== $name: ${secs}s on $seeds"
  # New inputs go to the work folder; the committed seeds are only read.
  if ! "$target" -max_total_time="$secs" -timeout=10 -rss_limit_mb=1024 -malloc_limit_mb=512 \
      -artifact_prefix="build/fuzz/findings/$name-" -print_final_stats=1 "$work" "$seeds" 2>&1 |
      grep -E "^(#[0-9]+ +DONE|stat::number_of_executed_units|==[0-9]+==ERROR|SUMMARY|Done)" ; then
    :
  fi
  if ls build/fuzz/findings/"$name"-* >/dev/null 2>&1; then
    echo "$name: found inputs that fail, see build/fuzz/findings/"
    status=1
  fi
done
exit $status

#!/usr/bin/env bash
# Runs every benchmark program built in the given build folder.
set -euo pipefail
dir="${1:-build/release}"
found=0
for b in "$dir"/bench/*; do
  if [ -x "$b" ] && [ -f "$b" ]; then
    found=1
    echo "== $(basename "$b")"
    "$b" --benchmark_min_time=0.5
  fi
done
[ "$found" = 1 ] || echo "no benchmarks built in $dir/bench"

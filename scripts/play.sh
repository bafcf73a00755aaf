#!/usr/bin/env bash
# Starts the game in a window, or says how to run it headless when there is no display.
set -euo pipefail
exe="$1"; shift || true
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found; run headless instead: $exe --headless --frames 600 --screenshot shot.png" >&2
  exit 0
fi
exec "$exe" "$@"

#!/usr/bin/env bash
# Plays level 1 with the autoplay player in real time, records what OpenAL Soft renders through
# its wave-file backend, and lists the bin-hit sounds in the mix with their pitch.
#   scripts/sound-mix.sh [SECONDS]   (default 25; needs a built game and python3-numpy)
set -euo pipefail
cd "$(dirname "$0")/.."
secs="${1:-25}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
printf '[general]\nfrequency = 44100\nsample-type = int16\nchannels = mono\n[wave]\nfile = %s/mix.wav\n' "$work" >"$work/al.conf"
# A windowed run on SDL's dummy video driver: real time, with a real (file) sound device.
SDL_VIDEODRIVER=dummy ALSOFT_DRIVERS=wave ALSOFT_CONF="$work/al.conf" \
  build/release/sortline --autoplay=1 --levels 1-1 --frames $((secs * 60)) --data-dir "$work/data" \
  2>"$work/log" || { cat "$work/log" >&2; exit 1; }
cp "$work/mix.wav" build/mix.wav
echo "mix written to build/mix.wav"
python3 tools/sounds/mix_hit_pitches.py build/mix.wav

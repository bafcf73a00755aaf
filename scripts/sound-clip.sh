#!/usr/bin/env bash
# Plays one sound clip at one or more pitches through the game's audio layer, records what
# OpenAL Soft renders through its wave-file backend, and measures each recording: length, how long
# it rings, strongest frequency, centroid, energy by band, what a phone's small speaker gives back.
#   scripts/sound-clip.sh CLIP.wav [PITCH ...]   (default pitch 1; needs the tools built with
#   -DSORTLINE_TOOLS=ON and python3-numpy)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh sound
[ $# -ge 1 ] || { sed -n 2,6p "$0"; exit 2; }
clip="$1"
shift
[ $# -ge 1 ] || set -- 1
# Debian's python3, whose numpy the sound group installs (not another python3 first on PATH).
py=/usr/bin/python3
[ -x "$py" ] || py=python3
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
for pitch in "$@"; do
  printf '[general]\nfrequency = 44100\nsample-type = int16\nchannels = mono\n[wave]\nfile = %s/%s.wav\n' \
    "$work" "$pitch" >"$work/al.conf"
  ALSOFT_DRIVERS=wave ALSOFT_CONF="$work/al.conf" build/release/tools/play_clip "$clip" "$pitch"
  echo "$clip played at pitch $pitch:"
  "$py" tools/sounds/clip_spectrum.py "$work/$pitch.wav" | sed 1s/^[^:]*:/"   "/
done

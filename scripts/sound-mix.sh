#!/usr/bin/env bash
# Plays a level with the autoplay player in real time, records what OpenAL Soft renders through
# its wave-file backend, counts the samples at full scale, and lists the bin-hit sounds in the mix
# with their pitch.
#   scripts/sound-mix.sh [SECONDS [LEVEL [SKILL]]]   (default 25 s of level 1 at skill 1; needs a
#   built game and python3-numpy)
# LIMITER=false records without OpenAL Soft's output limiter (on by default for 16-bit output),
# so what the effects add up to shows unsoftened; FLOAT=1 records 32-bit float, which also keeps
# what goes past full scale, so its peak is the sum's own. MUSIC=N (0-100) plays with the music
# slider at N (MUSIC=0: the effects alone); the default is the game's, full volume.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh sound
secs="${1:-25}"
level="${2:-1}"
skill="${3:-1}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
{
  printf '[general]\nfrequency = 44100\nchannels = mono\n'
  if [ -n "${FLOAT:-}" ]; then printf 'sample-type = float32\n'; else printf 'sample-type = int16\n'; fi
  if [ -n "${LIMITER:-}" ]; then printf 'output-limiter = %s\n' "$LIMITER"; fi
  printf '[wave]\nfile = %s/mix.wav\n' "$work"
} >"$work/al.conf"
mkdir -p "$work/data"
if [ -n "${MUSIC:-}" ]; then
  printf '{"sound":true,"language":"","colourBlindSymbols":true,"musicVolume":%d}\n' "$MUSIC" >"$work/data/settings.json"
fi
# Debian's python3, whose numpy the sound group installs (not another python3 first on PATH).
py=/usr/bin/python3
[ -x "$py" ] || py=python3
# A windowed run on SDL's dummy video driver: real time, with a real (file) sound device.
SDL_VIDEODRIVER=dummy ALSOFT_DRIVERS=wave ALSOFT_CONF="$work/al.conf" \
  build/release/sortline --autoplay="$skill" --levels "$level-$level" --frames $((secs * 60)) \
  --data-dir "$work/data" 2>"$work/log" || { cat "$work/log" >&2; exit 1; }
cp "$work/mix.wav" build/mix.wav
echo "mix of level $level written to build/mix.wav"
"$py" tools/sounds/mix_levels.py build/mix.wav
"$py" tools/sounds/mix_hit_pitches.py build/mix.wav

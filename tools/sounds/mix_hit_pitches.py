#!/usr/bin/env python3
"""Finds the bin-hit sounds in a recorded mix and the pitch each one played at.

Slides the start of resources/Sounds/itemHitBin.wav, resampled to every pitch the game uses
(1 + 0.25 x run), over the mix and prints each place where one matches well: a run of correct
hits shows as pitches rising by a quarter each. Needs numpy (Debian: python3-numpy).

  scripts/sound-mix.sh            records a scripted level through OpenAL's wave backend and runs this
  tools/sounds/mix_hit_pitches.py MIX.wav [HIT_CLIP.wav]
"""
import os
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from clip_spectrum import load  # noqa: E402


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    mix, rate = load(sys.argv[1])
    clip, clip_rate = load(sys.argv[2] if len(sys.argv) > 2 else "resources/Sounds/itemHitBin.wav")
    if clip_rate != rate:
        sys.exit(f"the mix is at {rate} Hz, the clip at {clip_rate} Hz: record at the clip's rate")
    length = int(0.10 * rate)
    size = 1 << int(np.ceil(np.log2(len(mix) + length)))
    spectrum = np.fft.rfft(mix, size)
    energy = np.sqrt(np.convolve(mix ** 2, np.ones(length), "full")[length - 1:length - 1 + len(mix)] + 1e-9)
    best, best_pitch = np.zeros(len(mix)), np.zeros(len(mix))
    for k in range(13):
        pitch = 1 + 0.25 * k
        t = np.interp(np.arange(length) * pitch, np.arange(len(clip)), clip)
        t /= np.linalg.norm(t)
        c = np.fft.irfft(spectrum * np.conj(np.fft.rfft(t, size)), size)[:len(mix)] / energy
        better = c > best
        best[better], best_pitch[better] = c[better], pitch
    i, found = 0, 0
    while i < len(mix):
        if best[i] > 0.6:
            j = i + int(np.argmax(best[i:i + int(0.3 * rate)]))
            print(f"{j / rate:7.2f} s  hit at pitch {best_pitch[j]:4.2f}  (match {best[j]:.2f})")
            found += 1
            i = j + int(0.3 * rate)
        else:
            i += 1
    print(f"{found} hits found")


if __name__ == "__main__":
    main()

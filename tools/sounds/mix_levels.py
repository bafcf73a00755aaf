#!/usr/bin/env python3
"""Prints the levels of a recorded mix: its peak and when it comes, how many samples reach full scale, how many
pass -1 and -3 dBFS, its RMS, and its loudness over 400 ms windows (the median and the quietest,
which the music holds up between the effects; the loudest, where the effects add up). In a 16-bit recording full scale is 32767 (or -32768), where
a sum too loud for the output is clamped, or pinned by OpenAL Soft's output limiter; in a 32-bit
float recording (scripts/sound-mix.sh with FLOAT=1 LIMITER=false) nothing is clamped, so the peak
is what the effects add up to.

  tools/sounds/mix_levels.py MIX.wav
"""
import os
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from clip_spectrum import load  # noqa: E402


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    x, rate = load(sys.argv[1])
    a = np.abs(x)
    full = 32767 / 32768
    peak = a.max()
    print(f"{len(x) / rate:.1f} s; peak {peak:.3f} ({20 * np.log10(max(peak, 1e-9)):+.2f} dBFS) at {a.argmax() / rate:.2f} s; "
          f"samples at full scale {(a >= full).sum()}, past -1 dBFS {(a >= 10 ** (-1 / 20)).sum()}, "
          f"past -3 dBFS {(a >= 10 ** (-3 / 20)).sum()}; RMS {10 * np.log10(max((x ** 2).mean(), 1e-18)):.1f} dBFS")
    w = int(rate * 0.4)
    start = 2 * rate  # after the music's fade-in
    windows = [10 * np.log10(max((x[i:i + w] ** 2).mean(), 1e-18)) for i in range(start, len(x) - w, w // 4)]
    if windows:
        print(f"400 ms loudness: quietest {min(windows):.1f}, median {np.median(windows):.1f}, "
              f"loudest {max(windows):.1f} dBFS")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Prints how a sound clip is spread over time and frequency: its length, how long it stays
within 20 and 40 dB of its loudest moment, its strongest frequency and spectral centroid, the
share of its energy in each band, and how much of it a phone's small speaker gives back (energy
left after a 4th-order high-pass at 500 Hz, the usual low end of such a speaker).

  tools/sounds/clip_spectrum.py CLIP.wav [PITCH ...]

With PITCH values the clip is first sped up as the game does for a channel's pitch (linear
resampling: an estimate; scripts/sound-clip.sh measures the clip as OpenAL Soft really plays it).
Silence before and after the sound (below -60 dB of its peak) is left out, so a recording can be
measured as it is. 16-bit PCM or 32-bit float WAV; of several channels the first is read. Needs
numpy (Debian: python3-numpy).
"""
import struct
import sys

import numpy as np

BANDS = [(0, 400), (400, 1000), (1000, 3000), (3000, 6000), (6000, None)]
SPEAKER_LOW_HZ = 500


def load(path):
    """Samples in -1..1 and the rate of a WAV file."""
    b = open(path, "rb").read()
    if b[:4] != b"RIFF" or b[8:12] != b"WAVE":
        sys.exit(f"{path}: not a WAV file")
    i, fmt, data = 12, None, None
    while i + 8 <= len(b):
        cid, size = b[i:i + 4], struct.unpack("<I", b[i + 4:i + 8])[0]
        if cid == b"fmt ":
            tag, channels, rate = struct.unpack("<HHI", b[i + 8:i + 16])
            bits = struct.unpack("<H", b[i + 22:i + 24])[0]
            if tag == 0xFFFE:  # extensible: the real format is the sub-format's first two bytes
                tag = struct.unpack("<H", b[i + 32:i + 34])[0]
            fmt = (tag, channels, rate, bits)
        elif cid == b"data":
            # A recording cut off while running leaves the size unset: take the rest.
            data = b[i + 8:] if size in (0, 0xFFFFFFFF) else b[i + 8:i + 8 + size]
            break
        i += 8 + size + (size & 1)
    if fmt is None or data is None:
        sys.exit(f"{path}: no format or no sample data")
    tag, channels, rate, bits = fmt
    if tag == 1 and bits == 16:
        d = np.frombuffer(data[:len(data) // 2 * 2], dtype="<i2").astype(np.float64) / 32768
    elif tag == 3 and bits == 32:
        d = np.frombuffer(data[:len(data) // 4 * 4], dtype="<f4").astype(np.float64)
    else:
        sys.exit(f"{path}: only 16-bit PCM and 32-bit float are read")
    return d[:len(d) // channels * channels].reshape(-1, channels)[:, 0], rate


def trim(x, floor_db=-60):
    loud = np.nonzero(np.abs(x) > np.abs(x).max() * 10 ** (floor_db / 20))[0]
    return x[loud[0]:loud[-1] + 1] if len(loud) else x


def report(x, rate, label):
    window = max(1, int(0.01 * rate))
    envelope = np.sqrt(np.convolve(x ** 2, np.ones(window) / window, "same"))
    top = envelope.max()

    def last_above(db):
        return np.nonzero(envelope >= top * 10 ** (db / 20))[0][-1] / rate

    power = np.abs(np.fft.rfft(x)) ** 2
    freq = np.fft.rfftfreq(len(x), 1 / rate)
    total = power.sum()
    bands = []
    for lo, hi in BANDS:
        sel = (freq >= lo) & (freq < (hi if hi else np.inf))
        name = f"{lo}-{hi}" if hi else f">{lo}"
        bands.append(f"{name} {100 * power[sel].sum() / total:4.1f}%")
    r = (freq / SPEAKER_LOW_HZ) ** 8
    speaker = (power * r / (1 + r)).sum() / total
    print(f"{label}: {1000 * len(x) / rate:.0f} ms, within 20 dB {1000 * last_above(-20):.0f} ms, "
          f"within 40 dB {1000 * last_above(-40):.0f} ms; strongest {freq[power.argmax()]:.0f} Hz, "
          f"centroid {(power * freq).sum() / total:.0f} Hz; peak {20 * np.log10(np.abs(x).max()):+.1f} dBFS")
    print(f"    bands (Hz): {', '.join(bands)}; through a small speaker {10 * np.log10(speaker):+.1f} dB")


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    x, rate = load(sys.argv[1])
    x = trim(x)
    pitches = [float(p) for p in sys.argv[2:]]
    if not pitches:
        report(x, rate, sys.argv[1])
    for p in pitches:
        n = int(len(x) / p)
        report(np.interp(np.arange(n) * p, np.arange(len(x)), x), rate, f"{sys.argv[1]} at pitch {p:g}")


if __name__ == "__main__":
    main()

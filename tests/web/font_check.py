#!/usr/bin/env python3
"""The page's two font faces are cut down to the characters the game shows (scripts/web-build.sh):
every character of every text in the four languages, and the ones the game writes itself
(digits, signs, the thousands separators of each language), must still be in both.

  font_check.py FONTS_DIR LOCALIZATION_DIR

Exits 1 naming each missing character, its face and a text it is in.
"""
import json
import sys
from pathlib import Path

from fontTools.ttLib import TTFont

# What the game writes besides its texts: numbers, scores, times, percentages, and the
# separators of the four languages (a narrow no-break space groups French thousands).
OWN = "0123456789+-x×:%/.,!?()*#\u202f\u00a0 "


def main() -> int:
    fonts, localization = Path(sys.argv[1]), Path(sys.argv[2])
    wanted: dict[str, str] = {c: "the game's own" for c in OWN}
    files = sorted(localization.glob("*.json"))
    if len(files) < 4:
        print(f"FAIL only {len(files)} language files in {localization}")
        return 1
    for f in files:
        for key, text in json.loads(f.read_text(encoding="utf-8")).items():
            if isinstance(text, str):
                for c in text:
                    if c not in "\n\t":
                        wanted.setdefault(c, f"{f.stem}:{key}")
    failed = 0
    for face in ("DejaVuSans.ttf", "DejaVuSans-Bold.ttf"):
        cmap = TTFont(fonts / face).getBestCmap()
        missing = [c for c in wanted if ord(c) not in cmap]
        for c in missing:
            print(f"FAIL {face} has no U+{ord(c):04X} {c!r} (in {wanted[c]})")
        failed += len(missing)
        if not missing:
            print(f"ok   {face}: all {len(wanted)} characters of the texts and the game's numbers")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())

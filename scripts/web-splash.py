#!/usr/bin/env python3
"""The splash pictures the page shows while the game itself is still on its way (make web).

On a first visit the page's index.wasm and index.data take seconds to arrive over a slow line;
until then the page shows the game's own splash as a picture: the game's first frame, taken
headless by the desktop build at the screen sizes the page names (SORTLINE_SPLASH_SIZES in
web/shell.html), in each of the game's languages, compressed to WebP. The live splash then
replaces it where it stands.

  web-splash.py SORTLINE_BINARY SHELL_HTML LOCALIZATION_DIR OUT_DIR

Writes OUT_DIR/<lang>-<width>x<height>.webp (the CSS size the picture is for). A picture is made
again only when the binary, the shell's sizes or the language file is newer than it.
"""
import json
import os
import re
import subprocess
import sys
import tempfile
from pathlib import Path

# WebP quality: the splash is soft shapes and a few bold words; 75 keeps the words' edges clean
# at about 50 kB for a phone at 3x.
QUALITY = "75"


def sizes(shell: Path) -> list[tuple[int, int, float]]:
    m = re.search(r"var SORTLINE_SPLASH_SIZES = (\[.*?\]);", shell.read_text(encoding="utf-8"), re.S)
    if not m:
        sys.exit(f"web-splash: no SORTLINE_SPLASH_SIZES in {shell}")
    return [(int(w), int(h), float(r)) for w, h, r in json.loads(m.group(1))]


def main() -> None:
    binary, shell, localization, out = (Path(a) for a in sys.argv[1:5])
    out.mkdir(parents=True, exist_ok=True)
    languages = sorted(p.stem for p in localization.glob("*.json"))
    wanted = set()
    for lang in languages:
        for w, h, ratio in sizes(shell):
            target = out / f"{lang}-{w}x{h}.webp"
            wanted.add(target.name)
            newest = max(binary.stat().st_mtime, shell.stat().st_mtime,
                         (localization / f"{lang}.json").stat().st_mtime)
            if target.exists() and target.stat().st_mtime >= newest:
                continue
            with tempfile.TemporaryDirectory(prefix="sortline-splash-") as tmp:
                png = Path(tmp) / "splash.png"
                # The language as SDL reads a desktop's; a fresh data folder, so no saved setting
                # chooses another one.
                env = {k: v for k, v in os.environ.items() if k not in ("LC_ALL", "LC_MESSAGES")}
                env.update(LANGUAGE=lang, LANG=f"{lang}.UTF-8")
                subprocess.run([str(binary), "--headless", "--data-dir", str(Path(tmp) / "data"),
                                "--size", f"{round(w * ratio)}x{round(h * ratio)}",
                                "--exit-after-first-frame", "--screenshot", str(png)],
                               env=env, check=True, stdout=subprocess.DEVNULL, timeout=60)
                subprocess.run(["cwebp", "-quiet", "-q", QUALITY, "-m", "6", str(png),
                                "-o", str(target) + ".tmp"], check=True)
                os.replace(str(target) + ".tmp", target)
    # A size or language no longer named leaves no picture behind.
    for old in out.glob("*.webp"):
        if old.name not in wanted:
            old.unlink()


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Finishes the page folder after emcc has linked it, so that a phone can install it and play it
offline:

  - the icons: the desktop package's own (packaging/icons), at 32 (the favicon), 192 and 512, the
    same pair again as maskable icons (the picture inside the safe circle on the floor colour)
    and a 180-pixel touch icon, drawn by rsvg-convert;
  - the link preview picture (web/pwa/preview.png, a headless screenshot of the splash);
  - manifest.webmanifest (web/pwa/manifest.json with the build's icons and picture);
  - the build's version: a hash of every file of the folder, written into index.html (the page
    asks for index.js, index.wasm and index.data under it) and into sw.js, the service worker,
    with the list of files it keeps. A new build is a new sw.js, which the browser notices at the
    next visit; the worker then stores the new files under the new version and drops the old.

  finish.py PAGE_DIR SOURCE_DIR [--salt TEXT]

--salt makes a different version of the same files (a test's "updated build"). Running it again
on a finished folder gives the same result.
"""
import argparse
import base64
import hashlib
import json
import re
import shutil
import subprocess
import sys
from pathlib import Path

# The floor's slate (the look's neutral background): the theme and the maskable icons' fill.
SLATE = "#263238"
# A maskable icon must keep what matters within the middle 80 % circle; the icon's rounded square
# reaches its corners, so it is drawn at this share of the side.
MASKABLE_SHARE = 0.72
# Files of the folder that are not the page's: the worker itself, and the symbol map the link
# leaves for make web-test (scripts/web-build.sh moves it out).
NOT_CACHED = {"sw.js", "index.html.symbols"}


def render(svg: str, size: int, out: Path) -> None:
    """Draws an SVG document at size x size pixels into out (PNG)."""
    subprocess.run(["rsvg-convert", "-w", str(size), "-h", str(size), "-o", str(out)],
                   input=svg.encode(), check=True)


def picture(png: Path, size: int, share: float, fill: str | None) -> str:
    """An SVG of the PNG scaled to share of the side, centred, over fill (or transparent)."""
    data = base64.b64encode(png.read_bytes()).decode()
    inner = size * share
    offset = (size - inner) / 2
    back = f'<rect width="{size}" height="{size}" fill="{fill}"/>' if fill else ""
    return (f'<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
            f'width="{size}" height="{size}">{back}<image x="{offset}" y="{offset}" width="{inner}" '
            f'height="{inner}" xlink:href="data:image/png;base64,{data}"/></svg>')


def make_icons(page: Path, source: Path) -> list[dict]:
    icons = source / "packaging" / "icons"
    master = icons / "512" / "org.sortline.sortline.png"
    shutil.copyfile(icons / "32" / "org.sortline.sortline.png", page / "favicon.png")
    shutil.copyfile(master, page / "icon-512.png")
    render(picture(master, 192, 1.0, None), 192, page / "icon-192.png")
    for size in (192, 512):
        render(picture(master, size, MASKABLE_SHARE, SLATE), size, page / f"icon-maskable-{size}.png")
    # A touch icon has no transparency on the home screen: the icon on the floor colour.
    render(picture(master, 180, 0.86, SLATE), 180, page / "apple-touch-icon.png")
    entries = [
        {"src": "icon-192.png", "sizes": "192x192", "type": "image/png", "purpose": "any"},
        {"src": "icon-512.png", "sizes": "512x512", "type": "image/png", "purpose": "any"},
        {"src": "icon-maskable-192.png", "sizes": "192x192", "type": "image/png", "purpose": "maskable"},
        {"src": "icon-maskable-512.png", "sizes": "512x512", "type": "image/png", "purpose": "maskable"},
    ]
    return entries


def png_size(path: Path) -> tuple[int, int]:
    head = path.read_bytes()[:24]
    return int.from_bytes(head[16:20], "big"), int.from_bytes(head[20:24], "big")


# The version as index.html carries it, and the page's own files asked for under it.
VERSION_LINE = re.compile(r"var SORTLINE_BUILD = '[^']*';")
SCRIPT_SRC = re.compile(r'src="index\.js(\?v=[0-9a-f]*)?"')


def version_of(page: Path, html: str, salt: str) -> str:
    """A hash of every file the worker keeps (index.html as emcc wrote it, without a version)."""
    digest = hashlib.sha256(salt.encode())
    neutral = SCRIPT_SRC.sub('src="index.js"', VERSION_LINE.sub("var SORTLINE_BUILD = '';", html))
    for path in sorted(p for p in page.iterdir() if p.is_file() and p.name not in NOT_CACHED):
        digest.update(path.name.encode() + b"\0")
        digest.update(neutral.encode() if path.name == "index.html" else path.read_bytes())
    return digest.hexdigest()[:16]


def main() -> int:
    args = argparse.ArgumentParser()
    args.add_argument("page", type=Path)
    args.add_argument("source", type=Path)
    args.add_argument("--salt", default="")
    opts = args.parse_args()
    page, source = opts.page, opts.source
    html_path = page / "index.html"
    html = html_path.read_text()
    if not VERSION_LINE.search(html) or not SCRIPT_SRC.search(html):
        print("finish.py: index.html has no version line or no index.js script", file=sys.stderr)
        return 1

    icons = make_icons(page, source)
    shutil.copyfile(source / "web" / "pwa" / "preview.png", page / "preview.png")
    manifest = json.loads((source / "web" / "pwa" / "manifest.json").read_text())
    manifest["icons"] = icons
    w, h = png_size(page / "preview.png")
    manifest["screenshots"] = [{"src": "preview.png", "sizes": f"{w}x{h}", "type": "image/png",
                                "form_factor": "narrow", "label": manifest["description"]}]
    (page / "manifest.webmanifest").write_text(json.dumps(manifest, indent=2) + "\n")

    version = version_of(page, html, opts.salt)
    html = VERSION_LINE.sub(f"var SORTLINE_BUILD = '{version}';", html)
    html = SCRIPT_SRC.sub(f'src="index.js?v={version}"', html)
    html_path.write_text(html)

    # The worker keeps the page's files under the names the page asks for: its own three under
    # the version, the rest as they are, and the page itself under "./" and "index.html".
    files = sorted(p.name for p in page.iterdir() if p.is_file() and p.name not in NOT_CACHED)
    versioned = {"index.js", "index.wasm", "index.data"}
    urls = ["./"] + [f"{n}?v={version}" if n in versioned else n for n in files]
    worker = (source / "web" / "pwa" / "sw.js").read_text()
    worker = worker.replace("'@VERSION@'", json.dumps(version)).replace("['@FILES@']", json.dumps(urls))
    (page / "sw.js").write_text(worker)
    print(f"web: version {version}, {len(urls)} files for the service worker")
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""The page's copy of the resources, with every PNG compressed harder (make web).

The pictures in resources/ are written by the project's tools with ordinary zlib settings; the
page sends them over a phone's line, where each byte counts, so its copy is recompressed with
optipng (-o2: a search over the filters and zlib's strategies). Only the compression changes:
colour type, bit depth and palette stay (-nc -nb -np), so the game decodes the same RGBA pixels
as on the desktop, and each new file is decoded here and compared with the original pixel for
pixel; one that differs, or that is no smaller, is copied as it was. The desktop package keeps
resources/ as it is.

The catalogue's pictures (the folders of the bin types: Red/ ... LotBag/) travel as they are:
their bytes are part of the stamp that says which build a recording or a level journal plays on
(Replay::CurrentBuild), and a journal moves between the page and the desktop game. Only the
pictures under Sprites/ and Icon/ are recompressed.

A file already done for the same original (its hash is kept in OUT_DIR.stamps/) is not done again.

  web-pictures.py RESOURCES OUT_DIR [JOBS]
"""
import concurrent.futures
import hashlib
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib
from pathlib import Path

PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"
CHANNELS = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}  # by colour type
# The folders of resources/ whose pictures are recompressed (see above).
SQUEEZED = {"Sprites", "Icon"}


def pixels(data: bytes):
    """The header fields and the unfiltered rows of an 8-bit, non-interlaced PNG, or None."""
    if not data.startswith(PNG_SIGNATURE):
        return None
    pos, idat, header = 8, [], None
    extra = []  # the chunks other than IDAT, in order (palette, transparency ...)
    while pos + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat.append(body)
        elif kind == b"IEND":
            break
        elif kind in (b"PLTE", b"tRNS"):
            extra.append((kind, body))
    if not header:
        return None
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or interlace != 0 or colour not in CHANNELS:
        return None
    bpp = CHANNELS[colour]
    stride = width * bpp
    raw = zlib.decompress(b"".join(idat))
    rows, prev = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        if kind == 1:
            for i in range(bpp, stride):
                line[i] = (line[i] + line[i - bpp]) & 0xFF
        elif kind == 2:
            for i in range(stride):
                line[i] = (line[i] + prev[i]) & 0xFF
        elif kind == 3:
            for i in range(stride):
                left = line[i - bpp] if i >= bpp else 0
                line[i] = (line[i] + ((left + prev[i]) >> 1)) & 0xFF
        elif kind == 4:
            for i in range(stride):
                a = line[i - bpp] if i >= bpp else 0
                b = prev[i]
                c = prev[i - bpp] if i >= bpp else 0
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[i] = (line[i] + pred) & 0xFF
        elif kind != 0:
            return None
        rows.append(bytes(line))
        prev = line
    return (width, height, depth, colour), extra, rows


def squeeze(src: Path, dst: Path, stamp: Path) -> tuple[int, int]:
    """Writes the smaller of src and its recompressed copy to dst; returns (before, after). The
    stamp file keeps the hash of the original dst was made from."""
    original = src.read_bytes()
    digest = hashlib.sha256(original).hexdigest()
    if dst.exists() and stamp.exists() and stamp.read_text() == digest:
        return len(original), dst.stat().st_size
    dst.parent.mkdir(parents=True, exist_ok=True)
    best = original
    with tempfile.TemporaryDirectory() as tmp:
        out = Path(tmp) / "out.png"
        done = subprocess.run(["optipng", "-quiet", "-o2", "-nc", "-nb", "-np", "-strip", "all",
                               "-out", str(out), str(src)], capture_output=True)
        if done.returncode == 0 and out.exists():
            smaller = out.read_bytes()
            before, after = pixels(original), pixels(smaller)
            if before is not None and before == after and len(smaller) < len(original):
                best = smaller
            elif before is None or before != after:
                print(f"web-pictures: {src}: kept as it is (the pixels would differ)", file=sys.stderr)
    dst.write_bytes(best)
    stamp.parent.mkdir(parents=True, exist_ok=True)
    stamp.write_text(digest)
    return len(original), len(best)


def main() -> int:
    if len(sys.argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    src_root, out_root = Path(sys.argv[1]), Path(sys.argv[2])
    stamps = out_root.with_name(out_root.name + ".stamps")
    jobs = int(sys.argv[3]) if len(sys.argv) > 3 else os.cpu_count() or 1
    pngs = []
    wanted = set()
    for path in sorted(src_root.rglob("*")):
        if not path.is_file():
            continue
        rel = path.relative_to(src_root)
        wanted.add(rel)
        target = out_root / rel
        if path.suffix.lower() == ".png" and rel.parts[0] in SQUEEZED:
            pngs.append((path, target, stamps / rel))
        elif not target.exists() or target.read_bytes() != path.read_bytes():
            target.parent.mkdir(parents=True, exist_ok=True)
            shutil.copyfile(path, target)
    with concurrent.futures.ProcessPoolExecutor(max_workers=jobs) as pool:
        sizes = list(pool.map(squeeze, *zip(*pngs)))
    # Whatever resources/ no longer has goes from the copy too.
    for path in sorted(out_root.rglob("*"), reverse=True):
        rel = path.relative_to(out_root)
        if path.is_file() and rel not in wanted:
            path.unlink()
        elif path.is_dir() and not any(path.iterdir()):
            path.rmdir()
    before = sum(b for b, _ in sizes)
    after = sum(a for _, a in sizes)
    print(f"web: {len(sizes)} pictures, {before} bytes as PNG in resources/, {after} in the page")
    return 0


if __name__ == "__main__":
    sys.exit(main())

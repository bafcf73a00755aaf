#!/usr/bin/env python3
"""Compares two builds' windowed start and close under Xvfb with jwm (1366x768), by turns, as a
player sees them (bench/window_probe of the second build watches both): the medians of RUNS runs of
the ms to the window's map, to its first picture (the background colour) and to the splash, the
largest count of readings of the mapped window showing anything else first, and the ms from the
close to the end of the process; then the medians of RUNS runs of `--exit-after-first-frame`
(start to the end of the process) with and without the window manager. xmessage's map is given
beside them.

usage: bench/window_compare.py BUILD_A BUILD_B [RUNS]   (each a folder holding a Release `sortline`;
BUILD_B also holds bench/window_probe)"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

from xdisplay import Xvfb, probe

if len(sys.argv) < 3:
    raise SystemExit(__doc__)
builds = {name: os.path.abspath(b) for name, b in zip(("A", "B"), sys.argv[1:3])}
runs = int(sys.argv[3]) if len(sys.argv) > 3 else 10
tool = builds["B"]

with tempfile.TemporaryDirectory() as data:
    with Xvfb("1366x768", wm=True) as display:
        if not display:
            raise SystemExit("Xvfb not found")
        env = dict(os.environ, DISPLAY=display, SDL_VIDEODRIVER="x11")
        refs = {}
        for name, b in builds.items():
            exe, folder = os.path.join(b, "sortline"), os.path.join(data, name)
            first = probe(tool, env, [exe, "--data-dir", folder], 1, hold=1.0, until="drawn")[0]
            ref = os.path.join(data, name + ".png")
            subprocess.run([exe, "--headless", "--size", f"{first['w']}x{first['h']}", "--frames", "1",
                            "--screenshot", ref, "--data-dir", os.path.join(data, name + "-ref")], check=True,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            refs[name] = (exe, folder, ref)
        seen = {name: [] for name in builds}
        for _ in range(runs):
            for name, (exe, folder, ref) in refs.items():
                seen[name] += probe(tool, env, [exe, "--data-dir", folder], 1, ref, hold=0.5)
        for name, rs in seen.items():
            shown = [r for r in rs if r["splash"] >= 0]
            med = lambda key: statistics.median(r[key] for r in shown) if shown else -1
            print(f"{name} {builds[name]}: splash seen in {len(shown)}/{len(rs)}; map {med('map'):.0f} ms, "
                  f"first picture {med('picture'):.0f} ms, splash {med('splash'):.0f} ms, "
                  f"readings showing anything else first {max(r['blank'] for r in rs)} at most, "
                  f"close to the end {med('exit'):.0f} ms")
        if shutil.which("xmessage"):
            x = probe(tool, env, ["xmessage", "Sortline"], runs, until="map")
            print(f"xmessage: map {statistics.median(r['map'] for r in x):.0f} ms")
    for wm in (True, False):
        with Xvfb("1366x768", wm=wm) as display:
            env = dict(os.environ, DISPLAY=display, SDL_VIDEODRIVER="x11")
            times = {name: [] for name in builds}
            for _ in range(runs):
                for name, (exe, folder, _) in refs.items():
                    start = time.perf_counter()
                    subprocess.run([exe, "--exit-after-first-frame", "--data-dir", folder], env=env, check=True,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                    times[name].append((time.perf_counter() - start) * 1000)
            print(f"--exit-after-first-frame, {'with jwm' if wm else 'no window manager'}: " +
                  ", ".join(f"{name} {statistics.median(t):.0f} ms" for name, t in times.items()))

#!/usr/bin/env python3
"""Runs the six benchmarks of the game and prints one Markdown table with each figure, its target
and whether it is met.  usage: bench/run_benchmarks.py [BUILD_DIR]  (default build/release)"""
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time

build = sys.argv[1] if len(sys.argv) > 1 else "build/release"
exe = os.path.join(build, "sortline")


def google_bench(program, pattern):
    """Medians (in ms) of the benchmarks of `program` that match `pattern`, by name."""
    out = subprocess.run([os.path.join(build, "bench", program), "--benchmark_filter=" + pattern,
                          "--benchmark_format=json", "--benchmark_min_time=0.5"],
                         check=True, capture_output=True, text=True).stdout
    result = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("aggregate_name") != "median":
            continue
        scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b["time_unit"]]
        result[b["run_name"].split("/repeats")[0]] = b["real_time"] * scale
    return result


def autoplay_run(data):
    """A full autoplay of levels 1-10 at 1080x1920: wall seconds, game seconds, and the peak
    resident memory (MB) of that process alone (RUSAGE_CHILDREN would give the largest of every
    child so far, the benchmark programs included)."""
    start = time.perf_counter()
    with tempfile.TemporaryFile("w+") as out:
        proc = subprocess.Popen([exe, "--headless", "--size", "1080x1920", "--autoplay=0.9", "--levels", "1-10",
                                 "--report", "json", "--data-dir", data, "--frames", "2000000"],
                                stdout=out, stderr=subprocess.DEVNULL)
        _, status, usage = os.wait4(proc.pid, 0)
        proc.returncode = os.waitstatus_to_exitcode(status)
        wall = time.perf_counter() - start
        if proc.returncode != 0:
            raise SystemExit(f"autoplay failed with exit code {proc.returncode}")
        out.seek(0)
        frames = sum(level["frames"] for level in json.load(out))
    return wall, frames / 60.0, usage.ru_maxrss / 1024.0


def cold_start(data):
    times = []
    for _ in range(10):
        start = time.perf_counter()
        subprocess.run([exe, "--headless", "--size", "1080x1920", "--exit-after-first-frame", "--data-dir", data],
                       check=True, capture_output=True)
        times.append((time.perf_counter() - start) * 1000)
    return statistics.median(times)


rows = []
with tempfile.TemporaryDirectory() as data:
    game = google_bench("game_bench", ".")
    rows.append(("1. game logic and physics of one frame (level 10, 3 belts, 30 items, no render)",
                 f"{game['BM_GameLogicFrame']:.3f} ms", "<= 0.05 ms", game["BM_GameLogicFrame"] <= 0.05))
    ratio = game["BM_GameFrameDrawn"] / game["BM_GameSpritesBareSdl"]
    rows.append(("2. headless frame at 1080x1920: engine / bare SDL (same sprites)",
                 f"{game['BM_GameFrameDrawn']:.1f} ms / {game['BM_GameSpritesBareSdl']:.1f} ms = {ratio:.2f}",
                 "ratio <= 1.2", ratio <= 1.2))
    start = cold_start(data)
    rows.append(("3. cold start to the first presented frame (median of 10)", f"{start:.0f} ms", "<= 150 ms",
                 start <= 150))
    wall, game_seconds, peak = autoplay_run(os.path.join(data, "autoplay"))
    rows.append(("4. peak resident memory, autoplay of levels 1-10 (headless, 1080x1920)", f"{peak:.0f} MB",
                 "<= 80 MB", peak <= 80))
    rows.append(("5. save (write, fsync, rename) / load", f"{game['BM_SaveGame']:.2f} ms / {game['BM_LoadGame']:.3f} ms",
                 "<= 5 ms", game["BM_SaveGame"] <= 5 and game["BM_LoadGame"] <= 5))
    speed = game_seconds / wall
    rows.append(("6. autoplay speed, levels 1-10", f"{speed:.0f} game s / wall s ({game_seconds:.0f} s in {wall:.2f} s)",
                 ">= 500", speed >= 500))
    engine = google_bench("frame_bench", ".")

print("| benchmark | result | target | met |")
print("|---|---|---|---|")
for name, value, target, ok in rows:
    print(f"| {name} | {value} | {target} | {'yes' if ok else 'NO'} |")
if engine:
    parts = ", ".join(f"{k} {v:.1f} ms" for k, v in sorted(engine.items()))
    print(f"\nEngine sandbox frame (frame_bench, medians): {parts}")

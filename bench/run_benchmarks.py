#!/usr/bin/env python3
"""Runs the game's benchmarks and prints Markdown: one table with each figure, its target and whether
it is met, then the scaling rows (30, 100, 300 and 1000 items at three screen sizes) and the engine
sandbox's frame.  usage: bench/run_benchmarks.py [BUILD_DIR]  (default build/release)

The frame figures come from bench/game_bench: each engine frame is timed by turns with a bare SDL
program replaying the engine's own SDL calls of one frame (the same picture, checked byte for byte
before anything is timed), so the ratio is the engine's cost on top of SDL's drawing.

Every figure is a median of repeated runs with its spread beside it: for the Google benchmarks (5
repetitions each) the coefficient of variation of the repetitions ("+-x%": their standard deviation
over their mean), for the programs run several times here the fastest and slowest run ("[a-b]").
Wall-clock figures move with the machine's load: run it when the machine is quiet."""
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

from xdisplay import Xvfb, probe

build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/release")
exe = os.path.join(build, "sortline")
SIZES = ["540x960", "1080x1920", "1440x3120"]
ITEMS = [30, 100, 300, 1000]
# Headless autoplay of levels 1-10: game seconds per wall second to reach (3033 at the start of the
# third round of performance work).
AUTOPLAY_SPEED_TARGET = 5000
AUTOPLAY_RUNS = 15


def progress(text):
    print(text, file=sys.stderr, flush=True)


def google_bench(program, pattern):
    """Medians of the benchmarks of `program` matching `pattern`, by name: the median's fields, its
    time in ms as "ms", and "cv": the coefficient of variation (%) of the repetitions of the time
    ("ms") and of each counter."""
    proc = subprocess.run([os.path.join(build, "bench", program), "--benchmark_filter=" + pattern,
                           "--benchmark_format=json", "--benchmark_min_time=0.5"],
                          capture_output=True, text=True, cwd=build)
    if proc.returncode != 0:
        # The benchmarks name a failed one on standard error (bench::Fail).
        detail = "\n".join(proc.stderr.strip().splitlines()[-5:])
        raise SystemExit(f"{program} exited with status {proc.returncode}:\n{detail}")
    result, cvs = {}, {}
    for b in json.loads(proc.stdout)["benchmarks"]:
        if b.get("error_occurred"):
            raise SystemExit(f"{program}: {b['run_name']}: {b.get('error_message')}")
        name = b["run_name"].split("/repeats")[0]
        if b.get("aggregate_name") == "cv":
            # The cv row gives the time's and every counter's deviation over their mean, as fractions.
            cvs[name] = {k: 100.0 * v for k, v in b.items() if isinstance(v, (int, float))}
            cvs[name]["ms"] = 100.0 * b["real_time"]
        if b.get("aggregate_name") != "median":
            continue
        scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b["time_unit"]]
        result[name] = dict(b, ms=b["real_time"] * scale)
    for name, b in result.items():
        b["cv"] = cvs.get(name, {})
    return result


def cv(b, key="ms"):
    """The spread of a Google benchmark's figure, as printed beside its median."""
    value = b.get("cv", {}).get(key)
    return "" if value is None else f" (+-{value:.1f}%)"


def span(values, fmt="{:.0f}"):
    """The fastest and slowest of several runs, as printed beside their median."""
    return f" [{fmt.format(min(values))}-{fmt.format(max(values))}]"


def wait_child(proc):
    """Waits for `proc` and returns its exit code and its own peak resident memory in MB
    (RUSAGE_CHILDREN would give the largest of every child so far)."""
    _, status, usage = os.wait4(proc.pid, 0)
    proc.returncode = os.waitstatus_to_exitcode(status)
    return proc.returncode, usage.ru_maxrss / 1024.0


def autoplay_run(data):
    """A full headless autoplay of levels 1-10 at 1080x1920 (never drawn): wall seconds, game
    seconds, peak MB."""
    start = time.perf_counter()
    with tempfile.TemporaryFile("w+") as out:
        proc = subprocess.Popen([exe, "--headless", "--size", "1080x1920", "--autoplay=0.9", "--levels", "1-10",
                                 "--report", "json", "--data-dir", data, "--frames", "2000000"],
                                stdout=out, stderr=subprocess.DEVNULL)
        code, peak = wait_child(proc)
        wall = time.perf_counter() - start
        if code != 0:
            raise SystemExit(f"autoplay failed with exit code {code}")
        out.seek(0)
        frames = sum(level["frames"] for level in json.load(out))
    return wall, frames / 60.0, peak


def drawn_autoplay_run():
    """The same autoplay with every frame drawn by the software renderer at 1080x1920."""
    with tempfile.TemporaryFile("w+") as out:
        proc = subprocess.Popen([os.path.join(build, "bench", "autoplay_drawn"), "--size", "1080x1920"],
                                stdout=out, stderr=subprocess.DEVNULL)
        code, peak = wait_child(proc)
        if code != 0:
            raise SystemExit(f"drawn autoplay failed with exit code {code}")
        out.seek(0)
        result = json.load(out)
    return result, peak


def cold_start(data, env=None, args=("--headless",)):
    """Median of 10 starts to the first presented frame: ms, the largest peak MB, and every run's ms."""
    times, peaks = [], []
    for _ in range(10):
        start = time.perf_counter()
        proc = subprocess.Popen([exe, *args, "--size", "1080x1920", "--exit-after-first-frame", "--data-dir", data],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
        code, peak = wait_child(proc)
        if code != 0:
            raise SystemExit(f"cold start {' '.join(args)} failed with exit code {code}")
        times.append((time.perf_counter() - start) * 1000)
        peaks.append(peak)
    return statistics.median(times), max(peaks), times


def windowed_autoplay(data, env, frames):
    """A windowed autoplay (real time, 60 steps a second) for `frames` steps: peak MB."""
    proc = subprocess.Popen([exe, "--size", "1080x1920", "--autoplay=0.9", "--levels", "1-10", "--frames",
                             str(frames), "--data-dir", data], stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL, env=env)
    code, peak = wait_child(proc)
    if code != 0:
        raise SystemExit(f"windowed autoplay failed with exit code {code}")
    return peak


def window_start(env, data):
    """The windowed game's start and close as a player sees them, beside a trivial X client's and
    the smallest SDL program's, each the median of 10 runs after one run to warm the caches: ms to the
    window's map, to its first picture (the background colour), to the splash; ms from the close
    request to the end of the process."""
    game = [exe, "--data-dir", data]
    # Also the window's size once settled in its frame, for the splash to compare with.
    first = probe(build, env, game, 1, hold=1.0, until="drawn")[0]
    if first["w"] <= 0:
        raise SystemExit("window_probe saw no window of the game")
    ref = os.path.join(data, "splash.png")
    subprocess.run([exe, "--headless", "--size", f"{first['w']}x{first['h']}", "--frames", "1", "--screenshot", ref,
                    "--data-dir", os.path.join(data, "ref")], check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)
    runs = probe(build, env, game, 10, ref, hold=0.5)
    if any(r["splash"] < 0 or r["exit"] < 0 or r["code"] != 0 for r in runs):
        raise SystemExit(f"windowed start: a run without the splash or a clean exit: {runs}")
    sdl = [os.path.join(build, "bench", "trivial_window"), "--size", f"{first['w']}x{first['h']}"]
    probe(build, env, sdl, 1)
    trivial = probe(build, env, sdl, 10)
    xmessage = probe(build, env, ["xmessage", "Sortline"], 10, until="map") if shutil.which("xmessage") else []
    def med(rs, key):
        """The median of the runs' figure and its range, printed."""
        values = [r[key] for r in rs]
        return f"{statistics.median(values):.0f} ms{span(values)}"
    return {"map": med(runs, "map"), "picture": med(runs, "picture"), "splash": med(runs, "splash"),
            "splash_ms": statistics.median(r["splash"] for r in runs),
            "exit": med(runs, "exit"), "exit_ms": statistics.median(r["exit"] for r in runs),
            "blank": max(r["blank"] for r in runs),
            "size": f"{first['w']}x{first['h']}", "sdl_map": med(trivial, "map"),
            "sdl_map_ms": statistics.median(r["map"] for r in trivial), "sdl_picture": med(trivial, "picture"),
            "xmessage_map": med(xmessage, "map") if xmessage else None,
            "xmessage_map_ms": statistics.median(r["map"] for r in xmessage) if xmessage else None}


rows = []


def row(name, value, target, ok):
    rows.append((name, value, target, "" if ok is None else ("yes" if ok else "NO")))


with tempfile.TemporaryDirectory() as data:
    progress("game_bench (logic, frames at three sizes, save and load)...")
    game = google_bench("game_bench", ".")
    logic = {n: game[f"BM_GameLogicFrame/items:{n}"]["ms"] for n in ITEMS}
    logic_cv = {n: cv(game[f"BM_GameLogicFrame/items:{n}"]) for n in ITEMS}
    frame = {(n, s): game[f"BM_GameFrame/items:{n}/size:{i}"] for n in ITEMS
             for i, s in enumerate(SIZES)}
    row("logic and physics of one frame, level 10, 30 items (not drawn)", f"{logic[30]:.4f} ms{logic_cv[30]}", "<= 0.05 ms",
        logic[30] <= 0.05)
    row("logic and physics of one frame, level 10, 1000 items (they overlap: a stress case)",
        f"{logic[1000]:.3f} ms{logic_cv[1000]}", "<= 1 ms", logic[1000] <= 1.0)
    growth = logic[1000] / logic[30]
    row("growth of that cost from 30 to 1000 items (33.3x the items)", f"{growth:.1f}x", "about linear",
        growth <= 2 * 1000 / 30)
    for s in SIZES:
        f = frame[(30, s)]
        row(f"frame at {s}, 30 items: engine / bare SDL replay of its own SDL calls (same picture)",
            f"{f['ms']:.2f} ms{cv(f)} / {f['replay_ms']:.2f} ms{cv(f, 'replay_ms')} = {f['ratio']:.3f}{cv(f, 'ratio')}",
            "<= 1.05", f["ratio"] <= 1.05)
    for s in SIZES[1:]:
        f = frame[(30, s)]
        row(f"frame at {s}, 30 items, against the fixed reference (the bare replay of the full redraw): "
            f"vs_full_redraw (floor {f['floor_ms']:.2f} ms: {f['screens']:.2f} screens written at memcpy's speed)",
            f"{f['ms']:.2f} ms / {f['reference_ms']:.2f} ms{cv(f, 'reference_ms')} = {f['vs_full_redraw']:.3f}"
            f"{cv(f, 'vs_full_redraw')}", "<= 0.5", f["vs_full_redraw"] <= 0.5)
    for i, s in enumerate(SIZES):
        f = game[f"BM_GameFrameMoving/size:{i}"]
        row(f"moving frame at {s} (level 10 played by the autoplay, 180 frames): engine / bare replay",
            f"{f['ms']:.2f} ms{cv(f)} / {f['replay_ms']:.2f} ms = {f['ratio']:.3f}{cv(f, 'ratio')}", "<= 1.05",
            f["ratio"] <= 1.05)
    drawn = frame[(30, "1080x1920")]["ms"]
    row("drawn frame at 1080x1920, software renderer, 30 items (one thread)",
        f"{drawn:.2f} ms{cv(frame[(30, '1080x1920')])}", "<= 16.7 ms",
        drawn <= 16.7)

    progress("resume_bench (a journalled level played again to its moment)...")
    resume = google_bench("resume_bench", ".")["BM_ResumeLevel10"]
    row(f"resume of level 10 (40 items) stopped at frame {resume['frames']:.0f}: the session played again "
        f"headless ({resume['events']:.0f} events), checked and paused (median of 5)",
        f"{resume['ms']:.1f} ms{cv(resume)}",
        "<= 100 ms", resume["ms"] <= 100)

    progress("cold starts...")
    start, start_peak, times = cold_start(data)
    row("cold start to the first presented frame, headless (median of 10)",
        f"{start:.0f} ms{span(times)} ({start_peak:.0f} MB)",
        "<= 150 ms", start <= 150)
    with Xvfb() as display:
        if display:
            env = dict(os.environ, DISPLAY=display)
            gl, gl_peak, gl_times = cold_start(data, env, ())
            sw, sw_peak, sw_times = cold_start(data, dict(env, SDL_RENDER_DRIVER="software"), ())
            row("cold start to the first presented frame, windowed under Xvfb, GL driver (llvmpipe) (median of 10)",
                f"{gl:.0f} ms{span(gl_times)} ({gl_peak:.0f} MB)", "reported", None)
            row("the same with SDL's software renderer (SDL_RENDER_DRIVER=software)",
                f"{sw:.0f} ms{span(sw_times)} ({sw_peak:.0f} MB)", "reported", None)
            progress("windowed autoplays (20 s each)...")
            gl_runs = [windowed_autoplay(os.path.join(data, f"gl{i}"), env, 1200) for i in range(3)]
            sw_runs = [windowed_autoplay(os.path.join(data, f"sw{i}"), dict(env, SDL_RENDER_DRIVER="software"), 1200)
                       for i in range(3)]
            row("peak resident memory, windowed autoplay under Xvfb, first 20 s (GL driver / software renderer), "
                "median of 3",
                f"{statistics.median(gl_runs):.0f} MB{span(gl_runs)} / {statistics.median(sw_runs):.0f} MB{span(sw_runs)}",
                "reported", None)
        else:
            row("windowed figures", "Xvfb not found", "reported", None)
    progress("the window's start and close (a desktop's window manager, 1366x768)...")
    with Xvfb("1366x768", wm=True) as display:
        if display and os.path.exists(os.path.join(build, "bench", "window_probe")):
            start = window_start(dict(os.environ, DISPLAY=display, SDL_VIDEODRIVER="x11"), os.path.join(data, "win"))
            trivial = start["xmessage_map_ms"] if start["xmessage_map_ms"] is not None else start["sdl_map_ms"]
            row(f"windowed start under Xvfb with jwm ({start['size']} window), median of 10: mapped / first picture "
                f"(the background colour) / splash",
                f"{start['map']} / {start['picture']} / {start['splash']} "
                f"({start['blank']} readings at most of the mapped window showing anything else first)",
                f"splash <= 3x the trivial client's map ({3 * trivial:.0f} ms)", start["splash_ms"] <= 3 * trivial)
            xm = start["xmessage_map"] if start["xmessage_map"] is not None else "not installed"
            row("trivial clients on the same display, median of 10: xmessage mapped / the smallest SDL window "
                "(bench/trivial_window) mapped / its first picture",
                f"{xm} / {start['sdl_map']} / {start['sdl_picture']}", "reported", None)
            row("the window closed (WM_DELETE_WINDOW) to the end of the process, median of 10",
                start["exit"], "<= 300 ms", start["exit_ms"] <= 300)
        else:
            row("the window's start and close", "Xvfb or bench/window_probe not found", "reported", None)

    progress("headless autoplay...")
    runs = [autoplay_run(os.path.join(data, f"autoplay{i}")) for i in range(AUTOPLAY_RUNS)]
    wall = statistics.median(r[0] for r in runs)
    game_seconds, peak = runs[0][1], statistics.median(r[2] for r in runs)
    row(f"peak resident memory, autoplay of levels 1-10 (headless, 1080x1920, never drawn), median of {AUTOPLAY_RUNS}",
        f"{peak:.0f} MB{span([r[2] for r in runs])}", "<= 80 MB", peak <= 80)
    progress("drawn autoplay of levels 1-10 (a few minutes)...")
    # One run: it takes minutes. Its spread is that of the drawn frame above.
    drawn_run, drawn_peak = drawn_autoplay_run()
    row("peak resident memory, autoplay of levels 1-10 with every frame drawn (software renderer, 1080x1920), one run",
        f"{drawn_peak:.0f} MB", "<= 64 MB", drawn_peak <= 64)
    row("save (write, fsync, rename) / load (medians of 5)",
        f"{game['BM_SaveGame']['ms']:.2f} ms{cv(game['BM_SaveGame'])} / "
        f"{game['BM_LoadGame']['ms']:.3f} ms{cv(game['BM_LoadGame'])}", "<= 5 ms",
        game["BM_SaveGame"]["ms"] <= 5 and game["BM_LoadGame"]["ms"] <= 5)
    speed = game_seconds / wall
    speeds = [r[1] / r[0] for r in runs]
    row(f"autoplay speed, levels 1-10, headless (median of {AUTOPLAY_RUNS})",
        f"{speed:.0f}{span(speeds)} game s / wall s ({game_seconds:.0f} s in {wall:.3f} s)",
        f">= {AUTOPLAY_SPEED_TARGET}", speed >= AUTOPLAY_SPEED_TARGET)
    # The same runs with the data folder in memory, where the save's fsyncs (it makes about a hundred)
    # cost nothing: the game's own speed, apart from the disk's.
    if os.path.isdir("/dev/shm"):
        with tempfile.TemporaryDirectory(dir="/dev/shm") as shm:
            shm_runs = [autoplay_run(os.path.join(shm, f"autoplay{i}")) for i in range(AUTOPLAY_RUNS)]
        shm_wall = statistics.median(r[0] for r in shm_runs)
        row(f"the same with the data folder in memory (/dev/shm: every fsync made, none waited for), "
            f"median of {AUTOPLAY_RUNS}",
            f"{shm_runs[0][1] / shm_wall:.0f}{span([r[1] / r[0] for r in shm_runs])} game s / wall s "
            f"({shm_wall:.3f} s)", "reported", None)
    drawn_speed = drawn_run["game_seconds"] / drawn_run["wall_seconds"]
    row("autoplay speed, levels 1-10, every frame drawn (software renderer, 1080x1920), one run",
        f"{drawn_speed:.2f} game s / wall s ({drawn_run['game_seconds']:.0f} s in {drawn_run['wall_seconds']:.1f} s, "
        f"{drawn_run['wall_seconds'] / drawn_run['frames'] * 1e3:.1f} ms a frame)",
        "reported", None)
    progress("frame_bench (engine sandbox)...")
    sandbox = google_bench("frame_bench", ".")

print("| benchmark | result | target | met |")
print("|---|---|---|---|")
for name, value, target, ok in rows:
    print(f"| {name} | {value} | {target} | {ok} |")

print("\nScaling, level 10 (logic: not drawn; frames: engine ms / replay ms = ratio, software renderer; medians of 5,"
      " the spread of the logic and of the ratio beside them):\n")
print("| items | logic | logic per item | " + " | ".join(f"frame at {s}" for s in SIZES) + " |")
print("|---|---|---|" + "---|" * len(SIZES))
for n in ITEMS:
    cells = [f"{frame[(n, s)]['ms']:.2f} / {frame[(n, s)]['replay_ms']:.2f} = {frame[(n, s)]['ratio']:.3f}"
             f"{cv(frame[(n, s)], 'ratio')}" for s in SIZES]
    print(f"| {n} | {logic[n]:.4f} ms{logic_cv[n]} | {logic[n] / n * 1000:.2f} us | " + " | ".join(cells) + " |")

parts = ", ".join(f"{k.split('/')[0]}/{k.split('/')[1]} {v['ms']:.2f} ms / replay {v['replay_ms']:.2f} ms = "
                  f"{v['ratio']:.3f}{cv(v, 'ratio')}" for k, v in sorted(sandbox.items()))
print(f"\nEngine sandbox frame at 1080x1920 (frame_bench, medians): {parts}")

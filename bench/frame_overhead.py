#!/usr/bin/env python3
"""The engine's own share of a benchmarked frame, from a perf recording of game_bench or
frame_bench: samples inside the engine's frame (under Scene::Step) that are not in SDL, and
SDL's samples on the engine's side and on the replay's, each against the replay's.

    perf record -F 10000 --call-graph dwarf,16384 -o frame.data \\
        build/release/bench/game_bench --benchmark_filter='BM_GameFrame/items:30/size:0'
    bench/frame_overhead.py frame.data

Run the benchmark from build/release (it finds the resources there). A frame ratio moves with the
machine's load; this share of samples moves far less, so it tells whether a change to the engine's
frame made its own work smaller.
"""
import subprocess
import sys


def main():
    if len(sys.argv) != 2:
        raise SystemExit(__doc__)
    out = subprocess.run(["perf", "script", "-i", sys.argv[1], "-F", "ip,sym,dso"], capture_output=True,
                         text=True, check=True).stdout
    stacks, cur = [], []
    for line in out.split("\n"):
        line = line.strip()
        if not line:
            if cur:
                stacks.append(cur)
                cur = []
            continue
        frame = line.split(" ", 1)[1] if " " in line else line
        cur.append((frame.split(" (")[0], frame.rsplit("(", 1)[-1]))
    engine_sdl = engine_own = replay_sdl = 0
    for s in stacks:
        names = [f for f, _ in s]
        if not any("TimeAgainstReplay" in f or "TimeAgainstReference" in f for f in names):
            continue  # set-up, recording, reporting
        if any("DrawReference" in f for f in names):
            continue  # the fixed reference beside them
        in_sdl = "SDL2" in s[0][1]
        if "engine::Scene::Step" in names:
            engine_sdl += in_sdl
            engine_own += not in_sdl
        elif in_sdl:
            replay_sdl += 1
    if replay_sdl == 0:
        raise SystemExit("no replay samples: was the recording of a frame benchmark with call graphs?")
    print(f"engine's own {engine_own}, engine's SDL {engine_sdl}, replay's SDL {replay_sdl} samples: "
          f"own / replay {engine_own / replay_sdl:.4f}, SDL engine / replay {engine_sdl / replay_sdl:.4f}")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Checks that two builds of the game play and draw the same: headless autoplays of levels 1-10 over
several seeds, skills and screen sizes (the state hash of every level and the final one), a session
recorded by the first build replayed by both, and screenshots at fixed frames compared byte for
byte. A performance change must leave all of it as it was.

usage: bench/compare_builds.py BUILD_A BUILD_B   (each a folder holding a `sortline` built Release)
Prints one line per case and exits 1 when any case differs."""
import json
import os
import shutil
import subprocess
import sys
import tempfile

AUTOPLAYS = [(seed, skill, size) for seed in (1, 2, 3, 7, 42) for skill in ("0.5", "0.9")
             for size in ("1080x1920",)] + [(5, "0.7", "540x960"), (11, "0.9", "1440x3120")]
# (arguments, what the case shows); each also gets --headless and a fresh data folder.
SHOTS = [
    (["--size", "1080x1920", "--frames", "30"], "splash"),
    (["--size", "540x960", "--level", "0", "--frames", "400"], "tutorial"),
    (["--size", "1080x1920", "--autoplay=0.9", "--seed", "3", "--level", "10", "--frames", "900"], "level 10"),
    (["--size", "1440x3120", "--autoplay=0.8", "--seed", "9", "--level", "7", "--frames", "1500"], "level 7"),
    (["--size", "540x960", "--autoplay=0.6", "--seed", "4", "--level", "4", "--frames", "2400"], "level 4"),
    (["--size", "1080x2340", "--autoplay=0.9", "--seed", "8", "--levels", "1-2", "--frames", "2900"],
     "level 1 summary"),
]
LANGUAGES = ("en", "de")
KEEP_DIFF_LINES = 12


def run(build, args, env=None):
    with tempfile.TemporaryDirectory() as data:
        p = subprocess.run([os.path.join(build, "sortline"), "--headless", "--data-dir", data] + args,
                           capture_output=True, text=True, env=env)
    if p.returncode != 0:
        raise SystemExit(f"{build}: {' '.join(args)} failed ({p.returncode}): {p.stderr[-400:]}")
    return p


def final_hash(p):
    """The last state hash a run printed (on either stream)."""
    lines = [l for l in (p.stdout + "\n" + p.stderr).splitlines() if l.startswith("State hash: ")]
    return lines[-1].split(": ", 1)[1] if lines else None


def autoplay(build, seed, skill, size):
    p = run(build, ["--size", size, "--autoplay=" + skill, "--seed", str(seed), "--levels", "1-10",
                    "--report", "json", "--frames", "2000000"])
    levels = [(level["level"], level["stateHash"], level["totalScore"]) for level in json.loads(p.stdout)]
    return levels, final_hash(p)


def main():
    a, b = sys.argv[1], sys.argv[2]
    # bench/png_diff of the second build says where two screenshots differ; with
    # SORTLINE_COMPARE_KEEP=DIR both pictures of each such case are kept there.
    differ = os.path.join(b, "bench", "png_diff")
    keep = os.environ.get("SORTLINE_COMPARE_KEEP")
    if keep:
        os.makedirs(keep, exist_ok=True)
    failures = 0

    def report(name, same):
        nonlocal failures
        failures += 0 if same else 1
        print(f"{'same' if same else 'DIFFERENT'}  {name}")

    for seed, skill, size in AUTOPLAYS:
        ra, rb = autoplay(a, seed, skill, size), autoplay(b, seed, skill, size)
        report(f"autoplay seed {seed} skill {skill} {size}: levels {len(ra[0])}, final hash {ra[1]}", ra[1] is not None and ra == rb)

    with tempfile.TemporaryDirectory() as tmp:
        rec = os.path.join(tmp, "session.replay")
        recorded = final_hash(run(a, ["--size", "1080x1920", "--autoplay=0.8", "--seed", "21", "--levels", "1-3",
                                      "--frames", "2000000", "--record", rec]))
        for build in (a, b):
            replayed = final_hash(run(build, ["--replay", rec]))
            # A run that printed no hash shows nothing: that counts as a difference.
            report(f"replay of a session recorded by {a}, played by {build}: {replayed}",
                   replayed is not None and replayed == recorded)

        for args, what in SHOTS:
            for lang in LANGUAGES:
                env = dict(os.environ, LANGUAGE=lang, LANG=f"{lang}_{'US' if lang == 'en' else 'DE'}.UTF-8")
                pictures = []
                for i, build in enumerate((a, b)):
                    path = os.path.join(tmp, f"shot{i}.png")
                    run(build, args + ["--screenshot", path], env)
                    with open(path, "rb") as f:
                        pictures.append(f.read())
                report(f"screenshot {what} ({lang}, {' '.join(args)}): {len(pictures[0])} bytes",
                       pictures[0] == pictures[1])
                if pictures[0] != pictures[1] and os.path.exists(differ):
                    # Where the pictures differ, and by how much.
                    diff = subprocess.run([differ] + [os.path.join(tmp, f"shot{i}.png") for i in (0, 1)],
                                          capture_output=True, text=True).stdout
                    print("".join("    " + line + "\n" for line in diff.splitlines()[:KEEP_DIFF_LINES]), end="")
                    if keep:
                        for i in (0, 1):
                            name = f"{what.replace(' ', '_')}_{lang}_{'ab'[i]}.png"
                            shutil.copy(os.path.join(tmp, f"shot{i}.png"), os.path.join(keep, name))

    print("all the same" if failures == 0 else f"{failures} case(s) differ")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

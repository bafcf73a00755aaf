"""The X displays of the windowed figures: an Xvfb of its own (with a small window manager if asked
and installed), and bench/window_probe's watch of a program's window (see that program)."""
import json
import os
import shutil
import subprocess
import tempfile
import time


class Xvfb:
    """An X server of its own on a free display, for the windowed figures; `wm`: with a small window
    manager (jwm) when one is installed, as a desktop has one."""

    def __init__(self, screen="1200x2000", wm=False):
        self.screen, self.wm, self.wm_proc, self.home = screen, wm, None, None

    def __enter__(self):
        if not shutil.which("Xvfb"):
            self.proc = None
            return None
        r, w = os.pipe()
        self.proc = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", self.screen + "x24", "-nolisten",
                                      "tcp"], pass_fds=(w,), stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL)
        os.close(w)
        with os.fdopen(r) as f:
            display = f.readline().strip()
        if not display:
            return None
        display = ":" + display
        if self.wm and shutil.which("jwm"):
            self.home = tempfile.mkdtemp()
            with open(os.path.join(self.home, ".jwmrc"), "w") as rc:
                rc.write('<?xml version="1.0"?>\n<JWM>\n</JWM>\n')
            env = dict(os.environ, DISPLAY=display, HOME=self.home)
            self.wm_proc = subprocess.Popen(["jwm"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            # Ready once it has claimed the screen.
            for _ in range(100):
                check = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=env, capture_output=True,
                                       text=True)
                if "window id" in check.stdout:
                    break
                time.sleep(0.05)
        return display

    def __exit__(self, *exc):
        if self.wm_proc:
            self.wm_proc.terminate()
            self.wm_proc.wait()
        if self.home:
            shutil.rmtree(self.home, ignore_errors=True)
        if self.proc:
            self.proc.terminate()
            self.proc.wait()


def probe(build, env, command, runs, reference=None, hold=0.0, until="picture"):
    """BUILD/bench/window_probe watching `command` start and close `runs` times: one dict per run."""
    args = [os.path.join(build, "bench", "window_probe"), "--runs", str(runs), "--timeout", "20", "--hold", str(hold)]
    if reference:
        args += ["--reference", reference]
    else:
        args += ["--until", until]
    out = subprocess.run(args + ["--", *command], env=env, check=True, capture_output=True, text=True).stdout
    return [json.loads(line) for line in out.splitlines() if line.strip()]

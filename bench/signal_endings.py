#!/usr/bin/env python3
"""Random signals at random moments: how a run on a big input ends.

Makes a polygon data file of --lines lines (the surface of the benchmarks,
three vertex lines a triangle) with its info.txt and colour map, leaves an
earlier scene and include of another command line in the directory, then
runs `morwenth -crc hills.map 2 -mesh` --tries times, each sent SIGINT,
SIGTERM or SIGHUP (chosen at random) at a random moment between its start
and a little past the time a whole run takes. After each run it sorts the
ending:

  as before  died by the signal, "Interrupted: no file was changed.", every
             name as it was, no hidden file (a signal that comes before the
             process has set its handlers kills it at once, without the
             line: counted here too, and shown apart)
  finished   exit 0, "Done!", both files the run's own, no hidden file
  both       changed files yet died by the signal or said nothing changed,
             or "Done!" with the interruption's line
  neither    anything else (a mixed pair, a hidden file left, no line)

The last two must stay at zero.

  bench/signal_endings.py --binary build/bench/morwenth [--lines 1000000] [--tries 300] [--keep]
"""
import argparse
import hashlib
import math
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time


def decimal(v):
    s = "%.6f" % v
    s = s.rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


def make_inputs(d, lines):
    triangles = lines // 3
    cells = int(math.ceil(math.sqrt(triangles / 2.0)))
    lo = [1e30] * 3
    hi = [-1e30] * 3

    def corner(i, j):
        x = -10 + 20.0 * i / cells
        y = -10 + 20.0 * j / cells
        z = 1.5 * math.sin(x * 0.7) * math.cos(y * 0.45) + 0.3 * math.sin(x * y * 0.05)
        c = (decimal(x), decimal(y), decimal(z))
        for k in range(3):
            lo[k] = min(lo[k], float(c[k]))
            hi[k] = max(hi[k], float(c[k]))
        return "%s %s %s \r\n" % c

    made = 0
    with open(os.path.join(d, "hills.ray"), "w", newline="") as out:
        for j in range(cells):
            for i in range(cells):
                if made >= triangles:
                    break
                a, b, c, e = corner(i, j), corner(i + 1, j), corner(i + 1, j + 1), corner(i, j + 1)
                out.write(a + b + c)
                made += 1
                if made < triangles:
                    out.write(a + c + e)
                    made += 1
    pt = lambda v: "%s %s %s)" % (decimal(v[0]), decimal(v[1]), decimal(v[2]))
    info = ["Data file    : hills.ray)", "Vertices     : %d" % (3 * made), "Polygons     : %d" % made,
            "Mode         : shaded", "Light        : on", "Back faces   : shown", "Palette      : default",
            "Background   : black", "Window       : 640 480", "Zoom factor: 1", "Rotation     : 0 0 0",
            "Translation  : 0 0 0", "Scale        : 1", "Perspective  : on", "Clipping     : off",
            "Grid         : off", "Object name  : hills.ray)", "Extent of the object",
            "Minimum      : " + pt(lo), "Maximum      : " + pt(hi), "Centre       : 0 0 0)",
            "Radius       : 15", "Camera", "Projection   : central", "Eye distance : 40", "View width : 1.2",
            "From         : 12.5 -30.25 18.125)", "At           : 0 0 0)", "Up           : 0 0 1)",
            "Light from   : 1 1 1)", "End of info"]
    with open(os.path.join(d, "info.txt"), "w", newline="") as out:
        out.write("".join(line + "\r\n" for line in info))
    with open(os.path.join(d, "hills.map"), "w", newline="") as out:
        out.write("".join("%d %d %d\r\n" % (i, (i * 7) % 256, 255 - i) for i in range(1, 256)))
    with open(os.path.join(d, "morwenth.cfg"), "w", newline="") as out:
        out.write(d + "/\r\n")


def digest(path, skip_created=False):
    h = hashlib.sha256()
    with open(path, "rb") as f:
        for line in f:
            if skip_created and b"created on:" in line:
                continue
            h.update(line)
    return h.hexdigest()


def state(d):
    names = sorted(os.listdir(d))
    hidden = [n for n in names if n.startswith(".")]
    return (digest(os.path.join(d, "hills.pov"), True) if os.path.exists(os.path.join(d, "hills.pov")) else None,
            digest(os.path.join(d, "hills.inc")) if os.path.exists(os.path.join(d, "hills.inc")) else None,
            hidden)


def run(binary, d, words, sig=None, at=0.0):
    env = dict(os.environ, NO_COLOR="1")
    p = subprocess.Popen([binary] + words, cwd=d, stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env)
    start = time.monotonic()
    if sig is not None:
        time.sleep(at)
        try:
            p.send_signal(sig)
        except ProcessLookupError:
            pass
    out, err = p.communicate()
    return p.returncode, out.decode(errors="replace"), err.decode(errors="replace"), time.monotonic() - start


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--binary", required=True)
    ap.add_argument("--lines", type=int, default=1000000)
    ap.add_argument("--tries", type=int, default=300)
    ap.add_argument("--seed", type=int, default=18)
    ap.add_argument("--keep", action="store_true")
    a = ap.parse_args()
    binary = os.path.abspath(a.binary)
    rnd = random.Random(a.seed)
    root = tempfile.mkdtemp(prefix="morwenth-signals-")
    d = os.path.join(root, "run")
    os.mkdir(d)
    print("Making %d lines in %s ..." % (a.lines, d), flush=True)
    make_inputs(d, a.lines)
    words = ["-crc", "hills.map", "2", "-mesh"]
    # The run's own files, to know them again.
    status, _, err, took = run(binary, d, words)
    if status != 0:
        sys.exit("the reference run failed: " + err)
    finished_state = state(d)
    times = [took]
    for _ in range(2):
        times.append(run(binary, d, words)[3])
    whole = sorted(times)[1]
    # The earlier files: those of another command line.
    status, _, err, _ = run(binary, d, ["2", "-mesh"])
    if status != 0:
        sys.exit("the earlier run failed: " + err)
    earlier = os.path.join(root, "earlier")
    os.mkdir(earlier)
    for n in ("hills.pov", "hills.inc"):
        shutil.copy2(os.path.join(d, n), earlier)
    before_state = state(d)
    print("A whole run takes %.3f s; %d tries" % (whole, a.tries), flush=True)
    counts = {"as before": 0, "finished": 0, "both": 0, "neither": 0}
    silent = 0
    signals = [signal.SIGINT, signal.SIGTERM, signal.SIGHUP]
    for t in range(a.tries):
        for n in ("hills.pov", "hills.inc"):
            shutil.copy2(os.path.join(earlier, n), d)
        sig = rnd.choice(signals)
        at = rnd.uniform(0, whole * 1.1)
        status, out, err, _ = run(binary, d, words, sig, at)
        now = state(d)
        interrupted_line = "Interrupted: no file was changed." in err
        done = "Done!" in out
        if status == -sig and interrupted_line and not done and now == before_state:
            kind = "as before"
        elif status == -sig and not err and not out and now == before_state:
            kind = "as before"
            silent += 1
        elif status == 0 and done and not interrupted_line and now == finished_state:
            kind = "finished"
        elif (now[:2] == finished_state[:2] and (status != 0 or interrupted_line)) or (done and interrupted_line):
            kind = "both"
        else:
            kind = "neither"
        counts[kind] += 1
        if kind in ("both", "neither"):
            print("try %d: %s at %.3f s: status %d, %s; err %r" % (t, signal.Signals(sig).name, at, status, kind,
                                                                 err[-200:]), flush=True)
    print("as before %d (%d of them before the handlers were set), finished %d, both %d, neither %d (of %d)" % (
        counts["as before"], silent, counts["finished"], counts["both"], counts["neither"], a.tries))
    if not a.keep:
        shutil.rmtree(root)
    return 0 if counts["both"] == 0 and counts["neither"] == 0 else 1


if __name__ == "__main__":
    sys.exit(main())

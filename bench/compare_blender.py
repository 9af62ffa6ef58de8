#!/usr/bin/env python3
"""The cloth step beside Blender's cloth modifier, on the same sheet and colliders.

Runs bench/ClothStepBench's drape cases and bench/blender_cloth.py (Blender
3.4, Cotton preset, collision distance 15 mm, 1/120 s steps) one
configuration after the other, interleaved, both pinned to the same CPUs, and
prints a table: our ms per step, Blender's, the ratio, the conjugate-gradient
iterations per step, the peak resident size of each process and the load
average before each round's run of the row.

Blender is a benchmark tool only (nothing else needs it): on Debian 12
`apt-get install blender` gives 3.4.1; --blender names another binary.

  python3 bench/compare_blender.py --bench build/bench/ClothStepBench \
      [--cpus 5-12] [--colliders sphere,box,body] [--vertices 10000,22500] \
      [--threads 1,2,4,8] [--self 0,1] [--rounds 1] [--repetitions 3] \
      [--frames 30] [--first-timed 10] [--self-distance 0.003] [--plain] \
      [--before OTHER_BENCH] [--busy 4] [--max-busy 0.1] [--wait 300] [--out results.md]

Colliders: each solver gets the same mesh, written by the benchmark
(--write_collider) and handed to Blender as COLLIDER_MESH. Timing: both over
the same steps. Ours is the mean step of the landing and the drape (1/3 s to
1.25 s), the median over --repetitions; Blender's is the mean step of the
frames from --first-timed to the last (--frames 30: frames 2 to 31, each
1/24 s of five steps; frame 10 starts at 1/3 s and frame 31 ends at 1.25 s).
With --rounds above 1 every figure is the median of the rounds.
Self-collision: Blender's self distance is --self-distance (3 mm, the sum of
our two layers' half thicknesses; its 15 mm default is more than the grid's
10 mm spacing and holds the sheet up). --plain runs ours a second time with
--plain_solve (the inverse diagonal blocks as the solve's preconditioner) in
the same row: the figures before the colour sweeps; --before OTHER_BENCH runs
that build of the benchmark (another revision's) there instead. Blender takes seconds a
frame with self-collision at 22,500 vertices: pick the rows to run with the
options. The load average is printed with each row: the machine may be
shared. --busy N runs N processes that only spin, on the same CPUs, during
every row of both solvers: a machine shared with other work (the busy
processes start before each run and stop after it). Before each run the
load average and the share of the time the run's CPUs were busy over one
second (with other work: ours and Blender's runs are over by then) are
taken and printed; --max-busy S waits, up to --wait seconds, until that
share is at most S (the load average, over a minute, still counts the
row before).
"""
import argparse
import contextlib
import itertools
import json
import os
import re
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
COLLIDERS = {"sphere": 0, "box": 1, "body": 2}


def ints(text):
    return [int(x) for x in text.split(",") if x]


def cpu_list(text):
    """The CPUs of a taskset list such as 7-14 or 2,5-6."""
    cpus = []
    for part in text.split(","):
        lo, _, hi = part.partition("-")
        cpus += range(int(lo), int(hi or lo) + 1)
    return cpus


def cpu_busy(cpus, seconds=1.0):
    """The share of the time the CPUs spent busy over the next seconds (other work)."""
    def sample():
        times = {}
        with open("/proc/stat") as f:
            for line in f:
                w = line.split()
                if w[0].startswith("cpu") and w[0] != "cpu":
                    values = [int(x) for x in w[1:]]
                    times[int(w[0][3:])] = (values[3] + values[4], sum(values))  # idle + iowait
        return times
    before = sample()
    time.sleep(seconds)
    after = sample()
    idle = sum(after[c][0] - before[c][0] for c in cpus)
    total = sum(after[c][1] - before[c][1] for c in cpus)
    return 1.0 - idle / total if total else 0.0


def quiet(a):
    """The load average and the run's CPUs' busy share before a run; with --max-busy, waits
    (up to --wait seconds) until those CPUs are that quiet."""
    waited = 0.0
    while True:
        busy_share = cpu_busy(a.cpu_list)
        if a.max_busy is None or busy_share <= a.max_busy or waited >= a.wait:
            return {"load": os.getloadavg()[0], "busy": busy_share}
        time.sleep(10.0)
        waited += 11.0


def peak_rss_mb(stderr):
    m = re.search(r"Maximum resident set size \(kbytes\): (\d+)", stderr)
    return int(m.group(1)) / 1024.0 if m else float("nan")


@contextlib.contextmanager
def busy(a):
    """N spinning processes pinned to the run's CPUs while the block runs."""
    procs = [subprocess.Popen(["taskset", "-c", a.cpus, sys.executable, "-c", "while True: pass"])
             for _ in range(a.busy)]
    try:
        yield
    finally:
        for p in procs:
            p.kill()
        for p in procs:
            p.wait()


def run_ours(a, collider, vertices, threads, self_collision, plain=False):
    bench = a.before if plain and a.before else a.bench
    name = "^ClothStep/drape/collider:%d/vertices:%d/threads:%d/self:%d/phase:0/" % (
        COLLIDERS[collider], vertices, threads, self_collision)
    cmd = ["taskset", "-c", a.cpus, "/usr/bin/time", "-v", bench,
           "--benchmark_filter=" + name, "--benchmark_repetitions=%d" % a.repetitions,
           "--benchmark_format=json"] + (["--plain_solve"] if plain and not a.before else [])
    with busy(a):
        p = subprocess.run(cmd, capture_output=True, text=True)
    if p.returncode != 0:
        sys.exit("benchmark failed: %s\n%s" % (" ".join(cmd), p.stderr[-2000:]))
    runs = [b for b in json.loads(p.stdout)["benchmarks"] if b.get("run_type") == "iteration"]
    if not runs:
        sys.exit("no benchmark matched " + name)
    med = lambda key: statistics.median(float(b.get(key, "nan")) for b in runs)
    return {"ms": med("ms_per_step"), "contacts_ms": med("ms_contacts"),
            "iterations": med("cg_iterations"),
            "contacts": med("contacts"), "pairs": med("pairs"), "team": med("team"),
            "rss": peak_rss_mb(p.stderr)}


def run_blender(a, mesh, vertices, threads, self_collision):
    n = int(round(vertices ** 0.5))
    env = dict(os.environ, COLLIDER_MESH=mesh, SELF_DIST=repr(a.self_distance))
    cmd = ["taskset", "-c", a.cpus, "/usr/bin/time", "-v", a.blender, "-b", "--factory-startup",
           "--python", a.anchor, "--", str(n), str(a.frames), str(threads), str(self_collision),
           "step"]
    with busy(a):
        p = subprocess.run(cmd, capture_output=True, text=True, env=env)
    line = next((l for l in p.stdout.splitlines() if l.startswith("RESULT ")), None)
    if p.returncode != 0 or line is None:
        sys.exit("Blender failed: %s\n%s" % (" ".join(cmd), (p.stdout + p.stderr)[-2000:]))
    r = json.loads(line[len("RESULT "):])
    # frame_ms[k] is frame k + 2; time the frames from --first-timed on.
    timed = r["frame_ms"][max(0, a.first_timed - 2):]
    return {"ms": statistics.mean(timed) / r["quality"], "rss": peak_rss_mb(p.stderr),
            "zmin": r["final_zmin"], "cpu_over_wall": r["cpu_over_wall"]}


def load_text(pair):
    """Load average (the run's CPUs' busy share) before ours / before Blender's."""
    return " / ".join("%.1f (%.0f%%)" % (q["load"], 100.0 * q["busy"]) for q in pair)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--bench", default=os.path.join(HERE, "..", "build", "bench", "ClothStepBench"))
    ap.add_argument("--blender", default="blender")
    ap.add_argument("--anchor", default=os.path.join(HERE, "blender_cloth.py"))
    ap.add_argument("--cpus", default="5-12")
    ap.add_argument("--colliders", default="sphere,box,body")
    ap.add_argument("--vertices", default="10000,22500")
    ap.add_argument("--threads", default="1,2,4,8")
    ap.add_argument("--self", default="0,1")
    ap.add_argument("--rounds", type=int, default=1)
    ap.add_argument("--repetitions", type=int, default=3)
    ap.add_argument("--frames", type=int, default=30)
    ap.add_argument("--first-timed", type=int, default=10)
    ap.add_argument("--self-distance", type=float, default=0.003,
                    help="Blender's self-collision distance, in metres")
    ap.add_argument("--plain", action="store_true",
                    help="also run ours with the plain preconditioner in each row")
    ap.add_argument("--before",
                    help="another build of the benchmark, run in the plain columns' place")
    ap.add_argument("--busy", type=int, default=0,
                    help="processes that spin on the same CPUs during each run")
    ap.add_argument("--max-busy", type=float,
                    help="before each run wait until its CPUs are at most this share busy")
    ap.add_argument("--wait", type=float, default=300.0,
                    help="the longest wait for --max-busy, in seconds (then the run goes ahead)")
    ap.add_argument("--out")
    a = ap.parse_args()
    a.cpu_list = cpu_list(a.cpus)
    if a.before:
        a.plain = True
    label = "before" if a.before else "plain"
    colliders = [c for c in a.colliders.split(",") if c]
    for c in colliders:
        if c not in COLLIDERS:
            sys.exit("unknown collider %s (sphere, box, body)" % c)
    if a.frames + 1 < a.first_timed:
        sys.exit("--frames must reach --first-timed")
    if a.busy < 0:
        sys.exit("--busy must be 0 or more")

    work = tempfile.mkdtemp(prefix="cloth-compare-")
    meshes = {}
    for c in colliders:
        meshes[c] = os.path.join(work, c + ".txt")
        subprocess.run([a.bench, "--write_collider=%s,%s" % (c, meshes[c])], check=True)

    configs = list(itertools.product(colliders, ints(a.vertices), ints(a.threads), ints(a.self)))
    ours = {k: [] for k in configs}
    plain = {k: [] for k in configs}
    theirs = {k: [] for k in configs}
    loads = {k: [] for k in configs}
    for r in range(a.rounds):
        for k in configs:
            c, v, t, s = k
            q = quiet(a)
            ours[k].append(run_ours(a, c, v, t, s))
            if a.plain:
                quiet(a)
                plain[k].append(run_ours(a, c, v, t, s, plain=True))
            loads[k].append((q, quiet(a)))
            theirs[k].append(run_blender(a, meshes[c], v, t, s))
            o, b = ours[k][-1], theirs[k][-1]
            before = " (%s %.2f ms)" % (label, plain[k][-1]["ms"]) if a.plain else ""
            print("# round %d %s %d vertices, %d threads, self %d: ours %.2f ms, %.1f iterations, "
                  "team %.1f%s, Blender %.1f ms, CPU over wall %.1f, lowest vertex %.0f mm (before them: "
                  "%s)" % (r + 1, c, v, t, s, o["ms"], o["iterations"], o["team"], before, b["ms"],
                           b["cpu_over_wall"], 1000.0 * b["zmin"], load_text(loads[k][-1])),
                  file=sys.stderr, flush=True)
    for m in meshes.values():
        os.remove(m)
    os.rmdir(work)

    med = lambda rows, key: statistics.median(x[key] for x in rows)
    lines = ["CPUs %s%s; ours: mean step 1/3-1.25 s, median of %d repetitions; Blender: mean "
             "step of frames %d-%d (self distance %g m); medians of %d round(s)." % (
                 a.cpus, ", %d busy processes on them" % a.busy if a.busy else "", a.repetitions,
                 a.first_timed, a.frames + 1, a.self_distance, a.rounds), ""]
    head = "| collider | vertices | threads | self | ours ms/step | "
    rule = "|---|---|---|---|---|"
    if a.plain:
        head += "%s ms/step | " % label
        rule += "---|"
    head += "Blender ms/step | ratio | "
    rule += "---|---|"
    if a.plain:
        head += "%s ratio | " % label
        rule += "---|"
    head += "iterations | "
    rule += "---|"
    if a.plain:
        head += "%s iterations | " % label
        rule += "---|"
    head += "contacts | pairs | ours MB | Blender MB | load (CPUs busy) before ours / Blender, each round |"
    rule += "---|---|---|---|---|"
    lines += [head, rule]
    for k in configs:
        c, v, t, s = k
        o, b = med(ours[k], "ms"), med(theirs[k], "ms")
        row = "| %s | %d | %d | %s | %.2f | " % (c, v, t, "on" if s else "off", o)
        if a.plain:
            row += "%.2f | " % med(plain[k], "ms")
        row += "%.1f | %.1fx | " % (b, b / o)
        if a.plain:
            row += "%.1fx | " % (b / med(plain[k], "ms"))
        row += "%.1f | " % med(ours[k], "iterations")
        if a.plain:
            row += "%.1f | " % med(plain[k], "iterations")
        row += "%.0f | %.0f | %.0f | %.0f | %s |" % (
            med(ours[k], "contacts"), med(ours[k], "pairs"), med(ours[k], "rss"),
            med(theirs[k], "rss"), "; ".join(load_text(x) for x in loads[k]))
        lines.append(row)
    text = "\n".join(lines) + "\n"
    sys.stdout.write(text)
    if a.out:
        with open(a.out, "w") as f:
            f.write(text)


if __name__ == "__main__":
    main()

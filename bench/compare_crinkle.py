#!/usr/bin/env python3
"""The crinkle of the step benchmark's sheet beside Blender's cloth on the same sheet.

Runs bench/DrapeBench's SheetCrinkle case (a 1 m square of N x N vertices
dropped from 500 mm onto the 300 mm sphere with the cotton preset's values,
3 s at 1/120 s steps, self-collision on) and bench/blender_cloth.py (Blender
3.4, Cotton preset, self-collision on at --self-distance, 72 frames at 24
frames a second: 3 s; --seconds runs both longer). Each writes its sheet at
the end as OBJ, and one function gives both crinkle figures from those
meshes: the share of the sheet's interior edges whose two triangles meet at
more than 20 degrees, every polygon split as a fan from its first corner
(Blender's grid quads then along the diagonal our sheet's triangles have).
Beside them: the figure the benchmark itself prints (the same edges,
counted by the solver's own mesh: it should equal ours) and each sheet's
mean speed over its last 1/24 s (mm/s), to see whether both are at rest.

  python3 bench/compare_crinkle.py --bench build/bench/DrapeBench [--sides 101,51] \\
      [--cpus 2-12] [--threads 4] [--self-distance 0.003] [--seconds 3] [--out results.md]

Blender is a benchmark tool only: on Debian 12 `apt-get install blender`
gives 3.4.1; --blender names another binary. Its self distance is 3 mm by
default, below the grid's spacing (its 15 mm default holds the sheet up).
"""
import argparse
import json
import math
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))


def read_obj(path):
    """Vertices and polygons (0-based) of the "v" and "f" lines of an OBJ."""
    points, faces = [], []
    with open(path) as f:
        for line in f:
            w = line.split()
            if not w:
                continue
            if w[0] == "v":
                points.append([float(x) for x in w[1:4]])
            elif w[0] == "f":
                faces.append([int(x.split("/")[0]) - 1 for x in w[1:]])
    return points, faces


def crinkle(points, faces):
    """The share of interior edges (two triangles) whose triangles meet at more than 20 degrees.

    Each polygon is split as a fan from its first corner."""
    def normal(i, j, k):
        u = [points[j][x] - points[i][x] for x in range(3)]
        v = [points[k][x] - points[i][x] for x in range(3)]
        c = [u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]]
        length = math.sqrt(sum(x * x for x in c))
        return [x / length for x in c] if length > 0 else c

    triangles = [(f[0], f[k], f[k + 1]) for f in faces for k in range(1, len(f) - 1)]
    edges = {}
    for t, (a, b, c) in enumerate(triangles):
        for e in ((a, b), (b, c), (c, a)):
            edges.setdefault(tuple(sorted(e)), []).append(t)
    normals = [normal(*t) for t in triangles]
    limit = math.cos(math.radians(20.0))
    interior = [ts for ts in edges.values() if len(ts) == 2]
    sharp = sum(1 for s, t in interior if sum(x * y for x, y in zip(normals[s], normals[t])) < limit)
    return sharp / len(interior) if interior else 0.0


def mean_speed(before, after, dt):
    return sum(math.dist(p, q) for p, q in zip(before, after)) / len(after) / dt


def ours(a, n, work):
    obj = os.path.join(work, "ours.obj")
    cmd = ["taskset", "-c", a.cpus, a.bench,
           "--benchmark_filter=^BM_SheetCrinkle/vertices_per_side:%d/" % n, "--benchmark_format=json"]
    env = dict(os.environ, DRAPE_SHEET_OBJ=obj, DRAPE_SHEET_SECONDS=repr(a.seconds))
    p = subprocess.run(cmd, capture_output=True, text=True, env=env)
    if p.returncode != 0 or not os.path.exists(obj):
        sys.exit("benchmark failed: %s\n%s" % (" ".join(cmd), p.stderr[-2000:]))
    runs = json.loads(p.stdout)["benchmarks"]
    if not runs:
        sys.exit("no benchmark matched for %d" % n)
    points, faces = read_obj(obj)
    return {"crinkle": crinkle(points, faces), "counter": runs[0]["crinkle"],
            "speed": runs[0]["end_speed"]}


def theirs(a, n, work):
    obj, dump = os.path.join(work, "blender.obj"), os.path.join(work, "blender")
    env = dict(os.environ, OBJ=obj, DUMP=dump, SELF_DIST=repr(a.self_distance))
    cmd = ["taskset", "-c", a.cpus, a.blender, "-b", "--factory-startup", "--python", a.anchor,
           "--", str(n), str(int(round(24 * a.seconds))), str(a.threads), "1", "step"]
    p = subprocess.run(cmd, capture_output=True, text=True, env=env)
    if p.returncode != 0 or not os.path.exists(obj) or "RESULT " not in p.stdout:
        sys.exit("Blender failed: %s\n%s" % (" ".join(cmd), (p.stdout + p.stderr)[-2000:]))
    points, faces = read_obj(obj)
    frames = []
    for suffix in (".prev", ".last"):
        with open(dump + suffix) as f:
            frames.append([[float(x) for x in line.split()] for line in f if line.strip()])
    # Metres over a frame of 1/24 s, in mm/s.
    return {"crinkle": crinkle(points, faces), "speed": 1000.0 * mean_speed(*frames, 1.0 / 24.0)}


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--bench", default=os.path.join(HERE, "..", "build", "bench", "DrapeBench"))
    ap.add_argument("--blender", default="blender")
    ap.add_argument("--anchor", default=os.path.join(HERE, "blender_cloth.py"))
    ap.add_argument("--sides", default="101,51")
    ap.add_argument("--cpus", default="2-12")
    ap.add_argument("--threads", type=int, default=4, help="Blender's threads")
    ap.add_argument("--self-distance", type=float, default=0.003,
                    help="Blender's self-collision distance, in metres")
    ap.add_argument("--seconds", type=float, default=3.0, help="the simulated time of both")
    ap.add_argument("--out")
    a = ap.parse_args()
    lines = ["%g s simulated; Blender's self distance %g m." % (a.seconds, a.self_distance), "",
             "| vertices per side | spacing mm | ours | ours (benchmark's count) | Blender | "
             "ours end speed mm/s | Blender end speed mm/s |",
             "|---|---|---|---|---|---|---|"]
    print("\n".join(lines), flush=True)
    for n in [int(x) for x in a.sides.split(",") if x]:
        work = tempfile.mkdtemp(prefix="crinkle-")
        try:
            o, b = ours(a, n, work), theirs(a, n, work)
        finally:
            shutil.rmtree(work)
        lines.append("| %d | %.0f | %.3f | %.3f | %.3f | %.2f | %.2f |" % (
            n, 1000.0 / (n - 1), o["crinkle"], o["counter"], b["crinkle"], o["speed"], b["speed"]))
        print(lines[-1], flush=True)
    if a.out:
        with open(a.out, "w") as f:
            f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""The crinkle of the step benchmark's sheet beside Blender's cloth on the same sheet.

Runs bench/DrapeBench's SheetCrinkle case (a 1 m square of N x N vertices
dropped from 500 mm onto the 300 mm sphere with the cotton preset's values,
3 s at 1/120 s steps, self-collision on) and ../shared/bench/blender_cloth.py
(Blender 3.4, Cotton preset, self-collision on, 72 frames at 24 frames a
second: 3 s) with its last frame dumped, and prints both crinkle figures: the
share of the sheet's interior edges whose two triangles meet at more than 20
degrees, Blender's quads split along the same diagonal as ours.

  python3 bench/compare_crinkle.py --bench build/bench/DrapeBench [--sides 101,51]
"""
import argparse
import json
import math
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))


def ours(bench, n):
    cmd = [bench, "--benchmark_filter=^BM_SheetCrinkle/vertices_per_side:%d/" % n,
           "--benchmark_format=json"]
    p = subprocess.run(cmd, capture_output=True, text=True)
    if p.returncode != 0:
        sys.exit("benchmark failed: %s\n%s" % (" ".join(cmd), p.stderr[-2000:]))
    runs = json.loads(p.stdout)["benchmarks"]
    if not runs:
        sys.exit("no benchmark matched for %d" % n)
    return runs[0]["crinkle"]


def crinkle(points, n):
    """Triangles (a, b, c) and (a, c, d) per cell, c the far corner, as the sheet has them."""
    def normal(i, j, k):
        u = [points[j][x] - points[i][x] for x in range(3)]
        v = [points[k][x] - points[i][x] for x in range(3)]
        c = [u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]]
        length = math.sqrt(sum(x * x for x in c))
        return [x / length for x in c] if length > 0 else c

    triangles = []
    for j in range(n - 1):
        for i in range(n - 1):
            a = j * n + i
            b, c, d = a + 1, a + n + 1, a + n
            triangles += [(a, b, c), (a, c, d)]
    edges = {}
    for t, (a, b, c) in enumerate(triangles):
        for e in ((a, b), (b, c), (c, a)):
            edges.setdefault(tuple(sorted(e)), []).append(t)
    normals = [normal(*t) for t in triangles]
    limit = math.cos(math.radians(20.0))
    interior = [ts for ts in edges.values() if len(ts) == 2]
    sharp = sum(1 for s, t in interior if sum(x * y for x, y in zip(normals[s], normals[t])) < limit)
    return sharp / len(interior)


def theirs(blender, anchor, n):
    work = tempfile.mkdtemp(prefix="crinkle-")
    dump = os.path.join(work, "sheet")
    env = dict(os.environ, DUMP=dump)
    cmd = [blender, "-b", "--factory-startup", "--python", anchor, "--", str(n), "72", "4", "1"]
    p = subprocess.run(cmd, capture_output=True, text=True, env=env)
    if p.returncode != 0 or not os.path.exists(dump + ".last"):
        sys.exit("Blender failed: %s\n%s" % (" ".join(cmd), (p.stdout + p.stderr)[-2000:]))
    with open(dump + ".last") as f:
        points = [[float(x) for x in line.split()] for line in f if line.strip()]
    for suffix in (".last", ".prev"):
        if os.path.exists(dump + suffix):
            os.remove(dump + suffix)
    os.rmdir(work)
    return crinkle(points, n)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--bench", default=os.path.join(HERE, "..", "build", "bench", "DrapeBench"))
    ap.add_argument("--blender", default="blender")
    ap.add_argument("--anchor", default=os.path.join(HERE, "blender_cloth.py"))
    ap.add_argument("--sides", default="101,51")
    a = ap.parse_args()
    print("| vertices per side | spacing mm | ours | Blender |")
    print("|---|---|---|---|")
    for n in [int(x) for x in a.sides.split(",") if x]:
        print("| %d | %.0f | %.3f | %.3f |" % (n, 1000.0 / (n - 1), ours(a.bench, n),
                                              theirs(a.blender, a.anchor, n)), flush=True)


if __name__ == "__main__":
    main()

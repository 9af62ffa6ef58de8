// Curve sampling and list-parameter look-ups, which run on every mesh build
// and pick of the pattern window.
#include "pattern/curves/Line.h"
#include "pattern/curves/LineList.h"

#include <benchmark/benchmark.h>

#include <cmath>

using namespace Sartorine;

namespace {

// Fixture shared by the benchmarks below. The constructor places the points on a circle of radius
// 500 about the origin, then joins neighbours with lines that keep pointers to those points.
struct Ring {
    PointList points{true};
    LineList lines;

    // A closed outline of `n` lines, every line curved by `type`.
    Ring(int n, int type)
    {
        // The constructor allocates each line with new and Ring has no delete of its own, so
        // ownership rests with the list.
        lines.ownsElements = true;
        for (int i = 0; i < n; ++i) {
            const float a = 6.2831853f * float(i) / float(n);
            points.push_back(new Point(Vector2(500 * std::cos(a), 500 * std::sin(a))));
        }
        points.UpdateIndices();
        for (int i = 0; i < n; ++i) {
            Point* s = points[i];
            Point* e = points[(i + 1) % n];
            // The circle is centred on the origin, so scaling the chord's midpoint by 1.1 pushes
            // it outward. For n = 48 it moves from radius 498.9 to about 548.8.
            const Vector2 mid = (s->position + e->position) * 0.5f * 1.1f;
            std::vector<Vector2> controls;
            if (type == Line::CUBIC_BEZIER) {
                controls = {s->position * 0.7f + mid * 0.3f, e->position * 0.7f + mid * 0.3f};
            } else if (type != Line::STRAIGHT) {
                controls = {mid};
            }
            lines.push_back(new Line(s, e, controls, type, ElementIdentity(), ElementIdentity()));
        }
        lines.UpdateParameters(Matrix3());
    }
};

void BM_UpdateCurves(benchmark::State& state)
{
    Ring ring(48, int(state.range(0)));
    for (auto _ : state) {
        ring.lines.UpdateCurves();
        benchmark::DoNotOptimize(ring.lines[0]->samples.data());
    }
}
// DenseRange passes every integer between the two constants, both included, so each one must be a
// curve type Ring can build.
BENCHMARK(BM_UpdateCurves)->DenseRange(Line::QUADRATIC_CURVE, Line::CIRCULAR_ARC);

void BM_UpdateParameters(benchmark::State& state)
{
    Ring ring(48, Line::CUBIC_CURVE);
    for (auto _ : state) {
        ring.lines.UpdateParameters(Matrix3());
        benchmark::DoNotOptimize(ring.lines.totalLength);
    }
}
BENCHMARK(BM_UpdateParameters);

void BM_ListParameterToPoint(benchmark::State& state)
{
    Ring ring(48, Line::CIRCULAR_ARC);
    float x = 0.0f;
    for (auto _ : state) {
        float local = 0.0f;
        Line* line = ring.lines.FindLineAt(x, local);
        benchmark::DoNotOptimize(line->GetPointAt(local));
        // A small step moves the look-up along the outline, taking about 1,368 iterations per lap.
        x += 0.000731f;
        // Subtracting 1 instead of resetting to 0 keeps the remainder, so later laps sample
        // slightly different positions.
        if (x > 1.0f) x -= 1.0f;
    }
}
BENCHMARK(BM_ListParameterToPoint);

void BM_IntersectOutlines(benchmark::State& state)
{
    Ring a(48, Line::QUADRATIC_CURVE), b(48, Line::QUADRATIC_CURVE);
    Matrix3 shift;
    // An offset of 300 is below the radius of 500, so the outlines cross instead of coinciding.
    shift.m[6] = 300;
    for (auto _ : state) {
        int hits = 0;
        // Every pair is tested, 48 x 48 = 2,304 calls per iteration.
        for (const Line* la : a.lines)
            for (const Line* lb : b.lines) hits += la->IntersectsLine(*lb, Matrix3(), shift);
        benchmark::DoNotOptimize(hits);
    }
}
BENCHMARK(BM_IntersectOutlines);

} // namespace

BENCHMARK_MAIN();

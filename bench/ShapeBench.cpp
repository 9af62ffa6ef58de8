// The geometry update that follows nearly every edit and drag of a shape,
// and the deep copy of a shape, on a closed outline of 1,000 curved lines.
#include "pattern/shapes/Shape2D.h"
#include "scene/ColorScheme.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

using namespace Sartorine;

namespace {

// A closed wavy ring: 1,000 corners with one cubic control point pair
// between each two, so every line is a cubic curve.
std::unique_ptr<Shape2D> CurvedRing(int lines)
{
    std::vector<Vector2> positions;
    std::vector<int> kinds;
    const int n = lines * 3;
    positions.reserve(size_t(n));
    kinds.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
        const float a = 6.2831853f * float(i) / float(n);
        const float r = 800.0f + (i % 3 == 0 ? 0.0f : 6.0f);
        positions.emplace_back(r * std::cos(a), r * std::sin(a));
        kinds.push_back(i % 3 == 0 ? 0 : Line::CUBIC_CURVE);
    }
    return std::make_unique<Shape2D>(positions, kinds, nullptr, true, false);
}

void BM_UpdateGeometry(benchmark::State& state)
{
    FillColorScheme();
    std::unique_ptr<Shape2D> shape = CurvedRing(int(state.range(0)));
    for (auto _ : state) {
        shape->UpdateGeometry(true);
        benchmark::DoNotOptimize(shape->Box.Max);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(shape->Lines.size()));
}
BENCHMARK(BM_UpdateGeometry)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_CopyFrom(benchmark::State& state)
{
    FillColorScheme();
    std::unique_ptr<Shape2D> source = CurvedRing(int(state.range(0)));
    Shape2D copy;
    for (auto _ : state) {
        copy.CopyFrom(*source, false, Vector2(0, 0), nullptr, false);
        benchmark::DoNotOptimize(copy.Lines.totalLength);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(source->Lines.size()));
}
BENCHMARK(BM_CopyFrom)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();

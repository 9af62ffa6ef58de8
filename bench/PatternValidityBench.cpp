// The validity check of a large pattern: an outline of n straight lines
// round a circle (about 1 mm each) with 20 square holes inside, run as the
// editor runs it on every accepted edit. Also the pairwise and grid forms of
// the outline's proximity search on the same outline.
#include "pattern/pieces/Pattern.h"
#include "pattern/shapes/Shape2DProximity.h"
#include "scene/ColorScheme.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace Sartorine;

namespace {

std::vector<Vector2> Circle(int lines)
{
    const float radius = float(lines) / 6.2831853f;
    std::vector<Vector2> points;
    points.reserve(size_t(lines));
    for (int i = 0; i < lines; ++i) {
        const float a = 6.2831853f * float(i) / float(lines);
        points.emplace_back(radius * std::cos(a), radius * std::sin(a));
    }
    return points;
}

std::unique_ptr<Pattern> LargePattern(int lines)
{
    FillColorScheme();
    auto pattern = std::make_unique<Pattern>();
    pattern->InitFromPointsStraight(Circle(lines), nullptr, true, false, false);
    pattern->kind = KindPattern;
    pattern->ownedInnerShapes.ownsElements = true;
    const float radius = float(lines) / 6.2831853f;
    for (int h = 0; h < 20; ++h) {
        // Five by four holes across the middle of the circle.
        const float x = (float(h % 5) - 2.0f) * radius * 0.25f;
        const float y = (float(h / 5) - 1.5f) * radius * 0.25f;
        const float s = radius * 0.05f;
        auto* hole = new Shape2D();
        hole->InitFromPointsStraight({{x, y}, {x + s, y}, {x + s, y + s}, {x, y + s}}, nullptr, true,
                                     true, false);
        pattern->AddChild(hole);
        pattern->innerShapes.push_back(hole);
        pattern->ownedInnerShapes.push_back(hole);
    }
    return pattern;
}

void CheckValidityOfLargePattern(benchmark::State& state)
{
    auto pattern = LargePattern(int(state.range(0)));
    // The whole check runs only on a pattern that passes it.
    if (!pattern->CheckValidity(false)) state.SkipWithError("the pattern does not pass");
    for (auto _ : state) benchmark::DoNotOptimize(pattern->CheckValidity(false));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(CheckValidityOfLargePattern)
    ->Arg(1250)->Arg(2500)->Arg(5000)->Arg(10000)
    ->Unit(benchmark::kMillisecond)->Complexity();

void OutlineProximitySearch(benchmark::State& state)
{
    const std::vector<Vector2> points = Circle(int(state.range(0)));
    std::vector<ProximitySegment> lines;
    for (size_t i = 0; i < points.size(); ++i)
        lines.push_back({points[i], points[(i + 1) % points.size()], true});
    const auto search = state.range(1) ? ProximitySearch::Grid : ProximitySearch::Pairwise;
    for (auto _ : state) benchmark::DoNotOptimize(FindClosePointsOrLines(lines, nullptr, search));
    state.SetLabel(state.range(1) ? "grid" : "pairwise");
}
BENCHMARK(OutlineProximitySearch)
    ->Args({1250, 0})->Args({5000, 0})->Args({1250, 1})->Args({5000, 1})->Args({20000, 1})
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

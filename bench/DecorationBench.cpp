// The rebuild of a pattern's outer-line stitches that follows every drag
// move of an outline point: a 600 x 800 mm piece with a curved armhole and
// neck, one whole-outline stitch with curved corners and one open stitch
// over four lines. Reports the allocations per rebuild once warm.
#include "AllocationCounter.h"

#include "pattern/curves/Line.h"
#include "pattern/pieces/Pattern.h"
#include "scene/ColorScheme.h"
#include "sewing/OuterLineStitchShape2D.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace Sartorine;

namespace {

std::unique_ptr<Pattern> Bodice()
{
    const int c = Line::CUBIC_CURVE;
    const std::vector<Vector2> points = {{0, 0},     {600, 0},   {600, 650}, {590, 720}, {540, 780},
                                         {450, 800}, {370, 800}, {330, 740}, {270, 740}, {230, 800},
                                         {150, 800}, {60, 780},  {10, 720},  {0, 650}};
    const std::vector<int> kinds = {0, 0, 0, c, c, 0, 0, c, c, 0, 0, c, c, 0};
    auto p = std::make_unique<Pattern>(points, kinds, nullptr);
    p->UpdateGeometry(false);
    return p;
}

void BM_RebuildStitchesAfterAMove(benchmark::State& state)
{
    FillColorScheme();
    std::unique_ptr<Pattern> p = Bodice();
    auto whole = std::make_unique<OuterLineStitchShape2D>();
    whole->Set(p.get(), p->Lines[0], p->Lines[p->Lines.size() - 1], 0.0f, 1.0f, true);
    whole->WholeLoop = true;
    whole->curvedCorner = true;
    auto open = std::make_unique<OuterLineStitchShape2D>();
    open->Set(p.get(), p->Lines[1], p->Lines[4], 0.2f, 0.5f, true);
    p->OuterLineStitches.push_back(whole.get());
    p->OuterLineStitches.push_back(open.get());
    Point* moved = p->Lines[2]->end;
    float step = 1.0f;
    auto rebuild = [&] {
        moved->position.x += step;
        step = -step;
        p->UpdateGeometry(false);
        p->OuterLineStitches.RebuildAll();
    };
    for (int i = 0; i < 3; ++i) rebuild();
    const long warm = VstBench::CountAllocations(rebuild);
    moved->position.x += step;
    step = -step;
    p->UpdateGeometry(false);
    const long stitchesOnly = VstBench::CountAllocations([&] { p->OuterLineStitches.RebuildAll(); });
    for (auto _ : state) {
        rebuild();
        benchmark::DoNotOptimize(whole->cells.data());
    }
    state.counters["allocs/call"] = double(warm);
    state.counters["stitch allocs/call"] = double(stitchesOnly);
    state.counters["cells"] = double(whole->cells.size() + open->cells.size());
    state.counters["edges"] = double(whole->pathEdges.size() + open->pathEdges.size());
    p->OuterLineStitches.elements.clear();
}
BENCHMARK(BM_RebuildStitchesAfterAMove)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();

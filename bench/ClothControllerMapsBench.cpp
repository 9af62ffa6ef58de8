// The fit map refresh of one square pattern, an N x N grid over 1 m whose
// 3D copy is pulled along x by a stretch growing from 1 to 2.5 across it:
// the stress values of every triangle and the two fit rows, one region
// covering most of the garment. Argument: N; the refresh should stay linear
// in N x N and allocate nothing once the mesh size is known.
#include "../tests/support/PatternGrid.h"

#include "AllocationCounter.h"

#include "cloth/ClothController.h"
#include "document/Library.h"
#include "pattern/pieces/Fabric.h"
#include "pattern/pieces/Pattern.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using namespace Sartorine;

constexpr float kSide = 1000.0f;

void BM_UpdateFitMap(benchmark::State& state)
{
    const uint32_t n = uint32_t(state.range(0));
    gLibrary.Initialize();
    auto* fabric = new Fabric(QStringLiteral("Bench"));
    gLibrary.AddFabric(fabric, false);
    auto* pattern = new Pattern;
    pattern->SetFabric(fabric);
    VstTest::MakePatternGrid(*pattern, n - 1, n - 1, kSide / float(n - 1), Vector2(0.0f, 0.0f));
    for (uint32_t i = 0; i < n * n; ++i) {
        const float x = pattern->vertices[i].x;
        pattern->vertices[i].x = x + 0.75f * x * x / kSide;
    }
    pattern->ResetVertexFlags(true);
    gLibrary.patterns.push_back(pattern);
    {
        ClothController cloth;
        cloth.patterns.push_back(pattern);
        cloth.displayMode = 7;
        gLibrary.mapDisplay.mapKind = 2;
        const std::vector<Mesh*> colliders;
        cloth.BuildSimulationData(colliders);
        for (DeforSartorTriangle& t : cloth.triangles) t.stretchWeft = 100000.0f;
        cloth.UpdateMapDisplay(colliders);
        long allocations = 0;
        for (auto _ : state) {
            allocations += VstBench::CountAllocations([&] { cloth.UpdateMapDisplay(colliders); });
            benchmark::DoNotOptimize(cloth.fitRows[0].triangles.data());
        }
        state.counters["triangles"] = double(cloth.triangleCount);
        state.counters["regions"] = double(cloth.fitRows[0].RegionCount());
        state.counters["covered"] = double(cloth.fitRows[0].areaFraction);
        state.counters["allocs/call"] = double(allocations) / double(state.iterations());
        state.SetComplexityN(int64_t(n) * int64_t(n));
    }
    gLibrary.ClearAll();
}
BENCHMARK(BM_UpdateFitMap)
    ->Arg(100)
    ->Arg(200)
    ->Arg(400)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

} // namespace

BENCHMARK_MAIN();

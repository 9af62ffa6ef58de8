// One arrangement slider step: a pattern's 3D vertices laid flat on, or
// wrapped round, a widened bounding volume. Linear in the vertices; the
// counter "allocations" reports the heap allocations of one call after the
// first (0 expected).
#include "AllocationCounter.h"

#include "avatar/Pan.h"
#include "document/Library.h"
#include "pattern/pieces/Pattern.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

using namespace Sartorine;

namespace {

// A pattern of `vertices` 2D mesh vertices in a 2 mm grid 500 mm wide, its
// outline round the grid.
std::unique_ptr<Pattern> GridPattern(uint32_t vertices)
{
    constexpr uint32_t columns = 251;
    const uint32_t rows = (vertices + columns - 1) / columns;
    const float width = 2.0f * float(columns - 1), height = 2.0f * float(rows - 1);
    auto pattern = std::make_unique<Pattern>(std::vector<Vector2>{{0, 0}, {width, 0}, {width, height}, {0, height}});
    pattern->Mesh2D::positions.resize(vertices);
    for (uint32_t i = 0; i < vertices; ++i)
        pattern->Mesh2D::positions[i] = Vector2(float(i % columns) * 2.0f, float(i / columns) * 2.0f);
    pattern->Mesh2D::vertexCount = vertices;
    pattern->Mesh3D::vertices.reset(new Vector3[vertices]);
    pattern->Mesh3D::vertexCount = vertices;
    return pattern;
}

void BM_ApplyArrangement(benchmark::State& state)
{
    const uint32_t vertices = uint32_t(state.range(0));
    const int style = int(state.range(1));
    Pan torso;
    torso.name = "Torso";
    torso.radiusX = 160.0f;
    torso.radiusY = 120.0f;
    torso.height = 700.0f;
    torso.RebuildOutline();
    torso.SetLocalMatrix(Matrix4::Translation(Vector3(0.0f, 1200.0f, 0.0f)));
    gLibrary.pans.push_back(&torso);
    {
        auto pattern = GridPattern(vertices);
        pattern->arrangement.name = "Front";
        pattern->arrangement.boundingVolumeName = "Torso";
        pattern->arrangement.type = style;
        pattern->arrangement.positionY = 0.05f;
        pattern->arrangement.offset = 30.0f;
        pattern->ApplyArrangement(false);
        long allocations = 0;
        int step = 0;
        for (auto _ : state) {
            // The offset slider moving back and forth.
            pattern->arrangement.offset = 30.0f + float(step++ & 7);
            allocations += VstBench::CountAllocations([&] { pattern->ApplyArrangement(false); });
            benchmark::DoNotOptimize(pattern->Mesh3D::vertices.get());
        }
        state.counters["allocations"] = benchmark::Counter(double(allocations), benchmark::Counter::kAvgIterations);
        state.SetItemsProcessed(state.iterations() * int64_t(vertices));
    }
    gLibrary.pans.erase(gLibrary.pans.end() - 1);
}
BENCHMARK(BM_ApplyArrangement)
    ->ArgNames({"vertices", "curved"})
    ->Args({12500, 0})
    ->Args({50000, 0})
    ->Args({200000, 0})
    ->Args({12500, 1})
    ->Args({50000, 1})
    ->Args({200000, 1})
    ->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();

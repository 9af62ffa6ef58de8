// A drag step of the pattern window: the pattern's matrix changes and its 2D
// mesh and its prints' meshes follow. Linear in the vertices; the counter
// "allocations" reports the heap allocations of one step (0 expected).
#include "AllocationCounter.h"

#include "pattern/pieces/Pattern.h"
#include "pattern/pieces/PrintTexture.h"
#include "scene/Camera.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>

using namespace Sartorine;

namespace {

// A pattern of `vertices` 2D mesh vertices in a 5 mm grid and two prints of
// a tenth of that each.
std::unique_ptr<Pattern> PatternWithPrints(uint32_t vertices)
{
    auto pattern = std::make_unique<Pattern>();
    auto grid = [](Mesh2D& mesh, uint32_t count) {
        mesh.positions.resize(count);
        for (uint32_t i = 0; i < count; ++i) mesh.positions[i] = Vector2(float(i % 250) * 5.0f, float(i / 250) * 5.0f);
        mesh.vertexCount = count;
    };
    grid(*pattern, vertices);
    for (int k = 0; k < 2; ++k) {
        auto* print = new PrintTexture();
        grid(*print, vertices / 10);
        pattern->AddChild(print);
        pattern->printTextures->push_back(print);
    }
    return pattern;
}

void BM_MoveMeshesWithMatrix(benchmark::State& state)
{
    const uint32_t vertices = uint32_t(state.range(0));
    auto pattern = PatternWithPrints(vertices);
    // Alternate small turns, as a rotation drag gives them.
    Matrix3 turns[2];
    AxisAngleToMatrix3(turns[0], 0.01f, Vector3(0.0f, 0.0f, 1.0f));
    AxisAngleToMatrix3(turns[1], -0.01f, Vector3(0.0f, 0.0f, 1.0f));
    long allocations = 0;
    int step = 0;
    for (auto _ : state) {
        const Matrix3 before = pattern->matrix;
        pattern->matrix = turns[step++ & 1].Multiply(before);
        allocations += VstBench::CountAllocations([&] { pattern->MoveMeshesWithMatrix(before); });
        benchmark::DoNotOptimize(pattern->positions.data());
    }
    state.counters["allocations"] = benchmark::Counter(double(allocations), benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed(state.iterations() * int64_t(vertices + 2 * (vertices / 10)));
}
BENCHMARK(BM_MoveMeshesWithMatrix)->Arg(12500)->Arg(50000)->Arg(200000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();

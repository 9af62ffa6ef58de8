// The push of one pattern's 3D vertices into the particles, as moving cloth
// and playback run it every tick: an N x N grid pattern with simulation data,
// with no vertex moved and with every vertex moved (the pattern alternates
// between two shapes), and the playback of one frame in representative order
// (blend, push of every pattern, motion reset). Argument: N.
#include "../tests/support/PatternGrid.h"

#include "cloth/ClothController.h"
#include "document/Library.h"
#include "pattern/pieces/Fabric.h"
#include "pattern/pieces/Pattern.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using namespace Sartorine;

class GridGarment {
public:
    explicit GridGarment(uint32_t n)
    {
        gLibrary.Initialize();
        fabric = new Fabric(QStringLiteral("SyncBench"));
        gLibrary.AddFabric(fabric, false);
        pattern = new Pattern;
        pattern->SetFabric(fabric);
        VstTest::MakePatternGrid(*pattern, n - 1, n - 1, 1000.0f / float(n - 1), Vector2(0.0f, 0.0f));
        pattern->ResetVertexFlags(true);
        gLibrary.patterns.push_back(pattern);
        controller = std::make_unique<ClothController>();
        controller->patterns.push_back(pattern);
        controller->running = true; // as while simulating: no collision refresh
        controller->BuildSimulationData({});
    }
    ~GridGarment()
    {
        controller.reset();
        gLibrary.ClearAll();
    }

    Fabric* fabric = nullptr;
    Pattern* pattern = nullptr;
    std::unique_ptr<ClothController> controller;
};

void BM_SyncUnmoved(benchmark::State& state)
{
    const uint32_t n = uint32_t(state.range(0));
    GridGarment garment(n);
    for (auto _ : state) {
        garment.controller->SyncPatternVerticesToCloth(0, true, true);
        benchmark::ClobberMemory();
    }
    state.counters["vertices"] = double(n) * double(n);
}
BENCHMARK(BM_SyncUnmoved)->Arg(100)->Arg(300)->Arg(600)->Unit(benchmark::kMicrosecond);

void BM_SyncAllMoved(benchmark::State& state)
{
    const uint32_t n = uint32_t(state.range(0));
    GridGarment garment(n);
    Pattern& p = *garment.pattern;
    const uint32_t count = p.Mesh3D::vertexCount;
    std::vector<Vector3> shapes[2];
    for (uint32_t k = 0; k < count; ++k) {
        shapes[0].push_back(p.vertices[k]);
        shapes[1].push_back(p.vertices[k] + Vector3(0, 1, 0));
    }
    int which = 0;
    for (auto _ : state) {
        state.PauseTiming();
        which ^= 1;
        std::copy(shapes[which].begin(), shapes[which].end(), p.vertices.get());
        state.ResumeTiming();
        garment.controller->SyncPatternVerticesToCloth(0, true, true);
        benchmark::ClobberMemory();
    }
    state.counters["vertices"] = double(n) * double(n);
}
BENCHMARK(BM_SyncAllMoved)->Arg(100)->Arg(300)->Arg(600)->Unit(benchmark::kMicrosecond);

void BM_PlaybackFrame(benchmark::State& state)
{
    const uint32_t n = uint32_t(state.range(0));
    GridGarment garment(n);
    const uint32_t count = garment.pattern->Mesh3D::vertexCount;
    std::vector<Vector3> a(count), b(count);
    for (uint32_t k = 0; k < count; ++k) {
        a[k] = garment.pattern->vertices[k];
        b[k] = a[k] + Vector3(0, 10, 0);
    }
    float t = 0.0f;
    for (auto _ : state) {
        t = t < 0.5f ? 0.75f : 0.25f;
        garment.controller->ApplyAnimationFrame(false, count, a.data(), b.data(), t);
        benchmark::ClobberMemory();
    }
    state.counters["vertices"] = double(n) * double(n);
}
BENCHMARK(BM_PlaybackFrame)->Arg(100)->Arg(300)->Arg(600)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();

// The pin commands and a run pick on the sphere-drape garment: one square
// pattern whose meshes are the 150 x 150 grid (22,500 vertices) over 1 m,
// built for simulation, with its render shape.
// CreateRemovePins: CreatePinsForSelection then RemovePinsOfSelection of the
// first K particles (ms_create, ms_remove per call). TogglePins: the first
// K particles, every other one pinned, toggled (ms_toggle per call: half
// the pins go, half come); with the second argument 1, behind K pins made
// first on the next K vertices. RemoveAllPins: every
// pin of K made untimed. RunPick: Pattern::SelectByPick with the run flag on
// an inner vertex in the particle selection tool, which marks every unpinned
// vertex. Argument: K. Each should stay linear in particles plus pins.
// Pins live as long as their pattern, and the selection walk of each
// command reads every element, so the first two run few iterations and
// report the elements alive at the end.
#include "../tests/support/PatternGrid.h"

#include "cloth/ClothController.h"
#include "document/Library.h"
#include "pattern/pieces/Fabric.h"
#include "pattern/pieces/Pattern.h"
#include "scene/Transformer3D.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <set>
#include <vector>

namespace {

using namespace Sartorine;
using Clock = std::chrono::steady_clock;
using Particles = std::set<ClothController::VertexPair>;

constexpr uint32_t kSide = 150;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

class Garment {
public:
    Garment()
    {
        gLibrary.Initialize();
        auto* fabric = new Fabric(QStringLiteral("Bench"));
        gLibrary.AddFabric(fabric, false);
        pattern = new Pattern;
        pattern->SetFabric(fabric);
        VstTest::MakePatternGrid(*pattern, kSide - 1, kSide - 1, 1000.0f / float(kSide - 1), Vector2());
        pattern->ResetVertexFlags(true);
        gLibrary.patterns.push_back(pattern);
        cloth.patterns.push_back(pattern);
        cloth.BuildSimulationData(std::vector<Mesh*>());
        cloth.RebuildRenderShapes(true);
        gLibrary.currentClothController = &cloth;
    }
    ~Garment()
    {
        gLibrary.currentClothController = nullptr;
        delete cloth.renderNode;
        cloth.renderNode = nullptr;
        cloth.patterns.Clear(false);
        gLibrary.ClearAll();
    }
    static Particles First(int64_t count)
    {
        Particles out;
        for (int64_t v = 0; v < count; ++v) out.insert(out.end(), {0, uint32_t(v)});
        return out;
    }

    ClothController cloth;
    Pattern* pattern = nullptr;
};

void BM_CreateRemovePins(benchmark::State& state)
{
    Garment garment;
    const Particles particles = Garment::First(state.range(0));
    double create = 0, remove = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        garment.cloth.CreatePinsForSelection(particles);
        const auto t1 = Clock::now();
        garment.cloth.RemovePinsOfSelection(particles);
        const auto t2 = Clock::now();
        create += Ms(t1 - t0);
        remove += Ms(t2 - t1);
    }
    state.counters["ms_create"] = create / double(state.iterations());
    state.counters["ms_remove"] = remove / double(state.iterations());
    state.counters["elements"] = double(ElementIdMap().size());
    state.SetComplexityN(state.range(0));
}

void BM_TogglePins(benchmark::State& state)
{
    Garment garment;
    const Particles particles = Garment::First(state.range(0));
    if (state.range(1)) {
        // Pins elsewhere, made first: they stand before the toggled ones in
        // the pattern's list.
        Particles others;
        for (int64_t v = 0; v < state.range(0); ++v) others.insert({0, uint32_t(state.range(0) + v)});
        garment.cloth.CreatePinsForSelection(others);
    }
    Particles every;
    for (const auto& particle : particles)
        if (particle.second % 2 == 0) every.insert(every.end(), particle);
    garment.cloth.CreatePinsForSelection(every);
    double toggle = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        garment.cloth.TogglePinsForSelection(particles);
        toggle += Ms(Clock::now() - t0);
    }
    state.counters["ms_toggle"] = toggle / double(state.iterations());
    state.counters["elements"] = double(ElementIdMap().size());
    state.SetComplexityN(state.range(0));
}

void BM_RemoveAllPins(benchmark::State& state)
{
    Garment garment;
    const Particles particles = Garment::First(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        garment.cloth.CreatePinsForSelection(particles);
        gLibrary.DeselectAll();
        state.ResumeTiming();
        garment.cloth.RemoveAllPins(false);
    }
    state.SetComplexityN(state.range(0));
}

void BM_RunPick(benchmark::State& state)
{
    Garment garment;
    garment.cloth.CreatePinsForSelection(Garment::First(state.range(0)));
    const int keptTool = gLibrary.actionMode3D;
    gLibrary.actionMode3D = 13;
    Pattern& p = *garment.pattern;
    // Through the middle of the grid, off its vertices.
    const Vector3 at = p.Mesh3D::vertices[kSide * (kSide / 2) + kSide / 2] + Vector3(1.0f, 1.5f, 0.0f);
    for (auto _ : state) {
        p.selectedParticles.clear();
        p.hoverFlag = 1;
        p.SelectByPick(at + Vector3(0, 0, 100), at - Vector3(0, 0, 100), true, true);
        benchmark::DoNotOptimize(p.selectedParticles.size());
    }
    state.counters["marked"] = double(p.selectedParticles.size());
    gLibrary.actionMode3D = keptTool;
    state.SetComplexityN(state.range(0));
}

BENCHMARK(BM_CreateRemovePins)->Arg(250)->Arg(1000)->Arg(4000)->Arg(16000)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TogglePins)
    ->Args({250, 0})->Args({1000, 0})->Args({4000, 0})->Args({16000, 0})
    ->Args({1000, 1})->Args({4000, 1})->Args({11000, 1})
    ->Iterations(6)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RemoveAllPins)->Arg(250)->Arg(1000)->Arg(4000)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunPick)->Arg(0)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

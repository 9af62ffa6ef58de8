// The pushes of a simulation build and of a fabric change: every property of
// 20 patterns handed to a built solver (ApplyAllPropertiesToSolver on each),
// the argument being the triangles per pattern, and one slider step (a fabric
// setter reaching all 20 patterns). Counter: allocations per pass, which must
// stay 0 once the per-pattern solver triangle lists exist.
#include "../tests/support/PatternGrid.h"
#include "AllocationCounter.h"

#include "cloth/ClothController.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "pattern/pieces/Fabric.h"
#include "pattern/pieces/Pattern.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using namespace Sartorine;

constexpr int PatternCount = 20;

// 20 grids of about `triangles` triangles each, cut from one fabric, in the
// editor and in the current controller, whose simulation is built.
class BuiltGarment {
public:
    explicit BuiltGarment(uint32_t triangles)
    {
        gLibrary.Initialize();
        gLibrary.root.AddChild(&editor);
        fabric = new Fabric(QStringLiteral("Bench"));
        gLibrary.AddFabric(fabric, false);
        const uint32_t side = uint32_t(std::lround(std::sqrt(double(triangles) / 2.0)));
        for (int i = 0; i < PatternCount; ++i) {
            auto* p = new Pattern;
            p->SetFabric(fabric);
            VstTest::MakePatternGrid(*p, side, side, 10.0f, Vector2(float(i) * 2000.0f, 0.0f));
            gLibrary.patterns.push_back(p);
            editor.patterns.push_back(p);
            controller.patterns.push_back(p);
            p->clothController = &controller;
        }
        gLibrary.currentClothController = &controller;
        controller.BuildSimulationData(std::vector<Mesh*>());
    }
    ~BuiltGarment()
    {
        gLibrary.currentClothController = nullptr;
        controller.patterns.Clear(false);
        editor.DetachFromParent();
        editor.patterns.Clear(false);
        gLibrary.ClearAll();
    }

    PatternEditor editor;
    ClothController controller;
    Fabric* fabric = nullptr;
};

void BM_ApplyAllPropertiesToSolver(benchmark::State& state)
{
    BuiltGarment garment(uint32_t(state.range(0)));
    long allocations = 0, passes = 0;
    for (auto _ : state) {
        allocations += VstBench::CountAllocations([&] {
            for (Pattern* p : garment.controller.patterns) p->ApplyAllPropertiesToSolver(&garment.controller);
        });
        ++passes;
    }
    state.counters["solver_triangles"] = double(garment.controller.triangleCount);
    state.counters["allocations_per_pass"] = passes ? double(allocations) / double(passes) : 0.0;
    state.SetItemsProcessed(state.iterations() * int64_t(garment.controller.triangleCount));
}
BENCHMARK(BM_ApplyAllPropertiesToSolver)->Arg(1250)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_FabricSliderStep(benchmark::State& state)
{
    BuiltGarment garment(uint32_t(state.range(0)));
    long allocations = 0, passes = 0;
    float value = 0.1f;
    for (auto _ : state) {
        value = value > 0.5f ? 0.1f : value + 0.01f;
        allocations += VstBench::CountAllocations([&] { garment.fabric->SetFriction(value); });
        ++passes;
    }
    state.counters["allocations_per_pass"] = passes ? double(allocations) / double(passes) : 0.0;
    state.SetItemsProcessed(state.iterations() * int64_t(garment.controller.triangleCount));
}
BENCHMARK(BM_FabricSliderStep)->Arg(5000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();

// The simulation data build of one square pattern whose 2D and 3D meshes are
// the N x N grid of the sphere-drape scene (a 1 m square, 500 mm above a
// 300 mm sphere; the 3D grid lies in the horizontal plane): particles and
// triangles numbered, joins and edge tables, rest mesh, solver set-up and
// the property pushes. Argument: N; the build should stay linear in N x N.
#include "../tests/support/PatternGrid.h"

#include "cloth/ClothController.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "pattern/pieces/Fabric.h"
#include "pattern/pieces/Pattern.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using namespace Sartorine;

constexpr float kSide = 1000.0f;
constexpr float kHeight = 800.0f;

class SquareGarment {
public:
    explicit SquareGarment(uint32_t n)
    {
        gLibrary.Initialize();
        gLibrary.root.AddChild(&editor);
        fabric = new Fabric(QStringLiteral("Bench"));
        gLibrary.AddFabric(fabric, false);
        pattern = new Pattern;
        pattern->SetFabric(fabric);
        VstTest::MakePatternGrid(*pattern, n - 1, n - 1, kSide / float(n - 1), Vector2(0.0f, 0.0f));
        for (uint32_t i = 0; i < n * n; ++i) {
            const Vector3 p = pattern->vertices[i];
            pattern->vertices[i] = Vector3(p.x - 0.5f * kSide, kHeight, 0.5f * kSide - p.y);
        }
        pattern->ResetVertexFlags(true);
        gLibrary.patterns.push_back(pattern);
        ++pattern->referenceCount;
        editor.patterns.push_back(pattern);
        controller = new ClothController(editor, std::vector<Mesh*>(), nullptr, 0,
                                         gLibrary.clothDisplayState);
        gLibrary.currentClothController = controller;
    }
    ~SquareGarment()
    {
        gLibrary.currentClothController = nullptr;
        delete controller;
        --pattern->referenceCount;
        editor.DetachFromParent();
        editor.patterns.Clear(false);
        gLibrary.ClearAll();
    }

    PatternEditor editor;
    Fabric* fabric = nullptr;
    Pattern* pattern = nullptr;
    ClothController* controller = nullptr;
};

void BM_BuildSimulationData(benchmark::State& state)
{
    const uint32_t n = uint32_t(state.range(0));
    SquareGarment garment(n);
    const std::vector<Mesh*> colliders;
    for (auto _ : state) {
        garment.controller->ResetSimulationData();
        garment.controller->BuildSimulationData(colliders);
        benchmark::DoNotOptimize(garment.controller->positions.data());
    }
    state.counters["vertices"] = double(n) * double(n);
    state.SetComplexityN(int64_t(n) * int64_t(n));
}
BENCHMARK(BM_BuildSimulationData)->Arg(50)->Arg(100)->Arg(150)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

} // namespace

BENCHMARK_MAIN();

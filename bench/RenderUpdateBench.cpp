// The render update after a step for one square pattern meshed as an N x N
// grid whose 3D shape is a wavy sheet: positions copied in, normals, and in
// the thick display mode the slab. Also the two normal paths of the render
// shape on their own. Argument: N. Counter "allocs": allocations per update
// after the first.
#include "../tests/support/PatternGrid.h"
#include "AllocationCounter.h"

#include "cloth/ClothController.h"
#include "document/Library.h"
#include "graphics/ClothShape.h"
#include "graphics/MatShape.h"
#include "pattern/curves/Line.h"
#include "pattern/pieces/Fabric.h"
#include "pattern/pieces/Pattern.h"
#include "scene/Transformer3D.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

using namespace Sartorine;

constexpr float kSide = 1000.0f;

// Sets up and clears the global library, so only one garment may exist at a time.
class SheetGarment {
public:
    // n counts vertices along a side and must be at least 2, since the cell size divides by n - 1.
    // For n = 100 there are 99 x 99 cells, about 10.1 wide, and 10,000 vertices.
    SheetGarment(uint32_t n, int mode)
    {
        gLibrary.Initialize();
        fabric = new Fabric(QStringLiteral("Bench"));
        gLibrary.AddFabric(fabric, false);
        pattern = new Pattern(std::vector<Vector2>{Vector2(0, 0), Vector2(kSide, 0), Vector2(kSide, kSide),
                                                   Vector2(0, kSide)});
        pattern->SetFabric(fabric);
        VstTest::MakePatternGrid(*pattern, n - 1, n - 1, kSide / float(n - 1), Vector2(0.0f, 0.0f));
        // Only z is changed; x and y keep the flat grid, which gives the wave its shape.
        for (uint32_t i = 0; i < n * n; ++i) {
            Vector3& p = pattern->vertices[i];
            p.z = 30.0f * std::sin(p.x * 0.01f) * std::cos(p.y * 0.013f);
        }
        // The outline lines through the grid's border vertices.
        std::vector<uint32_t> lines[4];
        // Walks the border in the order of the square's corners, with a shared vertex where two
        // lines meet. For n = 3 the lines are 0 1 2, 2 5 8, 8 7 6 and 6 3 0.
        for (uint32_t i = 0; i < n; ++i) {
            lines[0].push_back(i);
            lines[1].push_back(i * n + n - 1);
            lines[2].push_back(n * n - 1 - i);
            lines[3].push_back((n - 1 - i) * n);
        }
        for (int k = 0; k < 4; ++k) pattern->Lines[size_t(k)]->meshVertices = lines[k];
        gLibrary.patterns.push_back(pattern);
        controller = new ClothController;
        controller->patterns.push_back(pattern);
        controller->patterns.UpdateIndices();
        // The node is a member of this class and the controller only points at it, which is why
        // the destructor cuts the link before deleting the controller.
        controller->renderNode = &node;
        controller->displayMode = mode;
        MatShape* render = controller->BuildPatternRenderShape(pattern);
        // Stays null if no render shape was built or it is of another type; the benchmarks test
        // for that and skip.
        shape = render ? dynamic_cast<ClothShape*>(render->shape) : nullptr;
        if (shape) shape->hasBackSide = mode == 0;
        controller->UpdateThicknessOffsets();
    }
    // Order matters: the node gives up its attachments before the library looks for unreferenced
    // objects, and the render shapes go before the shapes they refer to.
    ~SheetGarment()
    {
        controller->renderNode = nullptr;
        delete controller;
        node.ReleaseAttachments();
        gLibrary.matShapes.DeleteUnreferenced();
        gLibrary.shapes.DeleteUnreferenced();
        gLibrary.ClearAll();
    }

    Transformer3D node;
    Fabric* fabric = nullptr;
    Pattern* pattern = nullptr;
    ClothController* controller = nullptr;
    ClothShape* shape = nullptr;
};

// The first update runs untimed to let buffers reach their size; the second is counted for
// allocations, and only then does the timed loop start.
void RenderUpdate(benchmark::State& state, int mode)
{
    const uint32_t n = uint32_t(state.range(0));
    SheetGarment garment(n, mode);
    if (!garment.shape) {
        state.SkipWithError("no render shape");
        return;
    }
    ClothController& c = *garment.controller;
    c.UpdateRenderMeshes(c.patterns);
    const long allocs = VstBench::CountAllocations([&] { c.UpdateRenderMeshes(c.patterns); });
    for (auto _ : state) {
        c.UpdateRenderMeshes(c.patterns);
        benchmark::DoNotOptimize(garment.shape->GetPositions());
    }
    state.counters["vertices"] = double(garment.shape->GetVertexCount());
    state.counters["allocs"] = double(allocs);
    // The size is the number of grid vertices, n squared, so the linear fit gives time per vertex:
    // N = 600 counts as 360,000, not 600.
    state.SetComplexityN(int64_t(n) * int64_t(n));
}

// Mode 2 leaves hasBackSide off, mode 0 turns it on, so the pair compares one layer with the slab
// on the same grid.
void BM_RenderUpdateOneLayer(benchmark::State& state) { RenderUpdate(state, 2); }
void BM_RenderUpdateSlab(benchmark::State& state) { RenderUpdate(state, 0); }
BENCHMARK(BM_RenderUpdateOneLayer)->Arg(100)->Arg(300)->Arg(600)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_RenderUpdateSlab)->Arg(100)->Arg(300)->Arg(600)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

// Uses the mode 0 garment for both paths. Positions stay as built, so each pass computes the same
// normals again and the two times can be compared directly.
void Normals(benchmark::State& state, bool gathered)
{
    SheetGarment garment(uint32_t(state.range(0)), 0);
    if (!garment.shape) {
        state.SkipWithError("no render shape");
        return;
    }
    for (auto _ : state) {
        if (gathered) garment.shape->ComputeNormalsGathered(true);
        else garment.shape->ComputeNormals(true, true);
        benchmark::DoNotOptimize(garment.shape->GetNormals());
    }
    state.counters["vertices"] = double(garment.shape->GetVertexCount());
}

void BM_NormalsSerial(benchmark::State& state) { Normals(state, false); }
void BM_NormalsGathered(benchmark::State& state) { Normals(state, true); }
BENCHMARK(BM_NormalsSerial)->Arg(600)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NormalsGathered)->Arg(600)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

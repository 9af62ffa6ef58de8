// ClothDraw: one frame of the garment's own drawing (ClothController::Draw)
// on the flat N x N grid of the sphere-drape scene (a 1 m square), with 50
// pins and 500 selected particles, in the fill mode (2) and the strain map
// (6). Reports the CPU time of the call itself (ms_draw; the GL work is
// finished outside it) and the allocations per frame after a first frame.
// Needs a display for a GL context; skipped without one. Arguments:
// vertices, display mode.
// RebuildRenderShapes: the whole render-node rebuild of a garment of P grid
// patterns of 10 x 10 vertices (no GL). Argument: P.
#include <GL/glew.h>

#include "BenchGLContext.h"

#include "../tests/support/PatternGrid.h"
#include "AllocationCounter.h"

#include "cloth/ClothController.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "pattern/pieces/Fabric.h"
#include "pattern/pieces/Pattern.h"
#include "scene/Transformer3D.h"
#include "sewing/Pin.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

using namespace Sartorine;

namespace {

std::unique_ptr<VstBench::GLContext> gContext;

// Grid patterns of the document in one new garment, built, with render shapes.
class Garment {
public:
    Garment(uint32_t patternCount, uint32_t side, float size)
    {
        gLibrary.Initialize();
        gLibrary.root.AddChild(&editor);
        fabric = new Fabric(QStringLiteral("Bench"));
        gLibrary.AddFabric(fabric, false);
        for (uint32_t k = 0; k < patternCount; ++k) {
            auto* p = new Pattern;
            p->SetFabric(fabric);
            VstTest::MakePatternGrid(*p, side - 1, side - 1, size / float(side - 1),
                                     Vector2(float(k % 20) * 1.2f * size, float(k / 20) * 1.2f * size));
            p->ResetVertexFlags(true);
            gLibrary.patterns.push_back(p);
            ++p->referenceCount;
            editor.patterns.push_back(p);
        }
        controller = new ClothController(editor, {}, nullptr, 0, gLibrary.clothDisplayState);
        gLibrary.currentClothController = controller;
        controller->displayMode = 2;
        controller->BuildSimulationData(std::vector<Mesh*>{});
        for (Pattern* p : controller->patterns) p->BuildVertexTriangleLists();
        controller->RebuildRenderShapes(true);
    }
    ~Garment()
    {
        gLibrary.currentClothController = nullptr;
        for (Pattern* p : controller->patterns) p->pins.Clear(false);
        delete controller->renderNode;
        controller->renderNode = nullptr;
        delete controller;
        for (Pattern* p : editor.patterns) --p->referenceCount;
        editor.DetachFromParent();
        editor.patterns.Clear(false);
        gLibrary.ClearAll();
    }

    PatternEditor editor;
    Fabric* fabric = nullptr;
    ClothController* controller = nullptr;
};

using Clock = std::chrono::steady_clock;

void BM_ClothDraw(benchmark::State& state)
{
    if (!gContext || !gContext->valid) {
        state.SkipWithError("no display for a GL context");
        return;
    }
    const uint32_t n = uint32_t(std::lround(std::sqrt(double(state.range(0)))));
    const int mode = int(state.range(1));
    Garment garment(1, n, 1000.0f);
    ClothController& cloth = *garment.controller;
    Pattern* p = cloth.patterns[0];
    std::vector<std::unique_ptr<Pin>> pins;
    for (uint32_t k = 0; k < 50; ++k) {
        pins.push_back(std::make_unique<Pin>());
        pins.back()->vertex = int((k * 7919u) % (n * n));
        p->pins.push_back(pins.back().get());
    }
    for (uint32_t k = 0; k < 500; ++k) p->selectedParticles.insert((k * 104729u + 13u) % (n * n));
    cloth.displayMode = mode;
    cloth.mapValues.assign(cloth.vertexCount, 1.1f);
    glViewport(0, 0, 256, 256);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-10.0, 1010.0, -10.0, 1010.0, -1000.0, 1000.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const float view[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    cloth.Draw(true, view, false);
    glFinish();
    double total = 0.0;
    long allocations = 0;
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        const auto start = Clock::now();
        allocations += VstBench::CountAllocations([&] { cloth.Draw(true, view, false); });
        total += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        glFinish();
    }
    state.counters["ms_draw"] = total / double(state.iterations());
    state.counters["allocations"] = double(allocations) / double(state.iterations());
    state.counters["vertices"] = double(n) * double(n);
}
BENCHMARK(BM_ClothDraw)
    ->ArgsProduct({{2500, 10000, 22500}, {2, 6}})
    ->Unit(benchmark::kMillisecond);

void BM_RebuildRenderShapes(benchmark::State& state)
{
    Garment garment(uint32_t(state.range(0)), 10, 100.0f);
    for (auto _ : state) {
        benchmark::DoNotOptimize(garment.controller->RebuildRenderShapes(true));
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_RebuildRenderShapes)->Arg(1)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

} // namespace

int main(int argc, char** argv) { return VstBench::RunGLBenchmarks(argc, argv, 256, gContext); }

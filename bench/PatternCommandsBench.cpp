// The 3D window's pattern commands on the grid garment of the pick
// benchmarks (one square pattern of N x N vertices; N = 100: 10,000 and
// N = 317: 100,489): reverse, roll up of every particle, re-place of all
// patterns and arrange to plane, once per iteration, the render meshes
// refreshed on the CPU only (no GL upload). Argument: N.
#include "GridGarmentScene.h"

#include "support/RecordingFrame.h"
#include "tools/AvatarToolFactory.h"
#include "view/QtView3D.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <memory>
#include <set>

namespace {

using namespace Sartorine;

class CommandScene {
public:
    explicit CommandScene(uint32_t n) : garment(n - 1, 0, 64)
    {
        // The steps stay in the stack without rebuilding the garment.
        garment.editor.syncFlag = false;
        frame.view2D = &view2D;
        scene = std::make_unique<QtView3D>(&frame, nullptr, nullptr, 0, 0);
        frame.view3D = scene.get();
        scene->SetToolFactory(&AvatarToolFactory::Instance());
        scene->SetActionMode(13);
        pattern = garment.cloth->patterns[0];
        scene->GetToolFactory()->SetPickedId(scene->currentAction, int(pattern->id));
        pattern->Select();
    }
    ~CommandScene()
    {
        garment.editor.ClearUndoStack();
        if (garment.cloth->renderNode) garment.cloth->renderNode->DetachFromParent();
        scene.reset();
    }
    void SelectEveryParticle()
    {
        std::set<ClothController::VertexPair> all;
        for (uint32_t v = 0; v < pattern->Mesh3D::vertexCount; ++v) all.insert({0, v});
        garment.cloth->SelectParticles(all);
    }

    VstBench::GridGarmentScene garment;
    VstTest::RecordingFrame frame;
    VstTest::RecordingView2D view2D;
    std::unique_ptr<QtView3D> scene;
    Pattern* pattern = nullptr;
};

void Reverse(benchmark::State& state)
{
    CommandScene s(uint32_t(state.range(0)));
    for (auto _ : state) s.scene->OnReverseX();
    state.counters["vertices"] = double(s.pattern->Mesh3D::vertexCount);
}
BENCHMARK(Reverse)->Arg(100)->Arg(317)->Unit(benchmark::kMillisecond);

void RollUp(benchmark::State& state)
{
    CommandScene s(uint32_t(state.range(0)));
    s.SelectEveryParticle();
    for (auto _ : state) s.scene->OnRollUpX();
    state.counters["vertices"] = double(s.pattern->Mesh3D::vertexCount);
}
BENCHMARK(RollUp)->Arg(100)->Arg(317)->Unit(benchmark::kMillisecond);

void RearrangeAll(benchmark::State& state)
{
    CommandScene s(uint32_t(state.range(0)));
    for (auto _ : state) s.scene->OnRearrangeAllPatterns();
    state.counters["vertices"] = double(s.pattern->Mesh3D::vertexCount);
}
BENCHMARK(RearrangeAll)->Arg(100)->Arg(317)->Unit(benchmark::kMillisecond);

void ArrangeToPlane(benchmark::State& state)
{
    CommandScene s(uint32_t(state.range(0)));
    for (auto _ : state) s.scene->OnArrangePlane();
    state.counters["vertices"] = double(s.pattern->Mesh3D::vertexCount);
}
BENCHMARK(ArrangeToPlane)->Arg(100)->Arg(317)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}

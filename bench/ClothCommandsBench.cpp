// The 3D garment commands on hand-meshed grid patterns.
// Superimpose: an N x N grid (N = 45: 2,025 vertices) folded over a
// neighbour of the same grid and sewn to it along one side, laid over it
// once per iteration from the folded shape. Argument: N.
// AttachAllPins, AttachPinsByScan: 200 pins of a 1 m grid above the drop
// scene's sphere attached to it once per iteration, the nearest triangle
// found through a box tree per body, or by a scan of every triangle.
// Argument: the sphere's segments.
// RollUp: every particle of an N x N grid (N = 71: 5,041) rolled up about
// its centre once per iteration. Argument: N.
#include "../tests/cloth/solver/ClothDropScene.h"
#include "../tests/support/PatternGrid.h"

#include "cloth/ClothController.h"
#include "core/DialogMessageBox.h"
#include "core/Failure.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "pattern/pieces/Fabric.h"
#include "pattern/pieces/Pattern.h"
#include "sewing/Pin.h"
#include "sewing/SeamLinePair.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

namespace {

using namespace Sartorine;

class GridGarment {
public:
    GridGarment()
    {
        gLibrary.Initialize();
        gLibrary.root.AddChild(&editor);
        fabric = new Fabric(QStringLiteral("Bench"));
        gLibrary.AddFabric(fabric, false);
    }
    ~GridGarment()
    {
        if (controller) {
            gLibrary.currentClothController = nullptr;
            delete controller;
        }
        for (Pattern* p : made) --p->referenceCount;
        editor.DetachFromParent();
        editor.patterns.Clear(false);
        editor.seamLinePairs.Clear(false);
        pins.clear();
        gLibrary.ClearAll();
    }
    // n x n vertices, cell mm apart, flat at height y with 2D x along x from
    // x0 (mirrored: toward -x) and 2D y along -z.
    Pattern* Grid(uint32_t n, float cell, float x0, float y, bool mirrored)
    {
        auto* p = new Pattern;
        p->SetFabric(fabric);
        VstTest::MakePatternGrid(*p, n - 1, n - 1, cell, Vector2(0.0f, 0.0f));
        for (uint32_t i = 0; i < n * n; ++i) {
            const Vector2 q = p->positions[i];
            p->vertices[i] = Vector3(mirrored ? x0 - q.x : x0 + q.x, y, -q.y);
        }
        p->ResetVertexFlags(true);
        gLibrary.patterns.push_back(p);
        ++p->referenceCount;
        editor.patterns.push_back(p);
        made.push_back(p);
        return p;
    }
    // The vertex lists are given once the controller exists: taking the
    // pairs over sets them from the segments their lines cover.
    void Sew(Pattern* a, std::vector<uint32_t> first, Pattern* b, std::vector<uint32_t> second)
    {
        auto* pair = new SeamLinePair;
        pair->firstLine.OwnerShape = a;
        pair->secondLine.OwnerShape = b;
        gLibrary.seamLinePairs.push_back(pair);
        editor.seamLinePairs.push_back(pair);
        sides.push_back({std::move(first), std::move(second)});
    }
    ClothController& Controller(const std::vector<Mesh*>& colliders = {})
    {
        controller = new ClothController(editor, colliders, nullptr, 0, gLibrary.clothDisplayState);
        gLibrary.currentClothController = controller;
        for (size_t k = 0; k < sides.size() && k < controller->seamLinePairs.size(); ++k) {
            controller->seamLinePairs[k]->firstLine.MeshVertexIndices = sides[k].first;
            controller->seamLinePairs[k]->secondLine.MeshVertexIndices = sides[k].second;
        }
        controller->BuildSimulationData(colliders);
        return *controller;
    }
    static std::vector<uint32_t> Column(uint32_t n, uint32_t i)
    {
        std::vector<uint32_t> out;
        for (uint32_t j = 0; j < n; ++j) out.push_back(j * n + i);
        return out;
    }

    PatternEditor editor;
    Fabric* fabric = nullptr;
    ClothController* controller = nullptr;
    std::vector<Pattern*> made;
    std::vector<std::unique_ptr<Pin>> pins;
    std::vector<std::pair<std::vector<uint32_t>, std::vector<uint32_t>>> sides;
};

void BM_Superimpose(benchmark::State& state)
{
    // A refused pattern or a failed check would open a window: told here.
    const AssertHandler keptHandler =
        SetAssertHandler([](const char* file, int line) { std::fprintf(stderr, "check failed: %s %d\n", file, line); });
    const DialogMessageBox::Presenter keptPresenter = DialogMessageBox::SetPresenter(
        [](DialogMessageBox& box) { std::fprintf(stderr, "message: %s\n", qPrintable(box.GetText())); });
    const uint32_t n = uint32_t(state.range(0));
    const float cell = 10.0f;
    GridGarment g;
    Pattern* base = g.Grid(n, cell, 0.0f, 0.0f, false);
    const float side = cell * float(n - 1);
    Pattern* folded = g.Grid(n, cell, side, 20.0f, true);
    g.Sew(base, GridGarment::Column(n, n - 1), folded, GridGarment::Column(n, 0));
    ClothController& c = g.Controller();
    folded->Select();
    const std::vector<Vector3> start(folded->vertices.get(), folded->vertices.get() + folded->Mesh3D::vertexCount);
    for (auto _ : state) {
        state.PauseTiming();
        std::copy(start.begin(), start.end(), folded->vertices.get());
        // The undo steps would pile up over the iterations.
        g.editor.ClearUndoStack();
        state.ResumeTiming();
        c.Superimpose(false);
        benchmark::DoNotOptimize(folded->vertices.get());
    }
    state.counters["vertices"] = double(n) * double(n);
    SetAssertHandler(keptHandler);
    DialogMessageBox::SetPresenter(keptPresenter);
}
BENCHMARK(BM_Superimpose)->Arg(45)->Unit(benchmark::kMillisecond);

// byScan: the pins attached as the selected ones, each by a scan of every
// triangle; else "attach all", through one tree per body.
void AttachPins(benchmark::State& state, bool byScan)
{
    SkinMesh sphere;
    VstTest::BuildDropSphere(sphere, 300.0f, int(state.range(0)), int(state.range(0)) / 2);
    GridGarment g;
    const uint32_t n = 51;
    Pattern* p = g.Grid(n, 20.0f, -500.0f, 320.0f, false);
    for (uint32_t v = 0; v < n * n; ++v) p->vertices[v].z += 500.0f;
    for (uint32_t k = 0; k < 200; ++k) {
        g.pins.push_back(std::make_unique<Pin>());
        g.pins.back()->vertex = int32_t((k * 13) % (n * n));
        p->pins.push_back(g.pins.back().get());
        g.pins.back()->patternId = int32_t(p->id);
        g.pins.back()->Select();
    }
    ClothController& c = g.Controller({&sphere});
    const std::vector<Vector3> start(p->vertices.get(), p->vertices.get() + p->Mesh3D::vertexCount);
    for (auto _ : state) {
        state.PauseTiming();
        for (auto& pin : g.pins) pin->attached = false;
        std::copy(start.begin(), start.end(), p->vertices.get());
        g.editor.ClearUndoStack();
        state.ResumeTiming();
        if (byScan)
            c.AttachSelectedPinsToAvatar();
        else
            c.AttachAllPinsToAvatar();
    }
    p->pins.elements.clear();
    state.counters["triangles"] = double(sphere.triangleCount);
}
void BM_AttachAllPins(benchmark::State& state) { AttachPins(state, false); }
void BM_AttachPinsByScan(benchmark::State& state) { AttachPins(state, true); }
BENCHMARK(BM_AttachAllPins)->Arg(64)->Arg(256)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AttachPinsByScan)->Arg(64)->Arg(256)->Unit(benchmark::kMillisecond);

void BM_RollUp(benchmark::State& state)
{
    const uint32_t n = uint32_t(state.range(0));
    GridGarment g;
    Pattern* p = g.Grid(n, 10.0f, 0.0f, 0.0f, false);
    ClothController& c = g.Controller();
    for (uint32_t v = 0; v < n * n; ++v) p->selectedParticles.insert(v);
    const Vector3 centre = p->GetPosition();
    for (auto _ : state) c.RollUpSelectedParticles(Vector3(0, 1, 0), 3.1415927f, Vector3(0, 0, 1), centre);
    state.counters["particles"] = double(n) * double(n);
}
BENCHMARK(BM_RollUp)->Arg(71)->Unit(benchmark::kMillisecond);

} // namespace

// The undo steps the commands record reach widgets through the editor: a
// window-less application serves them.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}

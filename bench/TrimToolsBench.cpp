// One mouse move of the 3D trim tools over the grid garment of N triangles
// in front of the test body in an 800 x 800 view, the cursor sliding over the
// cloth: TackHover (the tack tool's cloth-point pick), TackOnAvatarHover (the
// body point sought once the cloth end is set), BastingHover (the basting
// tool over one tack of the garment, its preview kept), PipingHover (the
// piping tool's boundary hover near the grid's lower edge: the pick of 15 x 15
// pixels and the nearest boundary segment to the eye ray; the grid garment
// has no outline lines, so the graph lookup and the route are not timed),
// ButtonHover (the button tool's cloth-point pick) and PlaceButtons (the
// placement's candidate pick, the triangle pass over the candidates and the
// layer stack, up to the attachments: the pattern editor is taken out of
// the store for it, so no button is made and nothing accumulates).
// Arguments: cloth triangles. Each reports ms per move and allocations per
// move after a first one. Needs a display for a GL context; skipped without
// one.
#include <GL/glew.h>

#include "BenchGLContext.h"
#include "GridGarmentScene.h"

#include "AllocationCounter.h"

#include "cloth/ClothController.h"
#include "core/ViewControlSettings.h"
#include "document/Library.h"
#include "pattern/pieces/Pattern.h"
#include "scene/Camera.h"
#include "sewing/ButtonStyleBase.h"
#include "sewing/CurrentButtonStyles.h"
#include "sewing/Tack.h"
#include "tools/AvatarWindowButtonCreateAction.h"
#include "tools/AvatarWindowEditBastingAction.h"
#include "tools/AvatarWindowPipingAction.h"
#include "tools/AvatarWindowTackAction.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>

using namespace Sartorine;

namespace {

constexpr int kView = 800;

std::unique_ptr<VstBench::GLContext> gContext;

class TrimScene : public VstBench::GridGarmentScene {
public:
    explicit TrimScene(uint32_t triangles) : GridGarmentScene(Cells(triangles), 1, kView)
    {
        clothTriangles = 2u * Cells(triangles) * Cells(triangles);
        const Vector3 target(0.0f, 900.0f, 0.0f);
        camera.SetLocalMatrix(InvertRigidMatrix4(
            MakeLookAtMatrix(target + Vector3(0.0f, 0.0f, 3000.0f), target, Vector3(0.0f, 1.0f, 0.0f))));
        HeldButtonState = HeldKeyState = 0;
    }
    static uint32_t Cells(uint32_t triangles) { return uint32_t(std::lround(std::sqrt(double(triangles) / 2.0))); }
    uint32_t clothTriangles = 0;
};

using Clock = std::chrono::steady_clock;

template <typename F> void MeasureMoves(benchmark::State& state, const TrimScene& scene, F&& move)
{
    move(); // the first move builds the trees and sizes the buffers
    glFinish();
    double total = 0.0;
    long allocations = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        allocations += VstBench::CountAllocations(move);
        total += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    }
    state.counters["ms_move"] = total / double(state.iterations());
    state.counters["allocations"] = double(allocations) / double(state.iterations());
    state.counters["cloth_triangles"] = double(scene.clothTriangles);
}

bool HaveContext(benchmark::State& state)
{
    if (gContext && gContext->valid) return true;
    state.SkipWithError("no display for a GL context");
    return false;
}

// The cursor slides along a row over the middle of the grid.
Vector2 Slide(int& x) { return Vector2(float(kView / 2 - 100 + (x = (x + 5) % 200)), float(kView / 2 + 40)); }

template <class Tool> void Hover(benchmark::State& state, TrimScene& scene, Tool& tool)
{
    int x = 0, cursor = 0;
    MeasureMoves(state, scene, [&] {
        tool.handled = false;
        tool.MouseMove(Slide(x), false, false, cursor);
    });
}

void BM_TackHover(benchmark::State& state)
{
    if (!HaveContext(state)) return;
    TrimScene scene(uint32_t(state.range(0)));
    AvatarWindowTackAction tool(&scene.camera, nullptr);
    Hover(state, scene, tool);
    state.counters["on_cloth"] = tool.hover.IsSet() ? 1.0 : 0.0;
}
BENCHMARK(BM_TackHover)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_TackOnAvatarHover(benchmark::State& state)
{
    if (!HaveContext(state)) return;
    TrimScene scene(uint32_t(state.range(0)));
    AvatarWindowTackOnAvatarAction tool(&scene.camera, nullptr);
    tool.firstEnd.pattern = scene.cloth->patterns[0];
    tool.firstEnd.triangle = 0;
    Hover(state, scene, tool);
    state.counters["on_body"] = tool.hoverAvatar.collider >= 0 ? 1.0 : 0.0;
}
BENCHMARK(BM_TackOnAvatarHover)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_BastingHover(benchmark::State& state)
{
    if (!HaveContext(state)) return;
    TrimScene scene(uint32_t(state.range(0)));
    Pattern* p = scene.cloth->patterns[0];
    const float w[3] = {1.0f / 3.0f, 1.0f / 3.0f, 1.0f / 3.0f};
    ParametricPoint a, b;
    a.Set(p, 0, w);
    b.Set(p, int32_t(p->Mesh3D::triangleCount / 2), w);
    Tack tack(a, b);
    scene.cloth->bastings.push_back(&tack);
    AvatarWindowEditBastingAction tool(&scene.camera, nullptr);
    Hover(state, scene, tool);
    state.counters["on_tack"] = tool.lastHovered ? 1.0 : 0.0;
    scene.cloth->bastings.clear();
}
BENCHMARK(BM_BastingHover)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_PipingHover(benchmark::State& state)
{
    if (!HaveContext(state)) return;
    TrimScene scene(uint32_t(state.range(0)));
    AvatarWindowPipingCreateAction tool(&scene.camera, nullptr);
    int x = 0;
    // Just above the grid's lower edge (y = 400 mm), which projects below the
    // middle of the view.
    const float edgeY = scene.camera.WorldToWindow(Vector3(0.0f, 405.0f, 200.0f)).y;
    MeasureMoves(state, scene, [&] {
        x = (x + 5) % 200;
        tool.UpdateHover(Vector2(float(kView / 2 - 100 + x), float(kView) - edgeY), &scene.camera);
    });
}
BENCHMARK(BM_PipingHover)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ButtonHover(benchmark::State& state)
{
    if (!HaveContext(state)) return;
    TrimScene scene(uint32_t(state.range(0)));
    AvatarWindowButtonCreateAction tool(&scene.camera, nullptr, AvatarWindowButtonCreateAction::ButtonKind);
    Hover(state, scene, tool);
    state.counters["on_cloth"] = tool.hover.pattern ? 1.0 : 0.0;
}
BENCHMARK(BM_ButtonHover)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

ButtonHeadStyle* benchHeadStyle = nullptr;
ButtonHeadStyle* BenchHeadStyle() { return benchHeadStyle; }

void BM_PlaceButtons(benchmark::State& state)
{
    if (!HaveContext(state)) return;
    TrimScene scene(uint32_t(state.range(0)));
    // Only asked for; no button is made from it.
    ButtonHeadStyle style;
    benchHeadStyle = &style;
    ButtonStylesLookup styles;
    styles.head = &BenchHeadStyle;
    const ButtonStylesLookup kept = SetCurrentButtonStylesLookup(styles);
    scene.editor.DetachFromParent();
    AvatarWindowButtonCreateAction tool(&scene.camera, nullptr, AvatarWindowButtonCreateAction::ButtonKind);
    int x = 0;
    MeasureMoves(state, scene, [&] { tool.PlaceButtons(2, Slide(x)); });
    state.counters["layers"] = double(tool.attachmentPoints.size());
    gLibrary.root.AddChild(&scene.editor);
    SetCurrentButtonStylesLookup(kept);
    benchHeadStyle = nullptr;
}
BENCHMARK(BM_PlaceButtons)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return VstBench::RunGLBenchmarks(argc, argv, kView, gContext); }

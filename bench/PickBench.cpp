// PressPick: the picking tool's press pick (every pick kind, 8 x 8 pixels)
// at the middle of an 800 x 800 view, over a flat grid garment of N
// triangles in front of the test body of 20,000 triangles, with the pick
// culled to the pick volume or drawing everything (the reference pass).
// Arguments: cloth triangles, culled (1) or not (0).
// PressPickAfterMove: the culled press pick when every position moved since
// the last pick. Argument: cloth triangles.
// HandleHoverPick: a hover pick of the tool handles alone (three rings of 64
// segments and three arrows under handle names, a gizmo's size) over the
// same scene, as the gizmo tool runs on every mouse move. Argument: cloth
// triangles.
// ClothHover: the edit-cloth tools' hover test of the cloth vertex under the
// cursor. Argument: cloth triangles.
// PickCenterStep: the picking tool's pick centre as the view recomputes it
// after every simulation step, with the body's render mesh selected and no
// picked id (0: the selection walked for the first selected element) or
// with the garment's pattern picked by id off its surface (1: the pattern's
// selected 3D items averaged). Argument: cloth triangles, case.
// Each reports ms per pick and allocations per pick after a first one.
// Needs a display for a GL context; skipped without one.
#include <GL/glew.h>

#include "BenchGLContext.h"
#include "GridGarmentScene.h"

#include "../tests/support/PatternGrid.h"
#include "../tests/support/SkinnedBody.h"
#include "AllocationCounter.h"

#include "cloth/ClothController.h"
#include "core/ViewControlSettings.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "graphics/IndexedMesh.h"
#include "graphics/MatShape.h"
#include "pattern/pieces/Fabric.h"
#include "pattern/pieces/Pattern.h"
#include "scene/Camera.h"
#include "scene/Transformer3D.h"
#include "tools/AvatarWindowGizmoAction.h"
#include "tools/AvatarWindowPickingAction.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

using namespace Sartorine;

namespace {

constexpr int kView = 800;

std::unique_ptr<VstBench::GLContext> gContext;

// The scene: a square grid garment of about N triangles, 1 m wide, in the
// plane z = 200 in front of the body, and the body in the avatar.
class Scene : public VstBench::GridGarmentScene {
public:
    explicit Scene(uint32_t triangles)
        : GridGarmentScene(Cells(triangles), 2, kView)
    {
        clothTriangles = 2u * Cells(triangles) * Cells(triangles);
        const Vector3 target(0.0f, 900.0f, 0.0f);
        camera.SetLocalMatrix(InvertRigidMatrix4(
            MakeLookAtMatrix(target + Vector3(0.0f, 0.0f, 3000.0f), target, Vector3(0.0f, 1.0f, 0.0f))));
    }
    static uint32_t Cells(uint32_t triangles)
    {
        return uint32_t(std::lround(std::sqrt(double(triangles) / 2.0)));
    }
    uint32_t clothTriangles = 0;
};

// A picking tool whose handle pass draws a gizmo's worth of named handles
// about the middle of the view.
class HandleTool : public AvatarWindowPickingAction {
public:
    using AvatarWindowPickingAction::AvatarWindowPickingAction;
    bool DrawGizmoForPicking(int, int) override
    {
        const Vector3 c(0.0f, 900.0f, 400.0f);
        for (int axis = 0; axis < 3; ++axis) {
            glLoadName(GLuint(kFirstHandleName + uint32_t(axis)));
            glBegin(GL_LINE_STRIP);
            for (int k = 0; k <= 64; ++k) {
                const float a = 6.2831853f * float(k) / 64.0f;
                const float u = 150.0f * std::cos(a), v = 150.0f * std::sin(a);
                const Vector3 p = axis == 0 ? c + Vector3(0.0f, u, v)
                                  : axis == 1 ? c + Vector3(u, 0.0f, v)
                                              : c + Vector3(u, v, 0.0f);
                glVertex3f(p.x, p.y, p.z);
            }
            glEnd();
            glLoadName(GLuint(kFirstHandleName + 3u + uint32_t(axis)));
            glBegin(GL_LINES);
            glVertex3f(c.x, c.y, c.z);
            glVertex3f(c.x + (axis == 0 ? 200.0f : 0.0f), c.y + (axis == 1 ? 200.0f : 0.0f),
                       c.z + (axis == 2 ? 200.0f : 0.0f));
            glEnd();
        }
        return true;
    }
};

using Clock = std::chrono::steady_clock;

template <typename F> void Measure(benchmark::State& state, const Scene& scene, F&& pick)
{
    pick(); // the first pick builds the trees and sizes the buffers
    glFinish();
    double total = 0.0;
    long allocations = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        allocations += VstBench::CountAllocations(pick);
        total += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    }
    state.counters["ms_pick"] = total / double(state.iterations());
    state.counters["allocations"] = double(allocations) / double(state.iterations());
    state.counters["cloth_triangles"] = double(scene.clothTriangles);
}

bool HaveContext(benchmark::State& state)
{
    if (gContext && gContext->valid) return true;
    state.SkipWithError("no display for a GL context");
    return false;
}

void BM_PressPick(benchmark::State& state)
{
    if (!HaveContext(state)) return;
    Scene scene(uint32_t(state.range(0)));
    HandleTool tool(&scene.camera, nullptr);
    AvatarWindowPickingBase::cullPicks = state.range(1) != 0;
    const float region[2] = {8.0f, 8.0f};
    int hits = 0;
    Measure(state, scene, [&] {
        hits = tool.RenderForPicking(kView / 2 + 3, kView / 2 - 40, PickEverything, region,
                                     &scene.camera);
    });
    AvatarWindowPickingBase::cullPicks = true;
    state.counters["hits"] = hits;
}
BENCHMARK(BM_PressPick)
    ->ArgsProduct({{10000, 100000}, {1, 0}})
    ->Unit(benchmark::kMillisecond);

// The same press pick right after the cloth and the body moved: the trees
// refit their boxes first.
void BM_PressPickAfterMove(benchmark::State& state)
{
    if (!HaveContext(state)) return;
    Scene scene(uint32_t(state.range(0)));
    HandleTool tool(&scene.camera, nullptr);
    const float region[2] = {8.0f, 8.0f};
    int hits = 0;
    Measure(state, scene, [&] {
        IndexedMesh::NotePositionsMoved();
        hits = tool.RenderForPicking(kView / 2 + 3, kView / 2 - 40, PickEverything, region,
                                     &scene.camera);
    });
    state.counters["hits"] = hits;
}
BENCHMARK(BM_PressPickAfterMove)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_HandleHoverPick(benchmark::State& state)
{
    if (!HaveContext(state)) return;
    Scene scene(uint32_t(state.range(0)));
    HandleTool tool(&scene.camera, nullptr);
    const float region[2] = {8.0f, 8.0f};
    int hits = 0, x = 0;
    Measure(state, scene, [&] {
        // The cursor moves along the ring's horizontal diameter.
        x = (x + 7) % 200;
        hits = tool.RenderForPicking(kView / 2 - 100 + x, kView / 2, PickGizmo, region,
                                     &scene.camera);
    });
    state.counters["hits"] = hits;
}
BENCHMARK(BM_HandleHoverPick)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ClothHover(benchmark::State& state)
{
    if (!HaveContext(state)) return;
    Scene scene(uint32_t(state.range(0)));
    HandleTool tool(&scene.camera, nullptr);
    int x = 0;
    bool over = false;
    Measure(state, scene, [&] {
        x = (x + 5) % 200;
        over = tool.HoverClothVertex(Vector2(float(kView / 2 - 100 + x), float(kView / 2 - 40)),
                                     &scene.camera);
    });
    state.counters["over_cloth"] = over;
}
BENCHMARK(BM_ClothHover)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The gizmo tool's hover: the shown Screen gizmo on a scene node at the
// middle of the view, the cursor moving along its X arrow and ring.
void BM_GizmoToolHover(benchmark::State& state)
{
    if (!HaveContext(state)) return;
    Scene scene(uint32_t(state.range(0)));
    Transformer3D node;
    AvatarWindowGizmoAction tool(&scene.camera, nullptr, Gizmo::ModeScreen);
    tool.SetPickedId(node.id);
    tool.SetPickCenter(Vector3(0.0f, 900.0f, 400.0f));
    tool.ShowGizmo(true);
    HeldButtonState = HeldKeyState = 0;
    const float top = float(kView) - tool.gizmo.windowY;
    int x = 0, cursor = 0, onHandle = 0;
    Measure(state, scene, [&] {
        x = (x + 7) % 200;
        tool.handled = false;
        tool.MouseMove(Vector2(tool.gizmo.windowX - 100.0f + float(x), top), false, false, cursor);
        onHandle += tool.gizmo.handle != Gizmo::HandleNone;
    });
    state.counters["on_handle"] = double(onHandle) / double(state.iterations() + 1);
}
BENCHMARK(BM_GizmoToolHover)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_PickCenterStep(benchmark::State& state)
{
    Scene scene(uint32_t(state.range(0)));
    AvatarWindowPickingAction tool(&scene.camera, nullptr);
    const bool pattern = state.range(1) != 0;
    if (pattern) {
        tool.SetPickedId(int(scene.cloth->patterns[0]->id));
        scene.cloth->pickedTriangle = -1;
    } else {
        scene.body->renderShape->meshes[0]->Select();
    }
    Measure(state, scene, [&] { tool.UpdatePickCenter(nullptr); });
    benchmark::DoNotOptimize(tool.pickCenter);
    if (!pattern) scene.body->renderShape->meshes[0]->Deselect();
}
BENCHMARK(BM_PickCenterStep)->Args({10000, 0})->Args({10000, 1})->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) { return VstBench::RunGLBenchmarks(argc, argv, kView, gContext); }

// The 3D window's mouse moves, the way the view hands them to the current
// tool: a hover move (no navigation, reaches the tool and returns), an orbit
// step (one camera update from the press state) and a pan step, each through
// the move dispatch of the mode-0 tool. Reports the allocations per move,
// which should be none.
#include "AllocationCounter.h"

#include "core/ViewControlSettings.h"
#include "document/Library.h"
#include "scene/Camera.h"
#include "tools/AvatarWindowMoveObjectAction.h"

#include <benchmark/benchmark.h>

namespace {

using namespace Sartorine;

// 0 hover, 1 orbit (right button), 2 pan (middle button).
void BM_MouseMoveDispatch(benchmark::State& state)
{
    const int gesture = int(state.range(0));
    if (!gLibrary.viewControl) gLibrary.viewControl = new ViewControlSettings;
    ViewControlSettings& b = *gLibrary.viewControl;
    b.panningMouse = b.panningSubMouse = ViewButtonMiddle;
    b.rotationMouse = ViewButtonRight;
    b.zoomMouse = ViewButtonLeft | ViewButtonRight;
    b.zoomIncrement = 1.0f;
    Camera camera;
    camera.SetViewport(0, 0, 800, 600);
    camera.SetLocalMatrix(
        InvertRigidMatrix4(MakeLookAtMatrix(Vector3(0, 0, 3000), Vector3(), Vector3(0, 1, 0))));
    AvatarWindowMoveObjectAction tool(&camera, nullptr, 1);
    int cursor = 0;
    const AvatarWindowAction::Points points = {400, 300, 400, 300};
    HeldKeyState = 0;
    HeldButtonState = gesture == 1 ? ViewButtonRight : gesture == 2 ? ViewButtonMiddle : 0;
    AvatarWindowAction::DispatchMousePress(&tool, Vector2(400, 300), points, false, false, false,
                                           cursor);
    long allocations = 0, moves = 0;
    float x = 400.0f;
    for (auto _ : state) {
        x = x > 700.0f ? 400.0f : x + 1.0f;
        allocations += VstBench::CountAllocations([&] {
            benchmark::DoNotOptimize(AvatarWindowAction::DispatchMouseMove(
                &tool, Vector2(x, 300.0f), false, false, cursor));
        });
        ++moves;
    }
    state.counters["allocations"] = double(allocations) / double(moves);
    HeldButtonState = 0;
}
BENCHMARK(BM_MouseMoveDispatch)->ArgName("gesture")->Arg(0)->Arg(1)->Arg(2);

} // namespace

BENCHMARK_MAIN();

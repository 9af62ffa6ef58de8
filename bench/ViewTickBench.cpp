// The 3D view's tick apart from what it steps: the frame handshake, the
// statistics and the speed line, idle with a garment shown and while an
// avatar motion plays frame by frame. Reports the allocations per tick,
// which should be none.
#include "../tests/support/TickingView.h"
#include "AllocationCounter.h"

#include "avatar/Animation.h"
#include "avatar/AnimationController.h"
#include "cloth/ClothController.h"
#include "document/Library.h"

#include <benchmark/benchmark.h>

namespace {

using namespace Sartorine;

class Motion : public Animation {
public:
    Motion()
    {
        startTime = 0.0f;
        endTime = 1.0e6f;
    }
    bool IsAvatarAnimation() const override { return true; }
};

void BM_ViewTick(benchmark::State& state)
{
    const bool playing = state.range(0) != 0;
    ClothController garment;
    garment.running = false;
    gLibrary.currentClothController = &garment;
    gLibrary.firstTick = gLibrary.afterStartup = false;
    gLibrary.workMode = playing ? 0 : 1;
    AnimationController& motion = gLibrary.avatarMotion;
    if (playing) {
        motion.AddAnimation(new Motion, 0.0f, true);
        motion.currentTime = 0.0f;
        motion.running = true;
    }
    VstTest::TickingView view;
    view.redraws.reserve(1 << 20);
    long allocations = 0;
    long ticks = 0;
    for (auto _ : state) {
        allocations += VstBench::CountAllocations([&] { view.Tick(); });
        view.Paint();
        ++ticks;
        if (view.redraws.size() + 1 >= view.redraws.capacity()) view.redraws.clear();
    }
    state.counters["allocations"] = double(allocations) / double(ticks);
    motion.ClearAnimations();
    motion.Reset();
    gLibrary.workMode = 1;
    gLibrary.currentClothController = nullptr;
}
BENCHMARK(BM_ViewTick)->ArgName("playing")->Arg(0)->Arg(1);

} // namespace

BENCHMARK_MAIN();

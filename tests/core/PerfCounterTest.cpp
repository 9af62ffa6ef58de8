// The program's clock and its fake source, and the frame counters and
// playback clock that read it.
#include "avatar/AnimationController.h"
#include "cloth/solver/FrameRateCounter.h"
#include "cloth/solver/PerformanceTimer.h"
#include "core/PerfCounter.h"

#include <gtest/gtest.h>

namespace {

using namespace Sartorine;

int64_t gTicks = 0;
int64_t FakeTicks() { return gTicks; }

TEST(PerfCounter, AFakeSourceStepsEveryReaderOfTheClock)
{
    const PerfCounter::Source previous = PerfCounter::SetSource(&FakeTicks);
    gTicks = 1000;
    EXPECT_EQ(PerfCounter::Now(), 1000);

    // Ticks 20 ms apart are 50 frames per second, measured over two ticks.
    FrameRateCounter rate(2);
    PerformanceTimer phase;
    AnimationController playback;
    EXPECT_EQ(playback.PlayClockMilliseconds(), 0) << "not started";
    playback.RestartPlayClock();
    const struct {
        int64_t step;
        bool ready;
        float rate;
    } ticks[] = {{20000000, false, 0.0f}, {20000000, true, 50.0f}, {5000000, false, 50.0f},
                 {5000000, true, 200.0f}};
    for (const auto& t : ticks) {
        gTicks += t.step;
        rate.Tick();
        EXPECT_EQ(rate.ready, t.ready);
        EXPECT_FLOAT_EQ(rate.framesPerSecond, t.rate);
    }
    EXPECT_DOUBLE_EQ(phase.Lap(), 0.05);
    EXPECT_EQ(playback.PlayClockMilliseconds(), 50);

    // Null puts the monotonic clock back; the replaced fake is handed back.
    EXPECT_EQ(PerfCounter::SetSource(nullptr), &FakeTicks);
    const int64_t a = PerfCounter::Now();
    const int64_t b = PerfCounter::Now();
    EXPECT_GE(b, a);
    EXPECT_GT(a, 1000000);
    PerfCounter::SetSource(previous);
}

} // namespace

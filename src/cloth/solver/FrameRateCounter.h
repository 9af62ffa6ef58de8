// FrameRateCounter: the 3D view's frames per second, measured over a fixed
// number of ticks on the monotonic clock. Plain value; GUI thread.
#pragma once

#include <chrono>
#include <cstdint>

namespace Sartorine {

class FrameRateCounter {
public:
    FrameRateCounter() : start(Read()), current(start) {}

    // One view tick; ready is set on the tick that ends a measurement.
    void Tick()
    {
        ++frameCount;
        if (frameCount < framesPerMeasurement) {
            ready = false;
            return;
        }
        current = Read();
        const int64_t elapsed = current - start;
        framesPerSecond = elapsed > 0 ? float(double(frequency) * framesPerMeasurement /
                                              double(elapsed))
                                      : 0.0f;
        start = Read();
        frameCount = 0;
        ready = true;
    }

    int frameCount = 0;
    int framesPerMeasurement = 10;
    float framesPerSecond = 0.0f;
    bool ready = false;
    int64_t start = 0;
    int64_t current = 0;
    int64_t frequency = 1000000000; // counts per second

private:
    static int64_t Read()
    {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
};

} // namespace Sartorine

// FrameRateCounter: frames per second measured over a fixed number of ticks
// (the window) on the program's clock. Plain value; GUI thread.
#pragma once

#include "core/PerfCounter.h"

#include <cstdint>

namespace Sartorine {

class FrameRateCounter {
public:
    explicit FrameRateCounter(int window = 10)
        : framesPerMeasurement(window), start(PerfCounter::Now()), current(start)
    {
    }

    // One view tick; ready is set on the tick that ends a measurement.
    void Tick()
    {
        ++frameCount;
        if (frameCount < framesPerMeasurement) {
            ready = false;
            return;
        }
        current = PerfCounter::Now();
        const int64_t elapsed = current - start;
        framesPerSecond = elapsed > 0 ? float(double(frequency) * framesPerMeasurement /
                                              double(elapsed))
                                      : 0.0f;
        start = PerfCounter::Now();
        frameCount = 0;
        ready = true;
    }

    int frameCount = 0;
    int framesPerMeasurement = 10;
    float framesPerSecond = 0.0f;
    bool ready = false;
    int64_t start = 0;
    int64_t current = 0;
    int64_t frequency = PerfCounter::Frequency(); // counts per second
};

} // namespace Sartorine

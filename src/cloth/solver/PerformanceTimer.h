// PerformanceTimer: a phase timer over the program's clock. Plain value; any
// thread.
#pragma once

#include "core/PerfCounter.h"

#include <cstdint>

namespace Sartorine {

class PerformanceTimer {
public:
    PerformanceTimer() : start(PerfCounter::Now()), current(start) {}

    // Seconds since the last lap (or construction); starts the next lap.
    double Lap()
    {
        current = PerfCounter::Now();
        const double seconds = double(current - start) / double(frequency);
        start = current;
        return seconds;
    }
    // The clock in seconds, kept as the current value.
    double Now()
    {
        current = PerfCounter::Now();
        return double(current) / double(frequency);
    }

    int64_t start = 0;
    int64_t current = 0;
    int64_t frequency = PerfCounter::Frequency(); // counts per second
};

} // namespace Sartorine

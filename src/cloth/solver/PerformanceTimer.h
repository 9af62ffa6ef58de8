// PerformanceTimer: a phase timer over the monotonic clock, counting
// nanoseconds. Plain value; any thread.
#pragma once

#include <chrono>
#include <cstdint>

namespace Sartorine {

class PerformanceTimer {
public:
    PerformanceTimer() : start(Read()), current(start) {}

    // Seconds since the last lap (or construction); starts the next lap.
    double Lap()
    {
        current = Read();
        const double seconds = double(current - start) / double(frequency);
        start = current;
        return seconds;
    }
    // The clock in seconds, kept as the current value.
    double Now()
    {
        current = Read();
        return double(current) / double(frequency);
    }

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

// The clocks the benchmarks read beside Google Benchmark's own, in ms: a
// thread's or the whole process's processor time (on a shared machine a
// wall time follows the load far more than these) and the monotonic wall
// clock.
#pragma once

#include <ctime>

namespace VstBench {

inline double ClockMs(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// This thread's processor time.
inline double ThreadCpuMs() { return ClockMs(CLOCK_THREAD_CPUTIME_ID); }
// The processor time of every thread of the process.
inline double ProcessCpuMs() { return ClockMs(CLOCK_PROCESS_CPUTIME_ID); }
inline double WallMs() { return ClockMs(CLOCK_MONOTONIC); }

} // namespace VstBench

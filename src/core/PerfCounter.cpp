/*
 * Reads time through one swappable function pointer, at first the steady clock counted in
 * nanoseconds.
 */
#include "core/PerfCounter.h"

#include <atomic>
#include <chrono>

namespace Sartorine {

namespace {

int64_t SteadyTicks()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::atomic<PerfCounter::Source> gSource{&SteadyTicks};

} // namespace

int64_t PerfCounter::Now() { return gSource.load(std::memory_order_relaxed)(); }

// Null becomes SteadyTicks, so Now can call gSource without a check.
PerfCounter::Source PerfCounter::SetSource(Source source)
{
    return gSource.exchange(source ? source : &SteadyTicks);
}

} // namespace Sartorine

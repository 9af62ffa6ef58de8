// PerfCounter: the program's one high-resolution clock: the view's frame and
// step timing, the camera's transitions, the solver's phase timer and the
// playback clock all read it. Ticks of the monotonic clock, 1e9 per second.
// Tests install a fake source to step time by hand; the source is global
// and read from any thread, so install it before any timed work starts.
#pragma once

#include <cstdint>

namespace Sartorine {

class PerfCounter {
public:
    using Source = int64_t (*)();

    static int64_t Now();
    static constexpr int64_t Frequency() { return 1000000000; }
    // Installs a source of ticks (null: the monotonic clock again) and gives
    // the one it replaced.
    static Source SetSource(Source source);
};

} // namespace Sartorine

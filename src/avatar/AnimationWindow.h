// What the block writers put out for a window [a, b] of a time-sorted list
// (keys or frames): every time inside the window, within a small margin,
// and each end that lies strictly between two times, in ascending order.
#pragma once

#include <cstddef>

namespace Sartorine {

constexpr float kAnimationWindowMargin = 1e-5f;

// onTime(i) for time i inside the window; onEnd(i, x) for the end x lying
// between times i and i + 1; after(i) once entry i is done.
template <class TimeAt, class OnTime, class OnEnd, class After>
void ForEachWindowEntry(size_t count, TimeAt time, float a, float b, OnTime onTime, OnEnd onEnd,
                        After after)
{
    constexpr float m = kAnimationWindowMargin;
    for (size_t i = 0; i < count; ++i) {
        const float t = time(i);
        if (a - m <= t && t <= b + m) onTime(i);
        if (i + 1 < count) {
            const float next = time(i + 1);
            if (t + m < a && a < next - m) onEnd(i, a);
            if (t + m < b && b < next - m) onEnd(i, b);
        }
        after(i);
    }
}

template <class TimeAt, class OnTime, class OnEnd>
void ForEachWindowEntry(size_t count, TimeAt time, float a, float b, OnTime onTime, OnEnd onEnd)
{
    ForEachWindowEntry(count, time, a, b, onTime, onEnd, [](size_t) {});
}

} // namespace Sartorine

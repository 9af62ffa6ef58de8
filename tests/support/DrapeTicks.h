// What every drape loop checks on every tick, so that a solver that blows up
// fails at the tick it happened, naming it, instead of running on until the
// test's time runs out: every position and velocity finite, no particle
// faster than a bound the scene states. Header only, on core.
#pragma once

#include "core/Vector3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>

namespace VstTest {

inline bool IsFinite(const Sartorine::Vector3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Use as ASSERT_TRUE(SoundTick(...)) inside the loop: the first failure ends
// the test.
inline ::testing::AssertionResult SoundTick(int tick, const Sartorine::Vector3* positions,
                                            const Sartorine::Vector3* velocities, size_t count,
                                            float speedBound)
{
    for (size_t v = 0; v < count; ++v) {
        if (!IsFinite(positions[v]) || !IsFinite(velocities[v]))
            return ::testing::AssertionFailure()
                   << "tick " << tick << ": vertex " << v << " is not finite";
        const float speed = velocities[v].Length();
        if (speed > speedBound)
            return ::testing::AssertionFailure()
                   << "tick " << tick << ": vertex " << v << " moves at " << speed << " mm/s, over "
                   << speedBound;
    }
    return ::testing::AssertionSuccess();
}

// The mean speed (mm/s) of the first count particles.
inline double MeanSpeed(const Sartorine::Vector3* velocities, size_t count)
{
    double sum = 0.0;
    for (size_t v = 0; v < count; ++v) sum += velocities[v].Length();
    return count ? sum / double(count) : 0.0;
}

} // namespace VstTest

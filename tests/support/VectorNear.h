// Component-wise closeness of two vectors for the suites, naming the case on
// a failure.
#pragma once

#include "core/Vector3.h"

#include <gtest/gtest.h>

#include <string>

namespace VstTest {

inline void ExpectNear(const Sartorine::Vector3& got, const Sartorine::Vector3& want,
                       float tolerance = 1e-4f, const std::string& what = std::string())
{
    EXPECT_NEAR(got.x, want.x, tolerance) << what;
    EXPECT_NEAR(got.y, want.y, tolerance) << what;
    EXPECT_NEAR(got.z, want.z, tolerance) << what;
}

} // namespace VstTest

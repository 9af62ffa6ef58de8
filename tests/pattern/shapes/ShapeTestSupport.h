// Small helpers shared by the shape tests.
#pragma once

#include "core/Vector2.h"
#include "pattern/shapes/Shape2D.h"

#include <gtest/gtest.h>

#include <memory>

namespace ShapeTest {

using namespace Sartorine;

inline void ExpectNear(const Vector2& a, const Vector2& b)
{
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
}

// An open line a-b, a cubic b-d through c1 and c2, and a line d-e, turned a
// quarter so that world y is local x.
inline std::unique_ptr<Shape2D> TurnedOutline()
{
    auto shape = std::make_unique<Shape2D>();
    shape->InitFromPoints({{0, 0}, {10, 0}, {12, 5}, {18, 5}, {20, 0}, {30, 0}}, {0, 0, 2, 2, 0, 0},
                          nullptr, false, false, false);
    shape->matrix[0] = 0;
    shape->matrix[1] = 1;
    shape->matrix[3] = -1;
    shape->matrix[4] = 0;
    return shape;
}

} // namespace ShapeTest

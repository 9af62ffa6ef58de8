// Polygon2D: a closed polygon of 2D points (the last joins the first), with
// the convexity and containment tests the stitch and print mappers clip by.
// A plain value; any thread.
#pragma once

#include "core/Vector2.h"

#include <vector>

namespace Sartorine {

class Polygon2D {
public:
    Polygon2D() = default;
    explicit Polygon2D(std::vector<Vector2> polygonPoints) : points(std::move(polygonPoints)) {}

    // Every turn of one sign or zero, with at least one non-zero turn; fewer
    // than two points, or all of them collinear, are not convex.
    bool IsConvex() const;
    // Inside a convex polygon, or within 0.001 of one of its edges; a
    // polygon that is not convex contains nothing.
    bool ContainsPoint(const Vector2& q) const;

    // The same tests on points held elsewhere (the mapper keeps its cells
    // and triangles in fixed arrays).
    static bool IsConvex(const Vector2* p, size_t count);
    static bool ContainsPoint(const Vector2* p, size_t count, const Vector2& q);

    std::vector<Vector2> points;
};

} // namespace Sartorine

// Polygon2D: a closed polygon of 2D points (the last joins the first), with
// the convexity and containment tests the stitch and print mappers clip by.
// A plain value; any thread.
#pragma once

#include "core/Vector2.h"

#include <cstddef>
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

// A point of the overlap of a convex polygon and a triangle, with its angle
// about the centre of all the collected points.
struct OverlapPoint {
    Vector2 p;
    float angle;
};

// The overlap of a convex polygon of `corners` points and the triangle t,
// collected into out (room for 3 + 4 * corners points): the triangle's
// corners inside the polygon, the polygon's corners inside the triangle,
// then every edge crossing (triangle edges a-b, b-c, c-a against the polygon
// edges in order, both parameters in [-1e-5, 1.00001]). True, with only the
// three triangle corners collected, when the triangle lies wholly inside.
bool CollectTriangleOverlap(const Vector2* polygon, size_t corners, const Vector2 t[3],
                            OverlapPoint* out, size_t& count);
// Orders the points by their angle about their centroid; a point at exactly
// the angle of an earlier collected one is dropped. Returns what is left.
size_t OrderOverlapByAngle(OverlapPoint* points, size_t count);

} // namespace Sartorine

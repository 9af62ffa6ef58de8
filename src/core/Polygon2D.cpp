/*
 * Tests points against convex polygons and collects the points that outline the overlap of a
 * polygon and a triangle. Containment is decided only after the convexity test has succeeded.
 * CollectTriangleOverlap leaves its points in the order it found them, not around the outline;
 * OrderOverlapByAngle then sorts them in the same array.
 */
#include "core/Polygon2D.h"

#include "core/Geometry2D.h"

#include <algorithm>
#include <cmath>

namespace Sartorine {

namespace {

float Cross(const Vector2& u, const Vector2& v) { return u.x * v.y - u.y * v.x; }

} // namespace

bool Polygon2D::IsConvex() const { return IsConvex(points.data(), points.size()); }

bool Polygon2D::ContainsPoint(const Vector2& q) const
{
    return ContainsPoint(points.data(), points.size(), q);
}

bool Polygon2D::IsConvex(const Vector2* p, size_t count)
{
    if (count < 2) return false;
    float reference = 0.0f;
    bool found = false;
    for (size_t i = 0; i < count; ++i) {
        const Vector2& a = p[i];
        const Vector2& b = p[(i + 1) % count];
        const Vector2& c = p[(i + 2) % count];
        // Twice the signed area of the triangle a, b, c: its sign tells which way the outline
        // turns at b. With two points c is a again, so both turns are zero and the result is
        // false.
        const float turn = Cross(b - a, c - a);
        if (!found) {
            if (turn == 0.0f) continue;
            reference = turn;
            found = true;
            // The three turns of a triangle measure the same area with the same sign, so one that
            // is not zero settles it.
            if (count == 3) return true;
            // Turns before the reference were zero: they pass.
            continue;
        }
        if (turn * reference < 0.0f) return false;
    }
    return found;
}

namespace {

// The containment test of a polygon known to be convex. The side test comes
// first: the edge distances (a square root and a division each) are asked
// only of points outside, and only near the polygon's box.
bool ContainsPointOfConvex(const Vector2* p, size_t count, const Vector2& q)
{
    float reference = 0.0f;
    bool found = false;
    bool inside = true;
    for (size_t i = 0; i < count && inside; ++i) {
        const Vector2& a = p[i];
        const float side = Cross(p[(i + 1) % count] - a, q - a);
        if (!found) {
            if (side == 0.0f) continue;
            reference = side;
            found = true;
            continue;
        }
        if (side * reference < 0.0f) inside = false;
    }
    // Without a non-zero side there is no sign to compare, so such a point is left to the distance
    // test below.
    if (inside && found) return true;
    constexpr float kNear = 0.001f;
    float loX = p[0].x, hiX = p[0].x, loY = p[0].y, hiY = p[0].y;
    for (size_t i = 1; i < count; ++i) {
        loX = std::min(loX, p[i].x), hiX = std::max(hiX, p[i].x);
        loY = std::min(loY, p[i].y), hiY = std::max(hiY, p[i].y);
    }
    // The box is widened by twice kNear, which leaves room for rounding before a point near an
    // edge is turned away.
    if (q.x < loX - 2.0f * kNear || q.x > hiX + 2.0f * kNear || q.y < loY - 2.0f * kNear ||
        q.y > hiY + 2.0f * kNear)
        return false;
    for (size_t i = 0; i < count; ++i) {
        float t = 0.0f;
        const Vector2 c = ClosestPointOnSegment2D(p[i], p[(i + 1) % count], q, t);
        if ((q - c).Length() < kNear) return true;
    }
    return false;
}

struct Box2 {
    float loX, loY, hiX, hiY;
};

Box2 BoxOf(const Vector2* p, size_t count)
{
    Box2 b{p[0].x, p[0].y, p[0].x, p[0].y};
    for (size_t i = 1; i < count; ++i) {
        b.loX = std::min(b.loX, p[i].x), b.hiX = std::max(b.hiX, p[i].x);
        b.loY = std::min(b.loY, p[i].y), b.hiY = std::max(b.hiY, p[i].y);
    }
    return b;
}

} // namespace

bool Polygon2D::ContainsPoint(const Vector2* p, size_t count, const Vector2& q)
{
    return IsConvex(p, count) && ContainsPointOfConvex(p, count, q);
}

bool CollectTriangleOverlap(const Vector2* polygon, size_t corners, const Vector2 t[3],
                            OverlapPoint* out, size_t& count)
{
    constexpr float kLow = -1e-5f;
    constexpr float kHigh = 1.00001f;
    count = 0;
    if (corners == 0) return false;
    // Boxes apart by more than the tolerances share nothing: no corner near
    // the other and no crossing within the parameters' slack. Most grid
    // candidates end here.
    const Box2 pb = BoxOf(polygon, corners);
    const Box2 tb = BoxOf(t, 3);
    const float extent = std::max(std::max(pb.hiX - pb.loX, pb.hiY - pb.loY),
                                  std::max(tb.hiX - tb.loX, tb.hiY - tb.loY));
    // The fixed part covers the 0.001 reach of the containment test, the other part the crossings
    // just past an edge's end. With an extent of 10 the margin is 0.102, while a slack of 1e-5 on
    // an edge of at most about 14.1 reaches only 0.00014.
    const float margin = 0.002f + 0.01f * extent;
    if (tb.loX > pb.hiX + margin || tb.hiX < pb.loX - margin || tb.loY > pb.hiY + margin ||
        tb.hiY < pb.loY - margin)
        return false;
    if (Polygon2D::IsConvex(polygon, corners))
        for (int k = 0; k < 3; ++k)
            if (ContainsPointOfConvex(polygon, corners, t[k])) out[count++].p = t[k];
    // A convex polygon that holds all three corners holds the whole triangle, so the searches
    // below could add nothing to the outline.
    if (count == 3) return true;
    if (Polygon2D::IsConvex(t, 3))
        for (size_t k = 0; k < corners; ++k)
            if (ContainsPointOfConvex(t, 3, polygon[k])) out[count++].p = polygon[k];
    // Each pair of edges adds at most one crossing: for a quad up to 12, after at most 2 + 4
    // corners, which fits the 19 places asked of the caller.
    for (int i = 0; i < 3; ++i) {
        const Vector2& a = t[i];
        const Vector2& b = t[(i + 1) % 3];
        for (size_t j = 0; j < corners; ++j) {
            float s = 0.0f, u = 0.0f;
            if (!IntersectLines2D(a, b, polygon[j], polygon[(j + 1) % corners], s, u)) continue;
            if (s < kLow || s > kHigh || u < kLow || u > kHigh) continue;
            out[count++].p = a + (b - a) * s;
        }
    }
    return false;
}

size_t OrderOverlapByAngle(OverlapPoint* points, size_t count)
{
    if (count == 0) return 0;
    double sx = 0.0, sy = 0.0;
    for (size_t i = 0; i < count; ++i) {
        sx += points[i].p.x;
        sy += points[i].p.y;
    }
    const float cx = float(sx / double(count)), cy = float(sy / double(count));
    for (size_t i = 0; i < count; ++i) points[i].angle = std::atan2(points[i].p.y - cy, points[i].p.x - cx);
    // Stable, so that among equal angles the one collected first survives.
    std::stable_sort(points, points + count,
                     [](const OverlapPoint& l, const OverlapPoint& r) { return l.angle < r.angle; });
    size_t kept = 1;
    // Equal angles are neighbours after the sort, so comparing with the last one kept is enough.
    // Angles 0, 0, 1 shrink to 0, 1 and give 2; entries past that are leftovers.
    for (size_t i = 1; i < count; ++i)
        if (points[i].angle != points[kept - 1].angle) points[kept++] = points[i];
    return kept;
}

} // namespace Sartorine

/*
 * Answers angle, distance, crossing and containment questions about points in the plane. The
 * distance functions all rest on ClosestPointOnSegment2D, and the polygon test counts the edges
 * that CrossesToTheLeft2D accepts. Lengths near 1e-5 are treated as degenerate, so that divisions
 * stay defined.
 */
#include "core/Geometry2D.h"

#include <cmath>

namespace Sartorine {

namespace {

constexpr float kDegreesPerRadian = 180.0f / 3.1415927f;

// Works on a copy because NormalizeVector2D changes its argument.
Vector2 UnitOrX(const Vector2& v)
{
    Vector2 u = v;
    NormalizeVector2D(u);
    return u;
}

} // namespace

float GetAngleDegrees2D(float x, float y)
{
    const float len = std::sqrt(x * x + y * y);
    float angle;
    if (len <= 1e-5f) {
        angle = 360.0f - std::acos(1.0f) * kDegreesPerRadian;
    } else {
        const float cx = x / len;
        const float sy = y / len;
        // The arc cosine is taken of |cx|, giving 0 to 90 degrees, and the signs place it in its
        // quadrant: (-1, 1) gives 45, then 180 - 45 = 135.
        if (cx > 0.0f) {
            const float a = std::acos(cx) * kDegreesPerRadian;
            angle = sy > 0.0f ? a : 360.0f - a;
        } else {
            const float a = std::acos(-cx) * kDegreesPerRadian;
            angle = sy > 0.0f ? 180.0f - a : 180.0f + a;
        }
    }
    // The direction (1, 0) takes the 360 - 0 branch above, so 360 is folded back to 0 here.
    if (angle >= 360.0f || angle < 0.0f) angle = 0.0f;
    return angle;
}

float GetAngleBetween2D(Vector2& a, Vector2& b)
{
    NormalizeVector2D(a);
    NormalizeVector2D(b);
    float angle = GetAngleDegrees2D(b.x, b.y) - GetAngleDegrees2D(a.x, a.y);
    // From 350 to 10 degrees the difference is -340, which becomes 20.
    if (angle < 0.0f) angle += 360.0f;
    return angle;
}

Vector2 ClosestPointOnSegment2D(const Vector2& a, const Vector2& b, const Vector2& p, float& t)
{
    Vector2 dir = b - a;
    const float len = dir.Length();
    if (len > 1e-5f) {
        dir /= len;
    } else {
        dir = Vector2(1.0f, 0.0f);
    }
    const float h = (p - a).Dot(dir);
    if (h < 0.0f) {
        t = 0.0f;
        return a;
    }
    if (h > len) {
        t = 1.0f;
        return b;
    }
    // With a equal to b and p straight above, h and len are both 0 and pass the two tests, so 0 /
    // 0 must be avoided.
    t = len == 0.0f ? 0.0f : h / len;
    return a + dir * h;
}

float DistancePointToSegment2D(const Vector2& a, const Vector2& b, const Vector2& p)
{
    float t;
    return (p - ClosestPointOnSegment2D(a, b, p, t)).Length();
}

float DistanceSegmentToSegment2D(const Vector2& a, const Vector2& b, const Vector2& c,
                                 const Vector2& d)
{
    const float d1 = DistancePointToSegment2D(a, b, c);
    const float d2 = DistancePointToSegment2D(a, b, d);
    const float d3 = DistancePointToSegment2D(c, d, a);
    const float d4 = DistancePointToSegment2D(c, d, b);
    return std::fmin(std::fmin(d1, d2), std::fmin(d3, d4));
}

bool IntersectLines2D(const Vector2& a, const Vector2& b, const Vector2& c, const Vector2& d,
                      float& s, float& u)
{
    const Vector2 ab = b - a;
    const Vector2 cd = d - c;
    // The unit vectors make this a test of the angle alone; the second test, on the raw product,
    // also guards the division against very short edges.
    if (std::fabs(UnitOrX(ab).Cross(UnitOrX(cd))) < 1e-5f) return false;
    const float denom = ab.Cross(cd);
    if (std::fabs(denom) < 1e-5f) return false;
    const Vector2 ac = c - a;
    s = ac.Cross(cd) / denom;
    u = ac.Cross(ab) / denom;
    return true;
}

bool CrossesToTheLeft2D(const Vector2& a, const Vector2& b, const Vector2& p)
{
    const float dA = a.y - p.y;
    const float dB = b.y - p.y;
    // Drops horizontal edges, whose division below would be by zero.
    if (dA == dB) return false;
    if (dA <= 0.0f && dB <= 0.0f) return false;
    if (dA > 0.0f && dB > 0.0f) return false;
    return p.x > a.x - dA / (dB - dA) * (b.x - a.x);
}

bool IsPointInPolygon2D(const std::vector<Vector2>& polygon, const Vector2& p)
{
    const size_t n = polygon.size();
    bool inside = false;
    for (size_t i = 0; i < n; ++i) {
        // The modulo joins the last point to the first; an empty polygon never reaches it.
        if (CrossesToTheLeft2D(polygon[i], polygon[(i + 1) % n], p)) inside = !inside;
    }
    return inside;
}

Vector2 FindRightAngleCorner2D(const Vector2& p0, const Vector2& p1, const Vector2& p2)
{
    const Vector2 a = UnitOrX(p1 - p0);
    const Vector2 b = UnitOrX(p2 - p0);
    // The float cosine of pi / 2: exactly right angles still go on.
    if (a.Dot(b) <= -4.371139e-8f) return p0;

    const Vector2 mid = (p1 + p2) * 0.5f;
    const float m = (p1 - p2).Length();
    const float r = m * 0.5f;
    Vector2 perp(1.0f, 0.0f);
    if (m > 1e-5f) perp = Vector2((p2.y - p1.y) / m, (p1.x - p2.x) / m);
    // Both candidates lie half the length of p1-p2 from its middle, at right angles to it. For p1
    // (-1, 0), p2 (1, 0) and p0 (0, 5) they are (0, -1) and (0, 1), and the second is returned.
    const Vector2 q1 = mid + perp * r;
    const Vector2 q2 = mid - perp * r;
    return (q1 - p0).Length() < (q2 - p0).Length() ? q1 : q2;
}

} // namespace Sartorine

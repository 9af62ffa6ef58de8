#include "core/Polygon2D.h"

#include "core/Geometry2D.h"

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
        const float turn = Cross(b - a, c - a);
        if (!found) {
            if (turn == 0.0f) continue;
            reference = turn;
            found = true;
            if (count == 3) return true;
            // Turns before the reference were zero: they pass.
            continue;
        }
        if (turn * reference < 0.0f) return false;
    }
    return found;
}

bool Polygon2D::ContainsPoint(const Vector2* p, size_t count, const Vector2& q)
{
    if (!IsConvex(p, count)) return false;
    for (size_t i = 0; i < count; ++i) {
        float t = 0.0f;
        const Vector2 c = ClosestPointOnSegment2D(p[i], p[(i + 1) % count], q, t);
        if ((q - c).Length() < 0.001f) return true;
    }
    float reference = 0.0f;
    bool found = false;
    for (size_t i = 0; i < count; ++i) {
        const Vector2& a = p[i];
        const float side = Cross(p[(i + 1) % count] - a, q - a);
        if (!found) {
            if (side == 0.0f) continue;
            reference = side;
            found = true;
            continue;
        }
        if (side * reference < 0.0f) return false;
    }
    return found;
}

} // namespace Sartorine

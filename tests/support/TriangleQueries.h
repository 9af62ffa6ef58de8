// Point and ray queries against one triangle, for the drape tests that
// measure cloth against the skin: the nearest point of a triangle (Ericson's
// regions) and whether a ray crosses it (Moller-Trumbore).
#pragma once

#include "core/Vector3.h"

#include <cmath>

namespace VstTest {

inline Sartorine::Vector3 ClosestOnTriangle(const Sartorine::Vector3& p, const Sartorine::Vector3& a,
                                            const Sartorine::Vector3& b, const Sartorine::Vector3& c)
{
    using Sartorine::Vector3;
    const Vector3 ab = b - a, ac = c - a, ap = p - a;
    const float d1 = ab.Dot(ap), d2 = ac.Dot(ap);
    if (d1 <= 0 && d2 <= 0) return a;
    const Vector3 bp = p - b;
    const float d3 = ab.Dot(bp), d4 = ac.Dot(bp);
    if (d3 >= 0 && d4 <= d3) return b;
    const float vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
    const Vector3 cp = p - c;
    const float d5 = ab.Dot(cp), d6 = ac.Dot(cp);
    if (d6 >= 0 && d5 <= d6) return c;
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    const float denom = 1.0f / (va + vb + vc);
    return a + ab * (vb * denom) + ac * (vc * denom);
}

// The ray p + t d (t > 0) crosses the triangle.
inline bool RayCrosses(const Sartorine::Vector3& p, const Sartorine::Vector3& d, const Sartorine::Vector3& a,
                       const Sartorine::Vector3& b, const Sartorine::Vector3& c)
{
    using Sartorine::Vector3;
    const Vector3 e1 = b - a, e2 = c - a, h = d.Cross(e2);
    const float det = e1.Dot(h);
    if (std::fabs(det) < 1e-12f) return false;
    const Vector3 s = p - a;
    const float u = s.Dot(h) / det;
    if (u < 0 || u > 1) return false;
    const Vector3 q = s.Cross(e1);
    const float v = d.Dot(q) / det;
    if (v < 0 || u + v > 1) return false;
    return e2.Dot(q) / det > 0;
}

} // namespace VstTest

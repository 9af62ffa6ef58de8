/*
 * Computes triangle points and line distances by projecting onto unit directions.
 * DistanceLineToSegment3D first solves for two endless lines, then falls back to an end point when
 * the solution lies outside the segment.
 */
#include "core/Geometry3D.h"

#include <cfloat>
#include <cmath>

namespace Sartorine {

Vector3 ComputeTriangleCross(const Vector3& a, const Vector3& b, const Vector3& c)
{
    return (b - a).Cross(c - a);
}

Vector3 GetPointOnTriangle(const Vector3& a, const Vector3& b, const Vector3& c, float u, float v,
                           float d)
{
    Vector3 n = ComputeTriangleCross(a, b, c);
    NormalizeVec3(n);
    return a + (b - a) * u + (c - a) * v + n * d;
}

void ClosestParametersOfLines3D(const Vector3& p0, const Vector3& d0, const Vector3& p1,
                                const Vector3& d1, float& s, float& t)
{
    const float c = d0.Dot(d1);
    // Near-parallel directions would make k, the squared sine of their angle, almost zero and the
    // quotients meaningless.
    if (std::fabs(c) > 0.99999f) {
        s = FLT_MAX;
        t = FLT_MAX;
        return;
    }
    const Vector3 delta = p1 - p0;
    const float b = d0.Dot(delta);
    const float e = d1.Dot(delta);
    const float k = 1.0f - c * c;
    s = (b - c * e) / k;
    t = (c * b - e) / k;
}

float DistancePointToLine3D(const Vector3& q, const Vector3& p, const Vector3& d, float& s)
{
    const Vector3 pq = q - p;
    s = pq.Dot(d);
    return (pq - d * s).Length();
}

float DistanceLineToSegment3D(const Vector3& p, const Vector3& d, const Vector3& a,
                              const Vector3& b, float& s, float& t)
{
    Vector3 ab = b - a;
    const float len = ab.Length();
    if (len >= 1e-5f) {
        NormalizeVec3(ab);
        float along;
        // The unit direction makes the second parameter a length in the segment's own units, so it
        // is compared with len and divided by it to give t.
        ClosestParametersOfLines3D(p, d, a, ab, s, along);
        // Parallel lines report the largest float and land here.
        if (along > len) {
            t = 1.0f;
            return DistancePointToLine3D(b, p, d, s);
        }
        if (along >= 0.0f) {
            t = along / len;
            return ((p + d * s) - (a + (b - a) * t)).Length();
        }
    }
    // Reached when the closest point lies before a, or when the segment is too short to have a
    // direction.
    t = 0.0f;
    return DistancePointToLine3D(a, p, d, s);
}

} // namespace Sartorine

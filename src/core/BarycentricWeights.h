// BarycentricWeights: the weight computation shared by the 2D and 3D triangle
// tests (Vector2, Vector3). Header-only template; pure, any thread.
#pragma once

#include <cmath>

namespace Sartorine {

// Weights (u of b, v of c) of p relative to triangle a-b-c; in 3D p is taken
// into the plane by the dot products. False when an edge at a is shorter than
// 1e-6 or when 1 - cos^2 of the angle at a is below 1e-4 (too flat).
template <class V>
bool ComputeBarycentricWeights(const V& a, const V& b, const V& c, const V& p, float& u, float& v)
{
    const V e1 = b - a;
    const float l1 = e1.Length();
    if (l1 < 1e-6f) return false;
    const V e2 = c - a;
    const float l2 = e2.Length();
    if (l2 < 1e-6f) return false;
    const float cosA = (e1 / l1).Dot(e2 / l2);
    const float k = 1.0f - cosA * cosA;
    if (std::fabs(k) < 1e-4f) return false;
    const V ap = p - a;
    const float g = ap.Dot(e1) / l1;
    const float h = ap.Dot(e2) / l2;
    u = (g - h * cosA) / k / l1;
    v = (h - g * cosA) / k / l2;
    return true;
}

} // namespace Sartorine

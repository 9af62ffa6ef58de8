#include "core/Vector2.h"

#include "core/BarycentricWeights.h"
#include "core/Geometry2D.h"

#include <cmath>

namespace Sartorine {

float Vector2::GetAngleAtVertex(const Vector2& b, const Vector2& c) const
{
    Vector2 ba = *this - b;
    Vector2 bc = c - b;
    return GetAngleBetween2D(ba, bc);
}

bool Vector2::IntersectSegments(const Vector2& b, const Vector2& c, const Vector2& d,
                                Vector2& point) const
{
    float s, u;
    if (!IntersectLines2D(*this, b, c, d, s, u)) return false;
    if (s < -1e-5f || s > 1.00001f || u < -1e-5f || u > 1.00001f) return false;
    point = *this + (b - *this) * s;
    return true;
}

bool Vector2::GetBarycentric(const Vector2& b, const Vector2& c, const Vector2& p, float& wA,
                             float& wB, float& wC) const
{
    if (!ComputeBarycentricWeights(*this, b, c, p, wB, wC)) return false;
    wA = 1.0f - wB - wC;
    return true;
}

float Vector2::GetCircleCurvature(const Vector2& b, const Vector2& c) const
{
    const Vector2 ab = b - *this;
    const Vector2 bc = c - b;
    const float lab = ab.Length();
    const float lbc = bc.Length();
    if (lab < 1e-5f || lbc < 1e-5f) return 0.0f;
    const Vector2 m1 = (*this + b) * 0.5f;
    const Vector2 m2 = (b + c) * 0.5f;
    const Vector2 p1 = Vector2(-ab.y, ab.x) / lab;
    const Vector2 p2 = Vector2(-bc.y, bc.x) / lbc;
    float s, u;
    if (!IntersectLines2D(m1, m1 + p1, m2, m2 + p2, s, u)) return 0.0f;
    const Vector2 centre = m1 + p1 * s;
    const float sign = ab.Cross(bc) < 0.0f ? -1.0f : 1.0f;
    return sign / (*this - centre).Length();
}

} // namespace Sartorine

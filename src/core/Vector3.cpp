#include "core/Vector3.h"

#include "core/BarycentricWeights.h"

#include <algorithm>
#include <cmath>

namespace Sartorine {

namespace {

constexpr float kDegreesPerRadian = 180.0f / 3.1415927f;

} // namespace

float Vector3::GetSignedAngle(Vector3& b, const Vector3& axis)
{
    NormalizeVec3(*this);
    NormalizeVec3(b);
    const float angle = std::acos(std::clamp(Dot(b), -1.0f, 1.0f));
    return Cross(b).Dot(axis) >= 0.0f ? -angle : angle;
}

float Vector3::GetAngleAtVertex(const Vector3& b, const Vector3& c) const
{
    Vector3 ba = *this - b;
    Vector3 bc = c - b;
    const Vector3 axis = ba.Cross(bc);
    float angle = ba.GetSignedAngle(bc, axis) * kDegreesPerRadian;
    if (angle < 0.0f) angle += 360.0f;
    return angle;
}

bool Vector3::GetBarycentricInside(const Vector3& b, const Vector3& c, const Vector3& p, float& u,
                                   float& v) const
{
    if (!ComputeBarycentricWeights(*this, b, c, p, u, v)) return false;
    return !(u < 0.0f || v < 0.0f || u + v > 1.0f);
}

bool Vector3::IntersectRayTriangle(const Vector3& b, const Vector3& c, const Vector3& origin,
                                   const Vector3& dir, float& u, float& v, float& t) const
{
    Vector3 n = (b - *this).Cross(c - *this);
    if (n.Length() < 0.01f) return false;
    NormalizeVec3(n);
    const float q = n.Dot(dir);
    if (std::fabs(q) <= 1e-5f) return false;
    t = (*this - origin).Dot(n) / q;
    if (t < 0.0f) return false;
    if (!ComputeBarycentricWeights(*this, b, c, origin + dir * t, u, v)) return false;
    return !(u < -0.01f || v < -0.01f || u + v > 1.01f);
}

bool Vector3::BarycentricInTriangle(const Vector3& x0, const Vector3& x1, const Vector3& x2,
                                    const Vector3& p, float& u, float& v)
{
    return x0.GetBarycentricInside(x1, x2, p, u, v);
}

bool Vector3::ClosestSegmentParameters(const Vector3& a, const Vector3& b, const Vector3& c,
                                       const Vector3& e, float& s, float& r)
{
    Vector3 u1 = b - a, u2 = e - c;
    const float l1 = NormalizeVec3(u1);
    const float l2 = NormalizeVec3(u2);
    const float k = u1.Dot(u2);
    if (std::fabs(k) > 0.99999f || l1 < 0.1f || l2 < 0.1f) return false;
    const float cc = (c - a).Dot(u1);
    const float bb = (a - c).Dot(u2);
    const float d = 1.0f / (1.0f - k * k);
    const float along1 = (bb * k + cc) * d;
    const float along2 = (cc * k + bb) * d;
    // Written so that a NaN fails.
    if (!(along1 >= 0.0f && along1 <= l1 && along2 >= 0.0f && along2 <= l2)) return false;
    s = along1 / l1;
    r = along2 / l2;
    return true;
}

} // namespace Sartorine

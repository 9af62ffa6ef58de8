/*
 * Converts between unit quaternions and rotation matrices and blends two rotations along their
 * arc.
 */
#include "core/Quaternion.h"

#include "core/Matrix3.h"

#include <algorithm>
#include <cmath>

namespace Sartorine {

Matrix3 Quaternion::ToMatrix3() const
{
    Matrix3 r;
    r(0, 0) = 1.0f - 2.0f * (y * y + z * z);
    r(1, 0) = 2.0f * (x * y + w * z);
    r(2, 0) = 2.0f * (x * z - w * y);
    r(0, 1) = 2.0f * (x * y - w * z);
    r(1, 1) = 1.0f - 2.0f * (x * x + z * z);
    r(2, 1) = 2.0f * (y * z + w * x);
    r(0, 2) = 2.0f * (x * z + w * y);
    r(1, 2) = 2.0f * (y * z - w * x);
    r(2, 2) = 1.0f - 2.0f * (x * x + y * y);
    return r;
}

Quaternion Quaternion::FromMatrix3(const Matrix3& m)
{
    Quaternion q;
    const float trace = m(0, 0) + m(1, 1) + m(2, 2);
    // For a rotation matrix trace + 1 is 4w², so s is 2|w|. A difference such as m(2, 1) - m(1, 2)
    // is 4wx, which 0.5 / s turns into x. The identity has trace 3, s = 2, w = 1.
    if (trace > 0.0f) {
        float s = std::sqrt(trace + 1.0f);
        q.w = s * 0.5f;
        s = 0.5f / s;
        q.x = (m(2, 1) - m(1, 2)) * s;
        q.y = (m(0, 2) - m(2, 0)) * s;
        q.z = (m(1, 0) - m(0, 1)) * s;
        return q;
    }
    // Largest diagonal element first, for a well-conditioned square root.
    static constexpr int next[3] = {1, 2, 0};
    int i = m(0, 0) < m(1, 1) ? 1 : 0;
    if (m(2, 2) > m(i, i)) i = 2;
    const int j = next[i];
    const int k = next[j];
    // Twice the size of the largest of x, y and z. A half turn about x has the diagonal 1, -1, -1:
    // s is 2, x becomes 1 and w 0.
    float s = std::sqrt(m(i, i) - m(j, j) - m(k, k) + 1.0f);
    float v[3];
    v[i] = s * 0.5f;
    s = 0.5f / s;
    q.w = (m(k, j) - m(j, k)) * s;
    v[j] = (m(j, i) + m(i, j)) * s;
    v[k] = (m(k, i) + m(i, k)) * s;
    q.x = v[0];
    q.y = v[1];
    q.z = v[2];
    return q;
}

Quaternion Quaternion::Slerp(float t, const Quaternion& q0, const Quaternion& q1)
{
    // Rounding can push the dot product of unit quaternions just past 1, where acos gives NaN.
    const float theta = std::acos(std::clamp(q0.Dot(q1), -1.0f, 1.0f));
    // Nearly equal inputs would divide by a sine close to zero.
    if (std::fabs(theta) < 1e-5f) return q0;
    const float sinTheta = std::sin(theta);
    const float a = std::sin((1.0f - t) * theta) / sinTheta;
    const float b = std::sin(t * theta) / sinTheta;
    return Quaternion(q0.x * a + q1.x * b, q0.y * a + q1.y * b, q0.z * a + q1.z * b,
                      q0.w * a + q1.w * b);
}

} // namespace Sartorine

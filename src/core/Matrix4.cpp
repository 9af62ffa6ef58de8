/*
 * Composes, applies, blends and inverts 4x4 transforms, and builds camera frames. Points pass
 * through the whole matrix and are divided by w, while directions see only the 3x3 block. Blending
 * splits each matrix into a unit rotation, column lengths and a translation, mixes these
 * separately and joins them again. Of the two inverses, one works from cofactors, and the shorter
 * one holds only when the 3x3 block is a pure rotation.
 */
#include "core/Matrix4.h"

#include "core/Matrix3.h"
#include "core/Quaternion.h"

#include <cmath>

namespace Sartorine {

namespace {

// Leaves out row 3; for c = 0..2 the length of the result is the scale along that axis.
Vector3 Column(const Matrix4& m, int c) { return Vector3(m(0, c), m(1, c), m(2, c)); }

} // namespace

Matrix4 Matrix4::Multiply(const Matrix4& other) const
{
    Matrix4 out;
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            out(r, c) = (*this)(r, 0) * other(0, c) + (*this)(r, 1) * other(1, c) +
                        (*this)(r, 2) * other(2, c) + (*this)(r, 3) * other(3, c);
        }
    }
    return out;
}

Vector3 Matrix4::TransformPoint(const Vector3& p) const
{
    const Vector3 q(m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12],
                    m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
                    m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]);
    const float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
    // An affine matrix, bottom row 0 0 0 1, has w = 1 and the divide changes nothing. The absolute
    // value lets a clearly negative w divide as well.
    if (std::fabs(w) < 1e-5f) return q;
    return q / w;
}

Quaternion Matrix4::GetRotation() const
{
    Matrix3 r;
    for (int c = 0; c < 3; ++c) {
        // The division strips the scale so that only the direction is left; it needs each of the
        // three columns to have a length above zero.
        const Vector3 col = Column(*this, c) / Column(*this, c).Length();
        r(0, c) = col.x;
        r(1, c) = col.y;
        r(2, c) = col.z;
    }
    return Quaternion::FromMatrix3(r);
}

Matrix4 Matrix4::Interpolate(const Matrix4& other, float t) const
{
    const float s = 1.0f - t;
    Quaternion q0 = GetRotation();
    Quaternion q1 = other.GetRotation();
    // q and -q are the same rotation. Without the flip, a negative dot product would send the
    // blend the long way round.
    if (q0.Dot(q1) < 0.0f) q1 = Quaternion(-q1.x, -q1.y, -q1.z, -q1.w);
    const Matrix3 rot = Quaternion::Slerp(t, q0, q1).ToMatrix3();

    Matrix4 out;
    for (int c = 0; c < 3; ++c) {
        // Lengths are mixed per column, so uneven scales survive: 1 and 3 at t = 0.25 give 0.75 +
        // 0.75 = 1.5.
        const float scale = s * Column(*this, c).Length() + t * Column(other, c).Length();
        for (int r = 0; r < 3; ++r) out(r, c) = rot(r, c) * scale;
        out(3, c) = 0.0f;
    }
    for (int r = 0; r < 3; ++r) out(r, 3) = s * (*this)(r, 3) + t * other(r, 3);
    out(3, 3) = 1.0f;
    return out;
}

Matrix4 InvertMatrix4(const Matrix4& mat)
{
    const float* m = mat.m;
    Matrix4 out;
    float* inv = out.m;
    inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] +
             m[9] * m[7] * m[14] + m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
    inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] -
             m[8] * m[7] * m[14] - m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
    inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] +
             m[8] * m[7] * m[13] + m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
    inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] -
              m[8] * m[6] * m[13] - m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
    inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] -
             m[9] * m[3] * m[14] - m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
    inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] +
             m[8] * m[3] * m[14] + m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
    inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] -
             m[8] * m[3] * m[13] - m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
    inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] +
              m[8] * m[2] * m[13] + m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
    inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] +
             m[5] * m[3] * m[14] + m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
    inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] -
             m[4] * m[3] * m[14] - m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
    inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] +
              m[4] * m[3] * m[13] + m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
    inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] -
              m[4] * m[2] * m[13] - m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
    inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] -
             m[5] * m[3] * m[10] - m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
    inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] +
             m[4] * m[3] * m[10] + m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
    inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] -
              m[4] * m[3] * m[9] - m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
    inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] +
              m[4] * m[2] * m[9] + m[8] * m[1] * m[6] - m[8] * m[2] * m[5];
    // inv[0], inv[4], inv[8] and inv[12] form the first row of the undivided inverse; times the
    // first column of m they give the determinant. It must be taken before the loop below scales
    // them.
    const float det = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
    for (int i = 0; i < 16; ++i) inv[i] /= det;
    return out;
}

Matrix4 InvertRigidMatrix4(const Matrix4& m)
{
    Matrix4 out;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) out(r, c) = m(c, r);
    // Inverting p' = R p + t gives p = R^T p' - R^T t, so this reads the block already transposed
    // in out. For a quarter turn about z with t = (5, 0, 0), the new translation is (0, 5, 0).
    for (int r = 0; r < 3; ++r)
        out(r, 3) = -(out(r, 0) * m(0, 3) + out(r, 1) * m(1, 3) + out(r, 2) * m(2, 3));
    out[3] = m[3];
    out[7] = m[7];
    out[11] = m[11];
    out[15] = m[15];
    return out;
}

Matrix4 MakeLookAtMatrix(const Vector3& eye, const Vector3& target, const Vector3& up)
{
    Vector3 z = eye - target;
    NormalizeVec3(z);
    Vector3 u = up;
    NormalizeVec3(u);
    // The limit is the cosine of about 0.26 degrees, and the absolute value catches up pointing
    // either way along the view. With such a u, the subtraction below would leave almost nothing
    // to normalise.
    if (std::fabs(z.Dot(u)) > 0.99999f) {
        // Up along the view: any direction off the axis gives a frame.
        u = Vector3(0.01f, 1.0f, 0.01f);
        NormalizeVec3(u);
    }
    // Taking out the part along z makes u perpendicular to the view, so that u x z completes a
    // right-handed frame of unit axes.
    u = u - z * u.Dot(z);
    NormalizeVec3(u);
    Vector3 x = u.Cross(z);
    NormalizeVec3(x);

    Matrix4 out;
    const Vector3 cols[4] = {x, u, z, eye};
    for (int c = 0; c < 4; ++c) {
        out(0, c) = cols[c].x;
        out(1, c) = cols[c].y;
        out(2, c) = cols[c].z;
        out(3, c) = c == 3 ? 1.0f : 0.0f;
    }
    return out;
}

// The bottom row is ignored too, and any scale in the block changes the length of the result.
Vector3 Matrix4::TransformDirection(const Vector3& v) const
{
    const Matrix4& w = *this;
    return Vector3(w(0, 0) * v.x + w(0, 1) * v.y + w(0, 2) * v.z,
                   w(1, 0) * v.x + w(1, 1) * v.y + w(1, 2) * v.z,
                   w(2, 0) * v.x + w(2, 1) * v.y + w(2, 2) * v.z);
}

} // namespace Sartorine

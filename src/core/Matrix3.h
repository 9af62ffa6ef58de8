// Matrix3: 3x3 float matrix, column-major: element (row r, column c) is m[3c + r].
// Plain value type; free of allocation and safe on any thread.
#pragma once

#include "core/AlwaysInline.h"
#include "core/Vector2.h"

namespace Sartorine {

struct Matrix3 {
    float m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

    constexpr Matrix3() = default;

    VST_INLINE float& operator()(int r, int c) { return m[3 * c + r]; }
    VST_INLINE float operator()(int r, int c) const { return m[3 * c + r]; }
    VST_INLINE float& operator[](int i) { return m[i]; }
    VST_INLINE float operator[](int i) const { return m[i]; }

    static constexpr Matrix3 Identity() { return Matrix3(); }
    bool operator==(const Matrix3& o) const
    {
        for (int i = 0; i < 9; ++i)
            if (m[i] != o.m[i]) return false;
        return true;
    }

    // this x other.
    Matrix3 Multiply(const Matrix3& other) const;
};

// Adjugate over determinant; the caller passes an invertible matrix.
Matrix3 InvertMatrix3(const Matrix3& m);

// The affine action on a point of the pattern plane:
// x' = m0 x + m3 y + m6, y' = m1 x + m4 y + m7.
VST_INLINE Vector2 TransformPoint2D(const Matrix3& m, const Vector2& p)
{
    return Vector2(m.m[0] * p.x + m.m[3] * p.y + m.m[6], m.m[1] * p.x + m.m[4] * p.y + m.m[7]);
}

} // namespace Sartorine

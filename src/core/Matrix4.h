// Matrix4: 4x4 float matrix in OpenGL order (column-major): element (row r,
// column c) is m[4c + r]; translation at 12, 13, 14; points are column vectors.
// Plain value type; free of allocation and safe on any thread.
#pragma once

#include "core/AlwaysInline.h"
#include "core/Vector3.h"

namespace Sartorine {

struct Quaternion;

struct Matrix4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    constexpr Matrix4() = default;

    VST_INLINE float& operator()(int r, int c) { return m[4 * c + r]; }
    VST_INLINE float operator()(int r, int c) const { return m[4 * c + r]; }
    VST_INLINE float& operator[](int i) { return m[i]; }
    VST_INLINE float operator[](int i) const { return m[i]; }
    const float* Data() const { return m; }

    static constexpr Matrix4 Identity() { return Matrix4(); }
    // Pure translation by t.
    static Matrix4 Translation(const Vector3& t)
    {
        Matrix4 out;
        out.SetTranslation(t);
        return out;
    }
    Vector3 GetTranslation() const { return Vector3(m[12], m[13], m[14]); }
    void SetTranslation(const Vector3& t)
    {
        m[12] = t.x;
        m[13] = t.y;
        m[14] = t.z;
    }
    bool operator==(const Matrix4& o) const
    {
        for (int i = 0; i < 16; ++i)
            if (m[i] != o.m[i]) return false;
        return true;
    }

    // this x other.
    Matrix4 Multiply(const Matrix4& other) const;
    // M (p, 1) divided by w, or undivided when abs(w) < 1e-5.
    Vector3 TransformPoint(const Vector3& p) const;
    // The upper-left 3x3 block applied to a direction (no translation).
    Vector3 TransformDirection(const Vector3& v) const;
    // Rotation of the first three columns, each scaled to unit length.
    Quaternion GetRotation() const;
    // Blend of two rotation-scale-translation matrices: slerp of the rotations
    // along the short arc, linear scales and translations.
    Matrix4 Interpolate(const Matrix4& other, float t) const;
};

// Cofactors over determinant; the caller passes an invertible matrix.
Matrix4 InvertMatrix4(const Matrix4& m);
// Inverse of a rotation plus translation: the 3x3 block transposed.
Matrix4 InvertRigidMatrix4(const Matrix4& m);
// Camera-to-world frame at eye looking at target (the camera looks along -z).
Matrix4 MakeLookAtMatrix(const Vector3& eye, const Vector3& target, const Vector3& up);

} // namespace Sartorine

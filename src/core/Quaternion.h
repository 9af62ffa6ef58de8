// Quaternion: rotation as four floats x, y, z, w (w the scalar part).
// Plain value type; free of allocation and safe on any thread.
#pragma once

namespace Sartorine {

struct Matrix3;

struct Quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    constexpr float Dot(const Quaternion& o) const { return x * o.x + y * o.y + z * o.z + w * o.w; }

    // Rotation matrix of a unit quaternion; not normalised first.
    Matrix3 ToMatrix3() const;
    static Quaternion FromMatrix3(const Matrix3& m);
    // No sign flip: the caller picks the short arc by negating q1.
    static Quaternion Slerp(float t, const Quaternion& q0, const Quaternion& q1);
};

} // namespace Sartorine

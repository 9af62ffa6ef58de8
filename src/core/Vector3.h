// Vector3: a point or direction in 3D (millimetres, +Y up), three floats.
// Plain value type; free of allocation and safe on any thread.
#pragma once

#include <cmath>

#include "core/AlwaysInline.h"

namespace Sartorine {

struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    VST_INLINE constexpr Vector3() = default;
    VST_INLINE constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    VST_INLINE constexpr Vector3 operator+(const Vector3& o) const {
        return {x + o.x, y + o.y, z + o.z};
    }
    VST_INLINE constexpr Vector3 operator-(const Vector3& o) const {
        return {x - o.x, y - o.y, z - o.z};
    }
    VST_INLINE constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    VST_INLINE constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    VST_INLINE constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    VST_INLINE Vector3& operator+=(const Vector3& o) { x += o.x; y += o.y; z += o.z; return *this; }
    VST_INLINE Vector3& operator-=(const Vector3& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    VST_INLINE Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    VST_INLINE Vector3& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }
    VST_INLINE constexpr bool operator==(const Vector3& o) const {
        return x == o.x && y == o.y && z == o.z;
    }
    VST_INLINE constexpr bool operator!=(const Vector3& o) const { return !(*this == o); }
    VST_INLINE float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    VST_INLINE float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

    VST_INLINE constexpr float Dot(const Vector3& o) const { return x * o.x + y * o.y + z * o.z; }
    VST_INLINE constexpr Vector3 Cross(const Vector3& o) const {
        return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x};
    }
    VST_INLINE float Length() const { return std::sqrt(x * x + y * y + z * z); }
    VST_INLINE constexpr float LengthSquared() const { return x * x + y * y + z * z; }

    // Normalises this and b in place, then returns the angle between them in
    // radians, negative when (this x b).axis is 0 or more.
    float GetSignedAngle(Vector3& b, const Vector3& axis);
    // Degrees: 360 - angle(B->this, B->c) for a non-zero angle, 0 when the
    // two directions coincide.
    float GetAngleAtVertex(const Vector3& b, const Vector3& c) const;
    // Weights (u of b, v of c) of p projected onto the triangle this-b-c;
    // false for a degenerate triangle or a point outside it (no tolerance).
    bool GetBarycentricInside(const Vector3& b, const Vector3& c, const Vector3& p,
                              float& u, float& v) const;
    // Ray origin + t * dir against triangle this-b-c; edges are widened by
    // 0.01 in the weights so a ray along a shared edge hits both triangles.
    // t is written once the ray is known not to be parallel to the plane.
    bool IntersectRayTriangle(const Vector3& b, const Vector3& c, const Vector3& origin,
                              const Vector3& dir, float& u, float& v, float& t) const;

    // Weights (u of x1, v of x2) of p in the triangle x0-x1-x2; false for a
    // side from x0 shorter than 1e-6, a sliver (|1 - cos^2| < 1e-4 at x0) or
    // a point outside (no tolerance).
    static bool BarycentricInTriangle(const Vector3& x0, const Vector3& x1, const Vector3& x2,
                                      const Vector3& p, float& u, float& v);
    // Parameters (s on a-b, r on c-e, each 0 to 1) of the closest points of
    // the lines through both segments; false when they are nearly parallel
    // (|cos| > 0.99999), a segment is shorter than 0.1, or a closest point
    // falls outside its segment.
    static bool ClosestSegmentParameters(const Vector3& a, const Vector3& b, const Vector3& c,
                                         const Vector3& e, float& s, float& r);
};

VST_INLINE constexpr Vector3 operator*(float s, const Vector3& v) { return v * s; }

// Normalises in place and returns the former length; a vector shorter than
// 1e-5 becomes (1, 0, 0).
inline float NormalizeVec3(Vector3& v)
{
    const float len = v.Length();
    if (len < 1e-5f) {
        v = Vector3(1.0f, 0.0f, 0.0f);
    } else {
        v /= len;
    }
    return len;
}

} // namespace Sartorine

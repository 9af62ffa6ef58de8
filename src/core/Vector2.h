// Vector2: a point or direction in pattern space (millimetres), two floats.
// Plain value type; free of allocation and safe on any thread.
#pragma once

#include <cmath>

#include "core/AlwaysInline.h"

namespace Sartorine {

struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    VST_INLINE constexpr Vector2() = default;
    VST_INLINE constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    VST_INLINE constexpr Vector2 operator+(const Vector2& o) const { return {x + o.x, y + o.y}; }
    VST_INLINE constexpr Vector2 operator-(const Vector2& o) const { return {x - o.x, y - o.y}; }
    VST_INLINE constexpr Vector2 operator-() const { return {-x, -y}; }
    VST_INLINE constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    VST_INLINE constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    VST_INLINE Vector2& operator+=(const Vector2& o) { x += o.x; y += o.y; return *this; }
    VST_INLINE Vector2& operator-=(const Vector2& o) { x -= o.x; y -= o.y; return *this; }
    VST_INLINE Vector2& operator*=(float s) { x *= s; y *= s; return *this; }
    VST_INLINE Vector2& operator/=(float s) { x /= s; y /= s; return *this; }
    VST_INLINE constexpr bool operator==(const Vector2& o) const { return x == o.x && y == o.y; }
    VST_INLINE constexpr bool operator!=(const Vector2& o) const { return !(*this == o); }

    VST_INLINE constexpr float Dot(const Vector2& o) const { return x * o.x + y * o.y; }
    // z component of the 3D cross product.
    VST_INLINE constexpr float Cross(const Vector2& o) const { return x * o.y - y * o.x; }
    VST_INLINE float Length() const { return std::sqrt(x * x + y * y); }
    VST_INLINE constexpr float LengthSquared() const { return x * x + y * y; }

    // Counter-clockwise angle in degrees [0, 360) from B->this to B->c.
    float GetAngleAtVertex(const Vector2& b, const Vector2& c) const;
    // Segments this-b and c-d; true with the crossing point when both line
    // parameters lie in [-1e-5, 1.00001].
    bool IntersectSegments(const Vector2& b, const Vector2& c, const Vector2& d,
                           Vector2& point) const;
    // Weights of this (A), b and c for p; false for a degenerate triangle
    // (edge at A shorter than 1e-6, or 1 - cos^2 of the angle at A below 1e-4).
    bool GetBarycentric(const Vector2& b, const Vector2& c, const Vector2& p,
                        float& wA, float& wB, float& wC) const;
    // Signed curvature (1 / radius) of the circle through this, b and c;
    // positive for a counter-clockwise turn, 0 for coincident or collinear points.
    float GetCircleCurvature(const Vector2& b, const Vector2& c) const;
};

VST_INLINE constexpr Vector2 operator*(float s, const Vector2& v) { return v * s; }

// Normalises in place and returns the former length; a vector of length 1e-5
// or less becomes (1, 0).
inline float NormalizeVector2D(Vector2& v)
{
    const float len = v.Length();
    if (len > 1e-5f) {
        v /= len;
    } else {
        v = Vector2(1.0f, 0.0f);
    }
    return len;
}

} // namespace Sartorine

// BoundingRectangle: the world-space box of a shape (with and without its
// child shapes) and the handle state of its transform box. A value member of
// every Shape2D and of the 2D editors; owns nothing. GUI thread only.
#pragma once

#include "core/Vector2.h"

#include <cfloat>

namespace Sartorine {

struct BoundingRectangle {
    // Both boxes become empty: maximum below minimum, so the first point
    // extended into them sets both corners.
    void Reset()
    {
        Max = OutlineMax = Vector2(-FLT_MAX, -FLT_MAX);
        Min = OutlineMin = Vector2(FLT_MAX, FLT_MAX);
    }
    void Extend(const Vector2& p)
    {
        if (p.x < Min.x) Min.x = p.x;
        if (p.y < Min.y) Min.y = p.y;
        if (p.x > Max.x) Max.x = p.x;
        if (p.y > Max.y) Max.y = p.y;
    }
    bool IsEmpty() const { return Max.x < Min.x || Max.y < Min.y; }
    Vector2 Centre() const { return Vector2((Min.x + Max.x) * 0.5f, (Min.y + Max.y) * 0.5f); }

    // World millimetres. Max/Min: the outline and every child shape;
    // OutlineMax/OutlineMin: the outline alone.
    Vector2 Max;
    Vector2 Min;
    Vector2 OutlineMax;
    Vector2 OutlineMin;
    int PressedHandle = -1; // -1: none
    int HoverHandle = -1;
};

} // namespace Sartorine

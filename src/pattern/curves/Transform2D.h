// The affine action of a 2D transform (Matrix3, column-major) on a point of
// the pattern plane. Header-only, no state; any thread.
#pragma once

#include "core/Matrix3.h"
#include "core/Vector2.h"

namespace Sartorine {

// x' = m0 x + m3 y + m6, y' = m1 x + m4 y + m7.
inline Vector2 TransformPoint2D(const Matrix3& m, const Vector2& p)
{
    return Vector2(m.m[0] * p.x + m.m[3] * p.y + m.m[6], m.m[1] * p.x + m.m[4] * p.y + m.m[7]);
}

} // namespace Sartorine

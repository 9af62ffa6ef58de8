// m (p, 1) without the division by w: the per-vertex transform of the
// skinning and sizing loops, whose matrices are affine. Any thread.
#pragma once

#include "core/Matrix4.h"
#include "core/Vector3.h"

namespace Sartorine {

inline Vector3 TransformAffine(const Matrix4& m, const Vector3& p)
{
    return Vector3(m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12],
                   m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
                   m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]);
}

} // namespace Sartorine

// Pattern: the normal of a draped triangle, read by the seam fold direction.
#include "pattern/pieces/Pattern.h"

#include "core/Failure.h"

namespace Sartorine {

Vector3 Pattern::GetFaceNormal(unsigned t) const
{
    const int32_t* c = GetTriangleIndices();
    if (!c || !vertices || t >= GetTriangleCount()) {
        ST_ASSERT(false);
        return {0.0f, 0.0f, 1.0f};
    }
    const int32_t* k = c + 3 * size_t(t);
    for (int i = 0; i < 3; ++i)
        if (k[i] < 0 || uint32_t(k[i]) >= Mesh3D::vertexCount) {
            ST_ASSERT(false);
            return {0.0f, 0.0f, 1.0f};
        }
    const Vector3& a = vertices[size_t(k[0])];
    Vector3 n = (vertices[size_t(k[1])] - a).Cross(vertices[size_t(k[2])] - a);
    NormalizeVec3(n);
    return n;
}

} // namespace Sartorine

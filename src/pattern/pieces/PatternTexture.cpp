// Pattern: the texture coordinates of its 2D mesh, in millimetres of the
// texture frame; the texture matrix applies scale, grain and origin later.
#include "pattern/pieces/Pattern.h"

#include "core/Failure.h"

namespace Sartorine {

void Pattern::ComputeFaceTextureCoordinates(int)
{
    if (!GetFabric()) {
        ST_ASSERT(false);
        return;
    }
    const uint32_t n = std::min(Mesh2D::vertexCount, HeldVertexCount());
    if (n == 0 || HeldTriangleCount() == 0) return;
    Matrix3 inverse;
    GetTextureFrameInverse(&inverse);
    textureCoordinates.resize(n);
    for (uint32_t v = 0; v < n; ++v) textureCoordinates[v] = TransformPoint2D(inverse, positions[v]);
}

} // namespace Sartorine

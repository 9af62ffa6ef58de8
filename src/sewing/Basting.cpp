// Basting and Tack: selection, and the check that a collider point still
// belongs to the mesh it was made on.
#include "sewing/Tack.h"

#include "core/Mesh.h"

namespace Sartorine {

bool SolidParametricPoint::IsValidFor(const std::vector<Mesh*>& colliders) const
{
    if (collider < 0 || size_t(collider) >= colliders.size()) return false;
    const Mesh* mesh = colliders[size_t(collider)];
    return mesh && int64_t(mesh->vertexCount) == colliderVertexCount &&
           int64_t(mesh->triangleCount) == colliderTriangleCount;
}

void Basting::Select()
{
    selected = true;
    selectedEnd = 2;
}

Tack::Tack(const ParametricPoint& first, const ParametricPoint& second)
    : firstEnds{first}, secondEnds{second}
{
}

} // namespace Sartorine

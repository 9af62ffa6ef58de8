// Pattern: the layout of its 3D vertices from the 2D mesh. Only the layout
// without a bounding volume is built here: every pattern gets it, so a fresh
// mesh has real 3D positions.
#include "pattern/pieces/Pattern.h"

#include <algorithm>

#include "cloth/ClothController.h"
#include "document/Library.h"

namespace Sartorine {

void Pattern::ApplyArrangement(bool)
{
    const uint32_t n = std::min({Mesh2D::vertexCount, HeldVertexCount(), Mesh3D::vertexCount});
    if (n > 0 && Mesh3D::vertices) {
        UpdateBoundingBox(true);
        const Vector2 centre = Box.Centre();
        for (uint32_t v = 0; v < n; ++v) {
            const Vector2 d = positions[v] - centre;
            Mesh3D::vertices[v] = placement.TransformPoint(Vector3(d.x, d.y, 0.0f));
        }
        Mesh3D::MarkChanged();
    }
    if (!IsInClothController()) return;
    ClothController* current = gLibrary.currentClothController;
    const int index = current->patterns.IndexOf(this);
    if (index >= 0) current->SyncPatternVerticesToCloth(uint32_t(index), true, true);
}

} // namespace Sartorine

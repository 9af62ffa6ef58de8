// DeforSartor: the continuous self-collision detection of a collision pass.
#include "cloth/solver/DeforSartor.h"

#include "cloth/solver/CollisionGridInserts.h"

#include <algorithm>

namespace Sartorine {

void DeforSartor::DetectContinuousCollisions()
{
    if (selfCollisionTriangleVertex) {
        sweptGrid.cellSize = 2.0f * UpdateSweptTriangleBoxesForGrid(0.1f);
        UpdateSweptVertexBoxesForGrid(0.1f);
        InsertCollisionVertices(sweptGrid,
                                std::min<uint32_t>(vertexCount, uint32_t(vertexRecords.size())),
                                vertexRecords.data());
        FindContinuousCollisions(2);
    }
    if (selfCollisionEdgeEdge) {
        FillSweptEdgeGrid();
        FindContinuousCollisions(1);
    }
}

} // namespace Sartorine

// DeforSartor: the continuous self-collision detection of a collision pass.
#include "cloth/solver/DeforSartor.h"

namespace Sartorine {

void DeforSartor::DetectContinuousCollisions()
{
    // The vertex-triangle search moves nothing: the edges' boxes are made
    // with the others, in one pass over the cloth.
    float edgeExtent = 0.0f;
    if (selfCollisionTriangleVertex) {
        sweptGrid.cellSize =
            2.0f * UpdateSweptGridBoxes(0.1f, selfCollisionEdgeEdge ? &edgeExtent : nullptr);
        FillSweptVertexGrid();
        FindContinuousCollisions(2);
    }
    if (selfCollisionEdgeEdge) {
        if (selfCollisionTriangleVertex)
            PackSweptEdgeGrid(edgeExtent);
        else
            FillSweptEdgeGrid(false);
        FindContinuousCollisions(1);
    }
}

} // namespace Sartorine

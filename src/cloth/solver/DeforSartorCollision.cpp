// DeforSartor: the continuous self-collision detection of a collision pass.
#include "cloth/solver/DeforSartor.h"

namespace Sartorine {

void DeforSartor::DetectContinuousCollisions()
{
    if (selfCollisionTriangleVertex) {
        sweptGrid.cellSize = 2.0f * UpdateSweptTriangleBoxesForGrid(0.1f);
        UpdateSweptVertexBoxesForGrid(0.1f);
        FillSweptVertexGrid();
        FindContinuousCollisions(2);
    }
    if (selfCollisionEdgeEdge) {
        FillSweptEdgeGrid();
        FindContinuousCollisions(1);
    }
}

} // namespace Sartorine

// LineEdgeList: the outline edges an editor files in its edge grid, held by
// value. Owned by the editor that builds it; GUI thread only.
#pragma once

#include "pattern/shapes/LineEdge.h"

#include <vector>

namespace Sartorine {

class LineEdgeList : public std::vector<LineEdge> {
public:
    // Grows every edge's box by tolerance + 1e-5 on each side, so that a point
    // within the tolerance of an edge lies in the edge's cells, and returns
    // the average of (box width + box height), the cell size of the edge
    // grid. 0 when empty.
    float AverageExtent(float tolerance);
};

} // namespace Sartorine

/*
 * Hands the boxes stored inside line and segment edges straight to the base grid, stepping from
 * one box to the next by the size of the edge struct.
 */
#include "pattern/curves/EdgeVoxel.h"

#include "pattern/shapes/LineEdge.h"
#include "pattern/shapes/SegmentEdge.h"

namespace Sartorine {

EdgeVoxel::~EdgeVoxel()
{
    Release();
}

void EdgeVoxel::InsertLineEdges(const std::vector<LineEdge>& edges)
{
    // An empty vector gives a count of 0 and null pointers, so no element is touched.
    const LineEdge* first = edges.empty() ? nullptr : edges.data();
    InsertStridedBoxes2D(static_cast<uint32_t>(edges.size()), first ? &first->boxMin : nullptr,
                         first ? &first->boxMax : nullptr, sizeof(LineEdge));
}

void EdgeVoxel::InsertSegmentEdges(const std::vector<SegmentEdge>& edges)
{
    const SegmentEdge* first = edges.empty() ? nullptr : edges.data();
    InsertStridedBoxes2D(static_cast<uint32_t>(edges.size()), first ? &first->boxMin : nullptr,
                         first ? &first->boxMax : nullptr, sizeof(SegmentEdge));
}

} // namespace Sartorine

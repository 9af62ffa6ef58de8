// EdgeVoxel: the hash grid of straight 2D outline and sewing-graph edges,
// filed by their boxes; stores edge indices only. Owned by value by the
// editors and seam code that fill it; filled on one thread.
#pragma once

#include "core/Voxel.h"

#include <vector>

namespace Sartorine {

struct LineEdge;
struct SegmentEdge;

class EdgeVoxel : public Voxel {
public:
    EdgeVoxel() = default;
    ~EdgeVoxel() override;

    void InsertLineEdges(const std::vector<LineEdge>& edges);
    void InsertSegmentEdges(const std::vector<SegmentEdge>& edges);
};

} // namespace Sartorine

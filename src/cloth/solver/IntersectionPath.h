// IntersectionPath: one side of a traced intersection curve, the crossings
// stored in the triangles of one sheet, in tracing order. The collision mesh
// keeps them in pairs (first path, second path) until the next tracing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

namespace Sartorine {

// (triangle, index of the record in that triangle's intersections)
using PathItem = std::pair<uint32_t, uint32_t>;

// A path's items, a run of one flat array its mesh keeps for all its paths
// (so that tracing allocates only when the crossings outgrow every earlier
// step's): read through here, set only by the mesh.
class PathItems {
public:
    const PathItem* begin() const { return first_; }
    const PathItem* end() const { return first_ + count_; }
    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    const PathItem& operator[](size_t i) const { return first_[i]; }

private:
    friend class InteractiveMesh;
    const PathItem* first_ = nullptr;
    uint32_t offset_ = 0; // of first_ in the mesh's array, which may move
    uint32_t count_ = 0;
};

struct IntersectionPath {
    PathItems items;
    // Per tracing side: 0 closed, 1 ended at a boundary edge of this path,
    // 2 ran into a shared vertex, 3 the other path ended at a boundary edge,
    // 4 no continuation, 5 the region walks met.
    uint32_t endKinds[2] = {0, 0};
    uint32_t endVertexCount = 0;
    uint32_t endVertices[2] = {0, 0};
    bool skip = false; // left out by the intersection forces
};

} // namespace Sartorine

// IntersectionPath: one side of a traced intersection curve, the crossings
// stored in the triangles of one sheet, in tracing order. The collision mesh
// keeps them in pairs (first path, second path) until the next tracing.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace Sartorine {

struct IntersectionPath {
    // (triangle, index of the record in that triangle's intersections)
    std::vector<std::pair<uint32_t, uint32_t>> items;
    // Per tracing side: 0 closed, 1 ended at a boundary edge of this path,
    // 2 ran into a shared vertex, 3 the other path ended at a boundary edge,
    // 4 no continuation, 5 the region walks met.
    uint32_t endKinds[2] = {0, 0};
    uint32_t endVertexCount = 0;
    uint32_t endVertices[2] = {0, 0};
    bool skip = false; // left out by the intersection forces
};

} // namespace Sartorine

// EdgeEdgeCollision: an edge that hits another edge of the same mesh during
// the step. Plain value embedded in the edge record that found the contact.
#pragma once

#include "cloth/solver/VertexTriangleCollision.h"

namespace Sartorine {

struct EdgeEdgeCollision {
    uint32_t otherEdge = 0;
    float edgeParameter = 0.0f;  // on this edge, 0 at vertex0, 1 at vertex1
    float otherParameter = 0.0f; // on the other edge, same convention
    float time = kNoCollisionTime;
    Vector3 normal; // from the other edge toward the side this edge came from
    bool handled = false;
};
static_assert(std::is_trivially_copyable_v<EdgeEdgeCollision>);

} // namespace Sartorine

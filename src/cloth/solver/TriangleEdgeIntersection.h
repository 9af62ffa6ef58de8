// TriangleEdgeIntersection: an edge that passes through a triangle, held in
// the crossed triangle's list. Plain value; the path tracing rewrites its
// direction and weight and uses the visited mark.
#pragma once

#include "core/Vector3.h"

#include <cstdint>
#include <type_traits>

namespace Sartorine {

struct TriangleEdgeIntersection {
    uint32_t edge = 0;
    float weights[3] = {0.0f, 0.0f, 0.0f}; // piercing point on the triangle
    float edgeParameter = 0.0f;            // piercing point on the edge, 0 at vertex0
    Vector3 direction;                     // unit, in which the intersection is resolved
    float weight = 0.0f;                   // strength of the resolving force
    bool visited = false;                  // mark of the path tracing
};
static_assert(std::is_trivially_copyable_v<TriangleEdgeIntersection>);

} // namespace Sartorine

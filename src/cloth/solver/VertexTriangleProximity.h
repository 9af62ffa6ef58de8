// VertexTriangleProximity: a vertex near a triangle of the same mesh, found by
// the proximity search. Plain value held in the vertex record's list.
#pragma once

#include "core/Vector3.h"

#include <cstdint>
#include <type_traits>

namespace Sartorine {

struct VertexTriangleProximity {
    uint32_t triangle = 0;
    float weights[3] = {0.0f, 0.0f, 0.0f}; // nearest point on the triangle
    float distance = 0.0f;                 // never negative
    Vector3 normal;                        // unit, from the triangle toward the vertex
    bool insideRegion = false; // inside a region enclosed by an intersection curve
    bool active = true;        // takes part in the velocity filter and the forces
};
static_assert(std::is_trivially_copyable_v<VertexTriangleProximity>);

} // namespace Sartorine

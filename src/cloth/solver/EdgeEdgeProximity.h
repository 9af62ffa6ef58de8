// EdgeEdgeProximity: an edge near another edge, held in the list of the edge
// that found it (the edge of the higher-numbered triangle). Plain value.
#pragma once

#include "core/Vector3.h"

#include <cstdint>
#include <type_traits>

namespace Sartorine {

struct EdgeEdgeProximity {
    uint32_t otherEdge = 0;
    float edgeParameter = 0.0f;  // nearest point on the owning edge (0 to 1)
    float otherParameter = 0.0f; // nearest point on the other edge
    Vector3 normal;              // unit, from the other edge's point to the owner's
    float distance = 0.0f;
    bool insideRegion = false;
    bool active = true;
};
static_assert(std::is_trivially_copyable_v<EdgeEdgeProximity>);

} // namespace Sartorine

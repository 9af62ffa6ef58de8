// StlMesh: an STL model as read from a file: vertex positions and facet
// groups, each a corner index list with the size of every polygon. Owned by
// whoever loads it; GUI thread.
#pragma once

#include "core/Vector3.h"

#include <cstdint>
#include <vector>

namespace Sartorine {

struct StlFacetGroup {
    std::vector<uint32_t> corners;      // position index per corner
    std::vector<uint32_t> polygonSizes; // corners per polygon, in order
};

struct StlMesh {
    std::vector<Vector3> positions;
    std::vector<StlFacetGroup> groups;
};

} // namespace Sartorine

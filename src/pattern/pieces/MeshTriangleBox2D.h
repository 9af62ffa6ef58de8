// MeshTriangleBox2D: one triangle of a pattern's 2D mesh with its box, the
// item the 2D triangle grid files (Voxel::InsertTriangles2D). Plain record
// held in vectors by the pattern that fills it; no thread rules of its own.
#pragma once

#include "core/Vector2.h"

#include <cstdint>

namespace Sartorine {

struct MeshTriangleBox2D {
    int32_t triangle = 0;
    uint32_t vertices[3] = {0, 0, 0};
    Vector2 boxMin; // millimetres, pattern space
    Vector2 boxMax;
    int32_t visitStamp = 0; // scratch of the searches that walk the grid
};

} // namespace Sartorine

// ShapeAnchor: a point held on a pattern piece by its position in the piece's
// own coordinates and by a triangle of the piece's 2D mesh with barycentric
// weights. A plain value inside its holder (tacks, bastings); does not own
// the piece. GUI thread only.
#pragma once

#include "core/Vector2.h"

#include <cstdint>

namespace Sartorine {

class FabricShape2D;

class ShapeAnchor {
public:
    // Stores the three values and derives the local position from the
    // triangle's vertices. A triangle outside the mesh leaves the position.
    Vector2 SetFromMesh(FabricShape2D* pattern, int32_t triangle, const float weights[3]);
    // Locates the position again in the piece's current mesh.
    void RebindToMesh();

    FabricShape2D* pattern = nullptr;
    Vector2 position;
    int32_t triangle = -1;
    float weights[3] = {0, 0, 0};
};

} // namespace Sartorine

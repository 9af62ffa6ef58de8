// Mesh2D: the flat triangle mesh of a fabric shape, in world 2D coordinates
// (the shape's world matrix applied). Part of every FabricShape2D, which owns
// it; GUI thread only.
#pragma once

#include "core/Vector2.h"

#include <cstdint>
#include <vector>

namespace Sartorine {

class Mesh2D {
public:
    virtual ~Mesh2D() = default;

    // The triangle holding the point: `triangle` first when valid, then
    // every triangle in order; holding means all three weights above -0.01.
    // Writes -1 into `triangle` when none holds it (weights untouched).
    void LocatePoint(const Vector2& point, int32_t& triangle, float weights[3]) const;

    uint32_t GetTriangleCount2D() const { return static_cast<uint32_t>(meshTriangles.size() / 3); }
    // True when the triangle's three indices name vertices of the mesh.
    bool IsValidTriangle(int64_t t) const;

    std::vector<Vector2> meshPositions;
    std::vector<int32_t> meshTriangles; // three vertex indices per triangle
};

} // namespace Sartorine

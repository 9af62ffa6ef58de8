// TriangleVertexCollision: a triangle hit by a vertex, the mirror of the
// vertex's VertexTriangleCollision; TriangleSolidVertexCollision, a cloth
// triangle hit by a vertex of a solid collider. Plain values held by the
// triangle records of the collision mesh.
#pragma once

#include "cloth/solver/VertexTriangleCollision.h"

namespace Sartorine {

struct TriangleVertexCollision {
    uint32_t vertex = 0;
    float weights[3] = {0.0f, 0.0f, 0.0f}; // contact point on this triangle
    float time = kNoCollisionTime;
    // Self-collision: the reverse of the vertex record's normal; solid: the
    // collider's vertex normal.
    Vector3 normal;
};
static_assert(std::is_trivially_copyable_v<TriangleVertexCollision>);

struct TriangleSolidVertexCollision : TriangleVertexCollision {
    Mesh* collider = nullptr; // not owned
};
static_assert(std::is_trivially_copyable_v<TriangleSolidVertexCollision>);

} // namespace Sartorine

// VertexTriangleCollision: one contact of a cloth vertex with a triangle, and
// VertexSolidTriangleCollision, the same contact with a triangle of a solid
// collider. Plain values copied into the per-vertex records and lists of the
// collision mesh; written by the collision tests, read by the response.
#pragma once

#include "core/Vector3.h"

#include <cstdint>
#include <type_traits>

namespace Sartorine {

class Mesh;

// Collision time meaning "none": just above the end of the step, so that a
// contact at exactly 1 still wins against it.
inline constexpr float kNoCollisionTime = 1.00001f;

struct VertexTriangleCollision {
    uint32_t triangle = 0;
    float weights[3] = {0.0f, 0.0f, 0.0f}; // (1 - u - v, u, v), corner order of the triangle
    float time = kNoCollisionTime; // fraction of the step; above 1 means no contact
    // Self-collision: points from the triangle toward the side the vertex came from.
    Vector3 normal;
    bool handled = false;   // left to the intersection handling
    bool frontSide = false; // the normal is the triangle's winding normal
};
static_assert(std::is_trivially_copyable_v<VertexTriangleCollision>);

struct VertexSolidTriangleCollision : VertexTriangleCollision {
    Mesh* collider = nullptr; // not owned
};
static_assert(std::is_trivially_copyable_v<VertexSolidTriangleCollision>);

} // namespace Sartorine

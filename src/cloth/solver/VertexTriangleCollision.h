// VertexTriangleCollision: one contact of a cloth vertex with a triangle, and
// VertexSolidTriangleCollision, the same contact with a triangle of a solid
// collider. Value records copied into the per-vertex lists of the solver;
// written by the collision tests, read by the collision response.
#pragma once

#include "core/Vector3.h"

#include <cstdint>

namespace Sartorine {

class Mesh;

class VertexTriangleCollision {
public:
    virtual ~VertexTriangleCollision() = default;

    uint32_t triangle = 0;
    float weights[3] = {0.0f, 0.0f, 0.0f}; // barycentric, corner order of the triangle
    float time = 1.00001f; // fraction of the step; above 1 means no contact
    Vector3 normal;
    bool handled = false;
    bool frontSide = false;
};

class VertexSolidTriangleCollision : public VertexTriangleCollision {
public:
    Mesh* collider = nullptr; // not owned
};

} // namespace Sartorine

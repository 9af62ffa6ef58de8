// InteractiveMesh: a collision Mesh with one record per vertex and the
// previous step's positions; edges and triangles carry records of their own.
// Base of the cloth solver and the skin body, owner of its records. GUI
// thread; the solver's parallel loops write only the records of their items.
#pragma once

#include "core/Mesh.h"
#include "cloth/solver/VertexTriangleCollision.h"

#include <cstdint>
#include <vector>

namespace Sartorine {

class InteractiveVertex {
public:
    virtual ~InteractiveVertex() = default;

    float halfThickness = 1.5f; // mm; also the vertex's offset from solids
    Vector3 boxMin;
    Vector3 boxMax;
    std::vector<VertexSolidTriangleCollision> solidContacts; // earliest first
};

class InteractiveEdge {
public:
    virtual ~InteractiveEdge() = default;

    Vector3 boxMin;
    Vector3 boxMax;
};

class InteractiveTriangle {
public:
    virtual ~InteractiveTriangle() = default;

    Vector3 boxMin;
    Vector3 boxMax;
};

class InteractiveMesh : public Mesh {
public:
    std::vector<Vector3> previousPositions; // end of the previous step
    std::vector<InteractiveVertex> vertexRecords;
};

} // namespace Sartorine

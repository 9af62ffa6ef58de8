// GroundTriangle: the ground plane y = height as a one-triangle collision
// solid for the cloth. One instance, owned by the document store; the
// simulation settings move it. Tested from the solver's thread, one cloth
// vertex after another.
#pragma once

#include "core/Mesh.h"

namespace Sartorine {

class GroundTriangle : public Mesh {
public:
    // Triangle (0, 0, 0), (1, 0, 0), (0, 0, -1): face normal (0, 1, 0), and a
    // plane point (x, h, z) has the weights (1 - x + z, x, -z).
    GroundTriangle();

    // Every cloth vertex the solve does not hold is tested against the plane.
    // Both collision operations are defined with the solver
    // (cloth/solver/GroundTriangleCollision.cpp).
    void CollideCloth(DeforSartor* cloth, bool testClothVertices, bool testSolidVertices,
                      bool initialTest) override;
    void TestVertexAgainstSolid(uint32_t i, const Vector3& end, const Vector3& start,
                                bool inContact, float offset,
                                std::vector<VertexSolidTriangleCollision>& contacts) override;

    float height = 0.0f; // mm
    bool enabled = true;
};

} // namespace Sartorine

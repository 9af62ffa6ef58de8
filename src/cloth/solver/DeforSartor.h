// DeforSartor: the implicit cloth solver; its InteractiveMesh part holds the
// particles. Owned by the cloth controller that derives from it. GUI thread,
// with OpenMP workers inside its passes.
#pragma once

#include "cloth/solver/InteractiveMesh.h"

#include <cstdint>
#include <vector>

namespace Sartorine {

// The contact of one vertex with a collider, carried from step to step.
class DeforSartorVertex {
public:
    virtual ~DeforSartorVertex() = default;

    Mesh* solid = nullptr; // collider touched in the previous step; not owned
    bool onSolidTriangle = false;
    uint32_t solidTriangle = 0;
};

class DeforSartor : public InteractiveMesh {
public:
    // Bit 4 marks a vertex the solve holds (sticking contact or fixed).
    static constexpr int32_t HeldConstraintBit = 4;

    std::vector<DeforSartorVertex> vertices;
    std::vector<int32_t> constraintKinds;
};

} // namespace Sartorine

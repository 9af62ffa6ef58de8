// DeforSartor: the implicit cloth solver: its property record, its mesh part
// (the particles, an InteractiveMesh) and the per-vertex solver state. Owned by
// the cloth controller that derives from it; the colliders are not owned. GUI
// thread, with OpenMP workers inside its passes.
#pragma once

#include "cloth/solver/DeforSartorProperties.h"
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

class DeforSartor : public DeforSartorProperties, public InteractiveMesh {
public:
    // Bit 4 marks a vertex the solve holds (sticking contact or fixed).
    static constexpr int32_t HeldConstraintBit = 4;
    // Fixed: attached to a collider, or not cloth.
    static constexpr int32_t FixedConstraint = 12;

    DeforSartor() = default;
    ~DeforSartor() override = default;

    // Copies every property, then puts each ground among the colliders at
    // the ground height with the ground-collision switch.
    void ApplyProperties(const DeforSartorProperties& properties);
    // Stops every vertex; fixed vertices keep their constraint.
    virtual void ResetMotion();
    // Stops one vertex; releaseConstraint also frees it unless it is fixed.
    void ResetVertexState(uint32_t v, bool releaseConstraint);
    // The continuous self-collision detection of one collision pass, as the
    // two self-collision switches ask (DeforSartorCollision.cpp).
    void DetectContinuousCollisions();

    std::vector<DeforSartorVertex> vertices;
    std::vector<int32_t> constraintKinds;
    std::vector<Mesh*> colliders;
    std::vector<Vector3> previousDisplacements;
    std::vector<Vector3> previousVelocities;

private:
    bool HasMotionState() const;
};

} // namespace Sartorine

#include "cloth/solver/DeforSartor.h"

#include "core/GroundTriangle.h"

namespace Sartorine {

void DeforSartor::ApplyProperties(const DeforSartorProperties& properties)
{
    static_cast<DeforSartorProperties&>(*this) = properties;
    const float h = groundHeight;
    for (Mesh* collider : colliders) {
        auto* ground = dynamic_cast<GroundTriangle*>(collider);
        if (!ground) continue;
        ground->SetVertexPosition(0, Vector3(0.0f, h, 0.0f));
        ground->SetVertexPosition(1, Vector3(1.0f, h, 0.0f));
        ground->SetVertexPosition(2, Vector3(0.0f, h, -1.0f));
        ground->height = h;
        ground->enabled = groundCollision;
    }
}

bool DeforSartor::HasMotionState() const
{
    // Without set-up there is no per-vertex state to reset.
    return !positions.empty() && previousPositions.size() >= vertexCount &&
           positions.size() >= vertexCount;
}

void DeforSartor::ResetMotion()
{
    if (!HasMotionState()) return;
    for (uint32_t v = 0; v < vertexCount; ++v) ResetVertexState(v, true);
}

void DeforSartor::ResetVertexState(uint32_t v, bool releaseConstraint)
{
    if (!HasMotionState() || v >= vertexCount) return;
    previousPositions[v] = positions[v];
    if (releaseConstraint && v < constraintKinds.size() &&
        constraintKinds[v] != FixedConstraint) {
        constraintKinds[v] = 0;
        if (v < vertices.size()) vertices[v].solid = nullptr;
    }
    if (v < velocities.size()) velocities[v] = Vector3();
    if (v < previousVelocities.size()) previousVelocities[v] = Vector3();
    if (v < previousDisplacements.size()) previousDisplacements[v] = Vector3();
}

} // namespace Sartorine

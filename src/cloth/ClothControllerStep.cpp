#include "cloth/ClothController.h"


namespace Sartorine {

bool ClothController::Step(float dt, DeforSartorProperties* properties)
{
    if (!HasSimulationData()) return true;
    if (properties) DeforSartor::ApplyProperties(*properties);
    timeStep = dt;
    if (!running) return false;
    // The solver step, with the pattern copy-back and the render refresh
    // that follow it, belongs to the solver, which is not part of the
    // program yet: until then a running cloth does not move.
    return false;
}

void ClothController::SetSimulating(bool on)
{
    if (on == running) return;
    running = on;
}

void ClothController::PrepareCollision()
{
    const bool first = !built;
    if (first) RebuildCollisionStructures(true);
    for (Mesh* collider : colliders)
        if (collider) collider->RebuildCollisionStructures(first);
    // Once per run, on the refreshed structures of the cloth and colliders.
    if (first) InitializeContactState();
    built = true;
}

void ClothController::ResetMotion()
{
    if (HasSimulationData()) DeforSartor::ResetMotion();
}

} // namespace Sartorine

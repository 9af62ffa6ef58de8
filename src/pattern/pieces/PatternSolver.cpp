// Pattern in the cloth solver: the pushes of the fabric's and the piece's
// values to its solver triangles, the bulk pushes of a simulation build and
// a fabric change, the grain direction, the simulation states with their
// draw modes, the bending rest angles, and the seams of a piece.
#include "pattern/pieces/Pattern.h"

#include "core/Failure.h"
#include "graphics/MatShape.h"
#include "pattern/pieces/EditingState.h"
#include "pattern/pieces/Fabric.h"
#include "pattern/pieces/GarmentLink.h"
#include "sewing/SeamLinePair.h"

#include <algorithm>

namespace Sartorine {

namespace {

// Replaces the fabric's bending in both weft and warp while a piece is strengthened.
constexpr float StrengthenedBending = 70000.0f;

// The garment to push to, or null when nothing is to be pushed.
GarmentLink* PushTarget(Pattern& p)
{
    // A piece without a clothController ends with null either way. The membership test still runs
    // for it, and asserts if the current garment lists the piece.
    if (!p.clothController && !p.IsInClothController()) return nullptr;
    GarmentLink* c = p.clothController;
    if (!c || !c->HasSimulationData() || !(p.active || p.frozen)) return nullptr;
    return c;
}

using Value = GarmentLink::TriangleValue;

// A value with no target is dropped without notice. Callers that must keep it store it in a field
// first, and ApplyAllPropertiesToSolver can push it again later.
void Push(Pattern& p, Value value, float amount)
{
    if (GarmentLink* c = PushTarget(p)) c->PushTriangleValue(p, value, amount);
}

void ShowDrawMode(Pattern& p)
{
    // Active wins over frozen: an active piece gets mode 0, one that is only frozen 3, and one
    // that is neither 1.
    if (MatShape* shape = p.GetRenderShape()) shape->SetDrawMode(p.active ? 0 : p.frozen ? 3 : 1);
}

} // namespace

// Membership is decided by the current garment's pattern list, not by clothController. A mismatch
// between the two asserts but still returns true, so callers check clothController for null before
// using it.
bool Pattern::IsInClothController()
{
    GarmentLink* current = CurrentGarment();
    if (!current || !current->Patterns().Contains(this)) return false;
    if (clothController != current) ST_ASSERT(false);
    return true;
}

// The Apply methods pass a fabric value on without storing it in the piece. Their GarmentLink
// argument is not used: the target comes from the piece's own clothController.
void Pattern::ApplyDensity(float v, GarmentLink*) { Push(*this, Value::Density, v); }
void Pattern::ApplyStretchWeft(float v, GarmentLink*) { Push(*this, Value::StretchWeft, v); }
void Pattern::ApplyStretchWarp(float v, GarmentLink*) { Push(*this, Value::StretchWarp, v); }
void Pattern::ApplyShear(float v, GarmentLink*) { Push(*this, Value::Shear, v); }
// A strengthened piece keeps its bending whatever the fabric's sliders say.
void Pattern::ApplyBendingWeft(float v, GarmentLink*)
{
    Push(*this, Value::BendingWeft, strengthened ? StrengthenedBending : v);
}
void Pattern::ApplyBendingWarp(float v, GarmentLink*)
{
    Push(*this, Value::BendingWarp, strengthened ? StrengthenedBending : v);
}
void Pattern::ApplyBucklingRatioWeft(float v, GarmentLink*)
{
    Push(*this, Value::BucklingRatioWeft, v);
}
void Pattern::ApplyBucklingRatioWarp(float v, GarmentLink*)
{
    Push(*this, Value::BucklingRatioWarp, v);
}
void Pattern::ApplyInternalDamping(float v, GarmentLink*)
{
    Push(*this, Value::InternalDamping, v);
}
void Pattern::ApplyFriction(float v, GarmentLink*) { Push(*this, Value::Friction, v); }
void Pattern::ApplyBucklingStiffnessWeft(float v, GarmentLink*)
{
    Push(*this, Value::BucklingStiffnessWeft, v);
}
void Pattern::ApplyBucklingStiffnessWarp(float v, GarmentLink*)
{
    Push(*this, Value::BucklingStiffnessWarp, v);
}

void Pattern::SetShrinkageWeft(float value, GarmentLink*)
{
    // Stored before the push, so the value survives when there is no simulation data yet or the
    // piece is neither active nor frozen.
    shrinkageWeft = value;
    Push(*this, Value::ShrinkageWeft, value);
}

void Pattern::SetShrinkageWarp(float value, GarmentLink*)
{
    shrinkageWarp = value;
    Push(*this, Value::ShrinkageWarp, value);
}

void Pattern::SetPressure(float value, GarmentLink*)
{
    pressure = value;
    Push(*this, Value::Pressure, value);
}

void Pattern::SetSimulationThickness(float value, GarmentLink*)
{
    simulationThickness = value;
    Push(*this, Value::Thickness, value);
}

void Pattern::SetLayer(int value, GarmentLink*)
{
    layer = value;
    // The layer is an integer and goes through its own call instead of PushTriangleValue, but
    // under the same conditions as the other values.
    if (GarmentLink* c = PushTarget(*this)) c->SetTriangleLayers(*this, value);
}

// Without a fabric nothing is pushed, and the solver keeps the values it has.
void Pattern::ApplyFabricPropertiesToSolver(GarmentLink* controller)
{
    Fabric* f = GetFabric();
    if (!f) return;
    ApplyDensity(f->GetDensity(), controller);
    ApplyStretchWeft(f->GetStretchWeft(), controller);
    ApplyStretchWarp(f->GetStretchWarp(), controller);
    ApplyShear(f->GetShear(), controller);
    ApplyBendingWeft(strengthened ? StrengthenedBending : f->GetBendingWeft(), controller);
    ApplyBendingWarp(strengthened ? StrengthenedBending : f->GetBendingWarp(), controller);
    ApplyBucklingRatioWeft(f->GetBucklingRatioWeft(), controller);
    ApplyBucklingRatioWarp(f->GetBucklingRatioWarp(), controller);
    ApplyInternalDamping(f->GetInternalDamping(), controller);
    ApplyFriction(f->GetFriction(), controller);
    ApplyBucklingStiffnessWeft(f->GetBucklingStiffnessWeft(), controller);
    ApplyBucklingStiffnessWarp(f->GetBucklingStiffnessWarp(), controller);
}

// Runs the setters with the piece's own stored values, so the fields stay the same while the
// solver receives them all. The exception is a piece that is both active and frozen: SetFrozen
// clears its active flag on the way.
void Pattern::ApplyAllPropertiesToSolver(GarmentLink* controller)
{
    ApplyFabricPropertiesToSolver(controller);
    SetShrinkageWeft(shrinkageWeft, controller);
    SetShrinkageWarp(shrinkageWarp, controller);
    SetSimulationThickness(simulationThickness, controller);
    SetLayer(layer, controller);
    SetActive(active);
    SetFrozen(frozen);
    SetPressure(pressure, controller);
}

void Pattern::SetGrainDirection(float value)
{
    const float sum = GetWorldRotation() + value;
    // Whole turns by truncating division: stored garments hold this value.
    grainAngle = sum - float(360 * (int(sum) / 360));
    UpdateSolverGrainDirections();
    if (IsInClothController() && clothController && clothController->HasSimulationData())
        clothController->RefreshRestMesh();
    // The tool shows the angle as it was passed in, without the world rotation or the wrapping.
    if (EditingState* editor = Editing()) editor->SetGrainLineToolAngle(value);
}

void Pattern::UpdateSolverGrainDirections()
{
    GarmentLink* c = clothController;
    // Frozen and inactive pieces are skipped, so a grain change made meanwhile stays in grainAngle
    // until this is called again for an active piece.
    if (!c || !c->HasSimulationData() || frozen || !active || !IsInClothController()) return;
    c->SetGrainDirections(*this, GetWorldRotation() + grainAngle);
}

void Pattern::SetActive(bool on)
{
    active = on;
    if (!GetMaterial(0)) ST_ASSERT(false);
    ShowDrawMode(*this);
}

// Freezing also deactivates the piece. Unfreezing does not activate it again: it is left in draw
// mode 1 until SetActive(true) is called.
void Pattern::SetFrozen(bool on)
{
    frozen = on;
    if (on) active = false;
    ShowDrawMode(*this);
    if (on && (clothController || IsInClothController())) SetActive(false);
}

void Pattern::SetStrengthened(bool on)
{
    // The flag has to change before the bending calls below, because they read it. Were it still
    // set when switching off, they would push 70000 again instead of the fabric's values.
    strengthened = on ? 1 : 0;
    if (on) {
        ApplyBendingWeft(StrengthenedBending, nullptr);
        ApplyBendingWarp(StrengthenedBending, nullptr);
    } else if (!fabric) {
        // With no fabric there are no values to go back to: the flag is cleared, but the solver
        // keeps the bending it was last given.
        ST_ASSERT(false);
    } else {
        ApplyBendingWeft(fabric->GetBendingWeft(), nullptr);
        ApplyBendingWarp(fabric->GetBendingWarp(), nullptr);
    }
    if (MatShape* shape = GetRenderShape()) shape->SetHighlighted(on ? 1 : 0);
}

void Pattern::ResetBendingRestAngles()
{
    // Only an active, unfrozen piece listed in the current garment has its rest angles reset.
    if (!IsInClothController() || frozen || !active) return;
    if (GarmentLink* c = clothController) c->ResetPatternBendingRestAngles(*this);
}

// The pairs are switched off but stay in the list, so the caller's indices and pointers remain
// valid. A null pattern changes nothing.
void DeactivateSeamsOfPattern(const Pattern* pattern, SeamLinePairList& pairs)
{
    if (!pattern) return;
    for (SeamLinePair* pair : pairs)
        if (pair && pair->LiesOnPattern(pattern)) pair->SetActivate(false);
}

} // namespace Sartorine

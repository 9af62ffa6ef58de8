// Pattern in the cloth solver: the pushes of the fabric's and the piece's
// values to its solver triangles, the bulk pushes of a simulation build and
// a fabric change, the grain direction, the simulation states with their
// draw modes, the bending rest angles, and the seams of a piece.
#include "pattern/pieces/Pattern.h"

#include "cloth/ClothController.h"
#include "core/Failure.h"
#include "document/Library.h"
#include "graphics/MatShape.h"
#include "pattern/pieces/EditingState.h"
#include "pattern/pieces/Fabric.h"
#include "sewing/SeamLinePair.h"

#include <algorithm>

namespace Sartorine {

namespace {

constexpr float StrengthenedBending = 70000.0f;

// The controller to push to and the pattern's solver triangles there, or
// null when nothing is to be pushed.
const PatternList::SolverTriangles* PushTarget(Pattern& p, ClothController*& target)
{
    if (!p.clothController && !p.IsInClothController()) return nullptr;
    ClothController* c = p.clothController;
    if (!c || !c->HasSimulationData() || !(p.active || p.frozen)) return nullptr;
    const PatternList::SolverTriangles* lists = c->GetPatternSolverTriangles(c->IndexOfPattern(&p));
    if (lists) target = c;
    return lists;
}

using SolverSetter = void (DeforSartor::*)(uint32_t, const uint32_t*, float);

void Push(Pattern& p, SolverSetter set, float value)
{
    ClothController* c = nullptr;
    if (const PatternList::SolverTriangles* lists = PushTarget(p, c))
        (c->*set)(uint32_t(lists->listed.size()), lists->listed.data(), value);
}

void ShowDrawMode(Pattern& p)
{
    if (MatShape* shape = p.GetRenderShape()) shape->SetDrawMode(p.active ? 0 : p.frozen ? 3 : 1);
}

} // namespace

bool Pattern::IsInClothController()
{
    ClothController* current = gLibrary.currentClothController;
    if (!current || !current->patterns.Contains(this)) return false;
    if (clothController != current) ST_ASSERT(false);
    return true;
}

void Pattern::ApplyDensity(float v, ClothController*) { Push(*this, &DeforSartor::SetDensity, v); }
void Pattern::ApplyStretchWeft(float v, ClothController*) { Push(*this, &DeforSartor::SetStretchWeft, v); }
void Pattern::ApplyStretchWarp(float v, ClothController*) { Push(*this, &DeforSartor::SetStretchWarp, v); }
void Pattern::ApplyShear(float v, ClothController*) { Push(*this, &DeforSartor::SetShear, v); }
// A strengthened piece keeps its bending whatever the fabric's sliders say.
void Pattern::ApplyBendingWeft(float v, ClothController*)
{
    Push(*this, &DeforSartor::SetBendingWeft, strengthened ? StrengthenedBending : v);
}
void Pattern::ApplyBendingWarp(float v, ClothController*)
{
    Push(*this, &DeforSartor::SetBendingWarp, strengthened ? StrengthenedBending : v);
}
void Pattern::ApplyBucklingRatioWeft(float v, ClothController*)
{
    Push(*this, &DeforSartor::SetBucklingRatioWeft, v);
}
void Pattern::ApplyBucklingRatioWarp(float v, ClothController*)
{
    Push(*this, &DeforSartor::SetBucklingRatioWarp, v);
}
void Pattern::ApplyInternalDamping(float v, ClothController*)
{
    Push(*this, &DeforSartor::SetInternalDamping, v);
}
void Pattern::ApplyFriction(float v, ClothController*) { Push(*this, &DeforSartor::SetFriction, v); }
void Pattern::ApplyBucklingStiffnessWeft(float v, ClothController*)
{
    Push(*this, &DeforSartor::SetBucklingStiffnessWeft, v);
}
void Pattern::ApplyBucklingStiffnessWarp(float v, ClothController*)
{
    Push(*this, &DeforSartor::SetBucklingStiffnessWarp, v);
}

void Pattern::SetShrinkageWeft(float value, ClothController*)
{
    shrinkageWeft = value;
    Push(*this, &DeforSartor::SetShrinkageWeft, value);
}

void Pattern::SetShrinkageWarp(float value, ClothController*)
{
    shrinkageWarp = value;
    Push(*this, &DeforSartor::SetShrinkageWarp, value);
}

void Pattern::SetPressure(float value, ClothController*)
{
    pressure = value;
    Push(*this, &DeforSartor::SetPressure, value);
}

void Pattern::SetSimulationThickness(float value, ClothController*)
{
    simulationThickness = value;
    ClothController* c = nullptr;
    if (const PatternList::SolverTriangles* lists = PushTarget(*this, c))
        c->SetThickness(uint32_t(lists->listed.size()), lists->listed.data(), value);
}

void Pattern::SetLayer(int value, ClothController*)
{
    layer = value;
    ClothController* c = nullptr;
    if (const PatternList::SolverTriangles* lists = PushTarget(*this, c))
        for (uint32_t s : lists->listed) c->SetTriangleLayer(s, value);
}

void Pattern::ApplyFabricPropertiesToSolver(ClothController* controller)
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

void Pattern::ApplyAllPropertiesToSolver(ClothController* controller)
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
    if (EditingState* editor = Editing()) editor->SetGrainLineToolAngle(value);
}

void Pattern::UpdateSolverGrainDirections()
{
    ClothController* c = clothController;
    if (!c || !c->HasSimulationData() || frozen || !active || !IsInClothController()) return;
    const PatternList::SolverTriangles* lists = c->GetPatternSolverTriangles(c->IndexOfPattern(this));
    if (!lists) return;
    const float angle = GetWorldRotation() + grainAngle;
    const uint32_t count = std::min<uint32_t>(Mesh2D::triangleCount, uint32_t(lists->byTriangle.size()));
    for (uint32_t t = 0; t < count; ++t) {
        const int32_t s = lists->byTriangle[t];
        if (s < 0) continue;
        const uint32_t* corner = &Mesh2D::triangles[3 * size_t(t)];
        const Vector2& a = Mesh2D::positions[corner[0]];
        const Vector2& b = Mesh2D::positions[corner[1]];
        const Vector2& d = Mesh2D::positions[corner[2]];
        const float p0[2] = {a.x, a.y}, p1[2] = {b.x, b.y}, p2[2] = {d.x, d.y};
        c->triangles[size_t(s)].SetMaterialFrame(p0, p1, p2, angle);
    }
}

void Pattern::SetActive(bool on)
{
    active = on;
    if (!GetMaterial(0)) ST_ASSERT(false);
    ShowDrawMode(*this);
}

void Pattern::SetFrozen(bool on)
{
    frozen = on;
    if (on) active = false;
    ShowDrawMode(*this);
    if (on && (clothController || IsInClothController())) SetActive(false);
}

void Pattern::SetStrengthened(bool on)
{
    strengthened = on ? 1 : 0;
    if (on) {
        ApplyBendingWeft(StrengthenedBending, nullptr);
        ApplyBendingWarp(StrengthenedBending, nullptr);
    } else if (!fabric) {
        ST_ASSERT(false);
    } else {
        ApplyBendingWeft(fabric->GetBendingWeft(), nullptr);
        ApplyBendingWarp(fabric->GetBendingWarp(), nullptr);
    }
    if (MatShape* shape = GetRenderShape()) shape->SetHighlighted(on ? 1 : 0);
}

void Pattern::ResetBendingRestAngles()
{
    if (!IsInClothController() || frozen || !active) return;
    ClothController* c = clothController;
    if (!c) return;
    const PatternList::SolverTriangles* lists = c->GetPatternSolverTriangles(c->IndexOfPattern(this));
    if (lists) c->DeforSartor::ResetBendingRestAngles(uint32_t(lists->listed.size()), lists->listed.data());
}

void DeactivateSeamsOfPattern(const Pattern* pattern, SeamLinePairList& pairs)
{
    if (!pattern) return;
    for (SeamLinePair* pair : pairs)
        if (pair && pair->LiesOnPattern(pattern)) pair->SetActivate(false);
}

} // namespace Sartorine

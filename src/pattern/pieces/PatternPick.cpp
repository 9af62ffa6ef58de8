// Pattern: its answer to a click in the 3D or 2D window. A pinned vertex
// hands the click to its pin; the particle tools select particles or runs;
// the pinning tools pin through the garment; any other tool selects the
// pattern, and with W held pins the particle under the cursor. The two ray
// points are the ray's start and end, as every element's pick takes them.
#include "pattern/pieces/Pattern.h"

#include "core/Failure.h"
#include "core/HeldKeys.h"
#include "core/ViewControlSettings.h"
#include "graphics/MatShape.h"
#include "pattern/curves/Line.h"
#include "pattern/pieces/GarmentLink.h"
#include "pattern/pieces/PinSteps.h"
#include "scene/DrawContext.h"

namespace Sartorine {

namespace {

constexpr int KeyW = 87;

enum class Modifiers { None, Ctrl, Shift };

// Ctrl and Shift together act as no modifier.
Modifiers HeldModifiers()
{
    const bool ctrl = (HeldKeyState & ViewKeyCtrl) != 0;
    const bool shift = (HeldKeyState & ViewKeyShift) != 0;
    // Equal flags mean that neither key or both are down, so this one test covers both cases; past
    // it exactly one is held and ctrl alone decides.
    if (ctrl == shift) return Modifiers::None;
    return ctrl ? Modifiers::Ctrl : Modifiers::Shift;
}

} // namespace

// Searches the free pins before the line pins and returns the first match. Null is possible even
// for a vertex flagged as pinned, because the flags are kept apart from the pin lists.
Pin* Pattern::FindPinForPick(int vertex)
{
    for (Pin* pin : pins)
        if (pin && pin->vertex == vertex) return pin;
    for (Line* line : Lines)
        if (line)
            for (Pin* pin : line->pins)
                if (pin && pin->vertex == vertex) return pin;
    return nullptr;
}

// True means that the render mesh exists and the pick was run on it, not that the ray hit
// something. Callers learn of a hit from hoverFlag or from the garment's PickedParticle.
bool Pattern::PickRenderMesh(const Vector3& start, const Vector3& end)
{
    auto* mesh = dynamic_cast<PatternMatMesh*>(GetMatShape(0));
    if (!mesh) {
        ST_ASSERT(false);
        return false;
    }
    mesh->Pick(start, end);
    mesh->PickClothParticle();
    return true;
}

// Builds the vertex set for a run click. A vertex on the outline or on a hole's edge gives the
// smooth boundary run through it; an interior vertex gives the unpinned vertices of the whole
// pattern.
void Pattern::CollectPickRun(int vertex, bool use3D, std::set<uint32_t>& run)
{
    run.clear();
    Shape2D* owner = IsOutlineVertex(vertex) ? this : nullptr;
    for (size_t i = 0; !owner && i < innerShapes.size(); ++i) {
        Shape2D* shape = innerShapes[i];
        if (shape && shape->IsHole && shape->IsOutlineVertex(vertex)) owner = shape;
    }
    if (owner) {
        std::set<int> boundary;
        owner->CollectSmoothBoundaryRun(vertex, boundary, use3D);
        // Negative entries must be dropped before the cast, since -1 would turn into vertex
        // 4294967295. Pinned vertices can remain in this branch; MarkParticles and ToggleParticles
        // filter them out later.
        for (int v : boundary)
            if (v >= 0) run.insert(uint32_t(v));
        return;
    }
    const uint32_t n = GetVertexCount();
    for (uint32_t v = 0; v < n; ++v)
        if (!IsVertexPinned(v)) run.insert(run.end(), v);
}

void Pattern::SelectByPick(const Vector3& pointA, const Vector3& pointB, bool runFlag, bool isRay)
{
    // The 3D pick takes a direction, hence end minus start. In the 2D window pointA holds the
    // position in x and y, and pointB plays no part in finding the vertex.
    const int v = isRay ? PickVertex3D(pointA, pointB - pointA)
                        : FindNearest2DMeshVertex(Vector2(pointA.x, pointA.y));
    const uint32_t count = GetVertexCount();
    // A pinned vertex ends the click here whether or not a pin object is found, so the code below
    // never meets a pinned v and can insert it into selectedParticles unchecked.
    if (v >= 0 && uint32_t(v) < count && IsVertexPinned(uint32_t(v))) {
        if (Pin* pin = FindPinForPick(v)) pin->SelectByPick(pointA, pointB, runFlag, isRay);
        return;
    }
    const Modifiers modifiers = HeldModifiers();
    const int mode = Drawing().actionMode3D;
    if (DrawContext::IsParticleAreaTool(mode)) {
        if (v < 0 || uint32_t(v) >= count) return;
        if (!PickRenderMesh(pointA, pointB) || !hoverFlag) return;
        if (mode == 13 || mode == 14) {
            if (!runFlag) {
                if (modifiers == Modifiers::Ctrl)
                    selectedParticles.erase(uint32_t(v));
                else if (modifiers == Modifiers::Shift)
                    ToggleParticle(uint32_t(v));
                else
                    selectedParticles.insert(uint32_t(v));
                return;
            }
            std::set<uint32_t> run;
            CollectPickRun(v, isRay, run);
            if (modifiers == Modifiers::Ctrl)
                UnmarkParticles(run);
            else if (modifiers == Modifiers::Shift)
                ToggleParticles(run);
            else
                MarkParticles(run);
            return;
        }
        GarmentLink* cloth = CurrentGarment();
        if (!cloth) {
            ST_ASSERT(false);
            return;
        }
        // The garment names a particle by pattern index and vertex, so a click becomes a set of
        // one pair and goes through the same calls as a larger selection.
        const std::set<GarmentLink::Particle> particle{{cloth->IndexOf(this), uint32_t(v)}};
        if (modifiers == Modifiers::Ctrl)
            cloth->RemovePinsOfSelection(particle);
        else if (modifiers == Modifiers::Shift)
            cloth->TogglePinsForSelection(particle);
        else
            cloth->CreatePinsForSelection(particle);
        return;
    }

    const bool w = HeldKeys.IsHeld(KeyW);
    // The raw bits are tested here, so Ctrl and Shift together also deselect, unlike in
    // HeldModifiers. With a modifier held on an unselected pattern, control falls through to
    // Select.
    if ((HeldKeyState & (ViewKeyCtrl | ViewKeyShift)) != 0 && IsSelected()) {
        Deselect();
        return;
    }
    if (!w) Select();
    if (!PickRenderMesh(pointA, pointB) || !w) return;

    PinSteps* steps = PinStepsPort();
    std::vector<SelectionSnapshot> before, after;
    // Without a steps port the snapshot list stays empty, so the loop below deselects nothing and
    // no selection step is recorded; the pin is still created.
    if (steps) steps->CollectSelection(before);
    bool deselected = false;
    for (const SelectionSnapshot& snapshot : before) {
        Element* e = snapshot.GetElement();
        if (!e || dynamic_cast<Pin*>(e) || !e->IsSelected()) continue;
        e->Deselect();
        deselected = true;
    }
    if (deselected && steps) {
        steps->CollectSelection(after);
        if (!IsSameSelection(before, after)) steps->RecordSelection(before, after);
    }
    GarmentLink* cloth = CurrentGarment();
    if (!cloth) {
        ST_ASSERT(false);
        return;
    }
    // A render pick that missed (it picks other geometry than the pattern's
    // vertex pick in the thick display) pins nothing.
    const std::pair<int, int> picked = cloth->PickedParticle();
    if (picked.first < 0 || picked.second < 0) return;
    cloth->CreatePinsForSelection({{picked.first, uint32_t(picked.second)}});
}

bool Pattern::IsParticleUnderRaySelected(const Vector3& pointA, const Vector3& pointB)
{
    if (!Drawing().IsParticleAreaTool()) {
        ST_ASSERT(false);
        return false;
    }
    // A miss is a negative index and a normal false answer; an index at or past the vertex count
    // is treated as an internal error and asserts.
    const int v = PickVertex3D(pointA, pointB - pointA);
    if (v >= 0 && uint32_t(v) >= GetVertexCount()) {
        ST_ASSERT(false);
        return false;
    }
    return v >= 0 && selectedParticles.count(uint32_t(v)) != 0;
}

} // namespace Sartorine

// Pin: its element operations on the simulated cloth: moving and turning its
// particle, its position, the click on it (its run in the pinning tools,
// else its group), its selection snapshot and the restore of its group.
#include "sewing/Pin.h"

#include "core/Failure.h"
#include "core/HeldKeys.h"
#include "core/SelectionSnapshot.h"
#include "core/ViewControlSettings.h"
#include "pattern/pieces/GarmentLink.h"
#include "pattern/pieces/Pattern.h"
#include "scene/Camera.h"
#include "scene/DrawContext.h"

namespace Sartorine {

namespace {

constexpr int KeyW = 87;

// A restored pin brings its group back with it.
const bool restorerInstalled = [] {
    // Installed during static initialisation; the constant exists only to run this call.
    SetSelectionRestorer(KindPin, [](Element* element, const SelectionSnapshot&) {
        auto* pin = dynamic_cast<Pin*>(element);
        if (!pin) return;
        pin->Select();
        // SelectGroup asserts without a garment, so in that case the pin is restored alone.
        if (CurrentGarment()) pin->SelectGroup();
    });
    return true;
}();

// (pattern index, vertex) of the selected pins of the garment; false (an
// internal check) when a pin's pattern is gone.
bool SelectedPinParticles(GarmentLink& cloth, std::set<GarmentLink::Particle>& out)
{
    std::vector<Pin*> selected;
    cloth.CollectSelectedPins(selected);
    // Refreshed before IndexOf is asked below, since the pairs are built from those indices.
    cloth.UpdatePatternIndices();
    for (Pin* pin : selected) {
        Pattern* pattern = pin->OwnerPattern();
        if (!pattern) {
            ST_ASSERT(false);
            return false;
        }
        // A pin with a negative vertex has no particle and is skipped. The set merges pins sharing
        // a vertex, so their particle is moved once.
        if (pin->vertex >= 0) out.insert({cloth.IndexOf(pattern), uint32_t(pin->vertex)});
    }
    return true;
}

} // namespace

Pattern* Pin::OwnerPattern() const
{
    // Gives null as well when the id belongs to an element that is not a pattern.
    return dynamic_cast<Pattern*>(FindElementById(unsigned(patternId)));
}

bool Pin::CollectParticlesToMove(std::set<std::pair<int, uint32_t>>& out) const
{
    out.clear();
    // True with an empty set: an attached pin is no error, there is just nothing to move. Callers
    // therefore test both the result and the set.
    if (attached) return true;
    GarmentLink* cloth = CurrentGarment();
    if (!cloth) {
        ST_ASSERT(false);
        return false;
    }
    return SelectedPinParticles(*cloth, out);
}

// Moves the particles of all selected pins in one call, so one call on a single pin moves the
// whole selection.
void Pin::Translate(const Vector3& offset, bool)
{
    std::set<GarmentLink::Particle> particles;
    if (CollectParticlesToMove(particles) && !particles.empty())
        CurrentGarment()->TranslateParticles(offset, particles);
}

void Pin::RotateAboutCenter(const Vector3& axis, float angle, const Vector3& center, bool)
{
    std::set<GarmentLink::Particle> particles;
    if (!CollectParticlesToMove(particles) || particles.empty()) return;
    Matrix4 rotation;
    AxisAngleToMatrix4(rotation, angle, axis);
    // All particles turn about the one given centre, so the selected pins keep their places
    // relative to each other.
    CurrentGarment()->RotateParticles(rotation, center, particles);
}

Vector3 Pin::GetPosition()
{
    Pattern* pattern = OwnerPattern();
    if (!pattern) {
        ST_ASSERT(false);
        return Vector3();
    }
    // The vertex number is checked against the mesh as it is now; without a mesh, or with a number
    // past its end, the result is a default vector.
    if (vertex < 0 || !pattern->Mesh3D::vertices || uint32_t(vertex) >= pattern->Mesh3D::vertexCount)
        return Vector3();
    return pattern->Mesh3D::vertices[size_t(vertex)];
}

void Pin::SelectByPick(const Vector3&, const Vector3&, bool runFlag, bool isRay)
{
    GarmentLink* cloth = CurrentGarment();
    if (cloth) cloth->UpdatePatternIndices();
    Pattern* pattern = OwnerPattern();
    if (!pattern) {
        ST_ASSERT(false);
        return;
    }
    if (!cloth) return;
    const int index = cloth->IndexOf(pattern);
    // Done before the modes part, so the particle is remembered whether the click pins, removes or
    // selects.
    cloth->RememberPickedParticle({index, vertex});
    const int mode = Drawing().actionMode3D;
    if (runFlag && (mode == 15 || mode == 16)) {
        std::set<GarmentLink::Particle> particles;
        // A vertex on the outline pins the smooth boundary run through it; one inside pins each
        // vertex of the pattern that is not pinned yet.
        if (pattern->IsOutlineVertex(vertex)) {
            std::set<int> run;
            pattern->CollectSmoothBoundaryRun(vertex, run, isRay);
            for (int v : run)
                if (v >= 0) particles.insert({index, uint32_t(v)});
        } else {
            // Vertices come in rising order, so the end hint lets each insert skip the search
            // through the set.
            for (uint32_t v = 0; v < pattern->Mesh3D::vertexCount; ++v)
                if (!pattern->IsVertexPinned(v)) particles.insert(particles.end(), {index, v});
        }
        cloth->CreatePinsForSelection(particles);
        return;
    }
    std::vector<Pin*> group;
    cloth->CollectPinsWithSerial(groupSerial, group);
    if (HeldKeys.IsHeld(KeyW)) {
        std::set<GarmentLink::Particle> particles;
        // The whole group is gathered before anything is removed, so a pin whose pattern is gone
        // ends the click with no pin removed.
        for (Pin* pin : group) {
            Pattern* owner = pin ? pin->OwnerPattern() : nullptr;
            if (!owner) {
                ST_ASSERT(false);
                return;
            }
            particles.insert({cloth->IndexOf(owner), uint32_t(pin->vertex)});
        }
        // The group pointers and this pin are not used after the call.
        cloth->RemovePinsOfSelection(particles);
        return;
    }
    const bool ctrl = (HeldKeyState & ViewKeyCtrl) != 0;
    const bool shift = (HeldKeyState & ViewKeyShift) != 0;
    // The clicked pin's state decides for its whole group, even when the others differ from it.
    const bool wasSelected = IsSelected();
    bool select = false, deselect = false;
    // With neither or both keys a click selects an unselected group and leaves a selected one
    // alone. Ctrl alone only deselects, and Shift alone toggles.
    if (ctrl == shift)
        select = !wasSelected;
    else if (ctrl)
        deselect = wasSelected;
    else
        (wasSelected ? deselect : select) = true;
    for (Pin* pin : group) {
        if (select) pin->Select();
        if (deselect) pin->Deselect();
    }
}

void Pin::CollectSelectionSnapshots(std::vector<SelectionSnapshot>& out)
{
    if (!IsSelected()) return;
    Pattern* pattern = OwnerPattern();
    // A pin whose vertex the pattern no longer counts as pinned leaves no snapshot.
    if (pattern && vertex >= 0 && pattern->IsVertexPinned(uint32_t(vertex))) out.emplace_back(this);
}

void Pin::CollectSelected3D(std::vector<Element*>& out)
{
    GarmentLink* cloth = CurrentGarment();
    if (!cloth) return;
    std::vector<Pin*> selected;
    cloth->CollectSelectedPins(selected);
    // Appends behind what out already holds. The result is the same whichever pin is asked, so
    // asking several pins adds the selection several times.
    out.insert(out.end(), selected.begin(), selected.end());
}

void Pin::SelectGroup()
{
    GarmentLink* cloth = CurrentGarment();
    if (!cloth) {
        ST_ASSERT(false);
        return;
    }
    std::vector<Pin*> group;
    cloth->CollectPinsWithSerial(groupSerial, group);
    // Only adds to the selection; pins of other groups stay as they are.
    for (Pin* pin : group) pin->Select();
}

} // namespace Sartorine

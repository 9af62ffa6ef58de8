// Pattern: its pins (free pins and the pins of its outline lines), the pinned
// flags that follow them, the selected-particle set and the pattern's own
// selection. Pins taken out are not deleted here: the caller keeps them in
// its undo record; the owned lists delete them with the pattern, or once no
// record names them (DeleteLoosePins).
#include "pattern/pieces/Pattern.h"

#include "core/Failure.h"
#include "core/SelectionSnapshot.h"
#include "pattern/curves/Line.h"
#include "pattern/pieces/GarmentLink.h"
#include "scene/DrawContext.h"

#include <algorithm>
#include <unordered_set>

namespace Sartorine {

namespace {

// Copies the pointers and the ownership flag, not the pins: both lists then name the same Pin
// objects, which is what lets an undo record put a removed pin back.
void CopyPinList(const PinList& from, PinList& to)
{
    to.elements = from.elements;
    to.ownsElements = from.ownsElements;
}

// The owned list is kept beside the live one. A pin leaves the live list when it is removed but
// stays here, so the pointer in an undo record remains valid.
void Own(PinList& owned, Pin* pin)
{
    owned.push_back(pin);
    owned.ownsElements = true;
}

} // namespace

// The marks grow to the vertex count on first use, with new entries unpinned. An index outside the
// mesh is ignored, so callers need not check it.
void Pattern::SetPinnedFlag(int vertex, bool on)
{
    const size_t n = GetVertexCount();
    if (vertex < 0 || size_t(vertex) >= n) return;
    if (pinnedMarks.size() < n) pinnedMarks.resize(n, 0);
    pinnedMarks[size_t(vertex)] = on ? 1 : 0;
}

// A mark array shorter than the mesh is normal before the first pin is set; vertices beyond its
// end count as unpinned.
bool Pattern::IsVertexPinned(uint32_t vertex) const
{
    return vertex < pinnedMarks.size() && pinnedMarks[vertex] != 0;
}

// The first line whose mesh vertices include this one gets the pin, so a corner shared by two
// lines goes to the earlier in Lines. If no line has it, the pin becomes a free pin. The line
// argument tells the caller which list changed: null means the pattern's own.
Pin* Pattern::PlacePinAtVertex(int vertex, Line*& line, int pinNumber)
{
    line = nullptr;
    if (vertex < 0 || uint32_t(vertex) >= GetVertexCount() || size_t(vertex) >= positions.size())
        return nullptr;
    const Vector2 local = TransformPoint2D(GetInverseWorldMatrix(), positions[size_t(vertex)]);
    Pin* pin = nullptr;
    for (Line* candidate : Lines) {
        if (!candidate) continue;
        const std::vector<uint32_t>& v = candidate->meshVertices;
        if (std::find(v.begin(), v.end(), uint32_t(vertex)) == v.end()) continue;
        line = candidate;
        Vector2 nearest;
        float t = 0.0f;
        candidate->FindNearestPoint(local, nearest, t);
        // A line pin is placed by its curve parameter t, whereas a free pin below stores the local
        // position itself.
        pin = new Pin(t, vertex, pinNumber, id);
        candidate->pins.push_back(pin);
        Own(candidate->ownedPins, pin);
        break;
    }
    if (!pin) {
        pin = new Pin(0.0f, local, vertex, pinNumber, id);
        pins.push_back(pin);
        Own(ownedPins, pin);
    }
    SetPinnedFlag(vertex, true);
    pin->Select();
    return pin;
}

Pin* Pattern::AddPinAtVertex(int vertex, Line*& line, PinList& patternPinsBefore,
                             PinList& linePinsBefore, int pinNumber)
{
    Pin* pin = PlacePinAtVertex(vertex, line, pinNumber);
    if (!pin) return nullptr;
    // Which list receives the pin is known only after placement, so the earlier state is rebuilt
    // by copying that list and dropping its last entry. This relies on PlacePinAtVertex appending
    // at the end. The other before-list is left untouched.
    PinList& before = line ? linePinsBefore : patternPinsBefore;
    CopyPinList(line ? line->pins : pins, before);
    before.elements.pop_back(); // the new pin
    return pin;
}

// Takes out at most one pin, looking at the lines first, and copies the affected list before the
// erase. If no pin is found, line stays null and patternPinsBefore still receives a copy of the
// unchanged free pins.
void Pattern::RemovePinsAtVertex(int vertex, Line*& line, PinList& patternPinsBefore,
                                 PinList& linePinsBefore)
{
    line = nullptr;
    if (vertex < 0 || uint32_t(vertex) >= GetVertexCount()) return;
    for (Line* candidate : Lines) {
        if (!candidate) continue;
        for (size_t i = 0; i < candidate->pins.size(); ++i) {
            const Pin* pin = candidate->pins[i];
            if (!pin || pin->vertex != vertex) continue;
            line = candidate;
            CopyPinList(candidate->pins, linePinsBefore);
            candidate->pins.elements.erase(candidate->pins.elements.begin() + std::ptrdiff_t(i));
            SetPinnedFlag(vertex, false);
            return;
        }
    }
    CopyPinList(pins, patternPinsBefore);
    for (size_t i = 0; i < pins.size(); ++i) {
        if (!pins[i] || pins[i]->vertex != vertex) continue;
        pins.elements.erase(pins.elements.begin() + std::ptrdiff_t(i));
        SetPinnedFlag(vertex, false);
        return;
    }
}

// Deletes those candidates that this pattern or its lines own and that no live list holds. A
// candidate back in use, for example after an undo, is spared, and one owned elsewhere is left
// alone.
void Pattern::DeleteLoosePins(const std::vector<Pin*>& candidates)
{
    if (candidates.empty()) return;
    const std::unordered_set<const Pin*> loose(candidates.begin(), candidates.end());
    std::unordered_set<const Pin*> live;
    auto noteLive = [&](const PinList& list) {
        for (const Pin* pin : list)
            if (loose.count(pin)) live.insert(pin);
    };
    noteLive(pins);
    for (const Line* line : Lines)
        if (line) noteLive(line->pins);
    auto drop = [&](PinList& made) {
        auto& e = made.elements;
        // A partition is needed rather than a remove: the tail must still hold the pointers to
        // delete, while std::remove_if leaves unspecified values there. Being stable, it also
        // keeps the order of the pins that stay.
        const auto gone = std::stable_partition(e.begin(), e.end(), [&](const Pin* pin) {
            return !loose.count(pin) || live.count(pin);
        });
        for (auto it = gone; it != e.end(); ++it) delete *it;
        e.erase(gone, e.end());
    };
    drop(ownedPins);
    for (Line* line : Lines)
        if (line) drop(line->ownedPins);
}

// Looks at line pins before free pins, the reverse of FindPinForPick, so the two could differ if a
// vertex had a pin of both kinds.
Pin* Pattern::FindPinAtVertex(int vertex)
{
    if (vertex < 0 || uint32_t(vertex) >= GetVertexCount()) return nullptr;
    for (Line* line : Lines)
        if (line)
            for (Pin* pin : line->pins)
                if (pin && pin->vertex == vertex) return pin;
    for (Pin* pin : pins)
        if (pin && pin->vertex == vertex) return pin;
    return nullptr;
}

void Pattern::RemovePinAt(int index)
{
    if (index < 0 || size_t(index) >= pins.size()) return;
    // The pointer is read before the erase shifts the list, and it stays usable afterwards because
    // ownedPins is not changed.
    Pin* pin = pins[size_t(index)];
    pins.elements.erase(pins.elements.begin() + index);
    if (pin) SetPinnedFlag(pin->vertex, false);
}

void Pattern::RemoveLinePinAt(int lineIndex, int pinIndex)
{
    if (lineIndex < 0 || size_t(lineIndex) >= Lines.size() || !Lines[size_t(lineIndex)]) return;
    PinList& list = Lines[size_t(lineIndex)]->pins;
    if (pinIndex < 0 || size_t(pinIndex) >= list.size()) return;
    Pin* pin = list[size_t(pinIndex)];
    list.elements.erase(list.elements.begin() + pinIndex);
    if (pin) SetPinnedFlag(pin->vertex, false);
}

// The shape part counts as selected by its own flag (how the scene tree and
// the pattern editor select a pattern here) or by a selected point or line.
bool Pattern::HasShapeSelection() { return FabricShape2D::IsSelected() || HasSelection(false); }

bool Pattern::IsSelected() { return HasShapeSelection() || !selectedParticles.empty(); }

void Pattern::CollectSelectionSnapshots(std::vector<SelectionSnapshot>& out)
{
    const size_t before = out.size();
    Shape2D::CollectSelectionSnapshots(out);
    // If the shape part added no snapshot, one is made here for the particles alone; with no
    // particles either, nothing is added. Past this block out.back() therefore exists and belongs
    // to this call.
    if (out.size() == before) {
        if (selectedParticles.empty()) return;
        out.emplace_back(this);
    }
    SelectionSnapshot& snapshot = out.back();
    for (uint32_t v : selectedParticles) snapshot.particleMarks.emplace_hint(snapshot.particleMarks.end(), int(v), 1);
}

// Replaces the particle selection instead of merging into it. The marks are walked in ascending
// order, so inserting at the end is cheap.
void Pattern::RestoreParticleSelection(const SelectionSnapshot& snapshot)
{
    selectedParticles.clear();
    for (const auto& mark : snapshot.particleMarks)
        if (mark.first >= 0) selectedParticles.insert(selectedParticles.end(), uint32_t(mark.first));
}

void Pattern::Select()
{
    FabricShape2D::Select();
    IsInClothController();
}

void Pattern::Deselect()
{
    FabricShape2D::Deselect();
    if (!selectedParticles.empty()) selectedParticles.clear();
    IsInClothController();
}

void Pattern::MarkParticles(const std::set<uint32_t>& vertices)
{
    for (uint32_t v : vertices)
        if (!IsVertexPinned(v)) selectedParticles.insert(v);
}

void Pattern::UnmarkParticles(const std::set<uint32_t>& vertices)
{
    for (uint32_t v : vertices) selectedParticles.erase(v);
}

void Pattern::ToggleParticle(uint32_t vertex)
{
    // The erase returns 0 or 1, so a single lookup tells whether the vertex was selected and
    // removes it if so.
    if (!selectedParticles.erase(vertex)) selectedParticles.insert(vertex);
}

// Flips vertices one by one, not the set as a whole: with 3 and 5 selected, toggling 5 and 6
// leaves 3 and 6. Pinned vertices are skipped.
void Pattern::ToggleParticles(const std::set<uint32_t>& vertices)
{
    for (uint32_t v : vertices)
        if (!IsVertexPinned(v)) ToggleParticle(v);
}

// Also deselects the free and line pins and resets pickedFace, but leaves the shape's own
// selection as it is. Deselect does the reverse: it clears the shape and the particles without
// visiting the pins.
void Pattern::ClearParticleSelection()
{
    selectedParticles.clear();
    for (Pin* pin : pins)
        if (pin) pin->Deselect();
    for (Line* line : Lines)
        if (line)
            for (Pin* pin : line->pins)
                if (pin) pin->Deselect();
    pickedFace = -1;
}

bool Pattern::IsParticleSelected(uint32_t vertex)
{
    // With a particle tool active the answer is per vertex; with any other tool every vertex
    // shares the state of the shape.
    if (Drawing().IsParticleAreaTool()) return selectedParticles.count(vertex) != 0;
    return HasShapeSelection();
}

void Pattern::CollectSelectedParticles(std::set<std::pair<int, uint32_t>>& out)
{
    // The pairs need the pattern's index in its garment. A pattern without a garment, or not
    // listed in it, adds nothing and asserts.
    const int index = clothController ? clothController->IndexOf(this) : -1;
    if (index < 0) {
        ST_ASSERT(false);
        return;
    }
    // The particles come in order, and the patterns mostly in index order:
    // an insert at the end is found in constant time.
    for (uint32_t v : selectedParticles) out.emplace_hint(out.end(), index, v);
}

void Pattern::CollectSelectedParticles(std::vector<std::pair<int, uint32_t>>& out)
{
    const int index = clothController ? clothController->IndexOf(this) : -1;
    if (index < 0) {
        ST_ASSERT(false);
        return;
    }
    // Pairs are appended behind what the vector already holds and duplicates are not looked for,
    // unlike in the set version above.
    out.reserve(out.size() + selectedParticles.size());
    for (uint32_t v : selectedParticles) out.emplace_back(index, v);
}

} // namespace Sartorine

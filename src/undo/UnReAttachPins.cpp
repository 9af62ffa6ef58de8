/*
 * Both records walk their pattern and pin lists in step and turn each pair into a pattern index
 * and a pin vertex of the current cloth, looked up afresh at each step. Undoing an attach and
 * redoing a detach clear the pin's flag and release its particle; the two opposite steps hand the
 * pin to AttachPinAgain. When the current garment is not a cloth controller, a step does nothing
 * beyond SwapSyncFlag.
 */
#include "undo/UnReAttachPins.h"

#include "cloth/ClothController.h"
#include "pattern/pieces/Pattern.h"
#include "sewing/Pin.h"

#include <algorithm>

namespace Sartorine {

namespace {

ClothController* CurrentCloth() { return dynamic_cast<ClothController*>(CurrentGarment()); }

// Copies the pin pointers but not the ownership, so a record's list can go away without taking the
// pins with it.
PinList NamedPins(const PinList& pins)
{
    PinList out;
    out.elements = pins.elements;
    out.ownsElements = false;
    return out;
}

} // namespace

UnReAttachPins::UnReAttachPins(Editor2D* owner, const std::vector<Pattern*>& patterns_, const PinList& pins_,
                               const std::vector<Vector3>& positions_)
    : UnReFunctionCloth(owner), patterns(patterns_), pins(NamedPins(pins_)), positions(positions_),
      holds_(PinListChange(), pins_)
{
}

void UnReAttachPins::Undo(Editor2D* editor)
{
    SwapSyncFlag(editor);
    ClothController* cloth = CurrentCloth();
    if (!cloth) return;
    // The shortest list sets the count: with 3 patterns, 3 pins and 2 positions the third pin is
    // left as it is.
    const size_t n = std::min({patterns.size(), pins.size(), positions.size()});
    for (size_t i = 0; i < n; ++i) {
        Pin* pin = pins[i];
        if (!pin) continue;
        // Cleared before the pattern is looked up, so a pin whose pattern has left the cloth still
        // ends up detached although no particle is touched.
        pin->attached = false;
        const int k = cloth->IndexOfPattern(patterns[i]);
        if (k < 0) continue;
        cloth->LetParticleGoOfCollider({k, uint32_t(pin->vertex)});
        cloth->MoveParticleTo({k, uint32_t(pin->vertex)}, positions[i]);
    }
    if (cloth->HasRenderShapes()) cloth->UpdateRenderMeshes();
}

void UnReAttachPins::Redo(Editor2D* editor)
{
    SwapSyncFlag(editor);
    ClothController* cloth = CurrentCloth();
    if (!cloth) return;
    const size_t n = std::min(patterns.size(), pins.size());
    for (size_t i = 0; i < n; ++i) {
        Pin* pin = pins[i];
        // A null pin gets the same negative index as a pattern the cloth does not list, so the one
        // test below skips both.
        const int k = pin ? cloth->IndexOfPattern(patterns[i]) : -1;
        if (k >= 0) cloth->AttachPinAgain(k, *pin);
    }
    if (cloth->HasRenderShapes()) cloth->UpdateRenderMeshes();
}

void UnReAttachPins::Dump(FILE* file)
{
    UnReFunction::Dump(file);
    std::fprintf(file,
                 "- patternList size : %d, pinList size : %d, positionList size : %d, preLinePinList.size : %d \n",
                 int(patterns.size()), int(pins.size()), int(positions.size()), 0);
}

UnReDetachPins::UnReDetachPins(Editor2D* owner, const std::vector<Pattern*>& patterns_, const PinList& pins_)
    : UnReFunctionCloth(owner), patterns(patterns_), pins(NamedPins(pins_)), holds_(PinListChange(), pins_)
{
}

void UnReDetachPins::Undo(Editor2D* editor)
{
    SwapSyncFlag(editor);
    ClothController* cloth = CurrentCloth();
    if (!cloth) return;
    const size_t n = std::min(patterns.size(), pins.size());
    for (size_t i = 0; i < n; ++i) {
        Pin* pin = pins[i];
        const int k = pin ? cloth->IndexOfPattern(patterns[i]) : -1;
        if (k >= 0) cloth->AttachPinAgain(k, *pin);
    }
}

void UnReDetachPins::Redo(Editor2D* editor)
{
    SwapSyncFlag(editor);
    ClothController* cloth = CurrentCloth();
    if (!cloth) return;
    const size_t n = std::min(patterns.size(), pins.size());
    for (size_t i = 0; i < n; ++i) {
        Pin* pin = pins[i];
        if (!pin) continue;
        // As in the attach record's undo, the flag goes even when the pattern is no longer found.
        pin->attached = false;
        const int k = cloth->IndexOfPattern(patterns[i]);
        if (k >= 0) cloth->LetParticleGoOfCollider({k, uint32_t(pin->vertex)});
    }
}

} // namespace Sartorine

// PinSteps: what the pin and pick operations of the patterns, pins and cloth
// controller ask of the session: the selection as snapshots, and the undo
// steps they record, handed to the document's pattern editor. The document
// store installs it when it is built (SetPinSteps); without it the
// selection reads as empty and nothing is recorded. GUI thread only.
#pragma once

#include "core/SelectionSnapshot.h"
#include "sewing/Pin.h"

#include <vector>

namespace Sartorine {

class Line;
class Pattern;

// The owners whose pin lists one operation changed, each once, with its list
// from before the operation.
struct PinListChange {
    std::vector<Pattern*> patterns;
    std::vector<Line*> lines;
    std::vector<PinList> previousPatternPins;
    std::vector<PinList> previousLinePins;
};

class PinSteps {
public:
    virtual void CollectSelection(std::vector<SelectionSnapshot>& out) = 0;
    virtual void RecordSelection(const std::vector<SelectionSnapshot>& before,
                                 const std::vector<SelectionSnapshot>& after) = 0;
    virtual void RecordPinListChange(const PinListChange& change,
                                     const std::vector<SelectionSnapshot>& before,
                                     const std::vector<SelectionSnapshot>& after,
                                     const PinList& addedPins) = 0;
    virtual void RecordReleaseAllPins(const PinListChange& change) = 0;
    // Pins held on the avatar or let go, in parallel lists (a pattern once
    // per pin); positions: each particle's place before the attach.
    virtual void RecordAttachPins(const std::vector<Pattern*>& patterns, const PinList& pins,
                                  const std::vector<Vector3>& positions)
    {
    }
    virtual void RecordDetachPins(const std::vector<Pattern*>& patterns, const PinList& pins) {}

protected:
    ~PinSteps() = default;
};

// Installs what PinStepsPort() answers; null makes it answer null. The
// store's own answer is DocumentPinStepsInstance (document/DocumentPickSteps.cpp).
PinSteps* DocumentPinStepsInstance();
void SetPinSteps(PinSteps* steps);
PinSteps* PinStepsPort();

} // namespace Sartorine

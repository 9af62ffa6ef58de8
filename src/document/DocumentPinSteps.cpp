// The document's answer to PinSteps: the selection of the store, and the pin
// and selection steps handed to its pattern editor's undo stack.
#include "document/Library.h"

#include "editor/PatternEditor.h"
#include "pattern/pieces/PinSteps.h"
#include "undo/UnReChangePinList.h"
#include "undo/UnReReleaseAllPins.h"
#include "undo/UnReSelection.h"

namespace Sartorine {

namespace {

// Turns each pin or selection step into one undo record for the editor that the store names at the
// time of the call. The class has no fields, so one instance can serve all callers.
class DocumentPinSteps final : public PinSteps {
public:
    void CollectSelection(std::vector<SelectionSnapshot>& out) override { CollectSelectedElements(out); }
    void RecordSelection(const std::vector<SelectionSnapshot>& before,
                         const std::vector<SelectionSnapshot>& after) override
    {
        // Without a pattern editor nothing is allocated and the step leaves no undo record.
        if (PatternEditor* editor = gLibrary.GetPatternEditor())
            editor->AddUndo(new UnReSelection(editor, before, after));
    }
    void RecordPinListChange(const PinListChange& change, const std::vector<SelectionSnapshot>& before,
                             const std::vector<SelectionSnapshot>& after,
                             const PinList& addedPins) override
    {
        // The record gets both selections along with the pin change, so that one undo step covers
        // the two together.
        if (PatternEditor* editor = gLibrary.GetPatternEditor())
            editor->AddUndo(new UnReChangePinList(editor, change, before, after, addedPins));
    }
    void RecordReleaseAllPins(const PinListChange& change) override
    {
        if (PatternEditor* editor = gLibrary.GetPatternEditor())
            editor->AddUndo(new UnReReleaseAllPins(editor, change));
    }
};

} // namespace

PinSteps* DocumentPinStepsInstance()
{
    // Built on first use and never deleted by callers, who only borrow the pointer.
    static DocumentPinSteps steps;
    return &steps;
}

} // namespace Sartorine

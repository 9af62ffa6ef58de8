// The document's answers to the pick steps of the model: PinSteps (the
// selection of the store, and the pin and selection steps handed to its
// pattern editor's undo stack) and the click on an arrangement point, which
// places the current garment's selected patterns at it.
#include "document/Library.h"

#include "avatar/Arrangement.h"
#include "cloth/ClothController.h"
#include "cloth/ClothSteps.h"
#include "sewing/SeamLinePair.h"
#include "undo/UnReSetParameter.h"
#include "editor/PatternEditor.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/pieces/PinSteps.h"
#include "undo/UnReAttachPins.h"
#include "undo/UnReChangePinList.h"
#include "undo/UnReReleaseAllPins.h"
#include "undo/UnReSelection.h"
#include "undo/UnReSetArrangementPoint.h"

namespace Sartorine {

namespace {

// Holds no data of its own: each Record call builds one undo record from its arguments and hands
// the raw pointer to AddUndo of the editor the store gives at that moment. While the store has no
// pattern editor, no record is made and the step cannot be undone.
class DocumentPinSteps final : public PinSteps {
public:
    void CollectSelection(std::vector<SelectionSnapshot>& out) override { CollectSelectedElements(out); }
    void RecordSelection(const std::vector<SelectionSnapshot>& before,
                         const std::vector<SelectionSnapshot>& after) override
    {
        if (PatternEditor* editor = gLibrary.GetPatternEditor())
            editor->AddUndo(new UnReSelection(editor, before, after));
    }
    void RecordPinListChange(const PinListChange& change, const std::vector<SelectionSnapshot>& before,
                             const std::vector<SelectionSnapshot>& after,
                             const PinList& addedPins) override
    {
        if (PatternEditor* editor = gLibrary.GetPatternEditor())
            editor->AddUndo(new UnReChangePinList(editor, change, before, after, addedPins));
    }
    void RecordReleaseAllPins(const PinListChange& change) override
    {
        if (PatternEditor* editor = gLibrary.GetPatternEditor())
            editor->AddUndo(new UnReReleaseAllPins(editor, change));
    }
    void RecordAttachPins(const std::vector<Pattern*>& patterns, const PinList& pins,
                          const std::vector<Vector3>& positions) override
    {
        if (PatternEditor* editor = gLibrary.GetPatternEditor())
            editor->AddUndo(new UnReAttachPins(editor, patterns, pins, positions));
    }
    void RecordDetachPins(const std::vector<Pattern*>& patterns, const PinList& pins) override
    {
        if (PatternEditor* editor = gLibrary.GetPatternEditor())
            editor->AddUndo(new UnReDetachPins(editor, patterns, pins));
    }
};

// Works like the pin steps above, for changes of seam fold values.
class DocumentClothSteps final : public ClothSteps {
public:
    void RecordSeamFolds(const std::vector<SeamLinePair*>& pairs, const std::vector<float>& before) override
    {
        // The record is given a getter and a setter of SeamLinePair as member pointers, so the
        // float in the template arguments has to fit both of them and the element type of before.
        if (PatternEditor* editor = gLibrary.GetPatternEditor())
            editor->AddUndo(new UnReSetParameter<SeamLinePair, float>(editor, pairs, before, &SeamLinePair::GetFoldValue,
                                                                      &SeamLinePair::SetFoldAngle));
    }
};

void SelectAlone(Arrangement& point)
{
    // Deselecting comes first; in the other order the call could take away the mark just set on
    // the point.
    gLibrary.DeselectAll();
    point.Select();
}

// The undo data is gathered around the change: selection, arrangements and placements before it,
// the selection again after it. The lists selected, arrangements and placements run in parallel,
// so entry i of each belongs to the same pattern.
void ApplyArrangementToSelectedPatterns(Arrangement& point)
{
    std::vector<SelectionSnapshot> before, after;
    CollectSelectedElements(before);
    std::vector<Pattern*> selected;
    std::vector<Arrangement> arrangements;
    std::vector<Matrix4> placements;
    // Without a current controller the three lists stay empty and the click only selects the
    // point.
    if (ClothController* cloth = gLibrary.currentClothController) {
        cloth->CollectSelectedPatterns(selected);
        bool draped = false;
        for (Pattern* p : selected) {
            // Copies by value, taken before ApplyArrangementPoint runs, since the record needs the
            // state from before the click.
            arrangements.push_back(p->arrangement);
            placements.push_back(p->placement);
            draped = draped || p->draped;
        }
        // One draped pattern among the selected is enough. The push comes before the seams and
        // placements are touched and is separate from the record added at the end.
        if (draped) cloth->PushClothShapeUndo();
        cloth->DisableSeamsOfSelectedPatterns();
        PatternList list;
        for (Pattern* p : selected) list.push_back(p);
        list.ApplyArrangementPoint(point);
        if (selected.empty())
            SelectAlone(point);
        else
            for (Arrangement* other : gLibrary.arrangements)
                if (other) other->Deselect();
    } else {
        SelectAlone(point);
    }
    // Taken after both branches, so a click that merely selects the point is recorded too, with
    // empty pattern lists.
    CollectSelectedElements(after);
    if (PatternEditor* editor = gLibrary.GetPatternEditor())
        editor->AddUndo(new UnReSetArrangementPoint(editor, selected, arrangements, placements, before, after));
}

// The lambda runs while the program's statics are initialised, and the constant exists only to
// make it run. It does no more than pass a function pointer, so it needs nothing of the store at
// that time.
const bool applierInstalled = [] {
    SetArrangementApplier(&ApplyArrangementToSelectedPatterns);
    return true;
}();

} // namespace

PinSteps* DocumentPinStepsInstance()
{
    // Made on the first call and kept until the program ends; callers borrow the pointer and must
    // not delete it.
    static DocumentPinSteps steps;
    return &steps;
}

ClothSteps* DocumentClothStepsInstance()
{
    // Same lifetime as the pin steps instance.
    static DocumentClothSteps steps;
    return &steps;
}

} // namespace Sartorine

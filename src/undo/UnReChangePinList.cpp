#include "undo/UnReChangePinList.h"

#include "core/Failure.h"
#include "core/frame/MainFrameBase.h"
#include "editor/Editor2D.h"
#include "pattern/curves/Line.h"
#include "pattern/pieces/GarmentLink.h"
#include "pattern/pieces/Pattern.h"
#include "undo/UndoSteps.h"

#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace Sartorine {

namespace {

void Exchange(PinList& live, PinList& stored)
{
    std::swap(live.elements, stored.elements);
    std::swap(live.ownsElements, stored.ownsElements);
}

} // namespace

void ExchangePinLists(PinListChange& change)
{
    const size_t np = std::min(change.patterns.size(), change.previousPatternPins.size());
    for (size_t i = 0; i < np; ++i)
        if (change.patterns[i]) Exchange(change.patterns[i]->pins, change.previousPatternPins[i]);
    const size_t nl = std::min(change.lines.size(), change.previousLinePins.size());
    for (size_t i = 0; i < nl; ++i)
        if (change.lines[i]) Exchange(change.lines[i]->pins, change.previousLinePins[i]);
}

PinHolds::PinHolds(const PinListChange& change, const PinList& added)
{
    std::unordered_set<const Pin*> seen;
    auto hold = [&](const PinList& list) {
        for (Pin* pin : list)
            if (pin && seen.insert(pin).second) {
                ++pin->recordHolds;
                pins_.emplace_back(pin, pin->id);
            }
    };
    for (const PinList& list : change.previousPatternPins) hold(list);
    for (const PinList& list : change.previousLinePins) hold(list);
    hold(added);
}

PinHolds::~PinHolds()
{
    std::unordered_map<Pattern*, std::vector<Pin*>> loose;
    for (const auto& [pin, id] : pins_) {
        if (FindElementById(unsigned(id)) != pin) continue;
        if (pin->recordHolds > 0) --pin->recordHolds;
        if (pin->recordHolds > 0) continue;
        if (auto* maker = dynamic_cast<Pattern*>(FindElementById(unsigned(pin->patternId))))
            loose[maker].push_back(pin);
    }
    for (auto& [maker, pins] : loose) maker->DeleteLoosePins(pins);
}

UnReChangePinList::UnReChangePinList(Editor2D* owner, const PinListChange& change_,
                                     const std::vector<SelectionSnapshot>& before,
                                     const std::vector<SelectionSnapshot>& after,
                                     const PinList& added)
    : UnReFunctionCloth(owner), change(change_), selectionBefore(before), selectionAfter(after),
      holds_(change_, added)
{
    // The makers' own lists delete the pins; this copy only names them.
    addedPins.elements = added.elements;
    addedPins.ownsElements = false;
}

void UnReChangePinList::Apply(Editor2D* editor, const std::vector<SelectionSnapshot>& shown,
                              int firstCheckLine)
{
    SwapSyncFlag(editor);
    if (change.previousPatternPins.size() != change.patterns.size())
        stAssert(false, "UndoFunctions", firstCheckLine);
    if (change.previousLinePins.size() != change.lines.size())
        stAssert(false, "UndoFunctions", firstCheckLine + 1);
    ExchangePinLists(change);
    for (Pattern* p : change.patterns)
        if (p) p->RebindPinsToMesh(p->GetWorldMatrix());
    if (GarmentLink* cloth = CurrentGarment()) cloth->UpdatePinConstraints();
    RestoreSelection(shown);
    if (editor) editor->SelectionChanged();
    if (editor && editor->mainFrame) editor->mainFrame->SelectInBrowsers(FirstAliveElement(shown));
}

void UnReChangePinList::Undo(Editor2D* editor) { Apply(editor, selectionBefore, 1425); }

void UnReChangePinList::Redo(Editor2D* editor) { Apply(editor, selectionAfter, 1484); }

void UnReChangePinList::Dump(FILE* file)
{
    UnReFunction::Dump(file);
    std::fprintf(file,
                 "- patternList size : %d, lineList size : %d, prePatternPinList size : %d, "
                 "preLinePinList.size : %d, BeforeSelectedElement size : %d, "
                 "AfterSelectedElement size : %d, addedPinList size : %d \n",
                 int(change.patterns.size()), int(change.lines.size()),
                 int(change.previousPatternPins.size()), int(change.previousLinePins.size()),
                 int(selectionBefore.size()), int(selectionAfter.size()), int(addedPins.size()));
}

} // namespace Sartorine

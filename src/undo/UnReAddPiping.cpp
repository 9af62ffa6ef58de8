#include "undo/UnReAddPiping.h"

#include "core/frame/MainFrameBase.h"
#include "editor/GarmentStore.h"
#include "editor/PatternEditor.h"
#include "pattern/pieces/PipingPattern.h"
#include "sewing/Piping.h"

#include <algorithm>
#include <utility>

namespace Sartorine {

namespace {

void ExchangePairListStates(SeamLinePairList& a, SeamLinePairList& b)
{
    std::swap(a.elements, b.elements);
    std::swap(a.ownsElements, b.ownsElements);
    std::swap(a.pickedPair, b.pickedPair);
    std::swap(a.pickedLine, b.pickedLine);
    std::swap(a.pickedEnd, b.pickedEnd);
    std::swap(a.binaryLoaded, b.binaryLoaded);
}

void StampShape(Shape2D* shape)
{
    if (shape) shape->UpdateLevel = std::max(shape->UpdateLevel, 7);
}

} // namespace

UnReAddPiping::UnReAddPiping(PatternEditor* editor, std::vector<Piping*> pipingsBefore, Piping* piping_,
                             const SeamLinePairList& pairsBefore, const PatternList& patternsBefore,
                             std::vector<SelectionSnapshot> selectionBefore_,
                             std::vector<SelectionSnapshot> selectionAfter_)
    : UnReFunctionCloth(editor),
      storedPipings(std::move(pipingsBefore)),
      piping(piping_),
      storedPatterns(patternsBefore),
      selectionBefore(std::move(selectionBefore_)),
      selectionAfter(std::move(selectionAfter_)),
      owner(editor)
{
    if (piping) {
        listedStrip = piping->pattern;
        listedPairs.assign(piping->seamPairs.begin(), piping->seamPairs.end());
    }
    storedPairs.CopyStateOf(pairsBefore);
    if (editor && editor->mainFrame)
        editor->mainFrame->RefreshObjectBrowser(selectionAfter.empty() ? nullptr
                                                                       : selectionAfter.front().GetElement());
}

UnReAddPiping::~UnReAddPiping()
{
    // Applied, the garment's list holds the piping and deletes it with the
    // garment; undone, nothing but this record does.
    const bool listed = owner && std::find(owner->pipings.begin(), owner->pipings.end(), piping) !=
                                     owner->pipings.end();
    if (piping && !listed) delete piping;
    // Applied, the piping's own references keep the strip and pairs while
    // the garment lists them; undone, nothing else names them.
    if (listedStrip) listedStrip->MinusRefer();
    for (SeamLinePair* pair : listedPairs)
        if (pair) pair->MinusRefer();
    if (piping && !listed)
        if (GarmentStore* store = DocumentStore()) store->DeleteUnreferencedElements();
    storedPairs.ownsElements = false;
    storedPairs.elements.clear();
}

int UnReAddPiping::StampUpdateLevel()
{
    if (!piping || !piping->pattern) return 7;
    StampShape(piping->pattern);
    for (SeamLinePair* pair : piping->seamPairs) {
        if (!pair) continue;
        StampShape(pair->firstLine.OwnerShape);
        StampShape(pair->secondLine.OwnerShape);
    }
    return 7;
}

void UnReAddPiping::Undo(Editor2D* editor)
{
    SwapSyncFlag(editor);
    Exchange(selectionBefore);
}

void UnReAddPiping::Redo(Editor2D* editor)
{
    SwapSyncFlag(editor);
    Exchange(selectionAfter);
}

void UnReAddPiping::Exchange(const std::vector<SelectionSnapshot>& selection)
{
    if (owner) {
        std::swap(owner->pipings, storedPipings);
        ExchangePairListStates(owner->seamLinePairs, storedPairs);
        // The pointers and both maps change sides; owning flags and the
        // size data stay with their lists.
        const PatternList live(owner->patterns);
        owner->patterns.Assign(storedPatterns);
        storedPatterns.Assign(live);
        // The strip hangs under the editor while the garment lists it: an
        // undone strip left there would stay in the scene tree after the
        // record that frees it goes.
        if (listedStrip) {
            if (!owner->patterns.Contains(listedStrip))
                owner->RemoveChild(listedStrip);
            else if (listedStrip->parent != owner)
                owner->AddChild(listedStrip);
        }
    }
    if (GarmentStore* store = DocumentStore()) store->DeselectAll();
    for (const SelectionSnapshot& s : selection) s.Restore();
    if (owner && owner->mainFrame)
        owner->mainFrame->RefreshObjectBrowser(selection.empty() ? nullptr : selection.front().GetElement());
}

} // namespace Sartorine

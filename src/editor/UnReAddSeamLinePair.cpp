/*
 * Swaps the garment's seam-line pair list with a stored one and puts back the selection of the
 * side being shown. Undo and Redo run the same swap, so the calls must alternate. The constructor
 * finds the removed pairs by comparing the old list with the live one and takes a reference on
 * each, which the destructor gives back.
 */
#include "editor/UnReAddSeamLinePair.h"

#include "core/frame/MainFrameBase.h"
#include "editor/GarmentStore.h"
#include "editor/PatternEditor.h"

#include <unordered_set>
#include <utility>

namespace Sartorine {

namespace {

// The owning flag and the pick travel with the elements, so neither is left describing the other
// list.
void SwapPairLists(SeamLinePairList& a, SeamLinePairList& b)
{
    std::swap(a.elements, b.elements);
    std::swap(a.ownsElements, b.ownsElements);
    std::swap(a.pickedPair, b.pickedPair);
    std::swap(a.pickedLine, b.pickedLine);
    std::swap(a.pickedEnd, b.pickedEnd);
    std::swap(a.binaryLoaded, b.binaryLoaded);
}

void ShowFirst(PatternEditor* editor, const std::vector<SelectionSnapshot>& selection)
{
    if (editor && editor->mainFrame)
        editor->mainFrame->RefreshObjectBrowser(selection.empty() ? nullptr
                                                                  : selection.front().GetElement());
}

} // namespace

UnReAddSeamLinePair::UnReAddSeamLinePair(PatternEditor* editor, const SeamLinePairList& before,
                                         std::vector<SelectionSnapshot> selectionBefore_,
                                         std::vector<SelectionSnapshot> selectionAfter_)
    : UnReFunctionCloth(editor),
      selectionBefore(std::move(selectionBefore_)),
      selectionAfter(std::move(selectionAfter_)),
      owner(editor)
{
    storedPairs.CopyStateOf(before);
    if (editor) {
        // With A, B and C before and A and C live, removed becomes just B. Without an editor it
        // stays empty and no reference is taken.
        const std::unordered_set<SeamLinePair*> live(editor->seamLinePairs.begin(),
                                                     editor->seamLinePairs.end());
        for (SeamLinePair* pair : storedPairs)
            if (pair && !live.count(pair)) removed.push_back(pair);
    }
    for (SeamLinePair* pair : removed) ++pair->referenceCount;
    ShowFirst(editor, selectionAfter);
}

UnReAddSeamLinePair::~UnReAddSeamLinePair()
{
    for (SeamLinePair* pair : removed)
        if (pair->referenceCount > 0) pair->MinusRefer();
    // Emptied before the member's own destructor runs, so that the list has no pair left to
    // delete.
    storedPairs.ownsElements = false;
    storedPairs.elements.clear();
    // Applied, the removed pairs are out of the garment: those no one else
    // holds go. Undone, the live list holds them again.
    if (applied && !removed.empty())
        if (GarmentStore* store = DocumentStore()) store->DeleteUnreferencedElements();
}

void UnReAddSeamLinePair::Undo(Editor2D* editor)
{
    Exchange(editor, selectionBefore);
    applied = false;
}

void UnReAddSeamLinePair::Redo(Editor2D* editor)
{
    Exchange(editor, selectionAfter);
    applied = true;
}

void UnReAddSeamLinePair::Exchange(Editor2D* editor,
                                   const std::vector<SelectionSnapshot>& selection)
{
    SwapSyncFlag(editor);
    if (owner) SwapPairLists(owner->seamLinePairs, storedPairs);
    // Clears the old selection first, so that the snapshots are not added to it.
    if (GarmentStore* store = DocumentStore()) store->DeselectAll();
    for (const SelectionSnapshot& s : selection) s.Restore();
    ShowFirst(owner, selection);
}

} // namespace Sartorine

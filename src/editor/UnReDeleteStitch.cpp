/*
 * Exchanges the live stitch, stitch-pair and thick-line lists of shapes and seam pairs with stored
 * lists, then restores the matching selection. The applied flag follows the direction of the last
 * exchange and tells the destructor whether the stored lists hold removed items or the live
 * state's successors. Deletion happens only in the destructors, by comparing stored items with
 * what the holder still lists, so the shapes and pairs must outlive the record.
 */
#include "editor/UnReDeleteStitch.h"

#include "core/frame/MainFrameBase.h"
#include "editor/GarmentStore.h"
#include "editor/PatternEditor.h"
#include "pattern/seams/ThickParametricLine.h"
#include "pattern/shapes/Shape2D.h"
#include "sewing/OuterLineStitchShape2D.h"
#include "sewing/SeamLinePair.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

namespace Sartorine {

namespace {

constexpr int kLevel = 7;

template <class List> void SwapList(List& a, List& b)
{
    // The ownership flag moves with the elements: after the first undo the stored list carries
    // whatever flag the live list had.
    std::swap(a.elements, b.elements);
    std::swap(a.ownsElements, b.ownsElements);
}

// Deletes the stored items that neither the live list nor the holder's
// owning list holds, then empties the stored list without deleting.
template <class List> void DeleteDropped(List& stored, const List& live, const List& owned)
{
    // Gathers all survivors before deleting. With stored [A, B, C], live [A] and an owning list
    // [B], only C is deleted. If that second list does not own its elements, its entries do not
    // count and B goes too.
    std::unordered_set<const void*> held(live.begin(), live.end());
    if (owned.ownsElements) held.insert(owned.begin(), owned.end());
    for (auto* item : stored)
        if (item && !held.count(item)) delete item;
    stored.elements.clear();
}

// For each holder i (shape or pair): while applied, deletes what stored list
// i alone holds; then the stored list owns nothing.
template <class Holder, class List>
void DeleteDroppedOf(const std::vector<Holder*>& holders, std::vector<List>& stored, bool applied,
                     List Holder::*live, List Holder::*owned)
{
    for (size_t i = 0; i < stored.size(); ++i) {
        Holder* holder = i < holders.size() ? holders[i] : nullptr;
        // A null or missing holder gives nothing to compare with, so its items are left undeleted,
        // as they are when the record is undone.
        if (applied && holder) DeleteDropped(stored[i], holder->*live, holder->*owned);
        // Needed even though the constructor cleared the flag, because an exchange may have
        // brought the live list's flag back. The vectors are destroyed right after the destructor
        // body and must not delete the items still in use.
        stored[i].ownsElements = false;
    }
}

template <class Holder, class List>
void SwapListsOf(const std::vector<Holder*>& holders, std::vector<List>& stored, List Holder::*live)
{
    // The member pointer picks which list is exchanged, letting one loop serve stitches, stitch
    // pairs and thick lines. A null holder is skipped without shifting the later indices.
    for (size_t i = 0; i < holders.size() && i < stored.size(); ++i)
        if (holders[i]) SwapList(holders[i]->*live, stored[i]);
}

int StampShapes(const std::vector<Shape2D*>& shapes)
{
    for (Shape2D* s : shapes)
        if (s) s->UpdateLevel = kLevel;
    return kLevel;
}

template <class List> void NeverOwning(std::vector<List>& lists)
{
    for (List& l : lists) l.ownsElements = false;
}

void RestoreSelection(PatternEditor* editor, const std::vector<SelectionSnapshot>& selection)
{
    // Clearing comes first, since the snapshots only add to the selection.
    if (GarmentStore* store = DocumentStore()) store->DeselectAll();
    for (const SelectionSnapshot& s : selection) s.Restore();
    if (editor && editor->mainFrame)
        editor->mainFrame->RefreshObjectBrowser(selection.empty() ? nullptr
                                                                  : selection.front().GetElement());
}

void ShowAfter(PatternEditor* editor, const std::vector<SelectionSnapshot>& after)
{
    if (editor && editor->mainFrame)
        editor->mainFrame->RefreshObjectBrowser(after.empty() ? nullptr : after.front().GetElement());
}

} // namespace

UnReDeleteStitch::UnReDeleteStitch(PatternEditor* editor, std::vector<Shape2D*> shapes_,
                                   std::vector<OuterLineStitchShape2DList> storedStitches_,
                                   std::vector<SeamLinePair*> pairs_,
                                   std::vector<SeamLineStitchShape2DPairList> storedStitchPairs_,
                                   std::vector<SelectionSnapshot> before,
                                   std::vector<SelectionSnapshot> after)
    : UnReFunctionCloth(editor),
      shapes(std::move(shapes_)),
      storedStitches(std::move(storedStitches_)),
      pairs(std::move(pairs_)),
      storedStitchPairs(std::move(storedStitchPairs_)),
      selectionBefore(std::move(before)),
      selectionAfter(std::move(after)),
      owner(editor)
{
    // The copies share the live lists' items: they must never delete them.
    NeverOwning(storedStitches);
    NeverOwning(storedStitchPairs);
    // The deletion has already taken place when the record is made, which is why applied starts as
    // true and only the browser is refreshed here.
    ShowAfter(editor, selectionAfter);
}

UnReDeleteStitch::~UnReDeleteStitch()
{
    DeleteDroppedOf(shapes, storedStitches, applied, &Shape2D::OuterLineStitches,
                    &Shape2D::OwnedOuterLineStitches);
    DeleteDroppedOf(pairs, storedStitchPairs, applied, &SeamLinePair::stitchPairs,
                    &SeamLinePair::ownedStitchPairs);
}

int UnReDeleteStitch::StampUpdateLevel()
{
    StampShapes(shapes);
    // A seam pair can join shapes that are not in the shapes list, so the owners of both its lines
    // are stamped as well.
    for (SeamLinePair* pair : pairs) {
        if (!pair) continue;
        if (pair->firstLine.OwnerShape) pair->firstLine.OwnerShape->UpdateLevel = kLevel;
        if (pair->secondLine.OwnerShape) pair->secondLine.OwnerShape->UpdateLevel = kLevel;
    }
    return kLevel;
}

void UnReDeleteStitch::Undo(Editor2D* editor) { Exchange(editor, true); }
void UnReDeleteStitch::Redo(Editor2D* editor) { Exchange(editor, false); }

void UnReDeleteStitch::Exchange(Editor2D* editor, bool undo)
{
    SwapSyncFlag(editor);
    SwapListsOf(shapes, storedStitches, &Shape2D::OuterLineStitches);
    SwapListsOf(pairs, storedStitchPairs, &SeamLinePair::stitchPairs);
    // Set from the direction rather than toggled, and only after the swaps, so it describes the
    // lists as they now stand.
    applied = !undo;
    // The selection helper needs a PatternEditor, so the editor given at construction is used
    // instead of the Editor2D argument.
    RestoreSelection(owner, undo ? selectionBefore : selectionAfter);
}

UnReDeleteDecorStitch::UnReDeleteDecorStitch(PatternEditor* editor, std::vector<Shape2D*> shapes_,
                                             std::vector<ThickParametricLineList> stored,
                                             std::vector<SelectionSnapshot> before,
                                             std::vector<SelectionSnapshot> after)
    : UnReFunctionCloth(editor),
      shapes(std::move(shapes_)),
      storedThickLines(std::move(stored)),
      selectionBefore(std::move(before)),
      selectionAfter(std::move(after)),
      owner(editor)
{
    NeverOwning(storedThickLines);
    ShowAfter(editor, selectionAfter);
}

UnReDeleteDecorStitch::~UnReDeleteDecorStitch()
{
    // Thick lines still live or in the shape's owning list survive; the rest of the stored ones
    // are deleted if the removal is in force.
    DeleteDroppedOf(shapes, storedThickLines, applied, &Shape2D::ThickLines, &Shape2D::OwnedThickLines);
}

int UnReDeleteDecorStitch::StampUpdateLevel() { return StampShapes(shapes); }

void UnReDeleteDecorStitch::Undo(Editor2D* editor) { Exchange(editor, true); }
void UnReDeleteDecorStitch::Redo(Editor2D* editor) { Exchange(editor, false); }

void UnReDeleteDecorStitch::Exchange(Editor2D* editor, bool undo)
{
    SwapSyncFlag(editor);
    // The same exchange as for stitches, with one list per shape and no seam pairs.
    SwapListsOf(shapes, storedThickLines, &Shape2D::ThickLines);
    applied = !undo;
    RestoreSelection(owner, undo ? selectionBefore : selectionAfter);
}

} // namespace Sartorine

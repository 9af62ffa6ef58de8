/*
 * Holds three undo records for added stitches: outline stitches, decorative thick lines, and a
 * stitch pair on a sewing. Each keeps the other version of the live list and swaps it in on Undo
 * and Redo, then restores the matching selection. While a record lives, applied tells whether the
 * addition is in force. Its destructor uses that to decide whether an added item passes to the
 * holder's owning list or is deleted.
 */
#include "editor/UnReAddOuterLineStitch.h"

#include "core/Failure.h"
#include "core/frame/MainFrameBase.h"
#include "editor/GarmentStore.h"
#include "editor/PatternEditor.h"
#include "pattern/seams/ThickParametricLine.h"
#include "pattern/shapes/Shape2D.h"
#include "sewing/OuterLineStitchShape2D.h"
#include "sewing/SeamLinePair.h"

#include <algorithm>
#include <utility>

namespace Sartorine {

namespace {

// Written to the shapes and also returned by StampUpdateLevel in all three records, so the two
// values agree.
constexpr int kAddedStitchLevel = 7;

// Compares addresses only, so the item is not read.
template <class List> bool AddedListHolds(const List& list, const void* item)
{
    return std::find(list.begin(), list.end(), item) != list.end();
}

// The ownership flag travels with its elements, so the same call made twice restores both lists
// exactly.
template <class List> void SwapAddedList(List& a, List& b)
{
    std::swap(a.elements, b.elements);
    std::swap(a.ownsElements, b.ownsElements);
}

// The record's lists never own: who deletes is decided once, at the end.
template <class List> void KeepUnowned(std::vector<List>& lists)
{
    for (List& l : lists) l.ownsElements = false;
}

// At the record's end: an added item still in the live list goes to the
// holder's owning list; undone, the items no list of the holder names are
// deleted. An applied item gone from the live list belongs to the record
// that took it out.
template <class List> void SettleAdded(List& added, List& live, List& owning, bool applied)
{
    // Taken by reference so that the entry itself can be nulled once its fate is settled.
    for (auto*& item : added.elements) {
        if (!item) continue;
        if (applied) {
            // The second test keeps an item from entering the owning list twice, for example when
            // another record has already passed it on.
            if (AddedListHolds(live, item) && !AddedListHolds(owning, item)) {
                owning.push_back(item);
                owning.ownsElements = true;
            }
        } else if (!AddedListHolds(live, item) && !AddedListHolds(owning, item)) {
            delete item;
        }
        item = nullptr;
    }
    added.elements.clear();
}

template <class List>
void SettleAddedOf(const std::vector<Shape2D*>& shapes, std::vector<List>& added, bool applied,
                   List Shape2D::*live, List Shape2D::*owning)
{
    // Entry i of added belongs to shape i. Where there is no shape, the entries are cleared
    // without deleting the items.
    for (size_t i = 0; i < added.size(); ++i) {
        Shape2D* shape = i < shapes.size() ? shapes[i] : nullptr;
        if (shape) SettleAdded(added[i], shape->*live, shape->*owning, applied);
        added[i].elements.clear();
    }
}

template <class List>
void ExchangeAddedLists(const std::vector<Shape2D*>& shapes, std::vector<List>& stored,
                        List Shape2D::*live)
{
    // Stops at the shorter of the two vectors. The member pointer lets one function serve both the
    // outline stitches and the thick lines.
    for (size_t i = 0; i < shapes.size() && i < stored.size(); ++i)
        if (shapes[i]) SwapAddedList(shapes[i]->*live, stored[i]);
}

int StampAddedShapes(const std::vector<Shape2D*>& shapes)
{
    for (Shape2D* s : shapes)
        if (s) s->UpdateLevel = kAddedStitchLevel;
    return kAddedStitchLevel;
}

void RestoreAddedSelection(PatternEditor* editor, const std::vector<SelectionSnapshot>& selection)
{
    // Everything is deselected first, because restoring snapshots on top of a current selection
    // could leave other items selected.
    if (GarmentStore* store = DocumentStore()) store->DeselectAll();
    for (const SelectionSnapshot& s : selection) s.Restore();
    // The browser shows the element of the first snapshot, or gets null when the selection was
    // empty.
    if (editor && editor->mainFrame)
        editor->mainFrame->RefreshObjectBrowser(selection.empty() ? nullptr
                                                                  : selection.front().GetElement());
}

// An empty after selection shows the panel of what is selected now.
void ShowAddedOutlineSelection(PatternEditor* editor, const std::vector<SelectionSnapshot>& after)
{
    if (!editor || !editor->mainFrame) return;
    if (after.empty())
        editor->mainFrame->RefreshPropertyPanel();
    else
        editor->mainFrame->RefreshObjectBrowser(after.front().GetElement());
}

} // namespace

// ---- UnReAddOuterLineStitch

UnReAddOuterLineStitch::UnReAddOuterLineStitch(PatternEditor* editor, std::vector<Shape2D*> shapes_,
                                               std::vector<OuterLineStitchShape2DList> stored_,
                                               std::vector<OuterLineStitchShape2DList> added_,
                                               std::vector<SelectionSnapshot> before,
                                               std::vector<SelectionSnapshot> after)
    : UnReFunctionCloth(editor),
      shapes(std::move(shapes_)),
      added(std::move(added_)),
      stored(std::move(stored_)),
      selectionBefore(std::move(before)),
      selectionAfter(std::move(after)),
      owner(editor)
{
    KeepUnowned(added);
    KeepUnowned(stored);
    // Uses the member, as the parameter after was moved into it above.
    ShowAddedOutlineSelection(editor, selectionAfter);
}

UnReAddOuterLineStitch::~UnReAddOuterLineStitch()
{
    // Settling comes first, while the live lists can still be compared with the added items. The
    // stored lists are then emptied, so their own destruction has no items to act on.
    SettleAddedOf(shapes, added, applied, &Shape2D::OuterLineStitches,
                  &Shape2D::OwnedOuterLineStitches);
    for (OuterLineStitchShape2DList& l : stored) l.elements.clear();
}

int UnReAddOuterLineStitch::StampUpdateLevel() { return StampAddedShapes(shapes); }

void UnReAddOuterLineStitch::Undo(Editor2D* editor) { Exchange(editor, true); }
void UnReAddOuterLineStitch::Redo(Editor2D* editor) { Exchange(editor, false); }

// Undo and redo make the same swap; the direction only decides the value of applied and which
// selection comes back. If the live list is {a, b} and the stored one {a}, undo leaves {a} live
// and {a, b} stored, and redo turns that round.
void UnReAddOuterLineStitch::Exchange(Editor2D* editor, bool undo)
{
    SwapSyncFlag(editor);
    // Both vectors run parallel to shapes, one list per shape.
    if (added.size() != shapes.size() || stored.size() != shapes.size())
        stAssert(false, "UndoFunctions", undo ? 4276 : 4313);
    ExchangeAddedLists(shapes, stored, &Shape2D::OuterLineStitches);
    applied = !undo;
    // Restored after the swap, so the selection is applied to the lists that are now live.
    RestoreAddedSelection(owner, undo ? selectionBefore : selectionAfter);
}

// ---- UnReAddOuterLineDecorStitch

UnReAddOuterLineDecorStitch::UnReAddOuterLineDecorStitch(PatternEditor* editor,
                                                         std::vector<Shape2D*> shapes_,
                                                         std::vector<ThickParametricLineList> stored_,
                                                         std::vector<ThickParametricLineList> added_,
                                                         std::vector<SelectionSnapshot> before,
                                                         std::vector<SelectionSnapshot> after)
    : UnReFunctionCloth(editor),
      shapes(std::move(shapes_)),
      added(std::move(added_)),
      stored(std::move(stored_)),
      selectionBefore(std::move(before)),
      selectionAfter(std::move(after)),
      owner(editor)
{
    KeepUnowned(added);
    KeepUnowned(stored);
    ShowAddedOutlineSelection(editor, selectionAfter);
}

UnReAddOuterLineDecorStitch::~UnReAddOuterLineDecorStitch()
{
    // Same settlement as for the outline stitches, here between ThickLines and OwnedThickLines.
    SettleAddedOf(shapes, added, applied, &Shape2D::ThickLines, &Shape2D::OwnedThickLines);
    for (ThickParametricLineList& l : stored) l.elements.clear();
}

int UnReAddOuterLineDecorStitch::StampUpdateLevel() { return StampAddedShapes(shapes); }

void UnReAddOuterLineDecorStitch::Undo(Editor2D* editor) { Exchange(editor, true); }
void UnReAddOuterLineDecorStitch::Redo(Editor2D* editor) { Exchange(editor, false); }

// Works like the outline stitch exchange, but swaps each shape's ThickLines.
void UnReAddOuterLineDecorStitch::Exchange(Editor2D* editor, bool undo)
{
    SwapSyncFlag(editor);
    if (added.size() != shapes.size() || stored.size() != shapes.size())
        stAssert(false, "UndoFunctions", undo ? 4404 : 4441);
    ExchangeAddedLists(shapes, stored, &Shape2D::ThickLines);
    applied = !undo;
    RestoreAddedSelection(owner, undo ? selectionBefore : selectionAfter);
}

// ---- UnReAddSeamLineStitchPair

UnReAddSeamLineStitchPair::UnReAddSeamLineStitchPair(PatternEditor* editor,
                                                     SeamLineStitchShape2DPairList stored_,
                                                     SeamLineStitchShape2DPair* added_,
                                                     std::vector<SelectionSnapshot> before,
                                                     std::vector<SelectionSnapshot> after)
    : UnReFunctionCloth(editor),
      stored(std::move(stored_)),
      added(added_),
      selectionBefore(std::move(before)),
      selectionAfter(std::move(after)),
      owner(editor)
{
    // The record only lends this list to the swap; the fate of the added pair is settled in the
    // destructor.
    stored.ownsElements = false;
    if (editor && editor->mainFrame)
        editor->mainFrame->RefreshObjectBrowser(selectionAfter.empty()
                                                    ? nullptr
                                                    : selectionAfter.front().GetElement());
}

UnReAddSeamLineStitchPair::~UnReAddSeamLineStitchPair()
{
    SeamLinePair* pair = added ? added->seamPair : nullptr;
    if (added && pair) {
        // The single item is wrapped in a list so that SettleAdded can be reused. SettleAdded
        // empties that list, so nothing is left in it when it goes out of scope.
        SeamLineStitchShape2DPairList one;
        one.push_back(added);
        SettleAdded(one, pair->stitchPairs, pair->ownedStitchPairs, applied);
    } else if (added && !applied) {
        // Without a seam pair there are no lists to consult, so an undone addition is deleted
        // directly, and an applied one is left alone.
        delete added;
    }
    added = nullptr;
    stored.elements.clear();
}

int UnReAddSeamLineStitchPair::StampUpdateLevel()
{
    SeamLinePair* pair = added ? added->seamPair : nullptr;
    // A sewing can join two different shapes, so the owners of both lines are stamped; a line
    // without an owner is skipped.
    if (pair)
        for (Shape2D* shape : {pair->firstLine.OwnerShape, pair->secondLine.OwnerShape})
            if (shape) shape->UpdateLevel = kAddedStitchLevel;
    return kAddedStitchLevel;
}

void UnReAddSeamLineStitchPair::Undo(Editor2D* editor) { Exchange(editor, true); }
void UnReAddSeamLineStitchPair::Redo(Editor2D* editor) { Exchange(editor, false); }

void UnReAddSeamLineStitchPair::Exchange(Editor2D* editor, bool undo)
{
    SwapSyncFlag(editor);
    SeamLinePair* pair = added ? added->seamPair : nullptr;
    // Without a seam pair the sync flag has been swapped but nothing else happens, and applied
    // keeps its value.
    if (!pair) return;
    SwapAddedList(pair->stitchPairs, stored);
    applied = !undo;
    RestoreAddedSelection(owner, undo ? selectionBefore : selectionAfter);
}

} // namespace Sartorine

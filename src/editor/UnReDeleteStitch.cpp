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
    std::swap(a.elements, b.elements);
    std::swap(a.ownsElements, b.ownsElements);
}

// Deletes the stored items that neither the live list nor the holder's
// owning list holds, then empties the stored list without deleting.
template <class List> void DeleteDropped(List& stored, const List& live, const List& owned)
{
    std::unordered_set<const void*> held(live.begin(), live.end());
    if (owned.ownsElements) held.insert(owned.begin(), owned.end());
    for (auto* item : stored)
        if (item && !held.count(item)) delete item;
    stored.elements.clear();
}

template <class List> void NeverOwning(std::vector<List>& lists)
{
    for (List& l : lists) l.ownsElements = false;
}

void RestoreSelection(PatternEditor* editor, const std::vector<SelectionSnapshot>& selection)
{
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
    ShowAfter(editor, selectionAfter);
}

UnReDeleteStitch::~UnReDeleteStitch()
{
    for (size_t i = 0; i < storedStitches.size(); ++i) {
        Shape2D* shape = i < shapes.size() ? shapes[i] : nullptr;
        if (applied && shape)
            DeleteDropped(storedStitches[i], shape->OuterLineStitches, shape->OwnedOuterLineStitches);
        storedStitches[i].ownsElements = false;
    }
    for (size_t i = 0; i < storedStitchPairs.size(); ++i) {
        SeamLinePair* pair = i < pairs.size() ? pairs[i] : nullptr;
        if (applied && pair)
            DeleteDropped(storedStitchPairs[i], pair->stitchPairs, pair->ownedStitchPairs);
        storedStitchPairs[i].ownsElements = false;
    }
}

int UnReDeleteStitch::StampUpdateLevel()
{
    for (Shape2D* s : shapes)
        if (s) s->UpdateLevel = kLevel;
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
    for (size_t i = 0; i < shapes.size() && i < storedStitches.size(); ++i)
        if (shapes[i]) SwapList(shapes[i]->OuterLineStitches, storedStitches[i]);
    for (size_t i = 0; i < pairs.size() && i < storedStitchPairs.size(); ++i)
        if (pairs[i]) SwapList(pairs[i]->stitchPairs, storedStitchPairs[i]);
    applied = !undo;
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
    for (size_t i = 0; i < storedThickLines.size(); ++i) {
        Shape2D* shape = i < shapes.size() ? shapes[i] : nullptr;
        if (applied && shape) DeleteDropped(storedThickLines[i], shape->ThickLines, shape->OwnedThickLines);
        storedThickLines[i].ownsElements = false;
    }
}

int UnReDeleteDecorStitch::StampUpdateLevel()
{
    for (Shape2D* s : shapes)
        if (s) s->UpdateLevel = kLevel;
    return kLevel;
}

void UnReDeleteDecorStitch::Undo(Editor2D* editor) { Exchange(editor, true); }
void UnReDeleteDecorStitch::Redo(Editor2D* editor) { Exchange(editor, false); }

void UnReDeleteDecorStitch::Exchange(Editor2D* editor, bool undo)
{
    SwapSyncFlag(editor);
    for (size_t i = 0; i < shapes.size() && i < storedThickLines.size(); ++i)
        if (shapes[i]) SwapList(shapes[i]->ThickLines, storedThickLines[i]);
    applied = !undo;
    RestoreSelection(owner, undo ? selectionBefore : selectionAfter);
}

} // namespace Sartorine

// The pattern-level steps of the delete command (undo collection, removal of
// consumed inner shapes, dummy shapes and patterns, each with the symmetric
// twin) and the pattern pick of the sub-layer tool.
#include "pattern/pieces/Pattern.h"

#include "core/Failure.h"
#include "pattern/pieces/PrintTexture.h"
#include "pattern/pieces/UndoPatternAndShape.h"
#include "pattern/shapes/ShapeGeometrySnapshot.h"

#include <algorithm>
#include <set>

namespace Sartorine {

namespace {

// Carries out a delete on patterns and the shapes inside them, treating a pattern and its
// symmetric twin as one. Undo data has to be collected first, while the consumed shapes are still
// in their lists, and the removal steps follow. Inner and dummy shapes are matched with the twin's
// by list index, so both lists must keep the same order. Whole patterns are removed in two stages:
// the full set is decided first, then the list is rebuilt without it.
Pattern* TwinOf(Pattern& pattern) { return dynamic_cast<Pattern*>(pattern.GetTwin()); }

bool IsDummyConsumed(DummyShape2D& dummy)
{
    // The operand order matters: MarkSelectedForDeletion runs only when not all lines are selected
    // and the dummy has at least one line.
    return dummy.Lines.AreAllSelected() || (!dummy.Lines.empty() && dummy.MarkSelectedForDeletion());
}

template <class List> auto* ItemAt(List& list, size_t i)
{
    // Null past the end lets callers pair lists of different lengths without a separate check.
    return i < list.size() ? list[i] : nullptr;
}

} // namespace

// Adds at most one undo record for the pattern, then geometry snapshots for what is only partly
// deleted.
void Pattern::CollectDeletionUndo(std::vector<UndoPatternAndShape>& undoList,
                                  std::vector<ShapeGeometrySnapshot>& snapshots)
{
    UndoPatternAndShape record(this);
    Pattern* twin = TwinOf(*this);

    for (size_t i = 0; i < innerShapes.size(); ++i) {
        Shape2D* shape = innerShapes[i];
        if (!shape) continue;
        Shape2D* mirrored = twin ? ItemAt(twin->innerShapes, i) : nullptr;
        // A shape is recorded when either side is consumed. If only the twin's shape 2 is
        // selected, this pattern's shape 2 is recorded as well, because the removal takes both.
        if (shape->IsConsumedByDelete() || (mirrored && mirrored->IsConsumedByDelete()))
            record.innerShapesAfter.push_back(shape);
    }
    if (printTextures)
        for (PrintTexture* print : *printTextures)
            if (print && print->IsEntirelySelected(false)) record.printsAfter.push_back(print);
    for (size_t i = 0; i < dummyShapes.size(); ++i) {
        DummyShape2D* dummy = dummyShapes[i];
        if (!dummy) continue;
        DummyShape2D* mirrored = twin ? ItemAt(twin->dummyShapes, i) : nullptr;
        if (IsDummyConsumed(*dummy) || (mirrored && IsDummyConsumed(*mirrored)))
            record.dummyShapesAfter.push_back(dummy);
    }
    if (!record.innerShapesAfter.empty() || !record.printsAfter.empty() ||
        !record.dummyShapesAfter.empty() || !notchPoints.empty())
        undoList.push_back(record);

    // A pattern selected as a whole needs no snapshots of partial changes. Likewise, fully
    // selected inner and dummy shapes are passed over below.
    if (IsEntirelySelected(false)) return;
    PushSnapshotForPartialDelete(snapshots);
    for (Shape2D* shape : innerShapes)
        if (shape && !shape->IsEntirelySelected(false)) shape->PushSnapshotForPartialDelete(snapshots);
    for (DummyShape2D* dummy : dummyShapes)
        if (dummy && !dummy->IsEntirelySelected(false)) dummy->PushSnapshotForPartialDelete(snapshots);
}

void Pattern::RemoveDeletedInnerShapes()
{
    Pattern* twin = TwinOf(*this);
    if (twin) {
        // Pairing by index has no meaning when the counts differ, so nothing is removed on either
        // side.
        if (twin->innerShapes.size() != innerShapes.size()) {
            ST_ASSERT(false);
            return;
        }
        // Both sides lose the same places.
        for (size_t i = 0; i < innerShapes.size(); ++i) {
            Shape2D* mine = innerShapes[i];
            Shape2D* theirs = twin->innerShapes[i];
            if (!mine || !theirs) continue;
            // The selection is carried over to the partner before either list shrinks; removing
            // from one list first would shift its indices and pair the wrong shapes.
            if (mine->IsConsumedByDelete())
                theirs->SelectAllPointsAndLines();
            else if (theirs->IsConsumedByDelete())
                mine->SelectAllPointsAndLines();
        }
    }
    innerShapes.RemoveDeletedShapes();
    if (twin) twin->innerShapes.RemoveDeletedShapes();
}

void Pattern::RemoveDeletedDummyShapes()
{
    auto& items = dummyShapes.elements;
    // The remaining dummies keep their order, and null entries stay in the list.
    items.erase(std::remove_if(items.begin(), items.end(),
                               [](DummyShape2D* dummy) { return dummy && IsDummyConsumed(*dummy); }),
                items.end());
}

void PatternList::RemoveDeletedPatterns()
{
    // A twin is removed only if it belongs to this list too; the lookup set avoids a search of the
    // list for each pattern.
    std::set<Pattern*> listed(elements.begin(), elements.end());
    // As a set it holds a pattern once, even when both twins are consumed and each adds the other.
    std::set<Pattern*> gone;
    for (Pattern* pattern : elements) {
        if (!pattern || !pattern->IsConsumedByDelete()) continue;
        if (!pattern->Locked) gone.insert(pattern);
        // The twin goes with it, even when this one is locked and stays.
        Pattern* twin = TwinOf(*pattern);
        if (twin && !twin->Locked && listed.count(twin)) gone.insert(twin);
    }
    if (gone.empty()) return;
    std::vector<Pattern*> kept;
    kept.reserve(elements.size());
    for (Pattern* pattern : elements) {
        if (gone.count(pattern))
            pattern->DetachFromParent();
        else
            kept.push_back(pattern);
    }
    elements = std::move(kept);
}

void PatternList::RemovePattern(Pattern* pattern)
{
    // Removes the first match only; null or a pattern that is not listed leaves the list as it
    // was.
    auto at = std::find(elements.begin(), elements.end(), pattern);
    if (!pattern || at == elements.end()) return;
    elements.erase(at);
    pattern->DetachFromParent();
}

Pattern* PatternList::PickPattern(const Vector2& position, float tolerance, Camera* camera)
{
    // List order decides between overlapping patterns: the first one hit is returned.
    for (Pattern* pattern : elements)
        if (pattern && pattern->PickShape(position, tolerance, true, 0x10, camera)) return pattern;
    return nullptr;
}

} // namespace Sartorine

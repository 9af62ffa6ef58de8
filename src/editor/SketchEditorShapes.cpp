/*
 * Adds drawn shapes to the sketch, deletes selected ones, and walks the undo stack that records
 * both. The drawing functions turn drawnPoints into a Shape2D and pass it through AddShapeWithUndo
 * to AddShapesWithUndo, which captures selection, shape list and hierarchy around the change for a
 * record. DeleteSelection builds its record the same way. A deleted shape leaves the shape list
 * but stays in allShapes, so a record can still refer to it.
 */
#include "editor/SketchEditor.h"

#include "core/frame/MainFrameBase.h"
#include "editor/Comment.h"
#include "editor/UnReFunction.h"
#include "editor/UnReSketchRecords.h"
#include "scene/HierarchyDeposit.h"

#include <memory>

namespace Sartorine {

namespace {

// Shape tool modes whose drawn points a delete takes back one by one.
bool SketchDeleteTakesBackClick(int mode) { return mode == 0 || mode == 3 || mode == 22; }

void SketchRefreshAfterStep(SketchEditor& sketch, const UnReFunction& record)
{
    if (record.refreshProperties && sketch.mainFrame) sketch.mainFrame->RefreshPropertyPanel();
}

} // namespace

void SketchEditor::AddUndo(UnReFunction* record) { Editor2D::AddUndo(record); }

// currentUndoIndex names the last applied record, and -1 means nothing is left to undo. With three
// records and index 2, Undo reverts record 2 and leaves 1; Redo then steps back to 2 and applies
// that record again.
void SketchEditor::Undo()
{
    if (IsBusy() || currentUndoIndex < 0 || currentUndoIndex >= static_cast<int>(undoStack.size()))
        return;
    UnReFunction* record = undoStack[static_cast<size_t>(currentUndoIndex)];
    record->Undo(this);
    SketchRefreshAfterStep(*this, *record);
    --currentUndoIndex;
    ResetEditState();
}

void SketchEditor::Redo()
{
    if (IsBusy() || currentUndoIndex + 1 >= static_cast<int>(undoStack.size())) return;
    ++currentUndoIndex;
    UnReFunction* record = undoStack[static_cast<size_t>(currentUndoIndex)];
    record->Redo(this);
    SketchRefreshAfterStep(*this, *record);
    ResetEditState();
}

void SketchEditor::SelectWhole(Shape2D* shape)
{
    if (!shape) return;
    shape->Select();
    shape->SelectAllPointsAndLines();
}

void SketchEditor::DeselectEverythingKeepShown()
{
    // Read before DeselectEverything, which may clear it. A sketch that was not selected ends here
    // fully deselected.
    const bool shown = selected;
    DeselectEverything();
    if (!shown) return;
    selected = true;
    if (const CommentItemOps& ops = GetCommentItemOps(); ops.setShown)
        for (Comment* c : comments)
            if (c) ops.setShown(c, true);
}

void SketchEditor::AddShapesWithUndo(const std::vector<Shape2D*>& added)
{
    std::vector<SelectionSnapshot> before;
    // Taken before the deselect below, so the record holds the selection as it was when the
    // command began.
    TakeSelectionSnapshot(before);
    DeselectEverythingKeepShown();
    Shape2DList listBefore;
    listBefore.elements = shapes.elements;
    auto* hierarchyBefore = new HierarchyDeposit(this);
    for (Shape2D* shape : added) {
        // A null entry still takes its place in the list, but is neither parented nor selected.
        shapes.push_back(shape);
        if (!shape) continue;
        // Every shape the layer ever held is released with it, unless an
        // undone addition takes it back first.
        allShapes.push_back(shape);
        AddChild(shape);
        shape->UpdateAll();
        SelectWhole(shape);
    }
    auto* hierarchyAfter = new HierarchyDeposit(this);
    std::vector<SelectionSnapshot> after;
    TakeSelectionSnapshot(after);
    AddUndo(new UnReChangeShapeList(this, hierarchyBefore, hierarchyAfter, listBefore, added,
                                    std::move(before), std::move(after)));
    // Runs after the second snapshot, so the record remembers the new shapes as selected while the
    // sketch itself ends with no selection.
    DeselectAll();
}

void SketchEditor::AddShapeWithUndo(Shape2D* shape)
{
    if (!shape) return;
    AddShapesWithUndo(std::vector<Shape2D*>{shape});
}

void SketchEditor::AddInnerShapeFromDrawing(Shape2D* picked)
{
    (void)picked;
    if (drawnPoints.size() < 2) return;
    auto* shape = new Shape2D();
    shape->InitFromPoints(drawnPoints, drawnPointKinds, this, true, false, true);
    AddShapeWithUndo(shape);
}

// The last drawn point is moved to pressPoint and its kind set to 0, so the shape ends there. With
// a single point this still happens, but no shape is made and leaderDrawing keeps its value.
void SketchEditor::AddInnerShapeFromDrawingWithCorner(Shape2D* picked)
{
    (void)picked;
    if (drawnPoints.empty()) return;
    drawnPoints.back() = pressPoint;
    // There may be fewer kinds than points. With 3 points and 1 kind, two zeros are added, so the
    // write to index 2 stays in range.
    if (drawnPointKinds.size() < drawnPoints.size()) drawnPointKinds.resize(drawnPoints.size(), 0);
    drawnPointKinds[drawnPoints.size() - 1] = 0;
    if (drawnPoints.size() < 2) return;
    auto* shape = new Shape2D();
    shape->InitFromPoints(drawnPoints, drawnPointKinds, this, false, false, true);
    if (leaderDrawing) {
        shape->IsCommentLeader = true;
        shape->Comment = currentComment;
        // The flag covers one shape; left set, the next drawn shape would become a leader too.
        leaderDrawing = false;
    }
    AddShapeWithUndo(shape);
}

void SketchEditor::FinishFreehandStroke()
{
    if (drawnPoints.size() < 2) return;
    auto* shape = new Shape2D();
    shape->InitFromPointsStraight(drawnPoints, this, false, false, true);
    shape->IsStroke = true;
    AddShapeWithUndo(shape);
}

void SketchEditor::DeleteSelection()
{
    // In these modes a delete during drawing drops the last point and its kind, records nothing
    // for undo and leaves the selection alone.
    if (SketchDeleteTakesBackClick(toolMode) && !drawnPoints.empty()) {
        drawnPoints.pop_back();
        if (!drawnPointKinds.empty()) drawnPointKinds.pop_back();
        return;
    }
    RenumberChildren();
    std::vector<SelectionSnapshot> selectionBefore;
    TakeSelectionSnapshot(selectionBefore);
    // Held by a unique_ptr because the function can still return without a record; release hands
    // it over once there is one.
    auto hierarchyBefore = std::make_unique<HierarchyDeposit>(this);
    Shape2DList listBefore;
    listBefore.elements = shapes.elements;

    // Whole shapes leave the list and the node; the layer keeps them alive
    // for undo (allShapes).
    shapes.RemoveDeletedShapes();
    const bool removedWhole = shapes.size() != listBefore.size();

    std::vector<ShapeGeometrySnapshot> snapshots;
    for (Shape2D* shape : shapes) {
        // Only partly selected shapes are cut: a fully selected one is not cut point by point, and
        // an unselected one has nothing to remove.
        if (!shape || shape->IsEntirelySelected(true) || !shape->HasSelection(true)) continue;
        const size_t had = snapshots.size();
        shape->PushSnapshotForPartialDelete(snapshots);
        // Without a snapshot the shape must stay as it is, since undo would have no geometry to go
        // back to.
        if (snapshots.size() == had) continue;
        LineList* made = nullptr;
        shape->DeleteMarkedPoints(made);
        // The lines made by the cut are owned by the snapshot just pushed for this shape.
        snapshots.back().newLines.reset(made);
    }
    if (!removedWhole && snapshots.empty()) return;
    auto* hierarchyAfter = new HierarchyDeposit(this);
    std::vector<SelectionSnapshot> selectionAfter;
    TakeSelectionSnapshot(selectionAfter);
    AddUndo(new UnReDeleteSketch(this, hierarchyBefore.release(), hierarchyAfter, listBefore,
                                 std::move(snapshots), std::move(selectionBefore),
                                 std::move(selectionAfter)));
}

// Appends the selected shapes in list order; out is not cleared first.
void SketchEditor::GetEditablePatternsWithSymmetry(std::vector<Shape2D*>& out)
{
    for (Shape2D* shape : shapes)
        if (shape && shape->IsSelected()) out.push_back(shape);
}

void SketchEditor::GetSelectedPatterns(std::vector<Shape2D*>& out)
{
    for (Shape2D* shape : shapes)
        if (shape) shape->RenumberChildren();
    GetEditablePatternsWithSymmetry(out);
}

} // namespace Sartorine

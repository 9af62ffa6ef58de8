// The unfold command: a half pattern or inner shape (and its mirror twin)
// unfolded across a straight outline line as one whole-garment undo step,
// tried first on a copy of the pattern.
#include "editor/PatternEditor.h"

#include "core/Failure.h"
#include "editor/GarmentBeforeImages.h"
#include "editor/GarmentStore.h"
#include "editor/UnReChangePatternAndRelatedToPattern.h"
#include "pattern/curves/Line.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/pieces/UndoPatternAndShape.h"
#include "pattern/shapes/ShapeGeometrySnapshot.h"
#include "scene/HierarchyDeposit.h"
#include "sewing/SeamLinePair.h"

#include <QCoreApplication>

#include <memory>

namespace Sartorine {

namespace {

QString UnfoldText(const char* text) { return QCoreApplication::translate("PatternEditor", text); }

// Finds the counterpart of a line by position, since a copy has line objects of its own. Gives
// null if the line is not in source or shape has fewer lines.
Line* LineAtIndexOf(Shape2D& shape, const Shape2D& source, const Line* line)
{
    const int i = source.Lines.IndexOf(line);
    return i >= 0 && size_t(i) < shape.Lines.size() ? shape.Lines[size_t(i)] : nullptr;
}

// The unfold on a copy of the shape's pattern (no meshes), judged by the
// pattern check with its messages.
bool UnfoldPassesTrial(Shape2D& shape, Line* foldLine)
{
    if (shape.kind == KindPattern) {
        auto* pattern = dynamic_cast<Pattern*>(&shape);
        if (!pattern) return false;
        // The copy is owned here, so every return drops it and the live pattern keeps its outline
        // whatever the trial does.
        std::unique_ptr<Pattern> copy(new Pattern(*pattern, false, Vector2(), false, false, false, 0));
        Line* line = LineAtIndexOf(*copy, shape, foldLine);
        ShapeGeometrySnapshot snapshot;
        Shape2DList shapes;
        DummyShape2DList dummies;
        if (!line || !copy->UnfoldOnLine(snapshot, line, shapes, dummies, true)) return false;
        return copy->CheckValidity(true);
    }
    // Besides patterns only plain inner shapes can be unfolded; other kinds fail the trial, and
    // the user gets the message in Unfold.
    if (shape.kind != KindShape2D) return false;
    auto* pattern = dynamic_cast<Pattern*>(shape.GetOwnerPattern());
    if (!pattern) return false;
    pattern->RenumberChildren();
    const int i = pattern->innerShapes.IndexOf(&shape);
    std::unique_ptr<Pattern> copy(new Pattern(*pattern, false, Vector2(), false, false, true, 0));
    // The inner shape is matched by its place in innerShapes; if it is not in that list, i is
    // negative and the trial fails.
    Shape2D* trial = i >= 0 && size_t(i) < copy->innerShapes.size() ? copy->innerShapes[size_t(i)] : nullptr;
    if (!trial) return false;
    Line* line = LineAtIndexOf(*trial, shape, foldLine);
    ShapeGeometrySnapshot snapshot;
    if (!line || !trial->UnfoldOnLine(snapshot, line, true)) return false;
    // The whole copied pattern is checked, not just the inner shape that was unfolded in it.
    return copy->CheckValidity(true);
}

} // namespace

// Without a shape the deepest selected one is used, and without a line the shape's hovered one.
// Everything that can refuse the command comes before the first change to the outline, so a
// refusal leaves no undo step.
void PatternEditor::Unfold(Shape2D* shape, Line* line, bool withUndo)
{
    if (!shape) {
        int depth = 0;
        shape = dynamic_cast<Shape2D*>(FindDeepestSelected(depth));
        if (!shape) return;
    }
    if (!line) line = shape->HoveredLine;
    if (!line || !shape->Lines.Contains(line)) return;
    if (!line->IsStraight()) {
        ShowMessageBox(UnfoldText("It is impossible to unfold the shape on the selected line."));
        return;
    }
    shape->RenumberChildren();
    if (!UnfoldPassesTrial(*shape, line)) {
        ShowMessageBox(UnfoldText("It is impossible to mirror the shape on the selected line."));
        return;
    }

    // Both before images must be taken ahead of the unfolding, as the undo step is built from them
    // at the end. The hierarchy is only recorded when there will be such a step.
    GarmentBeforeImages before(*this);
    GarmentStore* store = before.store;
    std::unique_ptr<HierarchyDeposit> hierarchyBefore(withUndo ? new HierarchyDeposit(this) : nullptr);

    std::vector<UndoPatternAndShape> patternSnapshots;
    std::vector<ShapeGeometrySnapshot> geometry;
    Shape2DList newShapes;
    DummyShape2DList newDummies;
    shape->Lines.UpdateIndices();
    const size_t index = line->index;
    auto* twin = dynamic_cast<Shape2D*>(shape->GetTwin());
    // A twin that is the shape itself, is of another kind or has too few lines is ignored, and the
    // shape is unfolded alone. With index 3, the twin needs at least four lines.
    if (twin == shape || (twin && (twin->kind != shape->kind || index >= twin->Lines.size()))) twin = nullptr;
    // Adds one geometry snapshot for each unfolded shape, which UnfoldOnLine fills in. A pattern
    // is also recorded whole, and that must happen before its unfold to hold the old state. New
    // inner shapes and dummies of both twins gather in the same two lists.
    auto unfold = [&](Shape2D& s, Line* fold, bool select) {
        geometry.emplace_back();
        if (auto* pattern = dynamic_cast<Pattern*>(&s); pattern && s.kind == KindPattern) {
            patternSnapshots.emplace_back(pattern);
            pattern->UnfoldOnLine(geometry.back(), fold, newShapes, newDummies, select);
        } else {
            s.UnfoldOnLine(geometry.back(), fold, select);
        }
    };
    unfold(*shape, line, true);
    if (twin) unfold(*twin, twin->Lines[index], false);

    if (!withUndo) {
        // The readers' unfold keeps no undo data: what the snapshots hold
        // before the change is let go, what they made stays with the shapes.
        for (ShapeGeometrySnapshot& s : geometry) {
            // New points and lines are handed to the shape only where its own lists own their
            // elements.
            if (s.newPoints && s.shape && s.shape->OwnedPoints.ownsElements)
                for (Point* p : *s.newPoints) s.shape->OwnedPoints.push_back(p);
            if (s.newLines && s.shape && s.shape->OwnedLines.ownsElements)
                for (Line* l : *s.newLines) s.shape->OwnedLines.push_back(l);
            // Empties the lists without deleting anything, so the snapshots no longer refer to
            // points and lines that the shape now holds.
            if (s.newPoints) s.newPoints->elements.clear();
            if (s.newLines) s.newLines->elements.clear();
            s.points.ownsElements = s.lines.ownsElements = false;
            s.outerLineStitches.ownsElements = s.thickLines.ownsElements = false;
        }
        shape->Deselect();
        // These lists only collected the new shapes during the unfold, and are emptied without
        // taking the shapes along.
        newShapes.Clear(false);
        newDummies.Clear(false);
        return;
    }

    // Taken after both unfolds, as the counterpart of hierarchyBefore; the undo step receives the
    // two together.
    auto* hierarchyAfter = new HierarchyDeposit(this);
    SeamLinePairList removedPairs;
    ExtractIncompleteSeamLinePairs(removedPairs);
    removedPairs.Clear(false);
    std::vector<SelectionSnapshot> selectionAfter;
    // Without a store the selection afterwards stays empty.
    if (store) store->CollectSelection(selectionAfter);
    // The new inner shapes and base lines belong to their patterns.
    AddUndo(new UnReChangePatternAndRelatedToPattern(
        this, std::move(patternSnapshots), std::move(geometry), hierarchyBefore.release(), hierarchyAfter,
        std::move(before.selection), std::move(selectionAfter), before.items, ClothItems(), PatternList(),
        before.fabrics, FabricLibrary(), before.styles, SewingStylePropertyLibrary(), {}, Shape2DList(),
        DummyShape2DList(), PrintTextureList(false), {}, {}));
    newShapes.Clear(false);
    newDummies.Clear(false);
}

} // namespace Sartorine

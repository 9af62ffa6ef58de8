// The add-point tool (mode 8): its hover and click, the division marks the
// line-length dialog drives, and the insertion of points on the hovered line
// of a pattern or inner shape (and its mirrored twin) as one whole-garment
// undo step, tried first on a copy of the pattern.
#include "editor/PatternEditor.h"

#include "core/Failure.h"
#include "core/Geometry2D.h"
#include "editor/GarmentBeforeImages.h"
#include "editor/GarmentStore.h"
#include "editor/UnReChangePatternAndRelatedToPattern.h"
#include "pattern/curves/Line.h"
#include "pattern/curves/Point.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/seams/ParametricLineForUndo.h"
#include "pattern/shapes/ShapeGeometrySnapshot.h"
#include "scene/HierarchyDeposit.h"

#include <QCoreApplication>

#include <cmath>
#include <memory>

namespace Sartorine {

namespace {

constexpr float kInsertEndGap = 0.55f; // mm, world

// Accepts null and answers false for it, so callers can pass a failed pick straight in.
bool IsEditableOutline(const Shape2D* shape)
{
    return shape && (shape->kind == KindPattern || shape->kind == KindShape2D);
}

// The hovered line with the shape that owns it, for the dialog's marking
// steps; null without one.
Line* HoveredLineOf(Shape2D* shape) { return shape ? shape->HoveredLine : nullptr; }

// The insertion on a copy of the shape's pattern (without meshes), judged by
// the pattern check with its messages. No pattern: no trial, a refusal.
bool InsertionPassesTrial(Shape2D& shape)
{
    auto* pattern = dynamic_cast<Pattern*>(shape.kind == KindPattern ? &shape : shape.GetOwnerPattern());
    if (!pattern) return false;
    // The copy has its own line objects, so the hovered line is carried over by its place in the
    // list, not by pointer. A line no longer in the shape gives -1 and refuses the insertion.
    const long lineIndex = long(shape.Lines.IndexOf(shape.HoveredLine));
    if (lineIndex < 0) return false;
    std::unique_ptr<Pattern> copy(new Pattern(*pattern, false, Vector2(), false, false, false, 0));
    Shape2D* trial = copy.get();
    if (pattern != &shape) {
        // An inner shape is found in the copy by the same place it has in the pattern's list; if
        // it isn't listed, trial stays null and the insertion is refused below.
        const int i = pattern->innerShapes.IndexOf(&shape);
        trial = i >= 0 && size_t(i) < copy->innerShapes.size() ? copy->innerShapes[size_t(i)] : nullptr;
    }
    if (!trial || size_t(lineIndex) >= trial->Lines.size()) return false;
    // The copy needs the whole hover state, pending positions included, or the trial would judge
    // another insertion than the one that follows.
    trial->HoveredLine = trial->Lines[size_t(lineIndex)];
    trial->HoveredParameter = shape.HoveredParameter;
    trial->HoveredPosition = shape.HoveredPosition;
    trial->PendingInsertPositions = shape.PendingInsertPositions;
    // Declared after the copy: the copy's outline borrows them to the end.
    PointList points(true);
    LineList lines;
    lines.ownsElements = true;
    trial->InsertPendingPoints(points, lines, false);
    return copy->CheckValidity(true);
}

} // namespace

// Marks are cleared on every pattern first, so at most the line now under the cursor ends up
// marked. hoveredShape is left set only when a point may go there.
bool PatternEditor::MovePointAdd()
{
    for (Pattern* p : patterns)
        if (p) p->ClearPointAndLineMarks();
    hoveredShape = dynamic_cast<Shape2D*>(PickShape(currentPoint, PointGap(), false, PickPointsAndLines, &camera));
    Line* line = HoveredLineOf(hoveredShape);
    if (!line) {
        hoveredShape = nullptr;
        return true;
    }
    // No point goes where it would leave a too short line.
    if (line->IsParameterNearEnd(hoveredShape->GetWorldMatrix(), hoveredShape->HoveredParameter))
        hoveredShape = nullptr;
    else
        line->marked = true;
    return true;
}

// Picks again at the press point instead of relying on the hover. A click that hits no line stays
// silent, and the edit state is reset whether or not a point was added.
void PatternEditor::PressPointAdd()
{
    pickedShape = dynamic_cast<Shape2D*>(PickShape(pressPoint, PointGap(), false, PickPointsAndLines, &camera));
    if (AddPointAtCursor())
        RefreshSeamLinePairs();
    else if (pickedShape && pickedShape->HoveredLine)
        ShowMessageBox(QCoreApplication::translate("PatternEditor", "A too short line can be generated."));
    ResetEditState();
}

bool PatternEditor::AddPointAtCursor()
{
    Shape2D* shape = pickedShape;
    if (!IsEditableOutline(shape)) return false;
    Line* line = shape->HoveredLine;
    if (!line || line->type == Line::CUBIC_BEZIER) return false;
    const Matrix3 world = shape->GetWorldMatrix();
    // The hover position is local to the shape; distances are compared in world space so that the
    // shape's scale doesn't change the gap. With 0.55, a point 0.5 away blocks the insertion and
    // one 0.6 away doesn't.
    const Vector2 at = TransformPoint2D(world, shape->HoveredPosition);
    auto near = [&](const Point* p) {
        return p && (TransformPoint2D(world, p->position) - at).Length() < kInsertEndGap;
    };
    // On a CUBIC_CURVE only the line's two ends block a new point, so one may go close to the
    // curve's inner points. For the other types every point of the outline counts.
    if (line->type == Line::CUBIC_CURVE) {
        if (near(line->start) || near(line->end)) return false;
    } else {
        for (const Point* p : shape->Points)
            if (near(p)) return false;
    }
    return InsertPointOnHoveredLine(shape);
}

// Sets the single insertion point by its parameter on the line picked earlier.
bool PatternEditor::SetInsertPointParameter(float t)
{
    Shape2D* shape = pickedShape;
    Line* line = HoveredLineOf(shape);
    if (!line) return false;
    // Cleared before t is tested, so even a refused value drops the division marks made earlier.
    shape->PendingInsertPositions.clear();
    // Written as a negated range so that NaN is refused too.
    if (!(t >= 0.0f && t <= 1.0f) || line->IsParameterNearEnd(shape->GetWorldMatrix(), t)) return false;
    shape->HoveredParameter = t;
    shape->HoveredPosition = line->GetPointAt(t);
    return true;
}

// Cuts the line into n parts with n - 1 marks: n = 4 gives 0.25, 0.5 and 0.75. Fewer than two
// parts, or parts too short at the line's end, are refused and the earlier marks stay.
bool PatternEditor::MarkEqualDivisions(unsigned n)
{
    Shape2D* shape = pickedShape;
    Line* line = HoveredLineOf(shape);
    if (!line || n < 2) return false;
    const Matrix3 world = shape->GetWorldMatrix();
    const float b = 1.0f / float(n);
    if (line->IsParameterNearEnd(world, b)) return false;
    shape->PendingInsertPositions.clear();
    const float length = line->GetLength(world);
    // The loop stops once the rest of the line is no longer than d, so rounding can't add a mark
    // at the very end. For n = 4 and length 10, d is raised from 0.05 to 0.055; at k = 4 the rest
    // is about 0 and the loop ends.
    float d = 0.2f * b;
    if (length > 0.0f && d <= kInsertEndGap / length) d = kInsertEndGap / length;
    for (unsigned k = 1; 1.0f - float(k) * b > d; ++k)
        shape->PendingInsertPositions.push_back(line->GetPointAt(float(k) * b));
    shape->HoveredParameter = b;
    return true;
}

// step is a fraction of the line, not a length. From the start, 0.3 on a line of length 10 marks
// 0.3, 0.6 and 0.9, as the limit is 0.945; on length 4 the limit is 0.8625 and 0.9 is left out.
bool PatternEditor::MarkDivisionsByLength(float step, bool fromEnd)
{
    Shape2D* shape = pickedShape;
    Line* line = HoveredLineOf(shape);
    // A step that is not a positive fraction would never end the marks.
    if (!line || !(step > 0.0f && step < 1.0f)) return false;
    const Matrix3 world = shape->GetWorldMatrix();
    const float length = line->GetLength(world);
    if (line->IsParameterNearEnd(world, step) || !(length > 0.0f)) return false;
    shape->PendingInsertPositions.clear();
    float c = step;
    if (fromEnd) {
        // Counting from the end puts the odd piece at the start: step 0.3 gives k = 3 and c = 0.1,
        // so the marks are 0.1, 0.4 and 0.7. A first mark too near an end is skipped, but the
        // later ones still count from it.
        const float k = std::ceil((1.0f - step) / step);
        c = 1.0f - k * step;
        if (!line->IsParameterNearEnd(world, c)) shape->PendingInsertPositions.push_back(line->GetPointAt(c));
    } else {
        shape->PendingInsertPositions.push_back(line->GetPointAt(c));
    }
    const float last = 1.0f - kInsertEndGap / length;
    for (unsigned j = 1; c + float(j) * step < last; ++j)
        shape->PendingInsertPositions.push_back(line->GetPointAt(c + float(j) * step));
    shape->HoveredParameter = step;
    return true;
}

// All refusals come before the first point is inserted, so false means the outline still has its
// old points. The caller must have set the hovered line and either its position or the pending
// positions.
bool PatternEditor::InsertPointOnHoveredLine(Shape2D* shape)
{
    if (!shape) return false;
    if (!shape->HoveredLine) {
        stAssert(false, "PatternEditor", 11000);
        return false;
    }
    if (!shape->CanInsertPendingPoints()) return false;
    shape->RenumberChildren();
    if (!InsertionPassesTrial(*shape)) return false;

    // The before images and the hierarchy have to be taken here, ahead of the first insertion, or
    // undo would bring back the changed state.
    GarmentBeforeImages before(*this);
    GarmentStore* store = before.store;
    auto* hierarchyBefore = new HierarchyDeposit(this);

    std::vector<ShapeGeometrySnapshot> geometry(1);
    std::vector<ParametricLineForUndo> ends;
    std::vector<SeamLinePair*> affected;
    shape->Lines.UpdateIndices();
    // Kept now because the insertion works on this very line; the twin's matching line is found by
    // the same index afterwards.
    const size_t index = shape->HoveredLine->index;
    shape->InsertPointsOnHoveredLine(geometry[0], seamLinePairs, ends, affected, false);

    auto* twin = dynamic_cast<Shape2D*>(shape->GetTwin());
    // A shape that is its own twin must not get the points twice. If the twin has no line at that
    // index, only the shape is changed.
    if (twin && twin != shape && index < twin->Lines.size() && twin->Lines[index]) {
        twin->HoveredLine = twin->Lines[index];
        twin->HoveredParameter = shape->HoveredParameter;
        twin->HoveredPosition = shape->HoveredPosition;
        twin->PendingInsertPositions = shape->PendingInsertPositions;
        twin->SyncTransformFromTwin();
        geometry.emplace_back();
        // The twin adds its snapshot and its seam ends to the same lists, so one undo step covers
        // both shapes.
        twin->InsertPointsOnHoveredLine(geometry.back(), seamLinePairs, ends, affected, false);
        twin->PendingInsertPositions.clear();
        twin->HoveredLine = nullptr;
    }
    // Left in place, the pending positions would be inserted again by the next call.
    shape->PendingInsertPositions.clear();
    shape->HoveredLine = nullptr;

    auto* hierarchyAfter = new HierarchyDeposit(this);
    std::vector<SelectionSnapshot> selectionAfter;
    if (store) store->CollectSelection(selectionAfter);
    AddUndo(new UnReChangePatternAndRelatedToPattern(
        this, {}, std::move(geometry), hierarchyBefore, hierarchyAfter, std::move(before.selection),
        std::move(selectionAfter), before.items, ClothItems(), PatternList(), before.fabrics,
        FabricLibrary(), before.styles, SewingStylePropertyLibrary(), std::move(ends), Shape2DList(),
        DummyShape2DList(), PrintTextureList(false), {}, {}));
    return true;
}

} // namespace Sartorine

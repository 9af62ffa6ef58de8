// Selecting and transforming with the mouse in modes 7, 19, 14, 10 and 41:
// the press selects or starts a rubber band, the drag moves the band, the
// release finishes it or toggles the custom pivot.
#include "editor/PatternEditor.h"

#include "core/Geometry2D.h"
#include "core/ViewControlSettings.h"
#include "core/frame/MainFrameBase.h"
#include "editor/EditorRecords.h"
#include "pattern/curves/Line.h"
#include "pattern/curves/Point.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/pieces/PipingPattern.h"

namespace Sartorine {

namespace {

// These are values of GetHoveredHandleKind, not handle indexes. Here 0 is a plain move, 1 a
// rotation, 2 to 9 scaling and 11 the pivot.
constexpr int kPivotKind = 11;
constexpr int kRotateKind = 1;

bool ShiftHeld() { return (HeldKeyState & ViewKeyShift) != 0; }

bool IsScaleKind(int kind) { return kind >= 2 && kind <= 9; }

// A record counts as moving something if it covers a whole shape or lists at least one point or
// control point. An empty list of records gives false, which lets the release of a plain move drop
// out without an undo step.
bool MovesAnything(const std::vector<ShapePointLine>& records)
{
    for (const ShapePointLine& r : records)
        if (r.wholeShape || !r.points.empty() || !r.controlPoints.empty()) return true;
    return false;
}

} // namespace

// The resize cursor of a box handle: 0 or 4 and 1 or 5 and so on; the
// pivot 11; any other handle the move-rotate cursor.
int Editor2D::CursorOfHandle(int handle)
{
    switch (handle) {
    case 0:
    case 4: return PatternEditor::CursorResizeBottomLeft;
    case 1:
    case 5: return PatternEditor::CursorResizeVertical;
    case 2:
    case 6: return PatternEditor::CursorResizeTopLeft;
    case 3:
    case 7: return PatternEditor::CursorResizeHorizontal;
    case 9: return PatternEditor::CursorMovePoint;
    default: return PatternEditor::CursorMoveRotate;
    }
}

// A hovered point or line wins over a box handle. With no shape the caller's cursor stays as it
// was, so it must be set beforehand.
void Editor2D::GetCursorShape(Shape2D* shape, int& cursorKind)
{
    if (!shape) return;
    if (shape->HoveredPoint || shape->HoveredLine) {
        cursorKind = PatternEditor::CursorMovePoint;
        return;
    }
    const int handle = shape->Box.HoverHandle;
    cursorKind =
        handle == BoundingRectangle::NoHandle ? PatternEditor::CursorMoveShape : CursorOfHandle(handle);
}

// Shift keeps the present selection so that the band can add to it. Both corners start at the
// press point, so a band that is never dragged has length zero and catches nothing on release.
void PatternEditor::StartRubberBand()
{
    if (!ShiftHeld()) DeselectEverything();
    rubberBand = true;
    rubberBandStart = rubberBandEnd = pressPoint;
}

void PatternEditor::PressSelect(int& cursorKind)
{
    ClearPreviewCopies();
    // The snapshot has to come before the pick changes the selection, because FinishSelectionStep
    // is given it as the state from before the press.
    TakeSelectionSnapshot(selectionBefore);
    const bool transform = toolMode == TransformMode;
    // The handle under the press point, found by the pick alone (a handle
    // hovered while the box was shown must not block the selection).
    transformBox.HoverHandle = BoundingRectangle::NoHandle;
    Shape2D* picked = transform ? PickWithMask(pressPoint, PickTransformWhole, true)
                                : PickWithMask(pressPoint, PickPointsLinesInside, false);
    pickedShape = picked;
    if (!picked) {
        StartRubberBand();
        cursorKind = CursorArrow;
        FinishSelectionStep(selectionBefore, true);
        return;
    }
    // A press on a box handle starts a transform of what is already selected, so the selection is
    // left alone. Only a press away from the handles selects the picked shape or part.
    if (transformBox.HoverHandle == BoundingRectangle::NoHandle)
        picked->SelectPicked(ShiftHeld(), doubleClick);
    rubberBand = false;
    transformBox.PressedHandle = transformBox.HoverHandle;
    const int kind = GetHoveredHandleKind();
    if (kind == kPivotKind) {
        pivotDragged = true;
        // ReleaseEdit compares the pivot with this saved value to decide whether the drag earns an
        // undo step.
        savedPivot = pivot;
    } else if (IsScaleKind(kind)) {
        // Scaling is held fixed at the custom pivot if there is one, otherwise at the anchor that
        // belongs to the handle. It is taken once from the box as it stands at the press and stays
        // the same for the whole drag.
        dragPivot = customPivot
                        ? pivot
                        : BoundingRectangle::GetAnchorPoint(kind, transformBox.Min, transformBox.Max);
    } else if (kind == kRotateKind) {
        dragPivot = pivot;
    }
    // The gesture then starts from the point itself, not from where the mouse hit it. With a point
    // at (10, 10) pressed at (10.3, 9.8), a drag to (20, 20) moves it by exactly (10, 10) and not
    // by (9.7, 10.2).
    if (snapToGrid && kind == 0 && picked->HoveredPoint) {
        const Vector2 world =
            TransformPoint2D(picked->GetWorldMatrix(), picked->HoveredPoint->position);
        pressPoint = currentPoint = previousPoint = world;
    }
    if (kind == kPivotKind)
        cursorKind = CursorMovePoint;
    else
        GetCursorShape(picked, cursorKind);
    // This follows the selection on purpose: the grid for a drag holds the lines that the
    // selection leaves in place, so it depends on what has just been selected.
    if (snapping) BuildSnapGrid(OwningPattern(picked), false);
    FinishSelectionStep(selectionBefore, true);
}

void PatternEditor::HoverEdit(int& cursorKind)
{
    if (IsTransformBoxActive()) {
        // Only the pivot flag: the hovered handle stays as it was.
        const int kept = transformBox.HoverHandle;
        // The box gets the current pivot before the hit test, so that the test does not look for
        // the pivot handle at an old place.
        transformBox.Pivot = pivot;
        hoveringPivot = transformBox.HitTestHandle(currentPoint, camera) ==
                        BoundingRectangle::PivotHandle;
        transformBox.HoverHandle = kept;
    }
    UpdateHover(currentPoint, cursorKind, ShiftHeld());
    if (GetHoveredHandleKind() == kPivotKind) cursorKind = CursorMovePoint;
    if (toolMode != 14 || !hoveredShape || !hoveredShape->HoveredLine) return;
    // No curve point can be inserted next to a point of the line.
    const Line* line = hoveredShape->HoveredLine;
    const Vector2& at = hoveredShape->HoveredPosition;
    // The distance is compared with a strict less-than, so a position exactly kMinimumPointGap
    // away still passes. A null point never blocks.
    auto near = [&at](const Point* p) {
        return p && (p->position - at).Length() < kMinimumPointGap;
    };
    bool blocked = near(line->start) || near(line->end);
    for (const Point* c : line->controlPoints) blocked = blocked || near(c);
    // Dropping the hovered shape is how the blocked position is signalled; the cursor chosen above
    // is not touched.
    if (blocked) hoveredShape = nullptr;
}

// Mode 14 gives 2, mode 10 gives 1 and the others 0. Preview, records and undo step must all
// receive the same value, or the release would move other points than the preview showed.
int PatternEditor::PointEditKind() const { return toolMode == 14 ? 2 : (toolMode == 10 ? 1 : 0); }

// Turns the mouse drag into the value of the transform: an offset for a move, an angle in x for a
// rotation, and scale factors otherwise. It reads the live key state, so pressing or releasing
// Shift or Ctrl during a drag changes the result at the next step.
Vector2 PatternEditor::DragValue(int kind)
{
    if (kind == 0) {
        Vector2 offset = currentPoint - pressPoint;
        if (toolMode != 10 && pickedShape) {
            const bool onItem = pickedShape->HoveredPoint || pickedShape->HoveredLine;
            // Ctrl constrains the move in mode 7, and in mode 14 only while a point of kind 0 is
            // hovered. Shift is tested first and wins when both keys are held; mode 10 ignores
            // both.
            const bool ctrlFollows =
                toolMode == 7 || (toolMode == 14 && pickedShape->HoveredPoint &&
                                  pickedShape->HoveredPoint->kind == 0);
            if (ShiftHeld()) {
                // On a point or line the guides run through the hovered position in world space;
                // elsewhere they run through the press point.
                const Vector2 anchor =
                    onItem ? TransformPoint2D(pickedShape->GetWorldMatrix(),
                                              pickedShape->HoveredPosition)
                           : pressPoint;
                offset = ConstrainToGuides(anchor);
            } else if ((HeldKeyState & ViewKeyCtrl) && ctrlFollows) {
                offset = ConstrainToPickedLines();
            }
        }
        return offset;
    }
    if (kind == kRotateKind) {
        const Vector2 now = currentPoint - dragPivot;
        const Vector2 start = pressPoint - dragPivot;
        // Both angles are measured around dragPivot. A press at 30 degrees and a mouse now at 75
        // degrees give (45, 0); y is unused.
        return Vector2(GetAngleDegrees2D(now.x, now.y) - GetAngleDegrees2D(start.x, start.y), 0.0f);
    }
    return transformBox.ComputeScaleForHandle(kind, currentPoint - pressPoint);
}

// Compares the number of shapes, not their identity. It refills editableScratch, so a caller must
// not keep using that list across this call.
bool PatternEditor::PreviewCountsMatch()
{
    std::vector<Shape2D*>& live = editableScratch;
    live.clear();
    GetEditablePatternsWithSymmetry(live);
    return live.size() == previewShapes.size();
}

bool PatternEditor::DragPivot()
{
    if (!pivotDragged) return false;
    // Movement up to four half-pixel sizes counts as a click and leaves the pivot where it was.
    // The limit is scaled by the camera, so it follows the zoom.
    if ((currentPoint - pressPoint).Length() <= 4.0f * camera.GetHalfPixelSize()) return false;
    if (transformBox.IsNearCentre(&camera, currentPoint)) {
        pivot = dragPivot = transformBox.Centre();
        pivotAtCentre = true;
        return true;
    }
    pivotAtCentre = false;
    customPivot = true;
    if (snapping) {
        // Over a pattern whose lines are not prepared yet, this step only builds the grid and the
        // pivot lands unsnapped at the mouse. Snapping begins with a later step over the same
        // pattern.
        Pattern* under = OwningPattern(PickWithMask(currentPoint, PickTransformWhole, true));
        // The press prepared only the lines the selection leaves: the pivot
        // takes all of them.
        if (under && under == snapTarget && !staticEdges.empty())
            currentPoint = currentPoint + SnapPointOffset(under, currentPoint);
        else if (under)
            BuildSnapGrid(under, true);
    }
    // The pick above can change the hovered handle. It is set back to the pivot because MoveEdit
    // and ReleaseEdit ask for the handle kind again, and the drag would otherwise turn into
    // another transform.
    transformBox.HoverHandle = BoundingRectangle::PivotHandle;
    pivot = dragPivot = currentPoint;
    return true;
}

bool PatternEditor::MoveEdit(int& cursorKind)
{
    if (!leftDrag) {
        HoverEdit(cursorKind);
        return true;
    }
    const int kind = GetHoveredHandleKind();
    // The pivot drag leaves before any preview copies are made, since it moves no geometry.
    if (kind == kPivotKind) return DragPivot();
    // Built once per gesture: every step restores the copies from the live
    // shapes before it applies the new value.
    if (previewPatterns.empty()) BeginTransformPreview();
    if (!pickedShape) {
        if (rubberBand) rubberBandEnd = currentPoint;
        return true;
    }
    recentrePivot = false;
    // A selection the copies do not stand for (parts of a pattern picked
    // alone) is not dragged.
    if (!PreviewCountsMatch()) return true;
    const Vector2 value = DragValue(kind);
    // The unsnapped preview has to come first: the snap offset is measured from the edges of the
    // moved copy.
    PreviewTransform(kind, PointEditKind(), value);
    if (kind == 0 && snapping && !staticEdges.empty()) {
        // The moved copy's own pieces against the pattern's still ones.
        RefreshMovingEdges(OwningPattern(pickedShape));
        const Vector2 offset = ComputeSnapOffset(0, HeldKeyState, value, true);
        // The second preview gets the whole move and not just the correction, because it starts
        // again from the live shapes. A value of (10, 0) with an offset of (0.4, 0) is previewed
        // as (10.4, 0). The sum is kept even for a zero offset, so the release has the last
        // previewed move.
        snappedMove = value + offset;
        hasSnappedMove = true;
        if (offset.x != 0.0f || offset.y != 0.0f)
            PreviewTransform(kind, PointEditKind(), snappedMove);
    }
    return true;
}

// Null copies are skipped and an empty list counts as valid, so ReleaseEdit checks separately that
// there are previews.
bool PatternEditor::PreviewCopiesValid()
{
    for (Pattern* copy : previewPatterns)
        if (copy && !copy->CheckValidity(true)) return false;
    return true;
}

// Until the records are applied, only the copies have moved, so an early exit leaves the live
// shapes unchanged. The drag argument only tells a click from a drag; the applied value comes from
// the snapped move or from DragValue.
void PatternEditor::ReleaseEdit(const Vector2& drag)
{
    const int kind = GetHoveredHandleKind();
    const bool moved = !(drag.x == 0.0f && drag.y == 0.0f);
    if (!pickedShape || !moved) {
        if (!pickedShape && rubberBand) {
            SelectInRectangle(ShiftHeld());
        } else if (pickedShape && kind == kPivotKind) {
            // A click on the pivot switches between the custom pivot and the default one. It
            // returns without ResetEditState, unlike the other clicks.
            customPivot = !customPivot;
            pivotDragged = false;
            return;
        } else if (pickedShape) {
            int cursor = 0;
            UpdateHover(currentPoint, cursor, ShiftHeld());
        }
        ResetEditState();
        return;
    }
    if (kind == kPivotKind) {
        pivotAtCentre = false;
        // A drag that stayed under the threshold left the pivot: no step.
        const bool placed = pivot.x != savedPivot.x || pivot.y != savedPivot.y;
        if (pivotDragged && placed && EditorRecords().pivot) AddUndo(EditorRecords().pivot(this));
        pivotDragged = false;
        ResetEditState();
        return;
    }
    // Any failed check abandons the transform as a whole: a missing preview, a selection that no
    // longer matches the copies, or a copy that is not valid.
    if (previewShapes.empty() || !PreviewCountsMatch() || !PreviewCopiesValid()) {
        ResetEditState();
        return;
    }
    // The snapped move is reused so that the shape lands where the last preview showed it.
    const Vector2 value = kind == 0 && hasSnappedMove ? snappedMove : DragValue(kind);
    Vector2 centre = pivot;
    bool centred = false;
    if (kind == kRotateKind) {
        centre = dragPivot;
    } else if (IsScaleKind(kind)) {
        centre = customPivot ? pivot : dragPivot;
        // This must be measured before the records are applied, while the box and the pivot still
        // belong together.
        centred = (centre - transformBox.Centre()).Length() < 0.005f;
    }
    std::vector<ShapePointLine> records;
    CollectTransformRecords(kind, records, value, PointEditKind(), centre);
    if (kind == 0 && !MovesAnything(records)) {
        // A curve tool's drag of a line whose kind keeps its points (a
        // Bezier under mode 10): no step that changes nothing.
        ResetEditState();
        return;
    }
    const Vector2 size = transformBox.Max - transformBox.Min;
    // Keeps the pivot's place as a fraction of the box. For a box from (0, 0) to (100, 50) a pivot
    // at (25, 25) gives (0.25, 0.5); if the box becomes 120 by 50 with its minimum at (10, 0), the
    // pivot goes to (40, 25). The test avoids dividing by a zero width or height.
    const Vector2 relative = size.x > 0.0f && size.y > 0.0f
                                 ? Vector2((pivot.x - transformBox.Min.x) / size.x,
                                           (pivot.y - transformBox.Min.y) / size.y)
                                 : Vector2();
    const EditorRecordMakers& makers = EditorRecords();
    // The undo record is built while the live shapes still have their old geometry, and added
    // after the change. Without a maker for the kind, the transform is applied but leaves no undo
    // step.
    UnReFunction* record = nullptr;
    if (kind == 0 && makers.translation)
        record = makers.translation(this, records, value, PointEditKind());
    else if (kind == kRotateKind && makers.rotation)
        record = makers.rotation(this, records);
    else if (IsScaleKind(kind) && makers.scaling)
        record = makers.scaling(this, records, 0);
    ApplyTransformRecords(kind, records);
    if (kind == 0) {
        std::vector<Shape2D*>& editable = editableScratch;
        editable.clear();
        GetEditablePatternsWithSymmetry(editable);
        // The boxes of the shapes must be refreshed first, as the transform box is fitted to these
        // shapes next.
        for (Shape2D* s : editable)
            if (s) s->UpdateBoundingBox(true);
        transformBox.FitShapes(editable);
        const Vector2 fitted = transformBox.Max - transformBox.Min;
        pivot = dragPivot = Vector2(transformBox.Min.x + relative.x * fitted.x,
                                    transformBox.Min.y + relative.y * fitted.y);
    } else if (centred) {
        pivot = dragPivot = transformBox.Centre();
    }
    RefreshSeamLinePairs();
    if (record) AddUndo(record);
    // Turning whole patterns changes how their grain lies, so the solver directions are updated
    // for the selected ones. Moves and scaling skip this.
    if (toolMode == TransformMode && kind == kRotateKind) {
        std::vector<Pattern*> selected;
        GetSelectedPatterns(selected);
        for (Pattern* p : selected)
            if (p) p->UpdateSolverGrainDirections();
        // The cloth's simulation mesh export follows with the controller.
    }
    ResetEditState();
}

void PatternEditor::PressSeamTaping(int& cursorKind)
{
    Shape2D* picked = PickWithMask(pressPoint, PickLines, false);
    pickedShape = picked;
    if (!picked) {
        StartRubberBand();
        cursorKind = CursorPoint3D;
        return;
    }
    picked->SelectPicked(ShiftHeld(), doubleClick);
    rubberBand = false;
    GetCursorShape(picked, cursorKind);
    // If nothing counts as selected after the press, the remaining selection state is cleared as
    // well.
    std::vector<SelectionSnapshot>& now = selectionAfter;
    TakeSelectionSnapshot(now);
    if (now.empty()) DeselectEverything();
}

bool PatternEditor::MoveSeamTaping(int& cursorKind)
{
    // Sets the default cursor; the hover update may replace it.
    cursorKind = CursorPoint3D;
    UpdateHover(currentPoint, cursorKind, ShiftHeld());
    if (rubberBand) rubberBandEnd = currentPoint;
    return true;
}

// The band must finish selecting before taping is set. After a press on a line there is no band,
// SelectInRectangle returns at once and taping is set with the selection made by the press.
void PatternEditor::ReleaseSeamTaping()
{
    SelectInRectangle(ShiftHeld());
    SetSeamTaping(true);
    ResetEditState();
}

namespace {

// Only adds to the selection and never clears a flag. The shape's own flag is synchronised last,
// after its points and lines are marked.
void SelectCaught(Shape2D& shape, const std::vector<Point*>& points, const std::vector<Line*>& lines)
{
    for (Point* p : points)
        if (p) p->selected = true;
    for (Line* line : lines)
        if (line) line->selected = true;
    shape.SyncSelectedFlag();
}

} // namespace

// Without a band nothing happens, not even a selection step. With one, a non-additive call clears
// the selection before the length test, so a band that is too short still deselects everything.
void PatternEditor::SelectInRectangle(bool additive)
{
    if (!rubberBand) return;
    TakeSelectionSnapshot(selectionBefore);
    if (!additive) DeselectEverything();
    if ((rubberBandEnd - rubberBandStart).Length() >= kRubberBandMinimum) {
        if (toolMode == EditSewingMode) {
            if (seamLinePairs.CollectSeamLinesInRect(rubberBandStart, rubberBandEnd,
                                                     caughtSeamLines))
                for (SeamLine* line : caughtSeamLines) line->Select();
        } else {
            const bool wholeOnly = toolMode == TransformMode;
            std::vector<Point*>& points = caughtPoints;
            std::vector<Line*>& lines = caughtLines;
            // The two lists are members reused from shape to shape, so they are emptied each time;
            // otherwise the catch of one shape would be marked again with the next.
            auto tryShape = [&](Shape2D& shape) {
                points.clear();
                lines.clear();
                if (shape.CollectInRect(rubberBandStart, rubberBandEnd, points, lines, wholeOnly,
                                        camera))
                    SelectCaught(shape, points, lines);
            };
            for (Pattern* p : patterns) {
                // Skipping a piping pattern also skips its inner shapes.
                if (!p || dynamic_cast<PipingPattern*>(p)) continue;
                p->UpdateBoundingBox(true);
                tryShape(*p);
                for (Shape2D* inner : p->innerShapes)
                    if (inner) tryShape(*inner);
            }
        }
    }
    FinishSelectionStep(selectionBefore, false);
}

// Points and control points are picked first, and lines only if no point was hit. A press on an
// existing point therefore selects it for dragging and does not insert another one beside it.
void PatternEditor::PressCurvePoint(int& cursorKind)
{
    ClearPreviewCopies();
    TakeSelectionSnapshot(selectionBefore);
    DeselectEverything();
    Shape2D* picked = PickWithMask(pressPoint, PickPointsAndControls, false);
    pickedShape = picked;
    if (picked && picked->HoveredPoint) {
        picked->SelectHoveredForCurveEdit();
        if (snapToGrid) {
            const Vector2 world =
                TransformPoint2D(picked->GetWorldMatrix(), picked->HoveredPosition);
            pressPoint = currentPoint = previousPoint = world;
        }
        GetCursorShape(picked, cursorKind);
        FinishSelectionStep(selectionBefore, true);
        if (snapping) BuildSnapGrid(OwningPattern(picked), false);
        return;
    }
    pickedShape = PickWithMask(pressPoint, PickLines, false);
    cursorKind = CursorCurvePoint;
    Shape2D* shape = pickedShape;
    // A point is inserted only into a hovered line of a pattern or plain 2D shape, and not into a
    // cubic Bezier. In the other cases the press adds no geometry.
    if (!shape || (shape->kind != KindPattern && shape->kind != KindShape2D) || !shape->HoveredLine ||
        shape->HoveredLine->type == Line::CUBIC_BEZIER)
        return;
    InsertCurvePoint(shape);
}

void PatternEditor::PressChangeToCurve(int& cursorKind)
{
    ClearPreviewCopies();
    cursorKind = CursorCurveModify;
    TakeSelectionSnapshot(selectionBefore);
    DeselectEverything();
    Shape2D* picked = PickWithMask(pressPoint, PickLines, false);
    pickedShape = picked;
    if (!picked) {
        StartRubberBand();
        return;
    }
    // Only a straight line is bent; a line of another type is just selected.
    if (picked->HoveredLine && picked->HoveredLine->type == Line::STRAIGHT) {
        // The bend is its own step: no selection step follows it.
        BendHoveredLine(picked);
        return;
    }
    picked->SelectPicked(false, false);
    rubberBand = false;
    FinishSelectionStep(selectionBefore, true);
}

// Measures the drag from the preview copy, so snapping and constraints are included. A live point
// at (10, 5) whose copy is at (13, 9) gives (3, 4), both in world space. On false the offset is
// left unwritten.
bool Editor2D::GetSelectedPointDragOffset(Vector2& offset)
{
    if (!CanTransformSelection() || pickedPreviewIndex < 0 ||
        size_t(pickedPreviewIndex) >= previewShapes.size())
        return false;
    Shape2D* copy = previewShapes[size_t(pickedPreviewIndex)];
    Shape2D* live = pickedShape;
    if (!copy) return false;
    // The first selected point stands for the dragged ones.
    for (size_t i = 0; i < live->Points.size() && i < copy->Points.size(); ++i) {
        if (!live->Points[i] || !copy->Points[i] || !live->Points[i]->selected) continue;
        offset = TransformPoint2D(copy->GetWorldMatrix(), copy->Points[i]->position) -
                 TransformPoint2D(live->GetWorldMatrix(), live->Points[i]->position);
        return true;
    }
    return false;
}

void PatternEditor::MoveSelectionByDistance(const Vector2& direction, float typedDistance,
                                            float currentDistance)
{
    if (!CanTransformSelection() || pickedPreviewIndex < 0 ||
        size_t(pickedPreviewIndex) >= previewShapes.size())
        return;
    const int selector = PointEditKind();
    // The copies already stand at currentDistance, so they move only by the rest, while the live
    // shapes get the full distance below. With direction (1, 0), 50 typed and 30 dragged, the
    // copies go 20 further and the records carry 50. The direction is not normalised here, so it
    // must have length one for the typed number to be the real distance.
    const Vector2 further(direction.x * (typedDistance - currentDistance),
                          direction.y * (typedDistance - currentDistance));
    ApplyScaleToShapes(0, selector, previewShapes.elements, further, Vector2(), false);
    // The copies are tested at the typed position before the live shapes are touched, so a refused
    // distance changes nothing in the pattern.
    if (!PreviewCopiesValid()) {
        if (mainFrame) mainFrame->StartViewTimer();
        ResetEditState();
        return;
    }
    const Vector2 value(direction.x * typedDistance, direction.y * typedDistance);
    std::vector<ShapePointLine> records;
    CollectTransformRecords(0, records, value, selector, Vector2());
    const EditorRecordMakers& makers = EditorRecords();
    UnReFunction* record = makers.translation ? makers.translation(this, records, value, selector)
                                              : nullptr;
    ApplyTransformRecords(0, records);
    if (record) AddUndo(record);
    // The drag ended with the typed move; its copies are stale.
    ResetEditState();
}

// Not built yet: each step does nothing.

} // namespace Sartorine

// Selecting and transforming with the mouse in modes 7, 19, 14, 10 and 41:
// the press selects or starts a rubber band, the drag moves the band, the
// release finishes it or toggles the custom pivot.
#include "editor/PatternEditor.h"

#include "core/ViewControlSettings.h"
#include "pattern/curves/Line.h"
#include "pattern/curves/Point.h"
#include "pattern/pieces/Pattern.h"

namespace Sartorine {

namespace {

constexpr int kPivotKind = 11;
constexpr int kRotateKind = 1;

bool ShiftHeld() { return (HeldKeyState & ViewKeyShift) != 0; }

bool IsScaleKind(int kind) { return kind >= 2 && kind <= 9; }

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

void PatternEditor::PressSelect(int& cursorKind)
{
    TakeSelectionSnapshot(selectionBefore);
    const bool transform = toolMode == TransformMode;
    if (!transform) transformBox.HoverHandle = BoundingRectangle::NoHandle;
    Shape2D* picked = transform ? PickWithMask(pressPoint, PickTransformWhole, true)
                                : PickWithMask(pressPoint, PickPointsLinesInside, false);
    pickedShape = picked;
    if (!picked) {
        if (!ShiftHeld()) DeselectEverything();
        rubberBand = true;
        rubberBandStart = rubberBandEnd = pressPoint;
        cursorKind = CursorArrow;
        FinishSelectionStep(selectionBefore, true);
        return;
    }
    if (transformBox.HoverHandle == BoundingRectangle::NoHandle)
        picked->SelectPicked(ShiftHeld(), doubleClick);
    rubberBand = false;
    transformBox.PressedHandle = transformBox.HoverHandle;
    const int kind = GetHoveredHandleKind();
    if (kind == kPivotKind) {
        pivotDragged = true;
        savedPivot = pivot;
    } else if (IsScaleKind(kind)) {
        dragPivot = customPivot
                        ? pivot
                        : BoundingRectangle::GetAnchorPoint(kind, transformBox.Min, transformBox.Max);
    } else if (kind == kRotateKind) {
        dragPivot = pivot;
    }
    if (snapToGrid && kind == 0 && picked->HoveredPoint) {
        const Vector2 world =
            TransformPoint2D(picked->GetWorldMatrix(), picked->HoveredPoint->position);
        pressPoint = currentPoint = previousPoint = world;
    }
    if (kind == kPivotKind)
        cursorKind = CursorMovePoint;
    else
        GetCursorShape(picked, cursorKind);
    // The outline snapping of the dragged pattern comes with its grid.
    FinishSelectionStep(selectionBefore, true);
}

void PatternEditor::HoverEdit(int& cursorKind)
{
    if (IsTransformBoxActive()) {
        // Only the pivot flag: the hovered handle stays as it was.
        const int kept = transformBox.HoverHandle;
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
    auto near = [&at](const Point* p) {
        return p && (p->position - at).Length() < kMinimumPointGap;
    };
    bool blocked = near(line->start) || near(line->end);
    for (const Point* c : line->controlPoints) blocked = blocked || near(c);
    if (blocked) hoveredShape = nullptr;
}

bool PatternEditor::MoveEdit(int& cursorKind)
{
    if (!leftDrag) {
        HoverEdit(cursorKind);
        return true;
    }
    if (GetHoveredHandleKind() == kPivotKind) return false; // the pivot drag is not built yet
    BeginTransformPreview();
    if (!pickedShape) {
        if (rubberBand) rubberBandEnd = currentPoint;
        return true;
    }
    // Moving, turning and scaling the preview copies are not built yet.
    recentrePivot = false;
    return true;
}

void PatternEditor::ReleaseEdit(const Vector2& drag)
{
    const bool moved = !(drag.x == 0.0f && drag.y == 0.0f);
    if (!pickedShape || !moved) {
        if (!pickedShape && rubberBand) {
            // The rubber-band selection is not built yet.
        } else if (pickedShape && GetHoveredHandleKind() == kPivotKind) {
            customPivot = !customPivot;
            pivotDragged = false;
            return;
        }
    }
    // Committing a drag as one undo step is not built yet.
    ResetEditState();
}

void PatternEditor::PressSeamTaping(int& cursorKind)
{
    Shape2D* picked = PickWithMask(pressPoint, PickLines, false);
    pickedShape = picked;
    if (!picked) {
        if (!ShiftHeld()) DeselectEverything();
        rubberBand = true;
        rubberBandStart = rubberBandEnd = pressPoint;
        cursorKind = CursorPoint3D;
        return;
    }
    picked->SelectPicked(ShiftHeld(), doubleClick);
    rubberBand = false;
    GetCursorShape(picked, cursorKind);
    std::vector<SelectionSnapshot>& now = selectionAfter;
    TakeSelectionSnapshot(now);
    if (now.empty()) DeselectEverything();
}

bool PatternEditor::MoveSeamTaping(int& cursorKind)
{
    cursorKind = CursorPoint3D;
    UpdateHover(currentPoint, cursorKind, ShiftHeld());
    if (rubberBand) rubberBandEnd = currentPoint;
    return true;
}

void PatternEditor::ReleaseSeamTaping()
{
    // The rubber-band selection and the taping of the selected lines are
    // not built yet.
    ResetEditState();
}

// Not built yet: each step does nothing.
void PatternEditor::PressCurvePoint(int&) {}
void PatternEditor::PressChangeToCurve(int&) {}

} // namespace Sartorine

// What the pointer is over in the pattern window: the hovered shape, its
// highlight marks and the cursor, and the highlight of the selection.
#include "editor/PatternEditor.h"

#include "pattern/curves/Line.h"
#include "pattern/curves/Point.h"
#include "pattern/curves/DummyShape2D.h"
#include "pattern/pieces/Pattern.h"
#include "sewing/SeamLinePair.h"

namespace Sartorine {

namespace {

// Decides on each pointer move what is highlighted and which cursor shows. UpdateHover clears the
// old marks, picks with a mask chosen by toolMode, sets the cursor and then marks either the
// hovered part or the whole selection. The pick result stays in hoveredShape, whose HoveredPoint
// and HoveredLine tell which part was hit.
int NothingHoveredCursor(int mode)
{
    switch (mode) {
    case 7: return PatternEditor::CursorArrow;
    case 10: return PatternEditor::CursorCurveModify;
    case 14: return PatternEditor::CursorCurvePoint;
    case 41: return PatternEditor::CursorPoint3D;
    default: return PatternEditor::CursorEditTransform;
    }
}

} // namespace

int PatternEditor::MarkSelectedPointsAndLines()
{
    for (Pattern* p : patterns)
        if (p) p->MarkSelectedPointsAndLines();
    // The count is the length of the list, null entries included, and not the number of marks
    // made.
    return static_cast<int>(patterns.size());
}

void PatternEditor::UpdateHover(const Vector2& point, int& cursorKind, bool shift)
{
    // Done before the pick because several paths below return without marking, and old highlights
    // would stay.
    for (Pattern* p : patterns)
        if (p) p->ClearPointAndLineMarks();
    switch (toolMode) {
    case 14:
        hoveredShape = PickWithMask(point, PickPointsControlsLines, false);
        // No curve point goes this near a point of the line.
        if (hoveredShape && !hoveredShape->HoveredPoint && hoveredShape->HoveredLine &&
            hoveredShape->HoveredLine->IsParameterNearAnyPoint(hoveredShape->GetWorldMatrix(),
                                                               hoveredShape->HoveredParameter))
            hoveredShape = nullptr;
        break;
    case TransformMode:
        // Reset before the pick, so that a handle from an earlier move is not taken for a current
        // one.
        transformBox.HoverHandle = BoundingRectangle::NoHandle;
        hoveredShape = PickWithMask(point, PickTransformWhole, true);
        break;
    case 41: hoveredShape = PickWithMask(point, PickLines, false); break;
    default: hoveredShape = PickWithMask(point, PickPointsLinesInside, false); break;
    }
    Shape2D* shape = hoveredShape;
    if (!shape) {
        cursorKind = NothingHoveredCursor(toolMode);
        return;
    }
    const bool onPoint = shape->HoveredPoint != nullptr;
    const bool onLine = shape->HoveredLine != nullptr;
    const int handle = transformBox.HoverHandle;
    // A handle counts only when neither a point nor a line was hit, and a point wins over a line.
    // In mode 10 a hit on none of them leaves cursorKind as the caller passed it.
    if (!onPoint && !onLine && handle != BoundingRectangle::NoHandle) {
        cursorKind = CursorOfHandle(handle);
    } else if (onPoint) {
        cursorKind = CursorMovePoint;
    } else if (onLine) {
        cursorKind = toolMode == 10 ? CursorCurveModify
                     : toolMode == 41 ? CursorPoint3D
                                      : CursorMovePoint;
    } else if (toolMode != 10) {
        cursorKind = CursorMoveShape;
    }
    // Over something already selected the whole selection lights up; with Shift held only the
    // hovered shape does.
    if ((toolMode == EditPatternMode || toolMode == TransformMode) && !shift) {
        // Full selection of the shape matters only over its inside; over a point or line that
        // part's own flag decides.
        const bool onSelection = (!onPoint && !onLine && shape->IsEntirelySelected(true)) ||
                                 (onPoint && shape->HoveredPoint->selected) ||
                                 (onLine && shape->HoveredLine->selected);
        if (onSelection) {
            MarkSelectedPointsAndLines();
            return;
        }
    }
    if (toolMode == 10 || toolMode == 20) {
        // These modes highlight lines only, so a hovered point or inside gets no mark.
        if (onLine) shape->HoveredLine->marked = true;
        return;
    }
    shape->MarkHovered();
}

void PatternEditor::DeselectRecursive()
{
    for (DummyShape2D* shape : dummyShapes)
        if (shape) shape->Deselect();
    for (SeamLinePair* pair : seamLinePairs) {
        if (!pair) continue;
        pair->Deselect();
        for (SeamLineStitchShape2DPair* stitch : pair->stitchPairs)
            if (stitch) stitch->Deselect();
    }
    for (Pattern* p : patterns) {
        if (!p) continue;
        for (DummyShape2D* shape : p->dummyShapes)
            if (shape) shape->Deselect();
    }
    // The qualified name calls the base version; without it the function would call itself without
    // end.
    Transformer::DeselectRecursive();
}

} // namespace Sartorine

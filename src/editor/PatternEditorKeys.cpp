// The pattern window's key release: the end of a constrained drag puts the
// preview back under the pointer, the end of an arrow-key nudge commits it
// as one move.
#include "editor/PatternEditor.h"

#include "core/frame/MainFrameBase.h"
#include "core/frame/View2DBase.h"
#include "editor/EditorRecords.h"
#include "pattern/pieces/Pattern.h"

namespace Sartorine {

namespace {

constexpr int kKeyShift = 0x01000020;
constexpr int kKeyControl = 0x01000021;

bool IsDrawingClickMode(int mode) { return mode == 0 || mode == 3 || mode == 22; }

} // namespace

void PatternEditor::KeyRelease(int key)
{
    if (key == kKeyShift) {
        if (toolMode == SegmentSewingMode || toolMode == FreeSewingMode) {
            FinishMultiSegmentSewing();
            return;
        }
        ReleaseDragKey(true);
        return;
    }
    if (key == kKeyControl) {
        if (IsDrawingClickMode(toolMode)) {
            curvePointKey = false;
            return;
        }
        ReleaseDragKey(false);
        return;
    }
    if (!PreviewCopiesValid()) {
        ResetEditState();
        return;
    }
    if (!nudging) return;
    const Vector2 offset = nudgePosition - nudgeStart;
    const Vector2 oldPivot = pivot;
    TranslateSelectionWithUndo(offset);
    ResetEditState();
    pivot = dragPivot = oldPivot + offset;
}

void PatternEditor::ReleaseDragKey(bool shift)
{
    if (!CanTransformSelection()) {
        const bool pasteShapes =
            toolMode == PasteMode && (!copiedPatterns.empty() || !copiedShapes.empty());
        if (pasteShapes || (IsDrawingClickMode(toolMode) && !drawnPoints.empty()) ||
            toolMode == EditPatternMode || toolMode == 14 || toolMode == TransformMode)
            guideLines.clear();
        return;
    }
    const Vector2 delta =
        shift ? currentPoint - pressPoint
              : currentPoint - TransformPoint2D(pickedShape->GetWorldMatrix(),
                                                pickedShape->HoveredPosition);
    RestoreShapeTransforms(GetHoveredHandleKind());
    // The curve tools' points alone, as the release will move them.
    ApplyScaleToShapes(0, PointEditKind(), previewShapes.elements, delta, Vector2(), shift);
    guideLines.clear();
    // The last move's snapped offset was taken under the released key: the
    // release measures the drag again.
    hasSnappedMove = false;
}

void PatternEditor::TranslateSelectionWithUndo(const Vector2& offset)
{
    int depth = 0;
    if (!dynamic_cast<Shape2D*>(FindDeepestSelected(depth))) return;
    std::vector<ShapePointLine> records;
    CollectTransformRecords(0, records, offset, 0, Vector2());
    const EditorRecordMakers& makers = EditorRecords();
    UnReFunction* record = makers.translation ? makers.translation(this, records, offset, 0) : nullptr;
    ApplyTransformRecords(0, records);
    if (record) AddUndo(record);
}

void PatternEditor::RedrawView2D()
{
    if (!mainFrame) return;
    if (View2DBase* view = mainFrame->GetView2D()) view->RequestRedraw();
}

} // namespace Sartorine

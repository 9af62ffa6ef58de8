// The sketch layer's mouse state machine: what a press, a move and a release
// do in each sketch tool mode (paste, poly pen, free pen, comment, edit), the
// layer's own pick, hover, rubber band and the drag of the selection.
#include "editor/SketchEditor.h"

#include "core/SelectionSnapshot.h"
#include "core/ViewControlSettings.h"
#include "core/frame/MainFrameBase.h"
#include "editor/Comment.h"
#include "editor/EditorRecords.h"
#include "pattern/curves/Line.h"
#include "pattern/curves/Point.h"

#include <cmath>

namespace Sartorine {

namespace {

// The sum 1 + 4 + 16. The bit 8, which makes PickShape try the box handles, is left out.
constexpr int kSketchPickMask = 21;          // points, lines and inside
constexpr int kSketchOutlinePoints = 1;      // outline pick: points
constexpr int kSketchOutlinePointsLines = 5; // points and lines
// A band whose diagonal is shorter than this selects nothing and counts as a click.
constexpr float kSketchBandMinimum = 0.1f;   // sketch units
constexpr int kSketchCursorPoint = 11;
constexpr int kSketchCursorBody = 12;
constexpr int kSketchCursorEmptyEdit = 13;
constexpr int kSketchCursorDrawing = 15;
constexpr int kSketchCursorEmptyOther = 29;

bool SketchShiftHeld() { return (HeldKeyState & ViewKeyShift) != 0; }

// Strokes and leaders are taken whole.
bool SketchSelectsWhole(const Shape2D* s) { return s && (s->IsStroke || s->IsCommentLeader); }

// The caller takes the snapshot before it touches the selection and calls this afterwards. An
// unchanged selection adds no undo step, nor does a missing record maker.
void SketchPushSelectionStep(SketchEditor& sketch, const std::vector<SelectionSnapshot>& before)
{
    std::vector<SelectionSnapshot> after;
    Editor2D::TakeSelectionSnapshot(after);
    if (IsSameSelection(before, after)) return;
    if (EditorRecords().selection)
        sketch.AddUndo(EditorRecords().selection(&sketch, before, after));
}

bool SketchInsideNote(const Comment* note, const Vector2& p)
{
    if (!note) return false;
    // Minimum and maximum make the test hold whichever way round the corners lie.
    const float left = std::min(note->worldTopLeft.x, note->worldTopRight.x);
    const float right = std::max(note->worldTopLeft.x, note->worldTopRight.x);
    const float bottom = std::min(note->worldBottomLeft.y, note->worldTopLeft.y);
    const float top = std::max(note->worldBottomLeft.y, note->worldTopLeft.y);
    return p.x >= left && p.x <= right && p.y >= bottom && p.y <= top;
}

} // namespace

Vector2 SketchEditor::WindowToSketch(float x, float y, int viewHeight) const
{
    const float vx = float(camera.viewport[0]), vy = float(camera.viewport[1]);
    const float w = float(camera.viewport[2]), h = float(camera.viewport[3]);
    // An empty viewport would divide by zero below.
    if (w <= 0.0f || h <= 0.0f) return Vector2();
    const float tx = camera.localMatrix[12], ty = camera.localMatrix[13];
    // Window y runs down and sketch y up, hence viewHeight - y. Each axis is brought to -1..1
    // across the viewport and then scaled by the camera's half size. For an 800 by 600 viewport at
    // the origin, half sizes 2000 and 1500 and no translation, the window point (600,150) becomes
    // (1000,750).
    return Vector2((x - (vx + w / 2.0f)) / (w / 2.0f) * camera.halfWidth + tx,
                   ((float(viewHeight) - y) - (vy + h / 2.0f)) / (h / 2.0f) * camera.halfHeight +
                       ty);
}

float SketchEditor::SketchPickRadius() const
{
    // This is four pixels in sketch units: one pixel is 2 * halfWidth / width. At 800 pixels and a
    // half width of 2000 a pixel is 5 units and the radius 20. Before the viewport has a width the
    // radius is zero.
    return camera.viewport[2] > 0 ? 8.0f * camera.halfWidth / float(camera.viewport[2]) : 0.0f;
}

Transformer* SketchEditor::PickShape(const Vector2& point, float, bool clearHover, int mask,
                                     Camera* cameraIn)
{
    // The radius argument is ignored; the pick always uses the one that fits the camera's present
    // scale.
    const float radius = SketchPickRadius();
    Camera* cam = cameraIn ? cameraIn : &camera;
    // The first shape in list order that answers wins, so the inside of an earlier shape beats the
    // outline of a later one.
    for (Shape2D* s : shapes) {
        if (!s) continue;
        s->HoveredPoint = nullptr;
        s->HoveredLine = nullptr;
        s->Box.HoverHandle = BoundingRectangle::NoHandle;
        if (s->IsCommentLeader) {
            // A hidden leader, or one that is not hit, lets the pick go on to the next shape.
            if (!s->Visible || !s->PickOutline(point, radius, kSketchOutlinePoints, cam)) continue;
            // A leader answers at its tip only; a hit elsewhere ends the pick.
            const bool tip =
                !s->Points.empty() && s->HoveredPoint == s->Points[s->Points.size() - 1];
            // With clearHover even a hit on the tip gives null.
            if (tip && !clearHover) return s;
            s->HoveredPoint = nullptr;
            return nullptr;
        }
        // The outline is tried before the inside, so that near an edge the point or line is picked
        // and not the body. PickOutline leaves what it hit in HoveredPoint or HoveredLine, which
        // the callers read unless clearHover wipes them.
        if (s->PickOutline(point, radius, kSketchOutlinePointsLines, cam)) {
            if (clearHover) {
                s->HoveredPoint = nullptr;
                s->HoveredLine = nullptr;
            }
            return s;
        }
        if ((mask & 8) && selected &&
            s->Box.HitTestHandle(point, *cam) != BoundingRectangle::NoHandle)
            return s;
        // ContainsPoint works in the shape's own coordinates, so the sketch point is taken back
        // through the inverse matrix.
        if ((mask & 16) && s->ContainsPoint(TransformPoint2D(s->GetInverseWorldMatrix(), point)))
            return s;
    }
    return nullptr;
}

void SketchEditor::MousePress(const Vector2& pointIn, int& cursor, bool doubleClickIn, float,
                              float windowY)
{
    Vector2 point = pointIn;
    int action = 0;
    // A true result means the press has been dealt with already, and no tool sees it.
    if (BeginPress(int(windowY), point, action, doubleClickIn)) return;
    switch (toolMode) {
    case SketchToolPaste: cursor = kSketchCursorEmptyEdit; break;
    case SketchToolPolyPen:
        cursor = kSketchCursorDrawing;
        AddDrawnPoint(pressPoint);
        // A new leader gets its start twice: the second point is the one UpdateLeaderLines moves
        // to the note's border. drawnPointKinds grows with drawnPoints, so that the two stay the
        // same length.
        if (leaderDrawing && drawnPoints.size() == 1) {
            drawnPoints.push_back(pressPoint);
            drawnPointKinds.push_back(0);
        }
        break;
    case SketchToolFreePen:
        cursor = kSketchCursorDrawing;
        drawnPointKinds.push_back(0);
        drawnPoints.push_back(pressPoint);
        break;
    case SketchToolComment:
        cursor = kSketchCursorDrawing;
        // All four corners start at the press; MouseMove pulls three of them out and leaves the
        // first.
        drawnPoints.assign(4, pressPoint);
        drawnPointKinds.assign(4, 0);
        break;
    case SketchToolEdit: {
        std::vector<SelectionSnapshot> before;
        // Taken before the pick changes anything, since the undo step at the end compares against
        // it.
        TakeSelectionSnapshot(before);
        auto* hit = dynamic_cast<Shape2D*>(
            PickShape(pressPoint, SketchPickRadius(), false, kSketchPickMask, &camera));
        if (hit) {
            pickedShape = hit;
            // Relies on the hovered point or line that PickShape has just left on the shape, so no
            // other pick may come between.
            hit->SelectPicked(SketchShiftHeld(), doubleClickIn);
            rubberBand = false;
            if (SketchSelectsWhole(hit)) SelectWhole(hit);
            GetCursorShape(hit, cursor);
        } else {
            // Shift keeps the present selection, and the rubber band then adds to it.
            if (!SketchShiftHeld()) DeselectEverythingKeepShown();
            rubberBand = true;
            rubberBandStart = rubberBandEnd = pressPoint;
            cursor = kSketchCursorEmptyEdit;
        }
        SketchPushSelectionStep(*this, before);
        break;
    }
    default: break;
    }
}

bool SketchEditor::MouseMove(int windowY, const Vector2& pointIn, const Vector2& delta,
                             bool anyButton, int& cursor)
{
    Vector2 point = pointIn;
    int action = 0, linePickKind = 0;
    bool firstMove = false;
    Vector2 moveDelta;
    if (TrackMove(windowY, point, delta, anyButton, action, firstMove, linePickKind, moveDelta))
        return true;
    switch (toolMode) {
    case SketchToolEdit:
        if (IsPlainLeftButtonHeld()) {
            // The copies are made on the first move, not at the press, so a plain click leaves
            // previewShapes empty. MouseRelease uses that to tell a drag from a click.
            if (firstMove && pickedShape) BeginTransformPreview();
            if (!previewShapes.empty() && pickedShape)
                PreviewDrag(DragDelta());
            else if (rubberBand)
                rubberBandEnd = currentPoint;
            return true;
        }
        if (SketchSelectsWhole(pickedShape)) pickedShape->WholeShapeMark = true;
        UpdateHover(currentPoint, cursor, SketchShiftHeld());
        return true;
    case SketchToolPaste:
        // Puts the middle of the clipboard's box under the mouse. The overlay draws with this
        // offset and the release pastes with it.
        if (!clipboard.empty()) pasteOffset = currentPoint - clipboard.GetBoundingBoxCentre();
        return true;
    case SketchToolPolyPen:
        cursor = kSketchCursorDrawing;
        return SnapToDrawnEnds(SketchShiftHeld());
    case SketchToolFreePen:
        cursor = kSketchCursorDrawing;
        // Nothing is recorded until a press has put down the first point.
        if (drawnPoints.empty()) return false;
        drawnPointKinds.push_back(0);
        drawnPoints.push_back(currentPoint);
        return true;
    case SketchToolComment:
        cursor = kSketchCursorDrawing;
        if (mouseDown && drawnPoints.size() == 4) {
            // Corner 0 stays at the press and the others follow the mouse. Pressed at (10,10) and
            // now at (50,40), the corners are (10,10), (10,40), (50,40), (50,10).
            drawnPoints[1].y = currentPoint.y;
            drawnPoints[2] = currentPoint;
            drawnPoints[3].x = currentPoint.x;
        }
        return true;
    default: return false;
    }
}

// Both the preview and the final move take their delta from here, so a drag lands where it was
// shown. It is measured from the press, not from the last move.
Vector2 SketchEditor::DragDelta()
{
    if (!pickedShape) return currentPoint - pressPoint;
    // Control alone: along the outline lines at the picked point.
    if (HeldKeyState == ViewKeyCtrl) return ConstrainToPickedLines();
    // The Control test above is for exactly that key, so Control with Shift comes through to the
    // guides.
    if (!SketchShiftHeld()) return currentPoint - pressPoint;
    Vector2 anchor;
    // The guides start from the picked point or line, which is kept in the shape's own
    // coordinates, or from the middle of a freshly computed box when the body was picked.
    if (pickedShape->HoveredPoint || pickedShape->HoveredLine) {
        anchor = TransformPoint2D(pickedShape->GetWorldMatrix(), pickedShape->HoveredPosition);
    } else {
        pickedShape->UpdateBoundingBox(true);
        anchor = pickedShape->Box.Centre();
    }
    return ConstrainToGuides(anchor);
}

int SketchEditor::MouseRelease(const Vector2& point, float windowX, float windowY)
{
    int action = 0, linePickKind = 0;
    Vector2 dragOffset;
    // As with a press, true means the release has been used up.
    if (EndRelease(action, linePickKind, dragOffset)) return 0;
    currentPoint = point;

    if (IsContextBindingPressed()) {
        std::vector<SelectionSnapshot> before;
        TakeSelectionSnapshot(before);
        // The code picks the menu and is also the return value. 2 stands for empty space and for
        // every tool other than edit; in both cases the selection is dropped.
        int code = 2;
        if (toolMode == SketchToolEdit) {
            auto* hit = dynamic_cast<Shape2D*>(
                PickShape(point, SketchPickRadius(), false, kSketchPickMask, &camera));
            if (!hit) {
                DeselectEverythingKeepShown();
            } else {
                if (SketchSelectsWhole(hit)) SelectWhole(hit);
                hit->SelectPicked(false, false);
                // The order matters: a shape selected as a whole gets 17 even when the mouse is on
                // one of its points or lines. 18 and 19 are left for a selected point or line of a
                // partly selected shape, and 0 opens no menu.
                if (!hit->IsSelected())
                    code = 0;
                else if (hit->IsEntirelySelected(true))
                    code = 17;
                else if (hit->HoveredPoint && hit->HoveredPoint->selected)
                    code = 18;
                else if (hit->HoveredLine && hit->HoveredLine->selected)
                    code = hit->HoveredLine->marked ? 18 : 19;
                else
                    code = 17;
            }
        } else {
            DeselectEverythingKeepShown();
        }
        // Recorded before the menu opens, so that the selection step comes ahead of whatever a
        // menu command adds.
        SketchPushSelectionStep(*this, before);
        const int x = int(windowX), y = int(windowY);
        if (mainFrame) {
            if (code == 2) mainFrame->PopupMenuSketchKind2(x, y);
            if (code == 17) mainFrame->PopupMenuSketchKind17(x, y);
            if (code == 19) mainFrame->PopupMenuSketchKind19(x, y);
            if (code == 18) mainFrame->PopupMenuSketchKind18(x, y);
        }
        return code;
    }

    switch (toolMode) {
    case SketchToolEdit: {
        const bool dragged = dragOffset.x != 0.0f || dragOffset.y != 0.0f;
        // All three are needed: a picked shape, a real offset, and copies made by the first move.
        // Otherwise the release is treated as a click or as the end of a rubber band.
        if (pickedShape && dragged && !previewShapes.empty()) {
            // A leader whose tip is let go over its note would have nothing to show, so the drag
            // is dropped and the shapes stay as they were.
            if (pickedShape->IsCommentLeader && SketchInsideNote(currentComment, point)) {
                ResetEditState();
                return 0;
            }
            if (SketchSelectsWhole(pickedShape)) SelectWhole(pickedShape);
            const Vector2 delta = DragDelta();
            std::vector<ShapePointLine> records;
            // Despite its name this only fills the records; ApplyTransformRecords does the moving.
            // The undo record is built between the two, from the same records, and is added after
            // the move. Without a record maker the shapes still move, but no step is added.
            ApplyDragToShapes(records, delta);
            UnReFunction* record = EditorRecords().translation
                                       ? EditorRecords().translation(this, records, delta, 0)
                                       : nullptr;
            ApplyTransformRecords(0, records);
            if (record) AddUndo(record);
        } else if (pickedShape) {
            int cursor = 0;
            UpdateHover(point, cursor, SketchShiftHeld());
            // A click without Shift narrows the selection to what is under the mouse. That waits
            // for the release, because at the press it could still have become a drag of
            // everything selected. With Shift or a double click the result of the press stands.
            if (!SketchShiftHeld() && !doubleClick) {
                std::vector<SelectionSnapshot> before;
                TakeSelectionSnapshot(before);
                DeselectEverythingKeepShown();
                if (Shape2D* s = hoveredShape) {
                    if (SketchSelectsWhole(s))
                        SelectWhole(s);
                    else
                        s->SelectPicked(false, false);
                }
                SketchPushSelectionStep(*this, before);
                for (Shape2D* s : shapes)
                    if (s) s->ClearPointAndLineMarks();
            }
        } else if (rubberBand) {
            // The band must end at the release point before the selection reads it.
            rubberBandEnd = point;
            SelectInRectangle(SketchShiftHeld());
        }
        ResetEditState();
        return 0;
    }
    case SketchToolPaste:
        if (!clipboard.empty()) {
            const Vector2 centre = clipboard.GetBoundingBoxCentre();
            std::vector<Shape2D*> copies;
            for (Shape2D* source : clipboard) {
                if (!source) continue;
                auto* copy = new Shape2D(*source, false, Vector2(), nullptr, false);
                // Mirrored about the middle of the whole clipboard, not of each shape, so that the
                // shapes keep their places relative to each other. The offset comes after the
                // mirror, as in the overlay.
                if (mirroredPaste) copy->ScaleAndUpdate(Vector2(-1.0f, 1.0f), centre, true, false);
                copy->TranslateLinked(pasteOffset);
                copies.push_back(copy);
            }
            AddShapesWithUndo(copies);
        }
        ResetEditState();
        // The layer edits what it placed; the shared tool stays the paste.
        toolMode = SketchToolEdit;
        return 0;
    case SketchToolFreePen:
        // A press without a move leaves a single point, which is no stroke.
        if (drawnPoints.size() >= 2) FinishFreehandStroke();
        ResetEditState();
        return 0;
    case SketchToolComment:
        if (drawnPoints.size() == 4) ResetEditState();
        return 0;
    // The poly pen ends here too: its points stay after the release, so that the next press can
    // add to them.
    default: return 0;
    }
}

void SketchEditor::UpdateHover(const Vector2& point, int& cursor, bool shift)
{
    // The mark may sit on a shape the mouse has left, so it is cleared on all of them before the
    // new pick.
    for (Shape2D* s : shapes)
        if (s) s->ClearPointAndLineMarks();
    hoveredShape = dynamic_cast<Shape2D*>(
        PickShape(point, SketchPickRadius(), false, kSketchPickMask, &camera));
    Shape2D* hs = hoveredShape;
    if (!hs) {
        cursor = toolMode == SketchToolEdit ? kSketchCursorEmptyEdit : kSketchCursorEmptyOther;
        return;
    }
    // Marked here already, because the branch for selected items below returns before MarkHovered.
    if (SketchSelectsWhole(hs)) hs->MarkAllPointsAndLines();
    if (hs->HoveredPoint || hs->HoveredLine)
        cursor = kSketchCursorPoint;
    else if (hs->Box.HoverHandle != BoundingRectangle::NoHandle)
        cursor = CursorOfHandle(hs->Box.HoverHandle);
    else
        cursor = kSketchCursorBody;
    if (toolMode == SketchToolEdit && !shift) {
        const bool nothingHovered = !hs->HoveredPoint && !hs->HoveredLine;
        // Over something already selected a drag would take the whole selection along, so all of
        // it is marked. Over anything else, with Shift held or in another tool, only the hovered
        // item is.
        if ((hs->IsEntirelySelected(true) && nothingHovered) ||
            (hs->HoveredPoint && hs->HoveredPoint->selected) ||
            (hs->HoveredLine && hs->HoveredLine->selected)) {
            for (Shape2D* s : shapes)
                if (s) s->MarkSelectedPointsAndLines();
            return;
        }
    }
    hs->MarkHovered();
}

void SketchEditor::SelectAllShapes()
{
    std::vector<SelectionSnapshot> before;
    TakeSelectionSnapshot(before);
    DeselectEverythingKeepShown();
    for (Shape2D* s : shapes) SelectWhole(s);
    SketchPushSelectionStep(*this, before);
}

void SketchEditor::SelectInRectangle(bool shift)
{
    if (!rubberBand) return;
    std::vector<SelectionSnapshot> before;
    TakeSelectionSnapshot(before);
    // Comes before the length test, so even a band too short to select anything clears the
    // selection when Shift is up.
    if (!shift) DeselectEverythingKeepShown();
    if ((rubberBandEnd - rubberBandStart).Length() >= kSketchBandMinimum) {
        std::vector<Point*> points;
        std::vector<Line*> lines;
        for (Shape2D* s : shapes) {
            if (!s) continue;
            // The two lists are reused, and emptied so that one shape's items are not passed to
            // the next.
            points.clear();
            lines.clear();
            if (s->CollectInRect(rubberBandStart, rubberBandEnd, points, lines, false, camera))
                s->SelectItems(points, lines, false, false);
        }
    }
    // The press has already recorded its own deselection, so this step holds only what the band
    // changed.
    SketchPushSelectionStep(*this, before);
}

void SketchEditor::BeginTransformPreview()
{
    // previewShapes merely points at copies that previewCopies owns, so the pointers are dropped
    // before the copies are destroyed.
    previewShapes.Clear(false);
    DropPreviewLiveShapes();
    previewCopies.clear();
    pickedPreviewIndex = -1;
    std::vector<Shape2D*> selectedShapes;
    GetSelectedPatterns(selectedShapes);
    for (Shape2D* s : selectedShapes) {
        if (!s || s->kind != KindShape2D) continue;
        // Read before the copy is added, so it equals the place the copy is about to take. It
        // stays -1 when the picked shape is not among the selected ones.
        if (s == pickedShape) pickedPreviewIndex = static_cast<int>(previewShapes.size());
        auto copy = std::make_unique<Shape2D>(*s, false, Vector2(), nullptr, false);
        copy->CopySelectionFrom(s, false);
        copy->IsLeaderCopy = s->IsCommentLeader;
        previewShapes.push_back(copy.get());
        previewCopies.push_back(std::move(copy));
    }
}

void SketchEditor::PreviewDrag(const Vector2& delta)
{
    // The delta is the full way from the press, so each move starts from the untouched geometry.
    // Without this, moves of 5 and then 8 would add up to 13.
    RestoreShapeGeometry();
    ApplyScaleToShapes(0, Shape2D::MoveEndPoints, previewShapes.elements, delta, Vector2(), false);
}

// Collects, for each selected shape, what a move by the delta would change, and leaves the
// geometry alone.
void SketchEditor::ApplyDragToShapes(std::vector<ShapePointLine>& records, const Vector2& delta)
{
    std::vector<Shape2D*> selectedShapes;
    GetSelectedPatterns(selectedShapes);
    for (Shape2D* shape : selectedShapes) {
        if (!shape) continue;
        // These lists do not own their elements: the points and lines belong to the shape and must
        // outlive the lists.
        PointList points(false);
        PointList controls(false);
        points.CollectSelectedPoints(shape->Lines);
        controls.CollectControlPoints(shape->Lines, Shape2D::MoveEndPoints);
        LineList lines;
        lines.ownsElements = false;
        for (Line* line : shape->Lines)
            if (line && line->selected) lines.push_back(line);
        std::vector<Vector2> offsets;
        shape->ComputeMoveOffsets(points, offsets, delta, Shape2D::MoveEndPoints);
        records.emplace_back(shape, points, controls, lines, offsets, delta, Vector2());
    }
}

} // namespace Sartorine

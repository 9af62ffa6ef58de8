// The 2D scene's mouse, wheel and key input: the held state, the editor's
// handlers, click-or-drag creation, the value dialogs around the tools, the
// context menus, the wheel zoom and the window's keys.
#include <GL/glew.h>

#include "view/QtView2D.h"
#include "view/ViewShared.h"

#include "cloth/ClothController.h"
#include "core/Failure.h"
#include "core/FreeImageBitmap.h"
#include "core/HeldKeys.h"
#include "core/STProgressManager.h"
#include "core/StoreHooks.h"
#include "core/Utility.h"
#include "core/ViewControlSettings.h"
#include "core/frame/MainFrameBase.h"
#include "core/frame/PatternWindowAction.h"
#include "core/frame/View3DBase.h"
#include "editor/GarmentStore.h"
#include "editor/PatternEditor.h"
#include "files/OpenableFiles.h"
#include "graphics/Texture.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/pieces/PatternList.h"
#include "scene/DrawContext.h"
#include "view/DropPayload.h"
#include "view/ValueDialogs.h"
#include "view/ViewSession.h"

#include <QGraphicsSceneDragDropEvent>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsSceneWheelEvent>
#include <QKeyEvent>
#include <QOpenGLWidget>

#include <cmath>
#include <set>

namespace Sartorine {

namespace {

constexpr int kRectangleMode = 1;
constexpr int kDartMode = 2;
constexpr int kInnerRectangleMode = 4;
constexpr int kSegmentSewingMode = 5;
constexpr int kFreeSewingMode = 6;
constexpr int kPointAddMode = 8;
constexpr int kSeamModifyMode = 9;
constexpr int kCirclePatternMode = 15;
constexpr int kInnerCircleMode = 16;
constexpr int kMemoMode = 18;
constexpr int kTransformMode = 19;
constexpr int kTraceMode = 20;
constexpr int kTextureToolMode = 11;
constexpr int kSeamTapingMode = 41;
// These two are shape kinds handed to PickShape, a separate numbering from the tool modes above:
// the memo pick kind and the trace tool mode are both 20 and have nothing to do with each other.
constexpr int kMemoPickKind = 20;
constexpr int kPrintPickKind = 21;
// Click or drag: a rectangle or dart drag must pass 1 mm in both axes, a
// circle's radius 2 mm (the move filter after a left press is the views'
// click distance).
constexpr float kRectangleDragMinimum = 1.0f;
constexpr float kCircleDragMinimum = 2.0f;
// The presets are the starting values of the dialogs a plain click opens. A rectangle preset
// serves as both width and height; a circle preset is halved after the dialog, so an unchanged 20
// gives a radius of 10 mm.
constexpr float kRectanglePreset = 500.0f;      // mm
constexpr float kInnerRectanglePreset = 100.0f; // mm
constexpr float kCirclePreset = 20.0f;          // mm, diameter
constexpr float kInnerCirclePreset = 5.0f;      // mm, diameter

// An inclusive range test, so it holds only while the cloth tools keep consecutive mode numbers
// between these two ends. It decides which tools get a current GL context during a move and which
// see raw keys.
bool IsClothToolMode(int mode)
{
    return mode >= PatternEditor::ClothBoxSelectMode && mode <= PatternEditor::ClothLassoPinMode;
}

// Null when no document store exists. The wheel handler, its one caller here, then falls back to
// an increment of 1 and a direction of 1.
const ViewControlSettings* Bindings()
{
    GarmentStore* store = DocumentStore();
    return store ? store->ViewControl() : nullptr;
}

// The Qt modifier and button bits are the held masks' own.
static_assert(int(Qt::ControlModifier) == ViewKeyCtrl && int(Qt::ShiftModifier) == ViewKeyShift &&
                  int(Qt::AltModifier) == ViewKeyAlt,
              "modifier bits");
static_assert(int(Qt::LeftButton) == ViewButtonLeft && int(Qt::RightButton) == ViewButtonRight &&
                  int(Qt::MiddleButton) == ViewButtonMiddle,
              "button bits");

// Takes no event: the answer comes from state kept outside the scene, which is why the F1 key sets
// the held button to right just before asking.
bool PopupBindingHeld() { return Editor2D::IsContextBindingPressed(); }

// The modes in which a release may create a shape. CreateByClickOrDrag handles rectangles and
// darts by name and treats the rest of this list as circles, so a mode added here needs its own
// branch there.
bool IsCreationMode(int mode)
{
    return mode == kRectangleMode || mode == kDartMode || mode == kInnerRectangleMode ||
           mode == kCirclePatternMode || mode == kInnerCircleMode;
}

} // namespace

// ---- The common start and the redraws ----

bool QtView2D::BeginMouse(QGraphicsSceneEvent* event, bool needsEditor)
{
    // Call this after the base class handler: an event that is accepted by then was taken by a
    // scene item and must not reach the editor as well.
    if (event->isAccepted()) return false;
    event->accept();
    // The event is consumed even when this returns false for a missing editor. The wheel passes
    // false for needsEditor because it still records the modifiers before it checks for the editor
    // itself.
    return !needsEditor || patternEditor;
}

// ---- Press ----

void QtView2D::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    // This comes before the base handler and the acceptance test, so the frame hears of the press
    // even when an item takes it or there is no editor.
    if (mainFrame) mainFrame->FocusView2D(nullptr, 0, 0);
    QGraphicsScene::mousePressEvent(event);
    if (!BeginMouse(event, true)) return;
    // 1. and 2.
    isClick = true;
    ViewShared::CaptureModifiers(event->modifiers());
    // The mask holds just the button of this press, not all that are down: a right press during a
    // left drag leaves only the right bit. The copy in pressedButtons is what the release compares
    // against to decide on a context menu.
    HeldButtonState = ViewShared::ButtonBits(event->button());
    pressedButtons = unsigned(HeldButtonState);
    // 3.
    const Vector2 point = PixelToPattern(event->scenePos(), true);
    // 4.
    if (patternEditor->CanTransformSelection() && patternEditor->leftDrag && PopupBindingHeld())
        MoveByDistance();
    // 5.
    const float screen[2] = {float(event->screenPos().x()), float(event->screenPos().y())};
    // Runs after MoveByDistance, which clears the held masks, and before the follow-ups, which
    // read the picks and drag state as they stand after this call. The first argument is the raw
    // scene row (y down), while the point is in millimetres with y up.
    patternEditor->MousePress(int(event->scenePos().y()), point, cursorKind, false, screen);
    // 6. and 7.
    if (!SeamLengthEntry(event)) PressFollowUps(event, point);
    // 8.
    UpdateCursor();
    RedrawBothViews();
}

// Turns the drag so far into a direction and lets the user type the distance. An offset of (30,
// 40) has length 50 and direction (0.6, 0.8); typing 100 passes that direction with 100 as the new
// distance and 50 as the dragged one.
void QtView2D::MoveByDistance()
{
    PatternEditor& e = *patternEditor;
    Vector2 offset;
    if (e.GetSelectedPointDragOffset(offset)) {
        StopTimer();
        const float length = offset.Length();
        // A zero offset has no direction and would divide by zero below, so no dialog opens. The
        // timer restart and the edit reset still follow.
        if (length > 0.0f) {
            ValueDialogs::TranslateValues values;
            values.totalLength = 0.0f;
            values.distance = length;
            // Shift has to be read here, because the held key mask is cleared at the end of this
            // function.
            values.keepOpen = (HeldKeyState & ViewKeyShift) != 0;
            if (Dialogs().AskTranslate(DialogParent(), e.toolMode, values))
                e.MoveSelectionByDistance(offset / length, values.distance, length);
        }
        StartTimer();
        e.ResetEditState();
    }
    // In every case the editor's press sees no button.
    e.EndButtonGesture();
    HeldButtonState = 0;
    HeldKeyState = 0;
}

// Returns true as soon as the mode allows an entry and the binding is held, even when the editor
// offers no length or the dialog is cancelled: such a press never goes on to the follow-ups.
bool QtView2D::SeamLengthEntry(QGraphicsSceneMouseEvent*)
{
    PatternEditor& e = *patternEditor;
    const int mode = e.toolMode;
    bool entry = false;
    if (mode == kFreeSewingMode) {
        const Shape2D* hovered = e.hoveredShape;
        // An odd count, such as 1 or 3, means the last drawn point still lacks its partner, so
        // there is an open stretch whose length can be typed. With 0 or 2 points nothing is open.
        entry = e.drawnPoints.size() % 2 == 1 && hovered && hovered->HoveredLine;
    } else if (mode == kSeamModifyMode) {
        const int end = e.seamLinePairs.pickedEnd;
        // Changing an existing seam needs a left drag in progress on one of the pair's two ends;
        // any other value of pickedEnd means no end is held.
        entry = e.pickedShape && e.pickedShape->HoveredLine && e.leftDrag && (end == 1 || end == 2);
    }
    if (!entry || !PopupBindingHeld()) return false;
    const bool shift = (HeldKeyState & ViewKeyShift) != 0;
    float reference = 0.0f, current = 0.0f;
    Vector2 anchor;
    if (e.GetSewingLengthEntry(reference, current, anchor)) {
        StopTimer();
        if (reference > 0.0f) {
            ValueDialogs::TranslateValues values;
            const bool seamModify = mode == kSeamModifyMode;
            // For an existing seam the dialog starts from the dragged length and its change: a
            // reference of 200 and a current length of 230 show 230 and 30. For free sewing both
            // fields start at the reference length.
            values.totalLength = seamModify ? current : reference;
            values.distance = seamModify ? current - reference : reference;
            values.keepOpen = shift;
            if (Dialogs().AskTranslate(DialogParent(), mode, values)) {
                if (seamModify) {
                    e.SetSeamLineLength(anchor, values.totalLength);
                } else {
                    e.SetFreeSewingLength(anchor, values.totalLength, shift);
                    // The local shift is the key's state before the dialog, while keepOpen is read
                    // after it. When it is no longer set, the editor is sent a Shift release so
                    // that it does not go on as if the key were down.
                    if (!values.keepOpen) e.KeyRelease(Qt::Key_Shift);
                }
            }
        }
        StartTimer();
        // The comparison is with the whole mask: Shift alone keeps the edit state, Shift with Ctrl
        // does not. Free sewing keeps its drawn points in every case. The same test below clears
        // the masks, so it must come after this one.
        if (HeldKeyState != ViewKeyShift && mode != kFreeSewingMode) e.ResetEditState();
    }
    if (HeldKeyState != ViewKeyShift && mode != kFreeSewingMode) HeldButtonState = HeldKeyState = 0;
    return true;
}

// Handles what a press means beyond the editor's own reaction, one branch per tool mode. Each
// dialog is bracketed by StopTimer and StartTimer, and the timer must be started again on cancel
// as well as on accept.
void QtView2D::PressFollowUps(QGraphicsSceneMouseEvent* event, const Vector2& point)
{
    PatternEditor& e = *patternEditor;
    const int mode = e.toolMode;
    const Qt::MouseButton button = event->button();
    // Tests the held mask rather than the event's button, so a press whose mask MoveByDistance has
    // cleared does not enter here.
    if (mode == kSeamModifyMode && HeldButtonState == ViewButtonRight) {
        e.ResetEditState();
        return;
    }
    if (mode == kMemoMode && button == Qt::LeftButton) {
        // The cast gives null both when nothing was hit and when the hit is not a Shape2D, so the
        // one test below covers both. The press then ends without a dialog.
        auto* shape = dynamic_cast<Shape2D*>(
            e.PickShape(point, PickTolerance(), false, kMemoPickKind, &e.camera));
        if (!shape) return;
        StopTimer();
        QString text;
        if (Dialogs().AskMemo(DialogParent(), text)) {
            // The click is in pattern millimetres; the inverse world matrix brings it into the
            // shape's own coordinates, which is what AddMemo is given.
            const Vector2 local = TransformPoint2D(shape->GetInverseWorldMatrix(), point);
            e.AddMemo(shape, text, local);
        }
        StartTimer();
        return;
    }
    if (mode == ViewShared::kPrintTextureMode && button == Qt::LeftButton) {
        auto* shape = dynamic_cast<Shape2D*>(
            e.PickShape(point, PickTolerance(), false, kPrintPickKind, &e.camera));
        if (!shape) return;
        float width = 0.0f, height = 0.0f;
        bool loaded = false;
        // The picture becomes a GL texture: the window's context must be
        // current, which it is otherwise only while painting.
        auto* gl = qobject_cast<QOpenGLWidget*>(cursorWidget);
        if (gl) gl->makeCurrent();
        {
            // The inner block makes the texture's destructor run while the context is still
            // current. Moving the declaration out of the block would destroy it after doneCurrent.
            Texture image;
            loaded = image.LoadImage(printTextureFile, QString()) &&
                     image.GetPhysicalSize(width, height);
        }
        if (gl) gl->doneCurrent();
        if (loaded && !shape->HoveredPoint) {
            StopTimer();
            // The measured picture size is only the starting value; the dialog's answer is what
            // gets placed. The context stays released while the dialog runs and is taken again
            // just around the editor call.
            if (Dialogs().AskRectangle(DialogParent(), &e, QStringLiteral("Add Graphic"), true,
                                       nullptr, width, height)) {
                if (gl) gl->makeCurrent();
                e.AddPrintTexture(shape, printTextureFile, width, height, Vector2(), false);
                if (gl) gl->doneCurrent();
                if (mainFrame) mainFrame->ShowElementProperties(shape);
            }
            StartTimer();
        }
        // Reached whether the picture loaded, the dialog was cancelled or the graphic was added,
        // so the tool is good for one press on a shape. A press that hits no shape returned
        // earlier and keeps the print tool.
        e.SetToolMode(kTransformMode);
        if (mainFrame) mainFrame->CheckToolAction(kTransformMode);
        return;
    }
    if (mode == kPointAddMode && e.pickedShape) {
        Shape2D* shape = e.pickedShape;
        // Only a right press on a hovered line asks for the split lengths. Any other press on a
        // picked shape goes straight to the reset below.
        if (shape->HoveredLine && button == Qt::RightButton) {
            float first = 0.0f, second = 0.0f;
            shape->GetHoverSplitLengths(first, second);
            StopTimer();
            // The dialog sets the option again from its check box.
            shape->SplitEqualParts = false;
            if (Dialogs().AskLineLength(DialogParent(), &e, first, second)) e.AddPointAtCursor();
            // Cleared on cancel too, so no pending positions stay on the shape, and only after
            // AddPointAtCursor has had its turn.
            shape->PendingInsertPositions.clear();
            StartTimer();
        }
        e.ResetEditState();
        return;
    }
    if (mode == kTransformMode && button == Qt::RightButton && e.IsTransformBoxActive() &&
        e.leftDrag) {
        const int handle = e.GetHandleMode();
        // Only handles 2 to 9 stand for a scaling drag here. Any other handle leaves before the
        // timer is stopped, with the drag untouched.
        if (handle < 2 || handle > 9) return;
        StopTimer();
        const Vector2 scale =
            e.transformBox.ComputeScaleForHandle(handle, e.currentPoint - e.pressPoint);
        // The dialog starts from the drag so far. A box of 200 by 100 mm dragged to a scale of
        // (1.5, 1) shows a size of 300 by 100 and percentages of 150 and 100.
        const Vector2 size((e.transformBox.Max.x - e.transformBox.Min.x) * scale.x,
                           (e.transformBox.Max.y - e.transformBox.Min.y) * scale.y);
        Vector2 percentages(scale.x * 100.0f, scale.y * 100.0f);
        // The dialog previews about the drag's anchor: the typed scale is
        // committed about it too.
        const Vector2 anchor = e.dragPivot;
        const bool accepted = Dialogs().AskScale(DialogParent(), &e, false, size, percentages);
        // The drag is ended before the typed scale is applied, so the scale is not added to a live
        // drag. The handle and the anchor are local copies for that reason: they outlast the
        // reset. Percentages go back to factors, 150 becoming 1.5.
        StartTimer();
        e.ResetEditState();
        e.EndButtonGesture();
        HeldButtonState = 0;
        if (accepted)
            e.ScaleSelectedShapes(handle, Vector2(percentages.x / 100.0f, percentages.y / 100.0f),
                                  &anchor);
        return;
    }
    if (mode == kTextureToolMode && button == Qt::RightButton && e.pickedShape && e.leftDrag &&
        e.textureGizmo.activeHandle >= 0 && e.textureGizmo.activeHandle <= 7) {
        if (auto* pattern = dynamic_cast<FabricShape2D*>(e.GetPatternOfSelection())) {
            Vector2 saved;
            // The call also fills saved, which the percentages are applied to for the dialog's
            // size: a saved width of 80 at 125 percent shows 100.
            Vector2 percentages = e.GetTextureScalePercent(pattern, saved);
            const Vector2 size(saved.x * percentages.x / 100.0f, saved.y * percentages.y / 100.0f);
            StopTimer();
            if (Dialogs().AskScale(DialogParent(), &e, true, size, percentages)) {
                // The dialog previews the same placement; placing it again
                // keeps the typed answer whatever the dialog drew.
                e.PlaceFabricTexture(pattern,
                                     Vector2(percentages.x / 100.0f, percentages.y / 100.0f));
                e.RecordTextureTransformUndo(pattern);
            } else {
                // A cancelled dialog places the texture with factors of 1 and records no undo
                // step.
                e.PlaceFabricTexture(pattern, Vector2(1.0f, 1.0f));
            }
            StartTimer();
        }
        // Also runs when the selection is not a fabric shape and no dialog was shown, so the right
        // press ends the left drag in either case.
        e.ResetEditState();
        e.EndButtonGesture();
        HeldButtonState = 0;
    }
}

// Qt sends this event in place of the second press of a double click, so the held masks and
// pressedButtons have to be set here for the release that follows. The distance and length dialogs
// and the tool follow-ups belong to the single press only.
void QtView2D::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event)
{
    QGraphicsScene::mouseDoubleClickEvent(event);
    if (!BeginMouse(event, true)) return;
    ViewShared::CaptureModifiers(event->modifiers());
    HeldButtonState = ViewShared::ButtonBits(event->button());
    pressedButtons = unsigned(HeldButtonState);
    const Vector2 point = PixelToPattern(event->scenePos(), true);
    const float screen[2] = {float(event->screenPos().x()), float(event->screenPos().y())};
    patternEditor->MousePress(int(event->scenePos().y()), point, cursorKind, true, screen);
    UpdateCursor();
    RedrawBothViews();
}

// ---- Move ----

void QtView2D::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    QGraphicsScene::mouseMoveEvent(event);
    if (!BeginMouse(event, true)) return;
    const QPointF now = event->scenePos(), before = event->lastScenePos();
    // Both axes must be unchanged for the event to be dropped; the held masks then keep their
    // earlier values.
    if (std::abs(now.x() - before.x()) <= ViewShared::kSamePosition &&
        std::abs(now.y() - before.y()) <= ViewShared::kSamePosition)
        return;
    // Until the pointer has left the click distance, the editor is told nothing of a left drag, so
    // a shaky click stays a click. Once passed, isClick stays false until the next press, and
    // coming back near the start no longer filters anything.
    if (isClick && (event->buttons() & Qt::LeftButton)) {
        const QPointF down = event->buttonDownScreenPos(Qt::LeftButton);
        const QPointF screen = event->screenPos();
        if (std::abs(screen.x() - down.x()) <= ViewShared::kClickPixels &&
            std::abs(screen.y() - down.y()) <= ViewShared::kClickPixels)
            return;
        isClick = false;
    }
    ViewShared::CaptureModifiers(event->modifiers());
    // Unlike the press, this takes all the buttons that are down, so a left and right drag sets
    // both bits.
    HeldButtonState = ViewShared::ButtonBits(event->buttons());
    const Vector2 point = PixelToPattern(now, false);
    // Converting both positions and subtracting keeps the delta in the same units and direction as
    // the point: moving the pointer down gives a negative y.
    const Vector2 delta = point - PixelToPattern(before, false);
    const bool anyButton =
        (event->buttons() & (Qt::LeftButton | Qt::RightButton | Qt::MiddleButton)) != 0;
    // The cloth tools' hover pick is a GL selection pass: the window's
    // context must be current, which it is otherwise only while painting.
    auto* gl = IsClothToolMode(patternEditor->toolMode) ? qobject_cast<QOpenGLWidget*>(cursorWidget)
                                                         : nullptr;
    if (gl) gl->makeCurrent();
    // Only the 2D view redraws: Qt folds the updates into one paint a frame.
    const bool changed = patternEditor->MouseMove(int(now.y()), point, delta, anyButton, cursorKind);
    if (gl) gl->doneCurrent();
    if (changed) RequestRedraw();
    UpdateCursor();
}

// ---- Release ----

bool QtView2D::CreateByClickOrDrag()
{
    PatternEditor& e = *patternEditor;
    const int mode = e.toolMode;
    // True means that the release goes on. Other tools leave here without the reset at the end, so
    // their edit state is not touched.
    if (!IsCreationMode(mode)) return true;
    std::vector<Vector2> points;
    std::vector<int> kinds;
    bool outline = false;
    const Vector2 p = e.pressPoint;
    const Vector2 d = e.currentPoint - e.pressPoint;
    Vector2 reference = p;
    if (!e.drawnPoints.empty()) {
        // Both axes have to pass the minimum: a drag of 50 by 0.5 mm counts as a click and opens
        // the dialog instead of making a sliver.
        const bool dragged =
            std::abs(d.x) > kRectangleDragMinimum && std::abs(d.y) > kRectangleDragMinimum;
        if (mode == kRectangleMode || mode == kInnerRectangleMode) {
            if (dragged) {
                points = e.drawnPoints;
            } else {
                float w = mode == kRectangleMode ? kRectanglePreset : kInnerRectanglePreset;
                float h = w;
                StopTimer();
                const bool accepted =
                    Dialogs().AskRectangle(DialogParent(), &e, QString(), false, nullptr, w, h);
                StartTimer();
                if (!accepted) return false;
                // The rectangle is centred on the press point and runs counterclockwise from its
                // lower left corner. A press at (100, 100) with 500 by 500 gives corners from
                // (-150, -150) to (350, 350).
                points = {{p.x - w / 2, p.y - h / 2},
                          {p.x + w / 2, p.y - h / 2},
                          {p.x + w / 2, p.y + h / 2},
                          {p.x - w / 2, p.y + h / 2}};
            }
        } else if (mode == kDartMode) {
            if (dragged) {
                points = e.drawnPoints;
            } else {
                ValueDialogs::DartValues dart;
                StopTimer();
                const bool accepted = Dialogs().AskDart(DialogParent(), &e, dart);
                StartTimer();
                if (!accepted) return false;
                // The four typed distances are measured from the press point, giving a diamond in
                // the order top, left, bottom, right. That is counterclockwise with y up, as for
                // the rectangle.
                points = {{p.x, p.y + dart.up},
                          {p.x - dart.left, p.y},
                          {p.x, p.y - dart.down},
                          {p.x + dart.right, p.y}};
            }
        } else {
            // The press point is the centre and the drag length the radius: a drag of (3, 4) makes
            // a circle of radius 5 without a dialog. A length of 2 mm or less asks for a diameter.
            float radius = d.Length();
            if (radius <= kCircleDragMinimum) {
                float diameter = mode == kCirclePatternMode ? kCirclePreset : kInnerCirclePreset;
                StopTimer();
                const bool accepted = Dialogs().AskCircle(DialogParent(), &e, diameter);
                StartTimer();
                if (!accepted) return false;
                radius = diameter / 2.0f;
            }
            BuildCirclePoints(p, radius, points, kinds);
            reference = e.drawnPoints.front();
        }
        outline = !points.empty();
    }
    if (outline) {
        if (mode == kRectangleMode || mode == kCirclePatternMode) {
            PatternList added;
            // Only the circle branch passes kinds on to be filled, so an empty list here means a
            // rectangle, which needs nothing but its corners.
            added.push_back(kinds.empty() ? new Pattern(points) : new Pattern(points, kinds));
            e.AddPatternsWithUndo(added);
        } else {
            // An inner rectangle or dart uses its first outline point as the reference, while the
            // inner circle keeps the first drawn point chosen above. The last argument is true for
            // darts only.
            if (mode != kInnerCircleMode) reference = points.front();
            e.AddInnerShapeFromPoints(reference, points, kinds, mode == kDartMode);
        }
    }
    // The reset comes last because the outline is read from the drawn points and the press point.
    // The cancelled paths return before it, and the release handler resets the state for them.
    e.ResetEditState();
    return true;
}

void QtView2D::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    QGraphicsScene::mouseReleaseEvent(event);
    // 1. The editor sees the state of the last press or move.
    if (!BeginMouse(event, true)) return;
    // 2.
    const Vector2 point = PixelToPattern(event->scenePos(), true);
    const int code = patternEditor->MouseRelease(point);
    // 3. A cancelled dialog ends the release.
    if (!CreateByClickOrDrag()) {
        // Stands in for the reset that a cancelled creation skipped. No context menu opens after a
        // cancelled dialog.
        patternEditor->ResetEditState();
        if (View3DBase* view = mainFrame ? mainFrame->GetView3D() : nullptr)
            view->SetTimerRunning(true);
        RedrawBothViews();
        return;
    }
    // 4.
    RedrawBothViews();
    // 5. and 6.
    if (code != 0) {
        UpdateCursor();
        // At a release, buttons() no longer holds the button let go, so the mask of the last press
        // or move supplies it. A lone right click gives 0 | 2 = 2, equal to pressedButtons. With
        // the left button still down it gives 1 | 2 = 3 and no menu opens.
        const unsigned held =
            unsigned(ViewShared::ButtonBits(event->buttons())) | unsigned(HeldButtonState);
        if (PopupBindingHeld() && held == pressedButtons)
            PopupMenu(code, event->screenPos(), point);
    }
    // 7. The released button's bit cleared: a toggle would set again a bit
    // the editor's release already cleared (a right button let go during a
    // left drag), and the left release after it would find the right
    // button held and leave the drag on.
    HeldButtonState &= ~ViewShared::ButtonBits(event->button());
    HeldKeyState ^= ViewShared::ModifierBits(event->modifiers());
    if (HeldKeys.IsHeld(Qt::Key_Space)) HeldKeyState ^= ViewKeySpace;
}

// Maps the code returned by the editor's release to one of the frame's menus, placed in screen
// coordinates. Codes not listed open nothing. It uses the editor unchecked, which holds because
// the release handler has already made sure there is one.
void QtView2D::PopupMenu(int code, const QPoint& screen, const Vector2&)
{
    if (!mainFrame) return;
    MainFrameBase& f = *mainFrame;
    const int x = screen.x(), y = screen.y();
    // The same number as kTextureToolMode, so the two have to change together. This tool gets its
    // own menus for codes 15 and 24.
    const bool textureTool = patternEditor->toolMode == 11;
    switch (code) {
    case 1:
        if (Drawing().workMode == ViewShared::kPlacementWorkMode)
            f.PopupMenu2DPlacement(x, y);
        else
            f.PopupMenu2DBackground(x, y);
        break;
    case 15:
        if (textureTool)
            f.PopupMenu2DPatternTextureEdit(x, y);
        else
            f.PopupMenu2DPattern(x, y);
        break;
    case 17: f.PopupMenu2DShape(x, y); break;
    case 18: f.PopupMenu2DKind18(x, y); break;
    case 19: f.PopupMenu2DKind19(x, y); break;
    case 20: f.PopupMenu2DSeam(x, y); break;
    case 24:
        if (textureTool)
            f.PopupMenu2DPrintTextureEdit(x, y);
        else
            f.PopupMenu2DPrintTexture(x, y);
        break;
    case 26: f.PopupMenu2DKind26(x, y); break;
    case 27: f.PopupMenu2DKind27(x, y); break;
    case 28:
    case 29: f.PopupMenu2DLineDecoration(x, y); break;
    case 32: f.PopupMenu2DKind32(x, y); break;
    case 33: f.PopupMenu2DKind33(x, y); break;
    default: break;
    }
}

// ---- Wheel ----

void QtView2D::wheelEvent(QGraphicsSceneWheelEvent* event)
{
    QGraphicsScene::wheelEvent(event);
    if (!BeginMouse(event, false)) return;
    ViewShared::CaptureModifiers(event->modifiers());
    if (!patternEditor) return;
    // The zoom centre is measured from the bottom of the painted area, while scene rows count from
    // the top: with a height of 600, row 100 becomes 500.
    const Vector2 pixel(float(event->scenePos().x()),
                        float(double(paintedHeight) - event->scenePos().y()));
    const ViewControlSettings* b = Bindings();
    const float increment = b ? b->zoomIncrement : 1.0f;
    const int direction = b ? b->zoomDirection : 1;
    const float delta = float(event->delta());
    // A direction of 0 turns the wheel's sense round. A usual notch of 120 with an increment of
    // 0.5 gives 60, or -60 when turned round. The cut is toward zero, so both senses give steps of
    // equal size.
    const int step = int(std::trunc((direction != 0 ? delta : -delta) * increment));
    patternEditor->camera.ZoomOrthographicAtPoint(step, pixel);
    cursorKind = kZoomCursorKind;
    RequestRedraw();
    UpdateCursor();
}

// ---- Keys ----

void QtView2D::keyPressEvent(QKeyEvent* event)
{
    QGraphicsScene::keyPressEvent(event);
    // The base scene passes the key to its focus item and ignores the event when there is none, so
    // an accepted key belongs to an item. Keys that nothing below accepts stay ignored and can
    // travel on to the parent widgets.
    if (event->isAccepted()) return;
    ViewShared::CaptureModifiers(event->modifiers());
    if (!patternEditor) return;
    PatternEditor& e = *patternEditor;
    const int key = event->key();
    const int mode = e.toolMode;
    const bool deleteKey = key == Qt::Key_Delete || key == Qt::Key_Backspace;
    // The cloth tools of modes 33 to 36 see every key first.
    if (IsClothToolMode(mode) && e.action) e.action->KeyPress(key, cursorKind);
    // Here the delete keys take off seam taping and must return before the switch, where Delete
    // would reach the editor as an ordinary key. Backspace counts as Delete only in this branch
    // and the next.
    if (mode == kSeamTapingMode && deleteKey) {
        event->accept();
        e.SetSeamTaping(false);
        return;
    }
    if ((mode == kSegmentSewingMode || mode == kFreeSewingMode) && deleteKey) {
        event->accept();
        OnDeletePattern();
        return;
    }
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Y:
    case Qt::Key_Delete:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        e.KeyPress(key);
        RequestRedraw();
        break;
    case Qt::Key_Escape:
        event->accept();
        e.CancelCurrentTool();
        break;
    case Qt::Key_Q: {
        event->accept();
        ViewSession* session = Session();
        if (ClothController* cloth = session ? session->CurrentCloth() : nullptr) {
            std::set<ClothController::VertexPair> selected;
            // The vertices are collected before the selection is cleared, because the pins are
            // made from that copy. Without a session or a current cloth the key only redraws.
            cloth->CollectSelectedVertices(selected);
            cloth->ClearClothSelection();
            cloth->CreatePinsForSelection(selected);
        }
        RedrawBothViews();
        break;
    }
    case Qt::Key_F1:
        // F1 plays the part of the right button during a left drag, so the distance dialog can be
        // reached from the keyboard under the same conditions as in the press handler.
        event->accept();
        HeldButtonState = ViewButtonRight;
        if (e.CanTransformSelection() && e.leftDrag && PopupBindingHeld()) {
            MoveByDistance();
            HeldButtonState = HeldKeyState = 0;
        }
        break;
    case Qt::Key_D:
    case Qt::Key_T: {
        const Qt::KeyboardModifiers all = Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier;
        // With Ctrl, Shift and Alt all held the key is consumed and nothing else happens. With
        // fewer modifiers it stays ignored, free for other handlers.
        if ((event->modifiers() & all) == all) event->accept();
        break;
    }
    default: break;
    }
    UpdateCursor();
}

// The modifiers are captured before the editor check, so the held key mask follows releases even
// without an editor. Only keys handled in the switch are accepted.
void QtView2D::keyReleaseEvent(QKeyEvent* event)
{
    ViewShared::CaptureModifiers(event->modifiers());
    if (!patternEditor) return;
    const int key = event->key();
    if (IsClothToolMode(patternEditor->toolMode) && patternEditor->action)
        patternEditor->action->KeyRelease(key, cursorKind);
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
    case Qt::Key_Shift:
    case Qt::Key_Control:
        event->accept();
        patternEditor->KeyRelease(key);
        RequestRedraw();
        break;
    case Qt::Key_Q:
        event->accept();
        RequestRedraw();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        // The trace is made when Enter is let go, not when it goes down; the press has already
        // been passed to the editor's own key handling.
        if (patternEditor->toolMode == kTraceMode) {
            patternEditor->CreateTraceShape(false);
            RequestRedraw();
        }
        break;
    default: break;
    }
    UpdateCursor();
}

// ---- Drags and drops: every kind is welcome while it moves; the drop decides ----

void QtView2D::dragEnterEvent(QGraphicsSceneDragDropEvent* event) { event->acceptProposedAction(); }
void QtView2D::dragMoveEvent(QGraphicsSceneDragDropEvent* event) { event->acceptProposedAction(); }
void QtView2D::dragLeaveEvent(QGraphicsSceneDragDropEvent* event) { event->accept(); }

// Only local regular files and the program's own items are heard (see
// DropPayload); fabrics and images go to the pattern under the point,
// sewing styles (a ".sew" file, a style of the list) to the seam or line
// under it, other files of the program's kinds open.
void QtView2D::dropEvent(QGraphicsSceneDragDropEvent* event)
{
    // Refused by default: each early return below leaves the drop ignored, and only reaching the
    // end accepts it.
    event->ignore();
    STProgressManager* progress = StoreProgress();
    // No drop is taken while a progress run is active, since it would change the document in the
    // middle of it. A missing progress manager counts as idle.
    if ((progress && progress->IsActive()) || !event->mimeData()) return;
    const DropPayload payload = DropPayload::Read(*event->mimeData());
    if (payload.kind == DropPayload::None) return;
    const bool placement = Drawing().workMode == ViewShared::kPlacementWorkMode;
    const Vector2 point = PixelToPattern(event->scenePos(), false);
    ViewSession* session = Session();
    if (payload.kind == DropPayload::File) {
        const QString& path = payload.path;
        const QString extension = payload.Extension();
        const bool image = payload.IsImageFile();
        if (payload.RefusedInPlacement("QtView2D")) return;
        if (payload.IsFabricFile() && patternEditor) {
            patternEditor->DropFabricFile(path, point);
            RedrawBothViews();
        } else if (extension == QLatin1String("sew") && patternEditor) {
            patternEditor->DropSewingStyleFile(path, point);
            RedrawBothViews();
        } else if (image && patternEditor) {
            // Null when no pattern is found for the point; the image is then not dropped, though
            // the views are still redrawn.
            Shape2D* pattern =
                patternEditor->PickDropPattern(point, tr("Texture must be placed on patterns."), false);
            if (pattern && session) session->DropImageFile(pattern, path);
            RedrawBothViews();
        } else if (!image && extension != QLatin1String("sew") && IsOpenableFileExtension(extension) &&
                   mainFrame) {
            // Style and image files are excluded again in this branch's condition because without
            // an editor they fall through the branches above, and they must not be opened as
            // documents.
            mainFrame->OpenFilePath(path);
        }
    } else if (payload.kind == DropPayload::SewingStyleNumber) {
        // A place outside the shown list is ignored.
        GarmentStore* store = DocumentStore();
        // The payload carries only a place in the style list, so the style itself is looked up at
        // the time of the drop. A null result drops nothing.
        SewingStyleProperty* style = store ? store->SewingStyleList().GetAt(payload.sewingStyle) : nullptr;
        if (style && patternEditor) {
            patternEditor->DropSewingStyle(style, point, false);
            RedrawBothViews();
        }
    } else if (!placement && session && patternEditor) {
        // A number outside the store's fabrics is ignored, not looked up.
        if (payload.fabric >= 0 && payload.fabric < session->FabricCount()) {
            // Only numbers from 0 to one less than the count get here, so a store of three fabrics
            // takes 0, 1 and 2. Fabric numbers are not heard in the placement work mode.
            patternEditor->DropFabric(session->GetFabric(payload.fabric), point);
            RedrawBothViews();
        }
    }
    // Runs for each drop that was not refused above, including one that found no target under the
    // point.
    if (mainFrame) mainFrame->RefreshAfterLoad();
    event->acceptProposedAction();
    event->accept();
}

} // namespace Sartorine

// The pattern window's mouse state machine: the three entry operations the
// 2D view calls, the steps they share, the per-mode tables of press, move
// and release, the context click and the selection undo step.
#include "editor/PatternEditor.h"

#include "core/Failure.h"
#include "core/ViewControlSettings.h"
#include "core/frame/MainFrameBase.h"
#include "core/frame/PatternWindowAction.h"
#include "core/frame/ViewRedraws.h"
#include "editor/EditorRecords.h"
#include "editor/GarmentStore.h"
#include "pattern/curves/Line.h"
#include "pattern/curves/Point.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/pieces/PlacementOnFabricAction.h"
#include "sewing/SeamLinePair.h"
#include "scene/DrawContext.h"

namespace Sartorine {

namespace {

constexpr int kPlacementWorkMode = 3;

// The work mode comes from the drawing context, not from toolMode. Press, move and release test it
// before they consult a tool table, so placement work takes the mouse whichever tool is set.
bool InPlacementWork() { return Drawing().workMode == kPlacementWorkMode; }

bool IsClothToolMode(int mode) { return mode >= 33 && mode <= 36; }

// What a shape answers as its kind in the context codes.
int KindOf(const Shape2D* shape) { return shape ? static_cast<int>(shape->kind) : 0; }

} // namespace

// The press and move handlers get no modifiers as arguments; they read HeldKeyState when they call
// an action. The caller therefore has to set the state before it passes on the mouse event.
void PatternEditor::SetInputState(int buttons, int modifiers)
{
    HeldButtonState = buttons;
    HeldKeyState = modifiers;
}

// The result is null when nothing lies within the tolerance and also when what was picked is not a
// Shape2D, so callers treat both as a miss.
Shape2D* PatternEditor::PickWithMask(const Vector2& point, int mask, bool wholeShape)
{
    return dynamic_cast<Shape2D*>(PickShape(point, PickTolerance(), wholeShape, mask, &camera));
}

void PatternEditor::MousePress(int sceneY, const Vector2& point, int& cursorKind,
                               bool doubleClickIn, const float screenPoint[2])
{
    // Kept for ContextSeamModify, which needs a screen position at the release. Without a
    // screenPoint the position of an earlier press stays.
    if (screenPoint) pressScreenPoint = Vector2(screenPoint[0], screenPoint[1]);
    recentrePivot = true;
    Vector2 p = point;
    // The shared step can end the press by itself; neither the placement action nor the tool then
    // hears of it.
    if (BeginPress(sceneY, p, cursorKind, doubleClickIn)) return;
    if (InPlacementWork()) {
        if (placementAction)
            placementAction->MousePress(p, doubleClickIn, unsigned(HeldKeyState), cursorKind);
        // Placement work uses up the press even when there is no action to take it, so the tool
        // underneath does not react.
        return;
    }
    // No position is passed on: the entries of the table work from the pressPoint member, not from
    // the local p.
    PressByMode(cursorKind);
}

bool PatternEditor::MouseMove(int sceneY, const Vector2& point, const Vector2& delta,
                              bool anyButtonDown, int& cursorKind)
{
    Vector2 p = point;
    bool firstMove = false;
    int linePickKind = 0;
    Vector2 moveDelta;
    if (TrackMove(sceneY, p, delta, anyButtonDown, cursorKind, firstMove, linePickKind, moveDelta))
        return true;
    if (InPlacementWork()) {
        if (placementAction)
            placementAction->MouseMove(p, anyButtonDown, unsigned(HeldKeyState), cursorKind,
                                       firstMove);
        // The action's own result is not asked for: in placement work each move that gets this far
        // reports true.
        return true;
    }
    return MoveByMode(p, anyButtonDown, firstMove, cursorKind);
}

// Returns the code of a context click, or 0 for an ordinary release, one that EndRelease finished,
// and context clicks that offer no code of their own.
int PatternEditor::MouseRelease(const Vector2& point)
{
    // This local hides the member of the same name for the whole function, so a call to the tool's
    // action has to be made elsewhere, as in ReleaseByMode.
    int action = 0;
    int linePickKind = 0;
    Vector2 drag;
    if (EndRelease(action, linePickKind, drag)) return 0;
    if (!IsContextBindingPressed()) {
        if (InPlacementWork()) {
            if (placementAction) placementAction->MouseRelease(point, drag);
            return 0;
        }
        ReleaseByMode(point, drag);
        return 0;
    }
    // Reached in placement work too, since that test above applies to ordinary releases;
    // ContextRelease makes its own.
    return ContextRelease(point);
}

void PatternEditor::PressByMode(int& cursorKind)
{
    switch (toolMode) {
    case 0: PressPolygon(cursorKind); return;
    case 1:
    case 4: PressRectangle(cursorKind); return;
    case 2: PressDart(); return;
    case 3:
        cursorKind = CursorInnerPolygon;
        AddDrawnPoint(pressPoint);
        return;
    case 5:
        cursorKind = CursorSewingNormal;
        PressSegmentSewing();
        return;
    case 6:
        cursorKind = CursorSewingFree;
        PressFreeSewing();
        return;
    case 7:
    case 19: PressSelect(cursorKind); return;
    case 8:
        cursorKind = CursorCurveAdd;
        PressPointAdd();
        return;
    case 9:
        cursorKind = CursorSewingSelect;
        PressSeamModify();
        return;
    case 10: PressChangeToCurve(cursorKind); return;
    case 11:
        cursorKind = CursorTextureSelect;
        PressTextureTool(cursorKind);
        return;
    case 13: cursorKind = CursorTextureSelect; return;
    case 14: PressCurvePoint(cursorKind); return;
    case 15:
    case 16: PressCircle(cursorKind); return;
    // The press just sets the cursor in this mode; its work is in MovePaste and ReleasePaste.
    case 17: cursorKind = CursorArrow; return;
    case 37:
        cursorKind = CursorSelvageSelect;
        PressTextureTool(cursorKind);
        return;
    case 41: PressSeamTaping(cursorKind); return;
    case StitchEditMode:
        cursorKind = CursorStitchSelect;
        PressStitchEdit();
        return;
    case SegmentTopstitchMode:
    case FreeTopstitchMode:
        cursorKind = toolMode == SegmentTopstitchMode ? CursorStitchNormal : CursorStitchFree;
        PressTopstitch();
        return;
    default: break;
    }
    // The action may be null, as SetToolMode makes one only when a factory has been set. The press
    // is then dropped.
    if (toolMode >= 32 && toolMode <= 36 && action)
        action->MousePress(pressPoint, doubleClick, unsigned(HeldKeyState), cursorKind);
}

bool PatternEditor::MoveByMode(const Vector2& point, bool anyButtonDown, bool firstMove,
                               int& cursorKind)
{
    (void)point;
    (void)firstMove;
    switch (toolMode) {
    case 7:
    case 19:
    case 14:
    // Changing a line to a curve has a press of its own but shares the move and the release with
    // the edit modes, so a change to MoveEdit or ReleaseEdit reaches modes 7, 10, 14 and 19 alike.
    case 10: return MoveEdit(cursorKind);
    case 41: return MoveSeamTaping(cursorKind);
    case StitchEditMode:
        cursorKind = CursorStitchSelect;
        return MoveStitchEdit(anyButtonDown);
    case SegmentTopstitchMode:
    case FreeTopstitchMode:
        cursorKind = toolMode == SegmentTopstitchMode ? CursorStitchNormal : CursorStitchFree;
        return MoveTopstitch();
    case 0:
    case 3:
    case 22: return MovePolygon(cursorKind);
    case 8:
        cursorKind = CursorCurveAdd;
        return MovePointAdd();
    case 5:
        cursorKind = CursorSewingNormal;
        return MoveSewing(firstMove);
    case 6:
        cursorKind = CursorSewingFree;
        return MoveSewing(firstMove);
    case 9:
        cursorKind = CursorSewingSelect;
        return MoveSewing(firstMove);
    case 1:
    case 4: return MoveRectangle(cursorKind);
    // The circle modes have no move step of their own: they set the cursor and report true for
    // each move.
    case 15: cursorKind = CursorCircle; return true;
    case 16: cursorKind = CursorInnerCircle; return true;
    case 2: return MoveDart(cursorKind);
    case 17: return MovePaste();
    case 13: cursorKind = CursorTexturePrint; return true;
    case 11:
        cursorKind = CursorTextureSelect;
        return MoveTextureTool(cursorKind);
    case 37:
        cursorKind = CursorSelvageSelect;
        return MoveTextureTool(cursorKind);
    default: break;
    }
    if (toolMode == SetSubLayerMode)
        return action ? action->MouseMove(currentPoint, anyButtonDown, unsigned(HeldKeyState),
                                          cursorKind, firstMove)
                      : false;
    if (IsClothToolMode(toolMode)) {
        if (!action) return false;
        bool first = firstMove;
        const bool changed = action->MouseMove(currentPoint, anyButtonDown,
                                               unsigned(HeldKeyState), cursorKind, first);
        // The cloth tools redraw both views themselves, and only after a change; the sub-layer
        // tool above just hands back its action's answer.
        if (changed) RedrawBothViews(mainFrame);
        return changed;
    }
    return false;
}

// Modes missing here, such as 0, 3, 5, 6, 8 and the topstitch modes, do their work on press and
// move, and their release falls through without effect. Mode 32 is also outside the range at the
// end, so its action gets a press but no release from here.
void PatternEditor::ReleaseByMode(const Vector2& point, const Vector2& drag)
{
    switch (toolMode) {
    case 7:
    case 19:
    case 14:
    case 10: ReleaseEdit(drag); return;
    case 41: ReleaseSeamTaping(); return;
    case StitchEditMode: ReleaseStitchEdit(drag); return;
    case 1:
    case 4:
    case 15:
    case 16:
    case 2: ReleaseDrawnShape(); return;
    case 9:
        ReleaseSeamModify(drag);
        // The reset has to come second: it clears the picked pair and line and sets seamDragStart
        // to 0, so a release run after it would find the drag's state gone.
        ResetEditState();
        return;
    case 17: ReleasePaste(); return;
    case 11:
    case 37: ReleaseTextureTool(drag); return;
    default: break;
    }
    if (IsClothToolMode(toolMode) && action) action->MouseRelease(point, drag);
}

int PatternEditor::ContextRelease(const Vector2& point)
{
    std::vector<SelectionSnapshot>& before = contextSnapshot;
    // Taken before any branch touches the selection, because FinishSelectionStep compares against
    // it and may restore from it.
    TakeSelectionSnapshot(before);
    if (InPlacementWork()) return 1;
    // 1 is the answer when the click hits nothing; the branches replace it once something is
    // picked.
    int code = 1;
    Shape2D* picked = nullptr;
    switch (toolMode) {
    case 10:
        if (!PickWithMask(point, PickLines, false)) {
            DeselectEverything();
            break;
        }
        // A hit on a line leaves the selection as it is. picked also stays null, so pickedShape is
        // not changed below.
        code = 0;
        break;
    case 7:
    case 19:
        picked = toolMode == 7 ? PickWithMask(point, PickPointsLinesInside, false)
                               : PickWithMask(point, PickTransformWhole, true);
        if (!picked) {
            DeselectEverything();
            break;
        }
        // Selecting comes before the code is worked out, since ContextCodeOfSelected answers 0 for
        // a shape that is not selected.
        picked->SelectPicked(false, false);
        code = ContextCodeOfSelected(picked);
        break;
    case 11:
    case 37:
        // The grain-line tool's context click selects the pattern as the
        // texture tool's does.
        picked = PickWithMask(point, PickLinesInside, true);
        if (!picked) {
            DeselectEverything();
            break;
        }
        DeselectEverything();
        picked->Select();
        // Select may not take effect, so the state is read back: 0 if the shape stayed unselected,
        // otherwise 24 for a print texture and 15 for other shapes.
        code = !picked->IsSelected() ? 0 : (picked->kind == KindPrintTexture ? 24 : 15);
        break;
    case 14:
        picked = PickWithMask(point, PickPointsAndControls, false);
        DeselectEverything();
        if (!picked) break;
        {
            // Read before the selection call, so the test below is about the point that the pick
            // found.
            Point* hovered = picked->HoveredPoint;
            picked->SelectHoveredForCurveEdit();
            code = hovered && hovered->selected && hovered->kind != 0 ? 18 : 0;
        }
        break;
    case 9: code = ContextSeamModify(point); break;
    case 41:
        picked = PickWithMask(point, PickLines, false);
        if (!picked) {
            DeselectEverything();
            break;
        }
        code = 33;
        break;
    default: DeselectEverything(); break;
    }
    // A miss keeps the former shape. So does mode 9, where picked stays null and ContextSeamModify
    // may already have set pickedShape itself.
    pickedShape = picked ? picked : pickedShape;
    FinishSelectionStep(before, false);
    return code;
}

// Goes from the finest selected part to the whole. A hovered line that is selected gives 19, but
// 18 once one of its control points is selected too. An entirely selected inner shape gives its
// own kind, and 15 only if its pattern is entirely selected as well.
int PatternEditor::ContextCodeOfSelected(Shape2D* shape)
{
    if (!shape->IsSelected()) return 0;
    const bool patternOrInner = shape->kind == KindPattern || shape->kind == KindShape2D;
    if (!patternOrInner) return KindOf(shape);
    if (!shape->IsEntirelySelected(true)) {
        if (shape->HoveredPoint && shape->HoveredPoint->selected) return 18;
        if (Line* line = shape->HoveredLine; line && line->selected) {
            for (Point* c : line->controlPoints)
                if (c && c->selected) return 18;
            return 19;
        }
        return KindOf(shape);
    }
    auto* owner = shape->kind == KindPattern ? shape : dynamic_cast<Shape2D*>(shape->GetOwnerPattern());
    return owner && owner->IsEntirelySelected(true) ? 15 : KindOf(shape);
}

void PatternEditor::FinishSelectionStep(const std::vector<SelectionSnapshot>& before,
                                        bool fromPress)
{
    // A buffer separate from contextSnapshot: if before referred to this same list, the next call
    // would overwrite it and no change would ever be seen.
    std::vector<SelectionSnapshot>& after = selectionAfter;
    TakeSelectionSnapshot(after);
    // Tested before the undo step is made, so a selection that is taken back leaves no record.
    // Everything is deselected first, as Restore runs just for the elements listed in before.
    if (IsSymmetricSelectionBroken()) {
        DeselectEverything();
        for (const SelectionSnapshot& s : before) s.Restore();
        return;
    }
    if (!IsSameSelection(before, after)) {
        if (EditorRecords().selection) AddUndo(EditorRecords().selection(this, before, after));
        return;
    }
    // From here the selection is unchanged. A press on what was already selected still shows the
    // first element that exists in the browsers; a context click stops here.
    if (!fromPress) return;
    const int m = toolMode;
    if (m != 7 && m != 19 && m != 14 && m != 10 && m != 9) return;
    if (!after.empty()) {
        for (const SelectionSnapshot& s : after) {
            Element* e = s.GetElement();
            if (!e) continue;
            if (mainFrame) mainFrame->SelectInBrowsers(e);
            break;
        }
    } else if (m == 7 || m == 19) {
        DeselectEverything();
    }
}

bool PatternEditor::MoveSewing(bool firstMove)
{
    switch (toolMode) {
    case SegmentSewingMode: return MoveSegmentSewing();
    case FreeSewingMode: return MoveFreeSewing();
    default: return MoveSeamModify(firstMove);
    }
}

int PatternEditor::ContextSeamModify(const Vector2& point)
{
    // A right click keeps a selection of several pairs or of patterns, which
    // the menu's commands then act on.
    std::vector<SeamLinePair*> selectedPairs;
    CollectSelectedSeamLinePairs(selectedPairs);
    std::vector<Pattern*> selectedPatterns;
    GetSelectedPatterns(selectedPatterns);
    // With one pair and no pattern selected the selection is cleared; two pairs, or a single
    // pattern, keep it. A click that misses the lines clears it in either case.
    if (selectedPairs.size() < 2 && selectedPatterns.empty()) DeselectEverything();
    Shape2D* shape = PickWithMask(point, PickLines, false);
    if (!shape) {
        DeselectEverything();
        return 1;
    }
    SeamLinePairList& pairs = seamLinePairs;
    // The release brings no screen position, so the one stored at the press is used beside the
    // release's point.
    const QPointF screen(pressScreenPoint.x, pressScreenPoint.y);
    const auto pickSeamLine = [&](float radius) {
        if (!pairs.PickSeamLine(shape, point, radius, screen) || !pairs.pickedLine) return false;
        // Records on the seam line which part was hit, so it has to follow a pick that filled both
        // pickedLine and pickedEnd.
        pairs.pickedLine->SelectedPart = uint32_t(pairs.pickedEnd);
        return true;
    };
    if (pickSeamLine(PickTolerance())) return 20;
    // Inner shapes get a second try with a radius scaled by the pixel size, so its reach on the
    // pattern changes with the zoom.
    if (shape->kind == KindShape2D && pickSeamLine(kSewingPickRadius * camera.GetHalfPixelSize())) return 20;
    // Only a line without a seam hit sets pickedShape here; the returns with 20 leave their result
    // in pairs.pickedLine.
    pickedShape = shape;
    return 26;
}

} // namespace Sartorine

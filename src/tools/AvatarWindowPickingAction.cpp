// The click-picking tool: selection by the mode's rules with its undo step,
// the drag parallel to the screen, the move record at the release and the
// context menus.
#include "tools/AvatarWindowPickingAction.h"
#include "tools/AvatarActionSupport.h"

#include "avatar/Arrangement.h"
#include "cloth/ClothController.h"
#include "core/Element.h"
#include "core/Failure.h"
#include "core/HeldKeys.h"
#include "core/SelectionSnapshot.h"
#include "core/ViewControlSettings.h"
#include "core/frame/MainFrameBase.h"
#include "editor/GarmentStore.h"
#include "editor/PatternEditor.h"
#include "graphics/MatShape.h"
#include "pattern/pieces/Pattern.h"
#include "scene/Camera.h"
#include "scene/DrawContext.h"
#include "scene/Transformer3D.h"
#include "scene/WindController.h"
#include "sewing/Pin.h"
#include "sewing/Piping.h"
#include "undo/UnReSelection.h"
#include "undo/UnReTransform3D.h"
#include "view/ViewSession.h"

#include <QtGlobal>

#include <vector>

namespace Sartorine {

namespace {

constexpr int kPrintEditMode = 12;
constexpr int kStillMode = 2; // 3D mode 2 drags nothing

// In these two modes a click may still select, but PickAndSelect leaves handled alone for it and
// the drag and release code here stays out of the way.
bool IsTextureMode(int mode)
{
    return mode == AvatarActions::kTextureEditMode || mode == kPrintEditMode;
}

void DeselectAll()
{
    if (GarmentStore* store = DocumentStore()) store->DeselectAll();
}

// The two popup keys are combined into one mask and tested together with the popup mouse button.
// Without bindings the popup never opens.
bool PopupBindingHeld()
{
    const ViewControlSettings* b = AvatarWindowCameraAction::Bindings();
    return b && IsInputBindingPressed(b->popupMenuKey1 | b->popupMenuKey2, b->popupMenuMouse);
}

// An empty list gives the zero vector instead of a division by zero.
Vector3 MeanPosition(const std::vector<Element*>& items)
{
    Vector3 sum;
    for (Element* item : items) sum = sum + item->GetPosition();
    return items.empty() ? sum : sum / float(items.size());
}

} // namespace

AvatarWindowPickingAction::AvatarWindowPickingAction(Camera* viewCamera, SceneGraph* scene)
    : AvatarWindowCameraAction(viewCamera), AvatarWindowPickingBase(scene)
{
}

void AvatarWindowPickingAction::Reset()
{
    ResetNavigation();
    simulatingAtPress = dragWithSimulation = doubleClicked = false;
}

void AvatarWindowPickingAction::ClearPick() { AvatarWindowPickingBase::ClearPick(); }

// Goes through SetPickedId, so a derived tool's override, such as the gizmo's, hears of the
// change. With nothing selected the picked id becomes 0.
void AvatarWindowPickingAction::PickFirstSelected()
{
    std::vector<SelectionSnapshot> selected;
    AvatarActions::CollectSelection(selected);
    Element* first = selected.empty() ? nullptr : selected.front().GetElement();
    if (first) {
        SetPickedId(first->id);
        return;
    }
    DeselectAll();
    SetPickedId(0);
}

// The selection is captured before and after the rules run, and the two snapshots decide at the
// end whether an undo step is needed. In between, the rules compare the element under the cursor
// (r) with the one picked so far (s) and settle on sel, the element to select. Several branches
// return early and so skip the drag anchor and the undo step.
void AvatarWindowPickingAction::PickAndSelect(const Vector2& pos, int flags, bool* result,
                                              bool doubleClick)
{
    // Callers may pass null for result; the local stands in so that the branches below can write
    // without testing.
    bool ignored = false;
    if (!result) result = &ignored;
    const float region[2] = {kPickRegion, kPickRegion};
    // 1.
    Element* r = PickElement(pos, flags, region, camera);
    // Read before any rule runs, because DeselectAll and SetPickedId below change what
    // GetPickedElement returns.
    Element* s = GetPickedElement();
    std::vector<SelectionSnapshot> before, after;
    AvatarActions::CollectSelection(before);
    const int mode = Drawing().actionMode3D;
    const bool mod = shiftHeld || ctrlHeld;
    const bool hover = hoverFlag;
    // 2.
    ClothController* cloth = SessionCloth();
    // The drag goes through the simulation if one was running at the press, and in the edit-cloth
    // modes even if none was. Without a cloth it is false.
    dragWithSimulation = cloth && (simulatingAtPress || AvatarActions::IsEditClothMode(mode));
    Vector3 eye, dir;
    if (camera) EyeRay(*camera, pos, eye, dir);
    // The far end of the pick segment lies farDistance along the eye ray, so the selection tests
    // can work with two points.
    const Vector3 rayEnd = eye + dir * (camera ? camera->farDistance : 1.0f);
    // 3.
    if (auto* point = dynamic_cast<Arrangement*>(r)) {
        // An arrangement point is a command, not something to select: the selected patterns are
        // placed on it and the selection stays. The flag makes the release skip its cloth move
        // record, since the patterns moved without a drag.
        arrangementPicked = true;
        point->ApplyToSelectedPatterns();
        *result = false;
        UpdatePickCenter(nullptr);
        handled = true;
        return;
    }
    arrangementPicked = false;
    // 4.
    Element* sel = nullptr;
    bool onlyOnDoubleClick = false;
    const bool manipulator = r && r->kind == KindTextureEdit3D;
    if (!s) {
        // A plain click replaces the selection; with Shift or Ctrl held the old one stays and r is
        // added to it or toggled by SelectByPick.
        if (!mod) DeselectAll();
        sel = r;
    } else if (manipulator) {
        // A texture manipulator is never selected itself. The picked element stays the target, and
        // step 5 acts on it only for a double click.
        sel = s;
        onlyOnDoubleClick = true;
    } else if (!r || r->kind != s->kind) {
        if (!mod) {
            DeselectAll();
            // On empty space r is null, so a plain click there ends with everything deselected and
            // step 5 skipped.
            sel = r;
        } else if (((mode == 15 || mode == 16) && dynamic_cast<Pin*>(s)) ||
                   ((mode == 13 || mode == 14) && dynamic_cast<Pattern*>(s))) {
            *result = false;
            // In these modes a modified click on another kind of element goes on only while the
            // hover test has found a usable cloth vertex.
            if (!hover) return;
            sel = r;
        } else {
            handled = true;
            *result = false;
        }
    } else if (mod) {
        if ((mode == 13 || mode == 14) && dynamic_cast<Pattern*>(r) && !hover) {
            *result = false;
            return;
        }
        sel = r;
    } else if (auto* pattern = dynamic_cast<Pattern*>(r)) {
        // Plain click on a pattern while a pattern was already picked. The order matters: leftover
        // particle selections are dropped first, and IsSelected below is asked only after that.
        PatternEditor* editor = DocumentEditorOfStore();
        if (!editor) {
            stAssert(false, "AvatarWindowPickingAction", 241);
            return;
        }
        bool particles = false;
        for (Pattern* p : editor->patterns)
            if (p && !p->selectedParticles.empty()) particles = true;
        if (particles && !AvatarActions::IsEditClothMode(mode)) DeselectAll();
        if (AvatarActions::IsEditClothMode(mode)) {
            // Pressing on a particle that is already selected keeps the whole particle selection,
            // so that a drag can move it together; pressing anywhere else starts afresh.
            if (pattern->IsParticleUnderRaySelected(eye, rayEnd))
                handled = true;
            else
                DeselectAll();
        } else if (pattern->IsSelected()) {
            // An already selected pattern keeps the others selected with it, so a drag can move
            // them all.
            if (!IsTextureMode(mode)) handled = true;
        } else {
            DeselectAll();
        }
        sel = r;
    } else {
        if (r->IsSelected()) {
            if (!IsTextureMode(mode)) handled = true;
        } else {
            DeselectAll();
        }
        sel = r;
    }
    // 5.
    if (sel && (!onlyOnDoubleClick || doubleClick)) {
        // In the texture modes only patterns and print overlays can be selected; a click on any
        // other kind ends here, before the anchor and the undo step.
        if (IsTextureMode(mode) && !dynamic_cast<Pattern*>(sel) &&
            !dynamic_cast<PrintOverlayMatMesh*>(sel))
            return;
        sel->SelectByPick(eye, rayEnd, doubleClick, true);
        // SelectByPick may leave the element unselected. The picked id must then not point at it,
        // so the first element still selected takes over.
        if (sel->IsSelected())
            SetPickedId(sel->id);
        else
            PickFirstSelected();
        if (Element* picked = pickedId != 0 ? FindElementById(unsigned(pickedId)) : nullptr) {
            // The centre has to be updated before CaptureDragAnchor below, which copies it as the
            // start of the drag.
            UpdatePickCenter(picked);
            if (!IsTextureMode(mode)) handled = true;
        }
    }
    // 6.
    CaptureDragAnchor();
    AvatarActions::CollectSelection(after);
    // 7.
    if (HeldKeys.IsHeld(AvatarActions::kKeyW) || IsSameSelection(before, after)) {
        MainFrameBase* frame = MainFrame();
        Element* first = after.empty() ? nullptr : after.front().GetElement();
        if (frame && first) frame->RefreshObjectBrowser(first);
    } else if (PatternEditor* editor = DocumentEditorOfStore()) {
        editor->AddUndo(new UnReSelection(editor, before, after));
    }
    *result = true;
}

bool AvatarWindowPickingAction::MousePress(const Vector2& pos, const Points& points,
                                           bool doubleClick, bool shift, bool ctrl, int& cursor)
{
    // 1.
    bool r = AvatarWindowCameraAction::MousePress(pos, points, doubleClick, shift, ctrl, cursor);
    // Kept for the release, where the popup branch picks again and needs to know whether the press
    // was a double click.
    doubleClicked = doubleClick;
    // 2.
    if (handled || !IsEditingEvent()) return r;
    // 3. Pins made from here on form a new group.
    if (SessionCloth() && !shiftHeld && !ctrlHeld) PinGroupCounter += 1;
    // 4.
    PickAndSelect(pos,
                  AvatarActions::IsEditClothMode(Drawing().actionMode3D) ? PickEditCloth
                                                                         : PickEverything,
                  &r, doubleClick);
    return r;
}

bool AvatarWindowPickingAction::MouseMove(const Vector2& pos, bool shift, bool ctrl, int& cursor)
{
    // 1.
    const bool r = AvatarWindowCameraAction::MouseMove(pos, shift, ctrl, cursor);
    const int mode = Drawing().actionMode3D;
    if (handled || !IsEditingEvent() || dragClaimed || bandDrag || IsTextureMode(mode))
        return r;
    // While a garment animation plays in work mode 0, dragging is blocked.
    if (Drawing().workMode == 0) {
        GarmentStore* store = DocumentStore();
        ViewSession* session = Session();
        if (store && session && store->HasGarmentAnimation() && session->animationPlayback)
            return r;
    }
    // 2.
    ShowGizmo(false);
    // Shift and Ctrl are selection modifiers here, so a move with either held drags nothing, and
    // the same goes for 3D mode 2.
    Element* e = GetPickedElement();
    if (!e || shiftHeld || ctrlHeld || mode == AvatarActions::kTextureEditMode ||
        mode == kPrintEditMode || mode == kStillMode || !camera) {
        cursor = 0;
        return r;
    }
    // 3.
    handled = true;
    // The inverse of the camera's rigid matrix gives its axes and place in the world: elements 0
    // to 2 point right, 4 to 6 up, and 12 to 14 are the eye.
    const Matrix4 c = InvertRigidMatrix4(camera->localMatrix);
    const Vector3 right(c[0], c[1], c[2]), up(c[4], c[5], c[6]), eye(c[12], c[13], c[14]);
    const float width = float(camera->viewport[2]), height = float(camera->viewport[3]);
    // Pixels become lengths on the near plane. With a viewport 800 wide and halfWidth 0.4, 10
    // pixels give 10 / 800 * 2 * 0.4 = 0.01; if the picked point is 5 from the eye and
    // nearDistance is 0.1, the scaling below makes that 0.5. The vertical factor is negative
    // because widget y grows downwards. A viewport without size gives no movement.
    const float a = width > 0.0f ? (pos.x - lastPoint.x) / width * 2.0f * camera->halfWidth : 0.0f;
    const float b = height > 0.0f ? (pos.y - lastPoint.y) / height * -2.0f * camera->halfHeight : 0.0f;
    Vector3 o = right * a + up * b;
    // The picked point follows the cursor at its own depth.
    if (camera->nearDistance > 0.0f) o = o * ((pickCenter - eye).Length() / camera->nearDistance);
    // 4.
    if (dynamic_cast<Pattern*>(e)) {
        // A pattern gets one call on the picked element, while the last branch calls Translate on
        // each selected item. Pins pass true whatever dragWithSimulation says, and
        // RecordClothMoveUndo passes the same for them.
        e->Translate(o, dragWithSimulation);
    } else if (dynamic_cast<Pin*>(e)) {
        e->Translate(o, true);
    } else {
        std::vector<Element*> items;
        e->CollectSelected3D(items);
        for (Element* item : items) item->Translate(o, dragWithSimulation);
    }
    // 5.
    SetPickCenter(pickCenter + o);
    cursor = kDragCursor;
    return true;
}

bool AvatarWindowPickingAction::MouseRelease(const Vector2& pos, const Points& points, int& cursor)
{
    // 1.
    bool r = AvatarWindowCameraAction::MouseRelease(pos, points, cursor);
    if (handled) return r;
    const int mode = Drawing().actionMode3D;
    ClothController* cloth = SessionCloth();
    // 2.
    if (IsEditingEvent() && !dragClaimed && !bandDrag && !IsTextureMode(mode)) {
        Element* e = GetPickedElement();
        if (!e) return r;
        // Without a cloth, or when the simulation was running at the press, only a moved pin is
        // worth recording; the pattern's move then leaves no undo step.
        const bool pinsOnly = !cloth || simulatingAtPress;
        // Comes before HasPickMoved, which reads the positions.
        e->SyncFromController();
        const bool clothItem = dynamic_cast<Pattern*>(e) || dynamic_cast<Pin*>(e);
        if (cloth && DocumentEditorOfStore() && clothItem) {
            if (arrangementPicked || !HasPickMoved() || (pinsOnly && !dynamic_cast<Pin*>(e)))
                return r;
            RecordClothMoveUndo(pos, e);
            handled = true;
            return true;
        }
        // Objects on the avatar side have their own kind of undo step. Other elements that are
        // neither cloth items nor these leave no record.
        if ((dynamic_cast<MatMesh*>(e) || dynamic_cast<Transformer3D*>(e)) && HasPickMoved()) {
            RecordAvatarMoveUndo(pos, e);
            handled = true;
        }
        return r;
    }
    // 3.
    if (PopupBindingHeld() && (pressPoint - lastPoint).Length() < kClickDistance) {
        if (AvatarActions::IsEditClothMode(mode)) {
            PickAndSelect(pos, PickEditCloth, &r, doubleClicked);
            ShowEditClothContextMenu(pos, points);
        } else {
            PickAndSelect(pos, PickEverything, &r, doubleClicked);
            ShowContextMenu(points);
        }
        // The session is asked for its cloth again instead of using the pointer from the top,
        // since the menu has run in between.
        if (ClothController* now = SessionCloth()) now->ReleaseHeldParticles();
        handled = true;
        cursor = 0;
    }
    return r;
}

// Each kind is compared with its own reference: a picked particle or a pin with its captured
// vertex position, anything else with dragAnchor through the mean position of the selected items.
// A position that can't be read counts as not moved.
bool AvatarWindowPickingAction::HasPickMoved()
{
    Element* e = GetPickedElement();
    if (!e) return false;
    Vector3 now;
    Vector3 then = capturedParticlePosition;
    const bool pattern = dynamic_cast<Pattern*>(e) != nullptr;
    if (pattern && capturedPatternIndex >= 0 && capturedParticleIndex >= 0 && SessionCloth()) {
        if (!ParticlePosition(capturedPatternIndex, capturedParticleIndex, now)) return false;
    } else if (dynamic_cast<Pin*>(e)) {
        if (!PinVertexPosition(e, now)) return false;
    } else {
        std::vector<Element*> items;
        e->CollectSelected3D(items);
        now = MeanPosition(items);
        then = dragAnchor;
    }
    // The limit itself counts as a move: a shift of 0.00001 is recorded, one of 0.000004 is not.
    return (now - then).Length() >= kMoveEpsilon;
}

// The offset for the undo step is measured the way HasPickMoved measures it: from the captured
// particle, from the pin's vertex, or from the mean of the selection. The last argument tells the
// step whether the move went through the simulation: the drag's own flag for a particle, true for
// a pin, false for whole items.
void AvatarWindowPickingAction::RecordClothMoveUndo(const Vector2& pos, Element* e)
{
    (void)pos;
    PatternEditor* editor = DocumentEditorOfStore();
    if (!editor || !e) return;
    std::vector<Element*> items;
    e->CollectSelected3D(items);
    ClothController* cloth = SessionCloth();
    if (capturedPatternIndex >= 0 && capturedParticleIndex >= 0) {
        if (!cloth) {
            stAssert(false, "AvatarWindowPickingAction", 112);
            return;
        }
        Vector3 now;
        if (!ParticlePosition(capturedPatternIndex, capturedParticleIndex, now)) return;
        editor->AddUndo(
            new UnReTranslateCloth(editor, e, items, now - capturedParticlePosition, dragWithSimulation));
    } else if (auto* pin = dynamic_cast<Pin*>(e)) {
        auto* pattern = dynamic_cast<Pattern*>(FindElementById(unsigned(pin->patternId)));
        if (!pattern) {
            stAssert(false, "AvatarWindowPickingAction", 123);
            return;
        }
        if (cloth) (void)cloth->IndexOfPattern(pattern);
        Vector3 now;
        if (!PinVertexPosition(pin, now)) return;
        editor->AddUndo(new UnReTranslateCloth(editor, e, items, now - capturedParticlePosition, true));
    } else {
        if (!cloth) {
            stAssert(false, "AvatarWindowPickingAction", 137);
            return;
        }
        editor->AddUndo(new UnReTranslateCloth(editor, e, items, MeanPosition(items) - dragAnchor, false));
    }
}

// Unlike the cloth steps, which receive an offset, this step receives the anchor where the drag
// began.
void AvatarWindowPickingAction::RecordAvatarMoveUndo(const Vector2& pos, Element* e)
{
    (void)pos;
    PatternEditor* editor = DocumentEditorOfStore();
    if (!editor || !e) return;
    std::vector<Element*> items;
    e->CollectSelected3D(items);
    editor->AddUndo(new UnReTranslateAvatar(editor, items, dragAnchor));
}

void AvatarWindowPickingAction::ShowContextMenu(const Points& points)
{
    MainFrameBase* frame = MainFrame();
    if (!frame) return;
    const int x = int(points[0]), y = int(points[1]);
    const bool view3D = frame->GetView3D() != nullptr;
    Element* e = GetPickedElement();
    if (!e) {
        if (view3D) frame->PopupMenu3DBackground(x, y);
    } else if (auto* pattern = dynamic_cast<Pattern*>(e)) {
        const bool noPoint = pattern->GetArrangementPointIndex() < 0;
        std::vector<Element*> items;
        pattern->CollectSelected3D(items);
        // One selected pattern that is active and not frozen is enough to make this true; the menu
        // receives the opposite, that none of them is.
        bool anyActive = false;
        for (Element* item : items)
            if (auto* p = dynamic_cast<Pattern*>(item))
                if (p->active && !p->frozen) anyActive = true;
        if (view3D) frame->PopupMenu3DPattern(x, y, noPoint, !anyActive);
    } else if (dynamic_cast<Pin*>(e)) {
        frame->PopupMenu3DPin(x, y);
    } else if (dynamic_cast<Piping*>(e)) {
        frame->PopupMenu3DPiping(x, y);
    } else if (dynamic_cast<WindController*>(e)) {
        if (view3D) frame->PopupMenuWind(x, y);
    } else if (view3D) {
        frame->PopupMenu3DOther(x, y);
    }
}

void AvatarWindowPickingAction::ShowEditClothContextMenu(const Vector2& pos, const Points& points)
{
    (void)pos;
    MainFrameBase* frame = MainFrame();
    if (!frame) return;
    const int x = int(points[0]), y = int(points[1]);
    Element* e = GetPickedElement();
    if (!e) {
        frame->PopupMenu3DBackground(x, y);
    } else if (auto* pattern = dynamic_cast<Pattern*>(e)) {
        // A pattern without selected particles gets no menu in the edit-cloth modes.
        if (!pattern->selectedParticles.empty()) frame->PopupMenu3DPatternEdit(x, y);
    } else if (dynamic_cast<Pin*>(e)) {
        frame->PopupMenu3DPin(x, y);
    }
    // Anything else (a gizmo handle in the edit-cloth modes) has no menu.
}

} // namespace Sartorine

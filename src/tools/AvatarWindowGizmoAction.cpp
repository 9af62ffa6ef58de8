// The gizmo tool: which picks carry the gizmo, when it shows, the handle
// drags and their undo steps.
#include <GL/glew.h>

#include "tools/AvatarWindowGizmoAction.h"
#include "tools/AvatarActionSupport.h"

#include "avatar/AnimationController.h"
#include "cloth/ClothController.h"
#include "core/HeldKeys.h"
#include "editor/GarmentStore.h"
#include "editor/PatternEditor.h"
#include "graphics/MatShape.h"
#include "pattern/pieces/Pattern.h"
#include "scene/Camera.h"
#include "scene/DrawContext.h"
#include "scene/Light.h"
#include "scene/WindController.h"
#include "sewing/Pin.h"
#include "undo/UnReTransform3D.h"
#include "view/ViewSession.h"

#include <QKeyEvent>

#include <cmath>
#include <vector>

namespace Sartorine {

namespace {

constexpr int kKeyZ = 0x5a;
// Longest distance in pixels between press and release that still counts as a click; a move by one
// whole pixel is already a drag.
constexpr float kClickDistance = 0.1f;

// The cursor a handle shows while hovered or dragged.
int CursorOfHandle(int handle)
{
    switch (handle) {
    case Gizmo::HandleXArrow:
    case Gizmo::HandleXScale: return AvatarWindowGizmoAction::CursorHorizontal;
    case Gizmo::HandleYArrow:
    case Gizmo::HandleZArrow:
    case Gizmo::HandleYScale:
    case Gizmo::HandleZScale: return AvatarWindowGizmoAction::CursorVertical;
    case Gizmo::HandleXYPlane:
    case Gizmo::HandleYZPlane:
    case Gizmo::HandleXZPlane: return AvatarWindowGizmoAction::CursorPlane;
    case Gizmo::HandleXRing:
    case Gizmo::HandleYRing:
    case Gizmo::HandleZRing: return AvatarWindowGizmoAction::CursorTurn;
    case Gizmo::HandleUniformScale: return AvatarWindowGizmoAction::CursorUniform;
    default: return AvatarWindowGizmoAction::CursorNone;
    }
}

} // namespace

// The gizmo starts in the given mode, while Reset puts it in ModeScreen whatever was passed here.
AvatarWindowGizmoAction::AvatarWindowGizmoAction(Camera* viewCamera, SceneGraph* scene,
                                                 int gizmoMode)
    : AvatarWindowPickingAction(viewCamera, scene), gizmo(viewCamera, gizmoMode)
{
    dragWithSimulation = false;
}

AvatarWindowGizmoAction::~AvatarWindowGizmoAction() = default;

void AvatarWindowGizmoAction::Reset()
{
    gizmo.mode = Gizmo::ModeScreen;
    gizmo.shown = true;
    gizmo.windowX = gizmo.windowY = 0.0f;
    gizmo.handle = Gizmo::HandleNone;
    gizmo.targetId = 0;
    gizmo.edgeOn = false;
    visibleForTool = false;
    dragWithSimulation = false;
}

// Hiding also drops the handle, so a hidden gizmo cannot go on being dragged. MouseRelease has to
// keep a copy of the handle for this reason.
void AvatarWindowGizmoAction::ShowGizmo(bool visible)
{
    visibleForTool = visible;
    if (!visible) gizmo.handle = Gizmo::HandleNone;
}

void AvatarWindowGizmoAction::ClearPick()
{
    AvatarWindowPickingBase::ClearPick();
    gizmo.targetId = 0;
    gizmo.handle = Gizmo::HandleNone;
}

void AvatarWindowGizmoAction::SetPickCenter(const Vector3& centre)
{
    // The world point is kept even without a camera; just the window position derived from it
    // needs one.
    pickCenter = centre;
    if (!camera) return;
    const Vector2 w = camera->WorldToWindow(centre);
    gizmo.windowX = w.x;
    gizmo.windowY = w.y;
}

// The gizmo holds its own copy of the id, and the two are changed together here and in ClearPick.
void AvatarWindowGizmoAction::SetPickedId(int id)
{
    pickedId = id;
    gizmo.targetId = id;
}

// Fixes the values that the drag's undo step is later built from. For a ring, the axis is worked
// out once at this point, so WholeTurnAngle and the recorded step use the same one. Other handles
// leave rotationAxis as it was.
void AvatarWindowGizmoAction::CaptureDragAnchor()
{
    AvatarWindowPickingBase::CaptureDragAnchor();
    Element* picked = GetPickedElement();
    if (!picked || !camera) return;
    scaledPress = pressPoint * kRadiansPerPixel;
    // Relies on the three ring handles having consecutive values: the Y ring gives 1 and so the
    // axis (0, 1, 0). Anything outside 0 to 2 is no ring.
    const int ring = gizmo.handle - Gizmo::HandleXRing;
    if (ring < 0 || ring > 2) return;
    Vector3 axis;
    if (gizmo.mode == Gizmo::ModeScreen) {
        // The camera's right, up and backward axes.
        axis = camera->GetCameraToWorld().TransformDirection(Vector3(ring == 0, ring == 1, ring == 2));
    } else {
        axis = Vector3(ring == 0, ring == 1, ring == 2);
        // Local mode turns the axis with the picked element; any mode besides screen and local
        // keeps the world axis.
        if (gizmo.mode == Gizmo::ModeLocal) axis = picked->TransformDirection(axis);
    }
    // A transform that contains a scale changes the length, and a rotation axis has to be a unit
    // vector.
    NormalizeVec3(axis);
    rotationAxis = axis;
}

// Passes the picked name to the gizmo and returns the gizmo as the element. The hover in MouseMove
// expects exactly this element and then reads the handle.
Element* AvatarWindowGizmoAction::ResolveHandleName(int name, int x, int y)
{
    gizmo.OnPick(name, float(x), float(y));
    return &gizmo;
}

bool AvatarWindowGizmoAction::DrawGizmoForPicking(int x, int y)
{
    if (!visibleForTool || !gizmo.IsShown()) return false;
    gizmo.Draw(true, float(x), float(y));
    return true;
}

// A pattern qualifies in mode 0 while the cloth is not simulating, or in an edit-cloth mode with
// particles selected. A mesh is decided by IsFreeObject alone, so the type list at the end does
// not apply to it.
bool AvatarWindowGizmoAction::IsGizmoTarget()
{
    Element* e = GetPickedElement();
    if (!e) return false;
    ClothController* cloth = SessionCloth();
    const int mode = Drawing().actionMode3D;
    const bool pattern = dynamic_cast<Pattern*>(e) != nullptr;
    if (mode == 0 && cloth && !cloth->IsSimulating() && pattern) return true;
    if (AvatarActions::IsEditClothMode(mode) && cloth && cloth->HasSelectedParticles() && pattern)
        return true;
    if (auto* mesh = dynamic_cast<MatMesh*>(e)) return mesh->IsFreeObject();
    return dynamic_cast<Light*>(e) || dynamic_cast<WindController*>(e) ||
           dynamic_cast<Gizmo*>(e) || dynamic_cast<Pin*>(e) || dynamic_cast<Transformer3D*>(e);
}

bool AvatarWindowGizmoAction::MousePress(const Vector2& pos, const Points& points,
                                         bool doubleClick, bool shift, bool ctrl, int& cursor)
{
    const bool result =
        AvatarWindowPickingAction::MousePress(pos, points, doubleClick, shift, ctrl, cursor);
    if (handled || !IsEditingEvent()) return result;
    // A press beside the handles hides the gizmo and stays unhandled; MouseRelease may show it
    // again if this turns out to be a click on a target.
    if (gizmo.handle == Gizmo::HandleNone) {
        ShowGizmo(false);
        return result;
    }
    dragClaimed = true;
    gizmo.targetId = pickedId;
    // MouseRelease lets these particles go when it finishes a handle drag.
    if (ClothController* cloth = SessionCloth()) cloth->HoldSelectedParticles();
    handled = true;
    return true;
}

bool AvatarWindowGizmoAction::MouseMove(const Vector2& pos, bool shift, bool ctrl, int& cursor)
{
    const bool result = AvatarWindowPickingAction::MouseMove(pos, shift, ctrl, cursor);
    if (handled) return result;
    if (IsEditingEvent()) {
        if (gizmo.handle == Gizmo::HandleNone) {
            ShowGizmo(false);
            return result;
        }
        if (gizmo.IsRingHandle()) {
            // Each move applies the step from lastPoint. The undo step instead needs the angle
            // since the press, which WholeTurnAngle computes.
            gizmo.Rotate(pos, lastPoint, pickCenter, dragWithSimulation);
            cursor = CursorTurn;
        } else if (gizmo.IsMoveHandle()) {
            // Translate works on a copy of the centre, which goes back through SetPickCenter so
            // that the gizmo's window position is updated as well.
            Vector3 pivot = pickCenter;
            gizmo.Translate(pos, lastPoint, pivot, dragWithSimulation);
            SetPickCenter(pivot);
        } else {
            gizmo.Scale(pos, lastPoint);
            cursor = CursorOfHandle(gizmo.handle);
        }
        handled = true;
        return true;
    }
    // Hover: which handle lies under the cursor.
    if (visibleForTool && IsGizmoTarget()) {
        const float region[2] = {kPickRegion, kPickRegion};
        // Cleared before the pick, so a handle left from the previous move cannot pass the test
        // below.
        gizmo.handle = Gizmo::HandleNone;
        if (PickElement(pos, PickGizmo, region, camera) == &gizmo &&
            gizmo.handle != Gizmo::HandleNone) {
            cursor = CursorOfHandle(gizmo.handle);
            handled = true;
        } else {
            gizmo.handle = Gizmo::HandleNone;
            cursor = CursorNone;
        }
        return true;
    }
    gizmo.handle = Gizmo::HandleNone;
    cursor = CursorNone;
    return result;
}

// Gives the turn from the press to pos in one piece. On screen the X ring follows vertical
// movement and the Y ring horizontal: from y 100 to y 150 the X ring turns 50 times
// kRadiansPerPixel. The other modes measure about rotationAxis, so CaptureDragAnchor must have run
// at the press. Handles that are no ring give 0.
float AvatarWindowGizmoAction::WholeTurnAngle(const Vector2& pos) const
{
    const bool screen = gizmo.mode == Gizmo::ModeScreen;
    switch (gizmo.handle) {
    case Gizmo::HandleXRing:
    case Gizmo::HandleYRing:
        if (screen)
            return gizmo.handle == Gizmo::HandleXRing ? pos.y * kRadiansPerPixel - scaledPress.y
                                                      : pos.x * kRadiansPerPixel - scaledPress.x;
        return gizmo.edgeOn ? gizmo.EdgeOnRingAngle(pos, pressPoint, rotationAxis)
                            : gizmo.RingAngle(pos, pressPoint, pickCenter, rotationAxis);
    case Gizmo::HandleZRing: return gizmo.ZRingAngle(pos, pressPoint, pickCenter, rotationAxis);
    default: return 0.0f;
    }
}

void AvatarWindowGizmoAction::RecordClothRotateUndo(const Vector2& pos, Element* e)
{
    PatternEditor* editor = DocumentEditorOfStore();
    if (!editor || !e) return;
    std::vector<Element*> elements;
    e->CollectSelected3D(elements);
    // True when the cloth was simulating at the press in work mode 1, or in an edit-cloth mode.
    const bool particles = (Drawing().workMode == 1 && simulatingAtPress) ||
                           AvatarActions::IsEditClothMode(Drawing().actionMode3D);
    editor->AddUndo(new UnReRotateCloth(editor, elements, rotationAxis, WholeTurnAngle(pos),
                                        dragAnchor, particles));
}

void AvatarWindowGizmoAction::RecordAvatarRotateUndo(const Vector2& pos, Element* e)
{
    PatternEditor* editor = DocumentEditorOfStore();
    if (!editor || !e) return;
    std::vector<Element*> elements;
    e->CollectSelected3D(elements);
    editor->AddUndo(
        new UnReRotateAvatar(editor, elements, rotationAxis, WholeTurnAngle(pos), dragAnchor));
}

bool AvatarWindowGizmoAction::MouseRelease(const Vector2& pos, const Points& points, int& cursor)
{
    bool result = AvatarWindowPickingAction::MouseRelease(pos, points, cursor);
    if (handled || !IsEditingEvent()) return result;
    if (Drawing().workMode == 0)
        if (ViewSession* session = Session()) {
            // While a garment animation runs in work mode 0, the release neither changes the
            // gizmo's visibility nor records a step.
            AnimationController& animation = session->MainAnimation();
            if (animation.HasGarmentAnimation() && animation.running) return result;
        }

    // 2. A click on a target, or the end of a handle drag, shows the gizmo
    // unless W, Shift or Ctrl is held.
    // Hiding drops the handle: the step below needs it.
    const int heldHandle = gizmo.handle;
    const bool held = heldHandle != Gizmo::HandleNone;
    const Vector2 moved = lastPoint - pressPoint;
    const bool click = std::sqrt(moved.Dot(moved)) < kClickDistance;
    if (held || (IsGizmoTarget() && click)) {
        ShowGizmo(!HeldKeys.IsHeld(AvatarActions::kKeyW) && !shiftHeld && !ctrlHeld);
        handled = true;
        result = true;
    } else {
        ShowGizmo(false);
    }
    // A plain click ends here: it may show the gizmo, but there is no drag to record.
    if (!held) return result;
    // Put back because IsRingHandle, IsMoveHandle and WholeTurnAngle read it, and ShowGizmo may
    // just have cleared it.
    gizmo.handle = heldHandle;

    // 4. The step of the drag; the gizmo already applied it.
    ClothController* cloth = SessionCloth();
    Element* e = GetPickedElement();
    // An exact comparison, so pressing a handle and letting go on the same spot records no step.
    const bool movedAtAll = pos.x != pressPoint.x || pos.y != pressPoint.y;
    // Patterns and pins get the cloth steps, meshes and transformers the avatar ones. With no
    // picked element the casts yield null and nothing is recorded.
    if (movedAtAll && cloth && DocumentEditorOfStore() &&
        (dynamic_cast<Pattern*>(e) || dynamic_cast<Pin*>(e))) {
        if (gizmo.IsRingHandle()) RecordClothRotateUndo(pos, e);
        if (gizmo.IsMoveHandle()) RecordClothMoveUndo(pos, e);
        handled = true;
    } else if (movedAtAll && (dynamic_cast<MatMesh*>(e) || dynamic_cast<Transformer3D*>(e))) {
        if (gizmo.IsRingHandle()) RecordAvatarRotateUndo(pos, e);
        if (gizmo.IsMoveHandle()) RecordAvatarMoveUndo(pos, e);
        handled = true;
    }
    // 5.
    gizmo.handle = Gizmo::HandleNone;
    // Counterpart of HoldSelectedParticles in MousePress, done after the undo step has been
    // recorded.
    if (cloth) cloth->ReleaseHeldParticles();
    return true;
}

bool AvatarWindowGizmoAction::KeyPress(QKeyEvent* event, int& cursor)
{
    const bool result = AvatarWindowCameraAction::KeyPress(event, cursor);
    if (handled || !event) return result;
    // Tests the Ctrl bit alone, so Ctrl+Shift+Z hides the gizmo too. The gizmo is drawn at
    // pickCenter, which is not updated here.
    if (event->key() == kKeyZ && (event->modifiers() & Qt::ControlModifier)) {
        // An undo is about to move the objects.
        ShowGizmo(false);
        handled = true;
        return true;
    }
    return result;
}

void AvatarWindowGizmoAction::DrawOverlay()
{
    if (!visibleForTool || !IsGizmoTarget() || !camera) return;
    // Projected anew for each drawing, because the camera may have moved since SetPickCenter
    // stored the window position.
    const Vector2 w = camera->WorldToWindow(pickCenter);
    gizmo.windowX = w.x;
    gizmo.windowY = w.y;
    gizmo.Draw(false);
}

void AvatarWindowGizmoAction::DrawSelectionOutlines(ClothController& cloth)
{
    glPushAttrib(GL_ENABLE_BIT | GL_DEPTH_BUFFER_BIT | GL_LINE_BIT | GL_POINT_BIT |
                 GL_POLYGON_BIT);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_LIGHTING);
    for (Pattern* pattern : cloth.patterns)
        if (pattern) pattern->DrawSelectionOutline3D(false);
    glPopAttrib();
}

// Returns the smaller angle between two directions, from 0 to 180 and without a sign. An infinite
// or NaN input gives 0.
float AngleDifferenceDegrees(float a, float b)
{
    // fmod in place of repeated steps of 360: a huge angle would never get
    // there in float steps.
    if (!std::isfinite(a) || !std::isfinite(b)) return 0.0f;
    // Brings an angle into 0 up to but not including 360: -30 becomes 330. A tiny negative value
    // plus 360 can round to exactly 360, which the last line turns into 0.
    auto wrap = [](float v) {
        v = std::fmod(v, 360.0f);
        if (v < 0.0f) v += 360.0f;
        return v >= 360.0f ? 0.0f : v;
    };
    a = wrap(a);
    b = wrap(b);
    const float d = a - b;
    if (std::fabs(d) > 360.0f) return 0.0f;
    // The shorter way may lead across zero: 350 and 10 differ by 340, which gives 20. In the
    // reverse order d is -340, and the last line gives 20 as well.
    if (d > 180.0f) return 360.0f - d;
    if (d >= 0.0f) return d;
    if (d >= -180.0f) return -d;
    return d + 360.0f;
}

} // namespace Sartorine

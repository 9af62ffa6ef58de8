// The navigation of every 3D tool: zoom, pan with its axis latch, orbit from
// the press state with its axis lock and 45-degree snap, the arrow keys'
// region flights.
#include "tools/AvatarWindowCameraAction.h"

#include "cloth/ClothController.h"
#include "core/Geometry2D.h"
#include "core/Vector3.h"
#include "core/ViewControlSettings.h"
#include "editor/GarmentStore.h"
#include "scene/Camera.h"
#include "tools/AvatarWindowPickingAction.h"
#include "view/ViewSession.h"

#include <QKeyEvent>

#include <cmath>

namespace Sartorine {

namespace {

// Converts pixels of drag to radians of orbit: a drag of 100 pixels turns the view 0.7 rad, about
// 40 degrees.
constexpr float kRadiansPerPixel = 0.007f;
constexpr float kPi = 3.1415927f;
constexpr float kSnapStep = 45.0f;   // degrees
// Compared strictly with the remainder: 42 degrees is 3 short of 45 and snaps, while 39 is 6 short
// and stays free.
constexpr float kSnapWindow = 5.0f;  // degrees
constexpr float kZoomFactor = 10.0f; // on the zoom increment
constexpr float kDragPixels = 0.1f;  // a release farther from the press ends a drag

bool RotationHeld(const ViewControlSettings& b)
{
    return IsInputBindingPressed(b.rotationKey1 | b.rotationKey2, b.rotationMouse);
}

bool ZoomHeld(const ViewControlSettings& b)
{
    return IsInputBindingPressed(b.zoomKey1 | b.zoomKey2, b.zoomMouse);
}

// The distance in degrees from the nearest multiple of 45.
float SnapRemainder(float degrees)
{
    // Adding a half before floor rounds to the nearest step for negative angles too, so the result
    // lies in [-22.5, 22.5). 92 gives 2, 43 gives -2 and -44 gives 1.
    return degrees - kSnapStep * std::floor(degrees / kSnapStep + 0.5f);
}

} // namespace

AvatarWindowCameraAction::AvatarWindowCameraAction(Camera* viewCamera) : camera(viewCamera) {}

// Looked up afresh on every call, so callers must test for null each time and should not keep the
// pointer from one event to the next.
const ViewControlSettings* AvatarWindowCameraAction::Bindings()
{
    GarmentStore* store = DocumentStore();
    return store ? store->ViewControl() : nullptr;
}

void AvatarWindowCameraAction::ResetNavigation()
{
    pressPoint = lastPoint = Vector2();
    savedView = Matrix4();
    orbitLatch = panLatch = horizontal = false;
}

bool AvatarWindowCameraAction::DispatchMousePress(AvatarWindowCameraAction* tool,
                                                  const Vector2& pos, const Points& points,
                                                  bool doubleClick, bool shift, bool ctrl,
                                                  int& cursor)
{
    // The flags are set before the press so that the tool's own MousePress starts from fresh
    // values and may still change them.
    if (auto* picking = dynamic_cast<AvatarWindowPickingAction*>(tool)) {
        ClothController* cloth = SessionCloth();
        picking->simulatingAtPress = cloth && cloth->IsSimulating();
        picking->dragClaimed = false;
        picking->bandDrag = false;
    }
    const bool result = tool->MousePress(pos, points, doubleClick, shift, ctrl, cursor);
    // Written only after the tool's handler has run, so inside MousePress pressPoint and lastPoint
    // still hold the previous gesture's values. From here the first move measures its step from
    // the press.
    tool->pressPoint = pos;
    tool->lastPoint = pos;
    return result;
}

// Subclasses call this first and then look at handled, not at the result, to learn whether a
// navigation gesture took the press. Panning is tested before rotation and wins when both bindings
// are held.
bool AvatarWindowCameraAction::MousePress(const Vector2&, const Points&, bool, bool shift,
                                          bool ctrl, int& cursor)
{
    shiftHeld = shift;
    ctrlHeld = ctrl;
    if (handled || !camera) return false;
    // Orbit rebuilds every view of the drag from this matrix, so it has to be taken before the
    // camera moves.
    savedView = camera->localMatrix;
    if (ClothController* cloth = SessionCloth()) cloth->ReleaseHeldParticles();
    const ViewControlSettings* b = Bindings();
    if (!b) return false;
    if (b->IsPanningBindingPressed()) {
        // With the axis key held the previous pan's lock stays in force.
        if (!b->IsAxisMovementKeyPressed()) panLatch = false;
        cursor = CursorPan;
        handled = true;
        return false;
    }
    if (RotationHeld(*b)) {
        orbitLatch = false;
        cursor = CursorRotate;
        handled = true;
    }
    return false;
}

// The bindings are tried in the order zoom, pan, orbit, and the first one held takes the move.
// Zoom and pan work on the step since lastPoint, orbit on the whole way from pressPoint.
bool AvatarWindowCameraAction::MouseMove(const Vector2& pos, bool shift, bool ctrl, int& cursor)
{
    // During a tool drag the modifiers keep the values of the press, so letting go of Shift
    // halfway does not change what the drag means.
    if (!IsToolDrag()) {
        shiftHeld = shift;
        ctrlHeld = ctrl;
    }
    if (handled || !camera) return false;
    const ViewControlSettings* b = Bindings();
    if (!b) return false;
    // The zoom binding works during a tool drag too.
    if (ZoomHeld(*b)) {
        // With an increment of 0.1 the factor is 1, so a step of 5 pixels down dollies by 5, or by
        // -5 when the direction is 0.
        float k = b->zoomIncrement * kZoomFactor;
        if (b->zoomDirection == 0) k = -k;
        camera->Dolly((pos.y - lastPoint.y) * k);
        cursor = CursorZoom;
        handled = cameraOnlyMove = true;
        return true;
    }
    // Pan and orbit are shut out while a tool drags; past this line the button belongs to
    // navigation alone.
    if (IsToolDrag()) return false;
    if (b->IsPanningBindingPressed()) {
        handled = cameraOnlyMove = true;
        Vector2 d = pos - lastPoint;
        if (b->IsAxisMovementKeyPressed() && !panLatch) {
            // The larger part of this one step picks the axis and a tie goes to horizontal: a step
            // of (4, -3) locks to horizontal and pans by (4, 0).
            horizontal = std::fabs(d.x) >= std::fabs(d.y);
            panLatch = true;
        }
        // The latch outlives the key for the rest of the drag.
        if (panLatch) {
            if (horizontal)
                d.y = 0.0f;
            else
                d.x = 0.0f;
        }
        camera->Pan(camera->viewport[2], camera->viewport[3], d);
        cursor = CursorPan;
        return true;
    }
    if (RotationHeld(*b)) {
        Orbit(pos);
        cursor = CursorRotate;
        handled = cameraOnlyMove = true;
        return true;
    }
    return false;
}

// Recomputed from the press state with the whole displacement, so a drag
// back to the press point gives the press view exactly.
void AvatarWindowCameraAction::Orbit(const Vector2& pos)
{
    // Without this return to the press view, the full displacement would be added again on top of
    // the earlier moves of the same drag.
    camera->SetLocalMatrix(savedView);
    const float dx = pos.x - pressPoint.x, dy = pos.y - pressPoint.y;
    const Vector3 pivot = camera->targetPoint;
    // The axis is chosen once, on the first move with Shift down, and holds until the next
    // rotation press clears the latch, even if Shift is let go.
    if ((HeldKeyState & ViewKeyShift) && !orbitLatch) {
        horizontal = std::fabs(dx) >= std::fabs(dy);
        orbitLatch = true;
    }
    // The inverse of the rigid view matrix is the camera's placement in the world: elements 4 to 6
    // are its up axis and 12 to 14 its position.
    const Matrix4 c = InvertRigidMatrix4(savedView);
    const Vector3 up(c[4], c[5], c[6]);
    const Vector3 eye(c[12], c[13], c[14]);

    float a = -kRadiansPerPixel * dx;
    if (!orbitLatch) {
        camera->RotateAroundPoint(a, pivot, Vector3(0.0f, 1.0f, 0.0f));
    } else if (horizontal) {
        // The angle of the eye about the pivot once turned by a. It falls as a grows, so the
        // remainder is added: from 80 degrees with dx = 32, a is about -12.8 degrees and phi 92.8;
        // adding 2.8 makes a -10 and phi exactly 90.
        const float phi = GetAngleDegrees2D(eye.x - pivot.x, eye.z - pivot.z) - a * 180.0f / kPi;
        const float r = SnapRemainder(phi);
        if (std::fabs(r) < kSnapWindow) a += r * kPi / 180.0f;
        camera->RotateAroundPoint(a, pivot, Vector3(0.0f, 1.0f, 0.0f));
    }

    float b = -kRadiansPerPixel * dy;
    // Read after the turn about the vertical, so the tilt goes about the right axis of the camera
    // as it now stands, not as it stood at the press.
    const Matrix4 now = InvertRigidMatrix4(camera->localMatrix);
    Vector3 right(now[0], now[1], now[2]);
    NormalizeVec3(right);
    if (!orbitLatch) {
        camera->RotateAroundPoint(b, pivot, right);
    } else if (!horizontal) {
        // Here the angle grows with b, so the remainder is subtracted: 43 degrees gives -2, b
        // gains 2 and the tilt lands on 45.
        const float theta = GetAngleDegrees2D(up.y, up.z) + b * 180.0f / kPi;
        const float r = SnapRemainder(theta);
        if (std::fabs(r) < kSnapWindow) b -= r * kPi / 180.0f;
        camera->RotateAroundPoint(b, pivot, right);
    }
}

// A press and release without movement stays unhandled even on a navigation button, which lets a
// derived tool treat it as a click, as the basting tool does for its popup menu.
bool AvatarWindowCameraAction::MouseRelease(const Vector2&, const Points&, int&)
{
    const ViewControlSettings* b = Bindings();
    if (!b) return false;
    if ((b->IsPanningBindingPressed() || RotationHeld(*b)) &&
        (pressPoint - lastPoint).Length() > kDragPixels)
        handled = true;
    return false;
}

bool AvatarWindowCameraAction::KeyPress(QKeyEvent* event, int&)
{
    if (!IsToolDrag()) {
        ctrlHeld = (HeldKeyState & ViewKeyCtrl) != 0;
        shiftHeld = (HeldKeyState & ViewKeyShift) != 0;
    }
    if (handled || !event || !camera) return false;
    int list = 0;
    bool forwards = true;
    switch (event->key()) {
    case Qt::Key_Up: list = 0, forwards = true; break;
    case Qt::Key_Down: list = 0, forwards = false; break;
    case Qt::Key_Right: list = 1, forwards = true; break;
    case Qt::Key_Left: list = 1, forwards = false; break;
    default: return false;
    }
    ClothController* cloth = SessionCloth();
    if (!cloth) return false;
    Vector3 eye, target;
    // When no region is found the key stays unhandled; handled is set only once there is a view to
    // fly to.
    if (!cloth->FocusMapRegion(list, forwards, eye, target)) return false;
    handled = true;
    camera->StartTransition(MakeLookAtMatrix(eye, target, Vector3(0.0f, 1.0f, 0.0f)));
    return true;
}

} // namespace Sartorine

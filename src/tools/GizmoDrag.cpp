// One mouse step of a gizmo drag: the eye rays of the two window points and
// the turn, move or scale they give the target.
#include "tools/Gizmo.h"

#include "cloth/ClothController.h"
#include "core/Failure.h"
#include "core/Matrix3.h"
#include "pattern/pieces/Pattern.h"
#include "scene/Camera.h"
#include "sewing/Pin.h"
#include "view/ViewSession.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Sartorine {

namespace {

// A drag of 100 pixels turns by 0.7 radians, about 40 degrees.
constexpr float kScreenRadiansPerPixel = 0.007f;
constexpr float kParallel = 1e-5f;

bool CarriesItself(Element* target)
{
    return dynamic_cast<Pattern*>(target) || dynamic_cast<Pin*>(target);
}

// The elements a step acts on: a pattern or pin itself, else what the
// target lists as selected in 3D.
void StepTargets(Element* target, std::vector<Element*>& out)
{
    // The target must not be null, since it is called in the else branch; Rotate and Translate
    // make sure of that.
    out.clear();
    if (CarriesItself(target))
        out.push_back(target);
    else
        target->CollectSelected3D(out);
}

// Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN; the
// clamp turns that into an angle of 0 or pi.
float ClampedAcos(float c) { return std::acos(std::max(-1.0f, std::min(1.0f, c))); }

} // namespace

// Needs a camera and does not test for one; Rotate and Translate do so before they get here.
void Gizmo::MouseRay(const Vector2& point, Vector3& nearPoint, Vector3& direction) const
{
    const Vector2 n = camera->WindowToNormalized(point);
    nearPoint = camera->WindowToNearPlane(n.x, n.y);
    direction = nearPoint - camera->GetEyePosition();
    NormalizeVec3(direction);
}

Vector3 Gizmo::ModeAxis(int index, Element* target) const
{
    const Vector3 world(index == 0, index == 1, index == 2);
    // The handles of this mode are drawn along the window, so their axes are those of the camera,
    // brought into world space.
    if (mode == ModeScreen) return camera->GetCameraToWorld().TransformDirection(world);
    if (mode == ModeLocal && target) return target->TransformDirection(world);
    return world;
}

// Meets both eye rays with the ring's plane through pivot and measures the angle between the two
// hits as seen from pivot.
float Gizmo::RingAngle(const Vector2& current, const Vector2& previous, const Vector3& pivot,
                       const Vector3& axis) const
{
    Vector3 pPrev, dPrev, pCur, dCur;
    MouseRay(previous, pPrev, dPrev);
    MouseRay(current, pCur, dCur);
    const float aPrev = axis.Dot(dPrev);
    const float aCur = axis.Dot(dCur);
    // A ray this close to the plane would meet it extremely far off or nowhere, and the divisions
    // below would blow up; the step is dropped instead.
    if (std::fabs(aPrev) < kParallel || std::fabs(aCur) < kParallel) return 0.0f;
    const Vector3 eye = camera->GetEyePosition();
    const float along = axis.Dot(pivot - eye);
    // The ray length to the plane is along / aPrev: with the eye at (0, 0, 10), pivot at the
    // origin and axis Z, along is -10, and a ray with aPrev = -0.8 hits after 12.5.
    Vector3 u = eye + dPrev * (along / aPrev) - pivot;
    Vector3 v = eye + dCur * (along / aCur) - pivot;
    NormalizeVec3(u);
    NormalizeVec3(v);
    const float angle = ClampedAcos(u.Dot(v));
    // acos has no sign, so the cross product supplies it. About Z, from previous (1, 0, 0) to
    // current (0, 1, 0), v x u is (0, 0, -1), which gives +90 degrees.
    return v.Cross(u).Dot(axis) >= 0.0f ? -angle : angle;
}

// Stands in for RingAngle when the ring's plane is too close to the line of sight to be hit well.
// It takes the cursor's motion on the near plane, removes the part along the axis as seen on
// screen, and returns the length of the rest as the angle.
float Gizmo::EdgeOnRingAngle(const Vector2& current, const Vector2& previous,
                             const Vector3& axis) const
{
    // The camera looks down its local -Z, hence the minus.
    Vector3 f = -camera->GetCameraToWorld().TransformDirection(Vector3(0, 0, 1));
    NormalizeVec3(f);
    Vector3 a = axis - f * axis.Dot(f);
    NormalizeVec3(a);
    const Vector2 nc = camera->WindowToNormalized(current);
    const Vector2 np = camera->WindowToNormalized(previous);
    const Vector3 d = camera->WindowToNearPlane(nc.x, nc.y) - camera->WindowToNearPlane(np.x, np.y);
    const Vector3 across = d - a * d.Dot(a);
    const float length = across.Length();
    // With the camera unturned, f is (0, 0, -1); for axis Y a drag of 0.1 to the right gives a x
    // across = (0, 0, -0.1), whose dot with f is positive, so the angle is +0.1.
    return a.Cross(across).Dot(f) >= 0.0f ? length : -length;
}

float Gizmo::ZRingAngle(const Vector2& current, const Vector2& previous, const Vector3& pivot,
                        const Vector3& axis) const
{
    // World and Local treat this ring like the other two; Screen measures it flat in the window
    // around the projected pivot.
    if (mode != ModeScreen)
        return edgeOn ? EdgeOnRingAngle(current, previous, axis)
                      : RingAngle(current, previous, pivot, axis);
    const Vector2 p = camera->WorldToWindow(pivot);
    const float height = float(camera->viewport[3]);
    auto unit = [](Vector2 w) {
        const float len = std::sqrt(w.Dot(w));
        // A cursor right on the pivot has no direction; the fixed one avoids a division by zero.
        return len > 1e-5f ? w / len : Vector2(1.0f, 0.0f);
    };
    // The cursor's y runs from the top and the projected pivot's from the bottom, so the cursor is
    // flipped: at height 600, y = 100 becomes 500.
    const Vector2 u = unit(Vector2(previous.x - p.x, (height - previous.y) - p.y));
    const Vector2 v = unit(Vector2(current.x - p.x, (height - current.y) - p.y));
    const float angle = ClampedAcos(u.Dot(v));
    return u.x * v.y - v.x * u.y < 0.0f ? -angle : angle;
}

// The angle covers the move between the two points and not the whole drag, so the caller must pass
// successive points. Handles other than rings change nothing.
void Gizmo::Rotate(const Vector2& current, const Vector2& previous, const Vector3& pivot,
                   bool particles)
{
    Element* target = Target();
    if (!target || !camera) return;
    int index;
    float angle;
    switch (handle) {
    case HandleXRing:
    case HandleYRing: {
        index = handle == HandleXRing ? 0 : 1;
        const Vector3 axis = ModeAxis(index, target);
        // These rings turn with plain cursor travel: 10 pixels down give 0.07 radians about the
        // camera's X, 10 to the right the same about its Y.
        if (mode == ModeScreen)
            angle = (index == 0 ? current.y - previous.y : current.x - previous.x) *
                    kScreenRadiansPerPixel;
        else
            angle = edgeOn ? EdgeOnRingAngle(current, previous, axis)
                           : RingAngle(current, previous, pivot, axis);
        break;
    }
    case HandleZRing:
        index = 2;
        angle = ZRingAngle(current, previous, pivot, ModeAxis(2, target));
        break;
    default: return;
    }
    // Fixed before the loop, so the elements share one axis even in Local mode, where turning the
    // target turns its own axes.
    const Vector3 axis = ModeAxis(index, target);
    std::vector<Element*> targets;
    StepTargets(target, targets);
    for (Element* e : targets) e->RotateAboutCenter(axis, angle, pivot, particles);
}

// Finds for both rays the point of the axis line that lies nearest, as a distance s from pivot,
// and returns the difference along the axis. Because the two are subtracted, the object does not
// jump to the cursor when it is grabbed off centre.
Vector3 Gizmo::AxisDragOffset(const Vector2& current, const Vector2& previous,
                              const Vector3& pivot, const Vector3& axis) const
{
    float s[2];
    const Vector2* points[2] = {&current, &previous};
    for (int i = 0; i < 2; ++i) {
        Vector3 p, d;
        MouseRay(*points[i], p, d);
        const float along = std::fabs(axis.Dot(d));
        // Looking straight along the axis, no single nearest point exists.
        if (along > 0.99999f && along < 1.00001f) return Vector3();
        const Vector3 ad = axis.Cross(d);
        const float across = ad.LengthSquared();
        if (across < 1e-12f) return Vector3();
        // With axis X, pivot at the origin, p = (3, 2, 5) and d = (0, 0, -1), the cross product is
        // (-2, 3, 0) and ad is (0, 1, 0), so s is 3, the x of the ray.
        s[i] = (p - pivot).Cross(d).Dot(ad) / across;
    }
    return axis * (s[0] - s[1]);
}

Vector3 Gizmo::PlaneDragOffset(const Vector2& current, const Vector2& previous,
                               const Vector3& pivot, const Vector3& normal) const
{
    const Vector3 eye = camera->GetEyePosition();
    Vector3 hits[2];
    const Vector2* points[2] = {&current, &previous};
    for (int i = 0; i < 2; ++i) {
        Vector3 p, d;
        MouseRay(*points[i], p, d);
        const float nd = normal.Dot(d);
        if (std::fabs(nd) < kParallel) return Vector3();
        hits[i] = eye + d * (normal.Dot(pivot - eye) / nd);
    }
    return hits[0] - hits[1];
}

void Gizmo::Translate(const Vector2& current, const Vector2& previous, Vector3& pivot,
                      bool particles)
{
    if (!camera) return;
    Element* target = Target();
    ClothController* cloth = SessionCloth();
    // Past this test a null target implies a cloth, which the unchecked call on it below depends
    // on.
    if (!target && (!cloth || !cloth->HasSelectedParticles())) return;

    Vector3 offset;
    if (mode == ModeScreen) {
        // Normalized units span 2 across the window: 40 pixels of 800 give 0.1. The minus for y
        // turns downward pixels into upward units. Multiplying by the half extents gives the
        // motion on the near plane, which is then scaled up to the pivot's distance.
        const float dx = (current.x - previous.x) / float(camera->viewport[2]) * 2.0f;
        const float dy = (current.y - previous.y) / float(camera->viewport[3]) * -2.0f;
        const float w = camera->halfWidth;
        const float h = camera->halfHeight;
        Vector3 eyeOffset;
        switch (handle) {
        case HandleXArrow: eyeOffset = Vector3(dx * w, 0, 0); break;
        case HandleYArrow: eyeOffset = Vector3(0, dy * h, 0); break;
        // Dragging up moves away from the viewer.
        case HandleZArrow: eyeOffset = Vector3(0, 0, -dy * h); break;
        case HandleXYPlane: eyeOffset = Vector3(dx * w, dy * h, 0); break;
        default: stAssert(false, "Gizmo", 418); return;
        }
        // The pivot follows the cursor at its own depth.
        offset = camera->GetCameraToWorld().TransformDirection(eyeOffset) *
                 (camera->DistanceToEye(pivot) / camera->nearDistance);
    } else {
        int index;
        // A plane shares the index of its normal, so the YZ plane goes with X; the same axis then
        // serves as line direction for an arrow and as normal for a plane.
        switch (handle) {
        case HandleXArrow:
        case HandleYZPlane: index = 0; break;
        case HandleYArrow:
        case HandleXZPlane: index = 1; break;
        case HandleZArrow:
        case HandleXYPlane: index = 2; break;
        default: stAssert(false, "Gizmo", 436); return;
        }
        const Vector3 axis = ModeAxis(index, target);
        const bool arrow = handle >= HandleXArrow && handle <= HandleZArrow;
        offset = arrow ? AxisDragOffset(current, previous, pivot, axis)
                       : PlaneDragOffset(current, previous, pivot, axis);
    }

    if (!target) {
        cloth->Translate(offset, true);
    } else {
        std::vector<Element*> targets;
        StepTargets(target, targets);
        for (Element* e : targets) e->Translate(offset, particles);
    }
    // The caller's pivot has to move along, since the next step measures its rays against it.
    pivot += offset;
}

// The factor belongs to this step: 100 pixels to the right give 1.1 on the X handle. Upward travel
// enlarges on Y and Z, and the uniform handle adds both, so 50 right and 50 up also give 1.1.
void Gizmo::Scale(const Vector2& current, const Vector2& previous)
{
    Element* target = Target();
    if (!target || !camera) return;
    const float dx = current.x - previous.x;
    const float dy = current.y - previous.y;
    float factor;
    int index;
    switch (handle) {
    case HandleXScale: factor = dx / 1000.0f + 1.0f, index = 0; break;
    case HandleYScale: factor = -dy / 1000.0f + 1.0f, index = 1; break;
    case HandleZScale: factor = -dy / 1000.0f + 1.0f, index = 2; break;
    case HandleUniformScale: factor = (dx - dy) / 1000.0f + 1.0f, index = 3; break;
    default: return;
    }
    const Matrix4 toWorld = camera->GetCameraToWorld();
    // Copies the turning part of the camera's matrix without its translation, because the handles
    // lie along the camera's axes and not the target's.
    Matrix3 frame;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) frame(r, c) = toWorld(r, c);
    target->Scale(factor, frame, index);
}

} // namespace Sartorine

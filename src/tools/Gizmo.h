// Gizmo: the on-screen handle of the 3D window that moves, turns and scales
// the picked object. It is drawn over the scene at a fixed size in window
// pixels around the projection of the pick centre, picked with GL selection
// under its handle names, and turns one mouse step into a move, a turn or a
// scale of its target. The target is held by id and looked up at each use; a
// gizmo tool owns one by value and decides when it shows and drags. The
// camera is the view's (not owned). GUI thread only.
#pragma once

#include "core/Element.h"
#include "core/Vector2.h"
#include "core/Vector3.h"

namespace Sartorine {

class Camera;

class Gizmo : public Element {
public:
    enum Mode : int { ModeWorld = 0, ModeScreen = 1, ModeLocal = 2, ModeScale = 3 };
    // The GL selection names of the handles.
    enum Handle : int {
        HandleNone = 300000001,
        HandleXRing = 300000002,
        HandleYRing = 300000003,
        HandleZRing = 300000004,
        HandleXArrow = 300000006,
        HandleYArrow = 300000007,
        HandleZArrow = 300000008,
        HandleXYPlane = 300000009,
        HandleYZPlane = 300000010,
        HandleXZPlane = 300000011,
        HandleXScale = 300000012,
        HandleYScale = 300000013,
        HandleZScale = 300000014,
        HandleUniformScale = 300000015,
    };

    explicit Gizmo(Camera* viewCamera = nullptr, int gizmoMode = ModeScreen);
    ~Gizmo() override;

    bool IsShown() const { return shown; }

    // Whether Draw would draw anything now: the shown flag, the camera, the
    // target and the cloth's state, the work and tool modes.
    bool IsVisible() const;
    // Draws the handles in window pixels; with select, inside GL selection
    // with an 8 x 8 pick matrix about (x, y) (GL window coordinates). A mode
    // other than the four is drawn as Scale and becomes Scale.
    void Draw(bool select, float x = 0.0f, float y = 0.0f);
    // A handle name was hit at (x, y), y from the bottom: it becomes the
    // handle; a selected World or Local gizmo notes whether a picked ring is
    // seen edge-on.
    void OnPick(int name, float x, float y);

    bool IsMoveHandle() const { return handle >= HandleXArrow && handle <= HandleXZPlane; }
    bool IsRingHandle() const { return handle >= HandleXRing && handle <= HandleZRing; }
    bool IsScaleHandle() const { return handle >= HandleXScale && handle <= HandleUniformScale; }
    // The unit axis of the current ring, turned by the target in Local mode;
    // any other handle is an internal error.
    Vector3 GetRingAxis();

    // One mouse step of a drag; window points in pixels, y from the top.
    // The ring drag turns the target (or its selected 3D elements) about
    // pivot; particles is handed on to the targets.
    void Rotate(const Vector2& current, const Vector2& previous, const Vector3& pivot,
                bool particles);
    // The arrow and plane drags; the applied offset is added to pivot.
    void Translate(const Vector2& current, const Vector2& previous, Vector3& pivot,
                   bool particles);
    void Scale(const Vector2& current, const Vector2& previous);

    // Ring angles in radians: counter-clockwise about axis is positive.
    float RingAngle(const Vector2& current, const Vector2& previous, const Vector3& pivot,
                    const Vector3& axis) const;
    float EdgeOnRingAngle(const Vector2& current, const Vector2& previous,
                          const Vector3& axis) const;
    float ZRingAngle(const Vector2& current, const Vector2& previous, const Vector3& pivot,
                     const Vector3& axis) const;
    // World offsets of a drag along an axis line through pivot and in the
    // plane through pivot; zero when a ray runs along the axis or parallel
    // to the plane.
    Vector3 AxisDragOffset(const Vector2& current, const Vector2& previous, const Vector3& pivot,
                           const Vector3& axis) const;
    Vector3 PlaneDragOffset(const Vector2& current, const Vector2& previous, const Vector3& pivot,
                            const Vector3& normal) const;

    // The target element, or null when the id no longer resolves.
    Element* Target() const;

    int mode = ModeScreen;
    bool shown = true;
    float windowX = 0.0f; // the pick centre in GL window coordinates
    float windowY = 0.0f;
    int handle = HandleNone;
    Camera* camera = nullptr;
    int targetId = 0;
    bool edgeOn = false;

private:
    // The eye ray through a window point (y from the top): its near-plane
    // point and unit direction.
    void MouseRay(const Vector2& point, Vector3& nearPoint, Vector3& direction) const;
    // A world axis (0 X, 1 Y, 2 Z) as the mode turns it.
    Vector3 ModeAxis(int index, Element* target) const;
    void DrawWorldLayout(Element* target);
    void DrawScreenLayout();
    void DrawScaleLayout();
    // The X and Y rings turned about Y and X by their angles (degrees of arc
    // as given), then the full Z ring.
    void DrawRings(float xRingTurn, float yRingTurn, float degrees);
    // The handle's name loaded and its line width and colour set.
    void BeginHandle(int name, float r, float g, float b);
    void DrawPlane(int name, float r, float g, float b, const float corners[4][3],
                   const float edges[2][7]);
};

} // namespace Sartorine

// AvatarWindowCameraAction: the view navigation every 3D tool starts from.
// With the bindings of ViewControlSettings a drag pans, orbits about the
// camera's target point (with Shift an axis lock and 45-degree snapping) or
// dollies; the arrow keys fly to the cloth's next map region. A handler that
// drove the view marks the event handled, so the tool's own work leaves it
// alone. The camera is the view's (not owned). GUI thread only.
#pragma once

#include "core/Matrix4.h"
#include "core/Vector2.h"
#include "core/frame/AvatarWindowAction.h"

namespace Sartorine {

class Camera;
struct ViewControlSettings;

class AvatarWindowCameraAction : public AvatarWindowAction {
public:
    // The cursor codes the navigation shows.
    enum NavigationCursor { CursorPan = 1, CursorZoom = 2, CursorRotate = 3 };

    explicit AvatarWindowCameraAction(Camera* viewCamera);

    // Always false: a pan or orbit gesture starts.
    bool MousePress(const Vector2& pos, const Points& points, bool doubleClick, bool shift,
                    bool ctrl, int& cursor) override;
    // True when the camera moved.
    bool MouseMove(const Vector2& pos, bool shift, bool ctrl, int& cursor) override;
    // Always false; a real navigation drag is marked handled.
    bool MouseRelease(const Vector2& pos, const Points& points, int& cursor) override;
    // True when an arrow key started a camera flight.
    bool KeyPress(QKeyEvent* event, int& cursor) override;

    // The press path of camera tools: picking flags, the press, then the
    // press and last points.
    static bool DispatchMousePress(AvatarWindowCameraAction* tool, const Vector2& pos,
                                   const Points& points, bool doubleClick, bool shift, bool ctrl,
                                   int& cursor);
    // The store's navigation bindings; null before they exist.
    static const ViewControlSettings* Bindings();

    Camera* camera = nullptr;
    Vector2 pressPoint;
    Vector2 lastPoint;
    Matrix4 savedView; // the view matrix at the last press not already handled
    bool orbitLatch = false;
    bool panLatch = false;
    bool horizontal = false; // the locked axis is the horizontal one

protected:
    // Latches, points and the saved matrix as after construction.
    void ResetNavigation();

private:
    void Orbit(const Vector2& pos);
};

} // namespace Sartorine

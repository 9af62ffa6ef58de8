// AvatarWindowEditBasePolylineAction: the 3D tool of mode 26 that highlights
// the base polyline under the mouse, selects base polylines by click (Shift
// toggles, Ctrl deselects) with one selection undo step, and deletes the
// selected ones. Keys do not reach the navigation. GUI thread only, with the
// view's GL context current for the picks.
#pragma once

#include "tools/AvatarWindowCameraAction.h"
#include "tools/AvatarWindowPickingBase.h"

namespace Sartorine {

class ParametricBasePolyline;

class AvatarWindowEditBasePolylineAction : public AvatarWindowCameraAction,
                                           public AvatarWindowPickingBase {
public:
    static constexpr int kEditCursor = 13;

    AvatarWindowEditBasePolylineAction(Camera* viewCamera, SceneGraph* scene);
    ~AvatarWindowEditBasePolylineAction() override;

    // The selected base polylines removed, as one step; true.
    bool OnDelete() override;
    void Reset() override { hoverPolyline = nullptr; }
    void DrawOverlay() override;
    bool MousePress(const Vector2& pos, const Points& points, bool doubleClick, bool shift,
                    bool ctrl, int& cursor) override;
    bool MouseMove(const Vector2& pos, bool shift, bool ctrl, int& cursor) override;
    bool MouseRelease(const Vector2& pos, const Points& points, int& cursor) override;
    bool KeyPress(QKeyEvent* event, int& cursor) override;
    bool KeyRelease(QKeyEvent* event, int& cursor) override;

    // The base polyline under the window point (y from the top), or null.
    ParametricBasePolyline* PickPolylineAt(const Vector2& pos);

    ParametricBasePolyline* hoverPolyline = nullptr;
};

} // namespace Sartorine

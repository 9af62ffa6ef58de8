// AvatarWindowMoveObjectAction: the tool of 3D mode 0, the default one:
// click-picking and dragging of patterns, pins and objects with the gizmo.
// It alone carries out the display menu's cloth choices and remembers the
// last one in the cloth's display state, so that the display comes back
// whenever the tool is entered again; Q pins or unpins the selected
// particles; the overlay outlines the selected patterns. GUI thread only.
#pragma once

#include "tools/AvatarWindowGizmoAction.h"

namespace Sartorine {

class AvatarWindowMoveObjectAction : public AvatarWindowGizmoAction {
public:
    // The move cursor, over anything the gizmo tool leaves alone.
    static constexpr int kMoveCursor = 37;

    // The cloth's remembered display comes back.
    AvatarWindowMoveObjectAction(Camera* viewCamera, SceneGraph* scene, int gizmoMode);

    // The navigation state cleared, then the remembered display restored;
    // the gizmo keeps its mode.
    void Reset() override;
    // 0 thick, 1 texture, 2 fill, 3 wireframe, 5 pressure, 6 strain, 7 fit;
    // the map kind follows the map modes. Nothing without a cloth or a 3D
    // view.
    void SetClothRenderMode(int mode) override;
    // The cloth's remembered display mode again.
    void ApplyToolRenderMode() override;
    void DrawOverlay() override;
    bool MousePress(const Vector2& pos, const Points& points, bool doubleClick, bool shift,
                    bool ctrl, int& cursor) override;
    bool MouseMove(const Vector2& pos, bool shift, bool ctrl, int& cursor) override;
    bool MouseRelease(const Vector2& pos, const Points& points, int& cursor) override;
    // Q pins the selected particles as a new group, or unpins them when the
    // last selected one is pinned.
    bool KeyPress(QKeyEvent* event, int& cursor) override;
};

} // namespace Sartorine

// AvatarWindowPickingAction: the click-picking tool. A left click selects
// the element under the cursor by the selection rules of the 3D mode with one
// selection undo step; a left drag moves the picked pattern, pin or object
// parallel to the screen, at the picked point's depth, and records its move
// at the release; the popup binding opens the element's context menu through
// the main frame. Never created alone: the gizmo, move, edit-cloth and
// texture tools derive from it. GUI thread only.
#pragma once

#include "tools/AvatarWindowCameraAction.h"
#include "tools/AvatarWindowPickingBase.h"

namespace Sartorine {

class AvatarWindowPickingAction : public AvatarWindowCameraAction,
                                  public AvatarWindowPickingBase {
public:
    // The cursor of a drag.
    static constexpr int kDragCursor = 9;
    // A popup release nearer the press than this is a click.
    static constexpr float kClickDistance = 0.1f;
    // A pick that moved less than this did not move.
    static constexpr float kMoveEpsilon = 1e-5f;

    AvatarWindowPickingAction(Camera* viewCamera, SceneGraph* scene);

    void Reset() override;
    void ClearPick() override;
    bool MousePress(const Vector2& pos, const Points& points, bool doubleClick, bool shift,
                    bool ctrl, int& cursor) override;
    bool MouseMove(const Vector2& pos, bool shift, bool ctrl, int& cursor) override;
    bool MouseRelease(const Vector2& pos, const Points& points, int& cursor) override;

    // Picks at pos among the kinds of flags and selects by the mode's
    // rules; result takes whether the view should redraw.
    void PickAndSelect(const Vector2& pos, int flags, bool* result, bool doubleClick);
    // The first selected element becomes the picked one; none deselects all.
    void PickFirstSelected();
    void RecordClothMoveUndo(const Vector2& pos, Element* e);
    void RecordAvatarMoveUndo(const Vector2& pos, Element* e);
    // The picked particle, pin or selection moved since the drag's anchor.
    bool HasPickMoved();
    // Menus at the screen point (points[0], points[1]).
    void ShowContextMenu(const Points& points);
    void ShowEditClothContextMenu(const Vector2& pos, const Points& points);

    bool simulatingAtPress = false;
    bool dragWithSimulation = false;
    bool dragClaimed = false; // a derived tool's handle took the drag
    bool bandDrag = false;    // the edit-cloth rectangle or lasso took it
    bool arrangementPicked = false;
    bool doubleClicked = false;
};

} // namespace Sartorine

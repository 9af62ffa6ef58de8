// AvatarWindowGizmoAction: the click-picking tool with a gizmo. A click on
// an object that can carry it shows the gizmo there; a left drag that starts
// on a handle moves, turns or scales the picked object (cloth particles held
// in the solver meanwhile) and the release records the move or the whole
// turn as one undo step. Never installed alone: the move tool of mode 0 and
// the edit-cloth tools derive from it. GUI thread only.
#pragma once

#include "tools/AvatarWindowPickingAction.h"
#include "tools/Gizmo.h"

namespace Sartorine {

class ClothController;

class AvatarWindowGizmoAction : public AvatarWindowPickingAction {
public:
    // Cursor codes of the handles under the mouse or dragged.
    enum HandleCursor {
        CursorNone = 0,
        CursorTurn = 3,
        CursorUniform = 5,
        CursorVertical = 6,
        CursorHorizontal = 8,
        CursorPlane = 9,
    };
    static constexpr float kRadiansPerPixel = 0.007f;

    AvatarWindowGizmoAction(Camera* viewCamera, SceneGraph* scene, int gizmoMode);
    ~AvatarWindowGizmoAction() override;

    void Cancel() override {}
    // The gizmo back to its defaults (Screen mode), hidden for the tool.
    void Reset() override;
    // Hiding also drops the handle.
    void ShowGizmo(bool visible) override;
    void ClearPick() override;
    void DrawOverlay() override;
    bool MousePress(const Vector2& pos, const Points& points, bool doubleClick, bool shift,
                    bool ctrl, int& cursor) override;
    bool MouseMove(const Vector2& pos, bool shift, bool ctrl, int& cursor) override;
    bool MouseRelease(const Vector2& pos, const Points& points, int& cursor) override;
    // Ctrl+Z hides the gizmo before the undo moves the objects.
    bool KeyPress(QKeyEvent* event, int& cursor) override;

    // The gizmo follows the pick centre and the picked element.
    void SetPickCenter(const Vector3& centre) override;
    void SetPickedId(int id) override;
    // Also the scaled press point and the turn axis of the current ring.
    void CaptureDragAnchor() override;
    Element* ResolveHandleName(int name, int x, int y) override;
    bool DrawGizmoForPicking(int x, int y) override;

    // Whether the picked element can carry the gizmo.
    bool IsGizmoTarget();
    // The outlines of the selected patterns over the cloth, unlit, at depth
    // LEQUAL, the GL state given back.
    static void DrawSelectionOutlines(ClothController& cloth);
    // The whole turn from the press to pos about the captured axis, as one
    // undo step of the cloth or of the avatar-side objects.
    void RecordClothRotateUndo(const Vector2& pos, Element* e);
    void RecordAvatarRotateUndo(const Vector2& pos, Element* e);

    Gizmo gizmo;
    bool visibleForTool = false;
    Vector2 scaledPress; // the press point x 0.007
    Vector3 rotationAxis;

private:
    float WholeTurnAngle(const Vector2& pos) const;
};

// The unsigned smallest difference of two angles in degrees, 0 to 180.
float AngleDifferenceDegrees(float a, float b);

} // namespace Sartorine

// AvatarWindowEditTextureAction: the 3D tool of modes 6 and 12 that moves,
// turns and scales the fabric texture of patterns and the picture of prints
// on the draped cloth. A press on a textured pattern or print places the
// manipulator on the picked surface point; a drag on the cloth moves the
// texture of the selected shapes, on the ring turns it, on a handle scales
// the fabric's texture for every shape that uses it. Each move applies the
// whole change since the press from the values saved there; the release
// records one step. GUI thread only, with the view's GL context current.
#pragma once

#include "tools/AvatarWindowPickingAction.h"
#include "tools/TextureEdit3D.h"

#include <vector>

namespace Sartorine {

class FabricShape2D;
class Pattern;

class AvatarWindowEditTextureAction : public AvatarWindowPickingAction {
public:
    // The texture selection cursor and the turning one.
    static constexpr int kTextureCursor = 23;
    static constexpr int kRingCursor = 3;

    AvatarWindowEditTextureAction(Camera* viewCamera, SceneGraph* scene);
    ~AvatarWindowEditTextureAction() override;

    void Reset() override;
    void ShowGizmo(bool show) override { gizmoShown = show; }
    void ClearPick() override;
    void DrawOverlay() override;
    bool MousePress(const Vector2& pos, const Points& points, bool doubleClick, bool shift,
                    bool ctrl, int& cursor) override;
    bool MouseMove(const Vector2& pos, bool shift, bool ctrl, int& cursor) override;
    bool MouseRelease(const Vector2& pos, const Points& points, int& cursor) override;

    // The picking base follows the manipulator.
    void SetPickCenter(const Vector3& centre) override;
    Element* ResolveHandleName(int name, int x, int y) override;
    bool DrawTextureManipulatorForPicking(int x, int y) override;

    // A selection pass of the manipulator alone about the GL window point;
    // -1 without a camera.
    int PickManipulator(int x, int y);
    // The nearest hit by minimum depth that is no guide line; the first
    // hit's name when all are.
    int NearestHandleHit(int hits) const;
    // The press: a handle, the ring, or the cloth under the mouse (widget
    // pixels).
    void PickAt(const Vector2& mouse, bool press, int& cursor);
    // The values the next drag changes, from the shapes it will change.
    void CaptureTextureStates(Element* picked);

    // The textured shape drawn by the picked element (a pattern, or a print
    // through its render mesh), with the pattern that owns it; null when
    // it is neither or has no cloth.
    static FabricShape2D* ItemOf(Element* picked, Pattern** owner);
    // The pattern point under the manipulator for its target, else the
    // shape's box centre.
    Vector2 PivotOf(FabricShape2D* shape, FabricShape2D* item);

    TextureEdit3D manipulator;
    bool gizmoShown = true;
    std::vector<Vector2> savedOffsets;
    std::vector<Vector2> savedSizes;
    std::vector<float> savedAngles;

private:
    void DragScale(FabricShape2D* item, const Vector2& m);
    void DragRing(FabricShape2D* item, Pattern* owner, const Vector2& m);
    bool DragCloth(FabricShape2D* item, const Vector2& pos);
    // The shapes of the last capture with the first saved entry of each
    // (-1 for none), kept from the press to the release.
    std::vector<FabricShape2D*> captured;
    std::vector<int> firstEntry;
    bool captureForScale = false;
};

} // namespace Sartorine

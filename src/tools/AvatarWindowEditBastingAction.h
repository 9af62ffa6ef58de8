// AvatarWindowEditBastingAction: tool mode 22, the garment's tacks edited in
// the 3D window. A click selects a tack by the usual Shift and Ctrl rules and
// picks its end under the cursor; a drag moves that end on a preview copy
// to another cloth point (or the avatar end to another point of the body),
// with the simulation paused, and the release writes the preview into the
// tack as one undo step. Every event goes to the view navigation first. The
// bastings pointed to are the garment's (not owned); the previews are the
// tool's. GUI thread only.
#pragma once

#include "tools/AvatarWindowCameraAction.h"
#include "tools/AvatarWindowPickingBase.h"

#include <memory>

namespace Sartorine {

class Basting;
class Tack;
class TackOnAvatar;

class AvatarWindowEditBastingAction : public AvatarWindowCameraAction, public AvatarWindowPickingBase {
public:
    static constexpr int kCursor = 90;
    // The cloth's opacity while the tacks are edited.
    static constexpr float kClothOpacity = 0.3f;

    AvatarWindowEditBastingAction(Camera* viewCamera, SceneGraph* scene);
    ~AvatarWindowEditBastingAction() override;

    // The selected bastings go.
    bool OnDelete() override;
    void SelectAll() override;
    void Reset() override;
    // The scene with the tacks' ends shown and opaque over see-through cloth.
    void DrawScene(View3DBase* view, int width, int height) override;
    // The preview, its picked end highlighted.
    void DrawOverlay() override;
    bool MousePress(const Vector2& pos, const Points& points, bool doubleClick, bool shift,
                    bool ctrl, int& cursor) override;
    bool MouseMove(const Vector2& pos, bool shift, bool ctrl, int& cursor) override;
    bool MouseRelease(const Vector2& pos, const Points& points, int& cursor) override;

    // The basting under the window point (y from the top), or null.
    Basting* PickBasting(const Vector2& pos);

    Basting* grabbed = nullptr;
    Basting* lastHovered = nullptr;
    std::unique_ptr<Tack> previewTack;
    std::unique_ptr<TackOnAvatar> previewAvatarTack;
    bool simulationWasRunning = false;

private:
    // A preview copy of the basting, of its kind.
    void MakePreview(Basting* basting);
    void DiscardPreviews();
    Basting* Preview() const;
    // The preview's end under the cursor picked.
    void PickPreviewEnd(const Vector2& pos);
    // The grabbed end of the preview moved to the point under the cursor.
    void DragPreviewEnd(const Vector2& pos);
    // Grab and hover cleared, previews gone, the simulation back on when it
    // ran at the press.
    void FinishDrag();
    Vector2 pressAt;
};

} // namespace Sartorine

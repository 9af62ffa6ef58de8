// The tack tools of the 3D window: AvatarWindowTackAction (mode 20) joins two
// points of the cloth with a Tack, AvatarWindowTackOnAvatarAction (mode 21) a
// cloth point to a point of the avatar with a TackOnAvatar. A click sets the
// first end, a click after a hover the second, the release makes the tack
// as one undo step. Every event goes to the view navigation first. The
// patterns pointed to are the garment's (not owned). GUI thread only, with
// the view's GL context current for the picks.
#pragma once

#include "sewing/Basting.h"
#include "tools/AvatarWindowCameraAction.h"
#include "tools/AvatarWindowPickingBase.h"

#include <utility>
#include <vector>

namespace Sartorine {

class Material;

// A point of a pattern's 3D mesh under the cursor: the triangle and the
// weights of its corners.
struct TackClothPoint {
    Pattern* pattern = nullptr; // not owned
    int32_t triangle = -1;
    float weights[3] = {1.0f, 0.0f, 0.0f};

    bool IsSet() const { return pattern != nullptr; }
    void Clear() { pattern = nullptr; }
    Vector3 Position() const;
};

// The scene of the tack and basting tools: the garment's tacks drawn with
// their ends and opaque, and the cloth at the opacity (none below 0); the
// garment's display and its materials as they were afterwards. kept is the
// caller's, for its capacity.
void DrawTackToolScene(View3DBase* view, int width, int height, float clothOpacity,
                       std::vector<std::pair<Material*, float>>& kept);

// Every basting of the garment selected, with one selection step when the
// selection changed; both views redrawn. The Select All of the tack and
// basting tools.
void BastingToolSelectAll();

class AvatarWindowTackAction : public AvatarWindowCameraAction, public AvatarWindowPickingBase {
public:
    static constexpr int kCursor = 91;

    AvatarWindowTackAction(Camera* viewCamera, SceneGraph* scene);

    // A tack in progress is only cancelled; else the selected bastings go.
    bool OnDelete() override;
    void SelectAll() override { BastingToolSelectAll(); }
    void Reset() override;
    // The scene with the tacks' ends shown and the tacks opaque.
    void DrawScene(View3DBase* view, int width, int height) override;
    // The ends and the dashed line from the first end.
    void DrawOverlay() override;
    bool MousePress(const Vector2& pos, const Points& points, bool doubleClick, bool shift,
                    bool ctrl, int& cursor) override;
    bool MouseMove(const Vector2& pos, bool shift, bool ctrl, int& cursor) override;
    bool MouseRelease(const Vector2& pos, const Points& points, int& cursor) override;
    // Escape drops the gesture.
    bool KeyPress(QKeyEvent* event, int& cursor) override;

    // The tack of the two ends through the pattern editor; both cleared.
    void CreateTack();

    TackClothPoint firstEnd;
    TackClothPoint secondEnd;
    TackClothPoint hover;

protected:
    std::vector<std::pair<Material*, float>> seeThrough; // kept for its capacity
    // The cloth point under the window point (y from the top); cleared on a miss.
    void PickClothPoint(const Vector2& pos, TackClothPoint& out);
    // The release's pop-up over empty space; true when it opened.
    bool PopupOverEmptySpace(const Vector2& pos, const Points& points);
};

class AvatarWindowTackOnAvatarAction : public AvatarWindowTackAction {
public:
    static constexpr int kCursor = 92;
    // The cloth's opacity while the avatar end is sought.
    static constexpr float kSeekOpacity = 0.1f;

    AvatarWindowTackOnAvatarAction(Camera* viewCamera, SceneGraph* scene);

    bool OnDelete() override;
    void Reset() override;
    // As the tack tool's, with the cloth see-through while the avatar end
    // is sought.
    void DrawScene(View3DBase* view, int width, int height) override;
    void DrawOverlay() override;
    bool MousePress(const Vector2& pos, const Points& points, bool doubleClick, bool shift,
                    bool ctrl, int& cursor) override;
    bool MouseMove(const Vector2& pos, bool shift, bool ctrl, int& cursor) override;
    bool MouseRelease(const Vector2& pos, const Points& points, int& cursor) override;
    bool KeyPress(QKeyEvent* event, int& cursor) override;

    void CreateTack();
    void ClearPoints();

    // The cloth end is the base's first end, its hover the base's hover.
    SolidParametricPoint avatarEnd;
    SolidParametricPoint hoverAvatar;

private:
    // The avatar point under the window point; collider -1 on a miss.
    void PickAvatarPoint(const Vector2& pos, SolidParametricPoint& out);
};

} // namespace Sartorine

// The cloth editing tools of 3D modes 13 to 16: box and lasso selection and
// pinning of cloth particles. AvatarWindowEditClothAction is the gizmo tool
// with the hover highlight of the cloth vertex under the cursor, the Q pin
// key and the selection overlay; AvatarWindowEditClothWindowAction adds the
// rubber band, whose release selects or pins the particles inside it that
// can be seen. Only the window tool is ever created. GUI thread only; the
// band's release needs the 3D view's GL context.
#pragma once

#include "tools/AvatarWindowGizmoAction.h"
#include "tools/SelectingTool3D.h"

#include <cstdint>
#include <memory>
#include <set>
#include <utility>
#include <vector>

class QOpenGLFramebufferObject;

namespace Sartorine {

class ClothController;

class AvatarWindowEditClothAction : public AvatarWindowGizmoAction {
public:
    enum PinMode : int { SelectParticles = 0, PinParticles = 1 };

    AvatarWindowEditClothAction(Camera* viewCamera, SceneGraph* scene, int pinMode, int gizmoMode);

    // The gizmo, then the outlines of the selected patterns and the cloth's
    // wireframe with its hover markers.
    void DrawOverlay() override;
    // Without a drag: the cloth vertex under the cursor is marked.
    bool MouseMove(const Vector2& pos, bool shift, bool ctrl, int& cursor) override;
    // Q on a picked pattern pins its selected particles; on a picked pin it
    // deletes the selected pins.
    bool KeyPress(QKeyEvent* event, int& cursor) override;
    bool KeyRelease(QKeyEvent* event, int& cursor) override;

    int pinMode = SelectParticles;
};

class AvatarWindowEditClothWindowAction : public AvatarWindowEditClothAction {
public:
    using Particle = std::pair<int, uint32_t>;

    // Cursor kinds: band tools by mode, then the hovered variants; each row
    // in the order no key, Ctrl, Shift, both.
    static constexpr int kCursorRows[6][4] = {
        {39, 41, 42, 40}, {43, 45, 46, 44}, {51, 53, 54, 52},
        {55, 57, 58, 56}, {47, 49, 50, 48}, {59, 61, 62, 60},
    };
    // Window colours of the band, select and pin mode.
    static constexpr float kSelectBand[2][3] = {{0.8f, 0.8f, 0.8f}, {0.2f, 0.2f, 0.2f}};
    static constexpr float kPinBand[2][3] = {{0.8f, 0.0f, 0.0f}, {0.2f, 0.0f, 0.0f}};
    // 10 / 2^b in normalised depth, b the depth buffer's bits.
    static constexpr float kDepthUnits = 10.0f;

    // The cloth argument is not kept; the band's kind (box) is set after
    // construction by the tool factory.
    AvatarWindowEditClothWindowAction(Camera* viewCamera, ClothController* cloth, SceneGraph* scene,
                                      int pinMode, int gizmoMode);
    ~AvatarWindowEditClothWindowAction() override;

    // Drops the band; the working display again.
    void Reset() override;
    // Display mode 9 (filled, untextured); a thick cloth goes through the
    // view first.
    void ApplyToolRenderMode() override;
    void DrawOverlay() override;
    bool MousePress(const Vector2& pos, const Points& points, bool doubleClick, bool shift,
                    bool ctrl, int& cursor) override;
    bool MouseMove(const Vector2& pos, bool shift, bool ctrl, int& cursor) override;
    bool MouseRelease(const Vector2& pos, const Points& points, int& cursor) override;
    // Escape drops the band.
    bool KeyPress(QKeyEvent* event, int& cursor) override;
    bool KeyRelease(QKeyEvent* event, int& cursor) override;

    // The cursor of the mode, the keys and the hover; true when it changed.
    bool UpdateCursor(int& cursor) const;
    // The band in window pixels over the frame.
    void DrawRegion();
    // Removes the particles that cannot be seen in the band's bounds: the
    // cloth and the avatar drawn into an offscreen depth buffer of the
    // viewport's size, read back once. Needs the view's GL context current;
    // without a cloth, a camera or a context the set is left as it is.
    void FilterVisibleParticles(std::set<Particle>& particles);

    SelectingTool3D band;

private:
    // Steps 1 to 5 of a release over the cloth.
    void ApplyBand(ClothController& cloth);
    // The depth pass, then the edge pass, under the camera's matrices as
    // set (column-major); the edge pass only near `region` (x0, y0, x1, y1
    // in normalised device coordinates).
    void DrawDepthPasses(ClothController& cloth, const double* projection, const double* modelView,
                         const double* region);

    std::unique_ptr<QOpenGLFramebufferObject> depthTarget;
    std::vector<std::vector<Vector2>> projected; // per pattern, kept for its capacity
    std::vector<float> depthBlock;
};

} // namespace Sartorine

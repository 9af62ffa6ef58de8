// AvatarWindowCreateBasePolylineAction: the 3D tool of mode 25 that turns one
// freehand stroke across the draped cloth into base polylines. Each stroke
// sample lands on the nearest pattern along its eye ray; every run of three
// or more consecutive samples on one pattern becomes a polyline (samples off
// the cloth are skipped, so a run bridges them), all of them one undo step.
// Keys do not reach the navigation. GUI thread only, with the view's GL
// context current for the hover pick.
#pragma once

#include "sewing/Basting.h"
#include "tools/AvatarWindowCameraAction.h"
#include "tools/AvatarWindowPickingBase.h"

#include <vector>

namespace Sartorine {

class ClothController;
class ParametricBasePolyline;
class Pattern;

class AvatarWindowCreateBasePolylineAction : public AvatarWindowCameraAction,
                                             public AvatarWindowPickingBase {
public:
    // The view's default 3D cursor.
    static constexpr int kStrokeCursor = 14;

    AvatarWindowCreateBasePolylineAction(Camera* viewCamera, SceneGraph* scene);
    ~AvatarWindowCreateBasePolylineAction() override;

    // Deletes nothing.
    bool OnDelete() override { return true; }
    void Reset() override;
    void DrawOverlay() override;
    bool MousePress(const Vector2& pos, const Points& points, bool doubleClick, bool shift,
                    bool ctrl, int& cursor) override;
    bool MouseMove(const Vector2& pos, bool shift, bool ctrl, int& cursor) override;
    bool MouseRelease(const Vector2& pos, const Points& points, int& cursor) override;
    bool KeyPress(QKeyEvent* event, int& cursor) override;
    bool KeyRelease(QKeyEvent* event, int& cursor) override;

    // The point of the nearest pattern of the garment along the eye ray
    // through the window point (y from the top); false off the cloth.
    bool ResolveSample(ClothController& cloth, const Vector2& pos, ParametricPoint& out) const;
    // The runs of three or more points on one pattern, as new polylines
    // appended to out.
    static void CutIntoPolylines(const std::vector<ParametricPoint>& chain,
                                 std::vector<ParametricBasePolyline*>& out);

    std::vector<Vector2> stroke;
    Pattern* hoverPattern = nullptr;
    int32_t hoverTriangle = -1;
    float hoverWeights[3] = {1.0f, 0.0f, 0.0f};

private:
    // Kept for their capacity from stroke to stroke.
    std::vector<Vector2> releasedStroke;
    std::vector<ParametricPoint> chain;
};

} // namespace Sartorine

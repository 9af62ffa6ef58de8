// AvatarWindowButtonCreateAction: tool modes 23 (buttons) and 24 (button
// holes). A press on the pattern the cursor moved over asks, in a small
// dialog, through how many stacked cloth layers the trim goes; the eye ray
// through the press then finds the layers and the trim is attached where it
// crosses them: a ButtonHead added to the garment, or a ButtonHole printed on
// the front layer, each one undo step. Every event goes to the view
// navigation first. The patterns pointed to are the garment's (not owned).
// GUI thread only, with the view's GL context current for the picks.
#pragma once

#include "sewing/Basting.h"
#include "tools/AvatarWindowCameraAction.h"
#include "tools/AvatarWindowPickingBase.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace Sartorine {

class AvatarWindowButtonCreateAction : public AvatarWindowCameraAction, public AvatarWindowPickingBase {
public:
    static constexpr int kCursor = 87;
    enum Kind : int { HoleKind = 0, ButtonKind = 1 };
    // A farther hit belongs to the stack while it lies within this many
    // millimetres of the one before it.
    static constexpr float kLayerGap = 100.0f;

    AvatarWindowButtonCreateAction(Camera* viewCamera, SceneGraph* scene, int kind);

    // The tool deletes nothing.
    bool OnDelete() override { return false; }
    void Reset() override;
    // A red point at the hover point.
    void DrawOverlay() override;
    bool MousePress(const Vector2& pos, const Points& points, bool doubleClick, bool shift,
                    bool ctrl, int& cursor) override;
    bool MouseMove(const Vector2& pos, bool shift, bool ctrl, int& cursor) override;
    bool MouseRelease(const Vector2& pos, const Points& points, int& cursor) override;

    // The trim through up to layerCount layers under the window point (y
    // from the top). No layer asked for, or no current style of the kind,
    // says so and creates nothing; no cloth under the point creates nothing.
    void PlaceButtons(int layerCount, const Vector2& cursor);

    const int kind;
    Pattern* pickedPattern = nullptr; // not owned
    ParametricPoint hover;            // pattern null when none

    // The working lists of one placement, kept for their capacity: the
    // candidate patterns, the ray hits by increasing distance, and the
    // attachment points with their back-facing flags.
    std::vector<Pattern*> candidates;
    std::vector<std::pair<ParametricPoint, float>> rayHits;
    std::vector<ParametricPoint> attachmentPoints;
    std::vector<int32_t> backFacing;

private:
    void PickHover(const Vector2& pos);
    // The ray hits of one candidate's triangles under the GL window point.
    void CollectRayHits(Pattern* pattern, int x, int y, const Vector3& eye, const Vector3& dir);
};

} // namespace Sartorine

// AvatarWindowPressAction: tool mode 17, the seam press. A click picks the
// first pattern, a click on a pattern sewn to it chooses that one, and the
// seams between the first and the chosen patterns fold flat to the side they
// already fall to, in one undo step; with Shift held several patterns are
// collected and pressed when Shift is let go. The pressed seams then blink
// for a second. Every event goes to the view navigation first. The patterns
// and pairs pointed to are the garment's (not owned). GUI thread only.
#pragma once

#include "sewing/SeamLinePair.h"
#include "tools/AvatarWindowCameraAction.h"
#include "tools/AvatarWindowPickingBase.h"

#include <cstdint>
#include <vector>

namespace Sartorine {

class Pattern;

class AvatarWindowPressAction : public AvatarWindowCameraAction, public AvatarWindowPickingBase {
public:
    static constexpr int kCursor = 87;
    // The blink: shown until the first, hidden until the second, shown
    // again until the end, in seconds.
    static constexpr double kBlinkShown = 0.2;
    static constexpr double kBlinkHidden = 0.5;
    static constexpr double kBlinkEnd = 1.0;

    AvatarWindowPressAction(Camera* viewCamera, SceneGraph* scene);

    void Reset() override;
    // The scene without the first pattern, which the overlay outlines.
    void DrawScene(View3DBase* view, int width, int height) override;
    // The blinking seams, the first pattern's outline, the chosen patterns
    // filled green (two or more) and the hovered one's wireframe.
    void DrawOverlay() override;
    // While pressed seams blink.
    bool NeedsRedraw() override { return !pressedPairs.empty(); }
    bool MousePress(const Vector2& pos, const Points& points, bool doubleClick, bool shift,
                    bool ctrl, int& cursor) override;
    bool MouseMove(const Vector2& pos, bool shift, bool ctrl, int& cursor) override;
    bool MouseRelease(const Vector2& pos, const Points& points, int& cursor) override;
    // Letting go of Shift presses the collected patterns.
    bool KeyRelease(QKeyEvent* event, int& cursor) override;

    // The pattern under the window point (y from the top) with the first
    // pattern hidden, or null.
    Pattern* PickPattern(const Vector2& pos);
    // The seams between the first and the chosen patterns pressed; the
    // choice cleared and the blink started. Nothing without a garment.
    void Apply();
    // Whether the pressed seams are drawn at this moment of the blink (the
    // program's clock); the blink ends, and the list empties, after it.
    bool BlinkShowsSeams();

    Pattern* firstPattern = nullptr;
    std::vector<Pattern*> chosenPatterns;
    Pattern* hoveredPattern = nullptr;
    SeamLinePairList pressedPairs;
    bool blinkRestart = false;
    double blinkStart = 0.0;

private:
    // The first pattern hidden, the flags of every pattern kept; Restore
    // gives each its shown-in-3D value back on both flags.
    void HideFirstPattern();
    void RestorePatternFlags();
    std::vector<uint8_t> keptShown; // kept for its capacity
};

} // namespace Sartorine

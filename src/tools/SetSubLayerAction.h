// SetSubLayerAction: the pattern-window tool of mode 32. A click on a first
// pattern and then on a second one links them as a sub-layer (from the
// second to the first); a click on a link's marker flips its direction, on
// the link selects it, and Delete removes the selected links. Each change is
// one undo step. A click on empty space or Escape drops a pending first
// pattern. The editor owns the tool for as long as the mode lasts. GUI thread
// only, with the pattern window's GL context current to draw.
#pragma once

#include "core/Vector2.h"
#include "core/frame/PatternWindowAction.h"

#include <cstdint>

namespace Sartorine {

class Camera;
class Pattern;
class PatternEditor;

class SetSubLayerAction : public PatternWindowAction {
public:
    // Pixels of the click and hover tolerance and of the arrowhead.
    static constexpr float kPickPixels = 8.0f;
    static constexpr float kArrowPixels = 20.0f;

    // A null editor fails the internal check; the tool is then inert.
    explicit SetSubLayerAction(PatternEditor* editor);
    ~SetSubLayerAction() override;

    void MousePress(const Vector2& point, bool doubleClick, unsigned modifiers,
                    int& cursorKind) override;
    bool MouseMove(const Vector2& point, bool anyButtonDown, unsigned modifiers, int& cursorKind,
                   bool& firstMove) override;
    void Draw() override;
    // The selected links removed as one step; true.
    bool OnDelete() override;
    void Cancel() override { firstPatternId = hoveredPatternId = 0; }

    // n of the view's half pixels in pattern units: n x half width over the
    // viewport's width in pixels.
    static float Tolerance(const Camera& camera, float n);

    PatternEditor* editor = nullptr; // not owned
    int32_t firstPatternId = 0;
    int32_t hoveredPatternId = 0;
    Vector2 currentPoint;

private:
    Pattern* PatternAt(const Vector2& point);
};

} // namespace Sartorine

// ButtonHole: a button hole, printed on the pattern it was picked on; the
// image and its materials come from its hole style. Tied by chain tacks
// between its linked attachments. GUI thread only.
#pragma once

#include "pattern/pieces/PrintTexture.h"
#include "sewing/ButtonBase.h"

#include <vector>

namespace Sartorine {

class ButtonHoleStyle;

class ButtonHole : public PrintTexture, public ButtonBase {
public:
    // A print on the first point's pattern, centred where that point lies
    // in the pattern window and sized in millimetres from the style's image
    // at its resolution (20 x 4 mm when the style gives no image size),
    // with a copy of the style's materials; handed to the pattern editor as
    // one undo step, then given one attachment per point and side. No
    // pattern editor, no point, a first point without a pattern or lists of
    // different lengths fail the internal check; the hole is then added to
    // no pattern.
    ButtonHole(ButtonHoleStyle* holeStyle, const std::vector<ParametricPoint>& points,
               const std::vector<int32_t>& sides);
    ~ButtonHole() override = default;

    // A chain tack from each linked attachment to the linked one before it;
    // without an attachment on a pattern the internal check fails and the
    // tacks are only cleared.
    void RebuildTacks() override;
    // A grey 20 x 4 mm bar at the hole's place.
    void Draw2D() override;
    // Its tacks in the tack colour, stronger while the hole is selected.
    virtual void DrawTacks3D();
};

} // namespace Sartorine

// ThickParametricLine: the line and its regions in the pattern window, and
// the regions in 3D with their depth offsets and their following of the
// cloth.
#include <GL/glew.h>

#include "pattern/seams/ThickParametricLine.h"
#include "pattern/seams/ThickParametricLineList.h"

#include "graphics/MatShape.h"
#include "graphics/glShader.h"
#include "sewing/SewingStyleProperty.h"

namespace Sartorine {

namespace {

// Draws thick lines and their bands, in the 2D pattern window and in 3D. Draw asks GetLineLook for
// colour, width and opacity, passes them to the inherited Draw2D and then draws the current
// regions. In 3D, DrawRegions3D draws one kind of region per call and carries a running depth
// offset for the caller, while UpdateRegions3D brings the bands to the cloth's present position.
// Selection state and the sewing style's own state both feed the 2D look, with the line's
// selection taking precedence.
constexpr Vector3 Rgb(float r, float g, float b) { return {r / 255.0f, g / 255.0f, b / 255.0f}; }

} // namespace

void ThickParametricLine::GetLineLook(Vector3& color, float& width, float& alpha) const
{
    // SelectedPart 1 and 2 enlarge one end marker in Draw, and 3 enlarges both; only 3 widens the
    // line as well.
    width = SelectedPart == 3 ? 4.0f : 2.0f;
    alpha = 0.6f;
    const bool lineSelected = SelectedPart != 0;
    const bool styleActive =
        SewingStyle && (SewingStyle->IsSelected() || SewingStyle->GetFlagC());
    const Vector3 activeColor = Rgb(225.0f, 0.0f, 127.0f);
    switch (Style) {
    case Plain:
        color = lineSelected ? Vector3(0.0f, 1.0f, 0.471f)
                             : styleActive ? activeColor : Rgb(255.0f, 0.0f, 0.0f);
        break;
    case Hem:
        color = lineSelected ? Rgb(235.0f, 50.0f, 30.0f)
                             : styleActive ? activeColor : Rgb(195.0f, 40.0f, 40.0f);
        if (!lineSelected && styleActive) width = 3.0f;
        break;
    case OtherStyle:
        // Selection and an active style look the same for this style.
        color = lineSelected || styleActive ? Rgb(135.0f, 135.0f, 35.0f)
                                            : Rgb(185.0f, 185.0f, 85.0f);
        break;
    case Stitch:
        color = lineSelected ? Rgb(240.0f, 115.0f, 45.0f)
                             : styleActive ? activeColor : Rgb(215.0f, 105.0f, 45.0f);
        if (!lineSelected && styleActive) width = 3.0f;
        // Only an idle stitch line is fainter; selecting it or its style brings the opacity back
        // to 0.6.
        if (!lineSelected && !styleActive) alpha = 0.4f;
        break;
    // Seam lines come here: they keep their own Color even when selected, so an active style shows
    // by width alone.
    default:
        color = Color;
        if (!lineSelected && styleActive) width = 3.0f;
        break;
    }
}

void ThickParametricLine::Draw(bool drawRegions, bool drawLine)
{
    if (!OwnerShape || !GetFlagA()) return;
    if (drawLine) {
        // Replaces the name on top of the GL selection stack, so a hit reports this line's id.
        // Regions drawn below in the same call share that name; with drawLine false the name
        // already loaded stays in force.
        glLoadName(static_cast<GLuint>(id));
        Vector3 lineColor;
        float width = 2.0f, alpha = 0.6f;
        GetLineLook(lineColor, width, alpha);
        const bool picked = SelectedPart != 0;
        const Vector3 startColor = picked ? Vector3(1.0f, 0.588f, 0.0f) : Vector3(0.1f, 0.5f, 0.7f);
        const Vector3 endColor = picked ? Vector3(1.0f, 0.745f, 0.0f) : Vector3(0.1f, 0.5f, 0.7f);
        const float startSize = SelectedPart == 1 || SelectedPart == 3 ? 8.0f : 6.0f;
        const float endSize = SelectedPart == 2 || SelectedPart == 3 ? 8.0f : 6.0f;
        Draw2D(startSize, endSize, startColor, endColor, width, lineColor, alpha);
    }
    if (drawRegions)
        for (const ThickRegion* r : CurrentRegions)
            if (r) r->Draw2D();
}

void ThickParametricLine::DrawRegions3D(cwc::glShader* program, bool flag, int32_t kind,
                                        float& offset) const
{
    for (const ThickRegion* r : CurrentRegions) {
        if (!r || r->SourceKind != kind) continue;
        if (program && program->linked) program->SetPositionOffset(offset);
        r->Draw3D(program, flag);
        // Advances for each region drawn, with or without a linked program. Starting from 0, three
        // regions get 0, 0.05 and 0.10, and the caller is left with 0.15 for the next line;
        // resetting it between lines would put their bands at equal depth.
        offset += 0.05f;
    }
}

void ThickParametricLine::UpdateRegions3D(PatternList& patterns, bool flag) const
{
    for (ThickRegion* r : CurrentRegions) {
        if (!r) continue;
        if (r->SourceKind != ThickRegion::StitchLine) {
            r->UpdateSimulatedGeometry(!flag);
            continue;
        }
        // The overlay is looked up by id at each call, not held by pointer. An id that finds
        // nothing, or an element that is not a MatShape, gives null and the region is skipped.
        if (auto* render = dynamic_cast<MatShape*>(FindElementById(r->LinkedElementId)))
            render->FollowClothAsOverlay(patterns, r->GetVisibleSide(), flag);
    }
}

void ThickParametricLineList::UpdateRegions3D(PatternList& patterns, bool flag) const
{
    for (const ThickParametricLine* line : elements)
        if (line) line->UpdateRegions3D(patterns, flag);
}

} // namespace Sartorine

// ButtonHole: made on its pattern from the style's image, its chain tacks and
// their 3D drawing.
#include "sewing/ButtonHole.h"

#include "core/Failure.h"
#include "core/Matrix3.h"
#include "graphics/Material.h"
#include "graphics/Texture.h"
#include "pattern/pieces/EditingState.h"
#include "pattern/pieces/Fabric.h"
#include "pattern/pieces/Pattern.h"
#include "sewing/ButtonStyleBase.h"

namespace Sartorine {

namespace {

// Where the hole is checked for in a bug report.
constexpr const char* kButtonSource = "Source/Cloth/Trim/ButtonBase";

// The marker's size, for a style whose image gives none.
const Vector2 kSizeWithoutImage(20.0f, 4.0f);

Pattern* FirstPattern(const std::vector<ParametricPoint>& points)
{
    return points.empty() ? nullptr : points.front().pattern;
}

// Millimetres at the image's resolution.
Vector2 ImageSize(ButtonHoleStyle* style)
{
    Vector2 size = kSizeWithoutImage;
    if (!style || !style->GetPrintTexture()) return size;
    Material* material = style->GetPrintMaterial();
    Texture* texture = material ? material->FindTextureByType(0) : nullptr;
    if (texture && !texture->GetPhysicalSize(size.x, size.y)) size = kSizeWithoutImage;
    return size;
}

// The first point's place in the pattern window, where the 2D marker sits
// too: the print's outline is built in those coordinates.
Vector2 WindowCentre(const std::vector<ParametricPoint>& points)
{
    Pattern* pattern = FirstPattern(points);
    if (!pattern) return Vector2();
    const ParametricPoint& p = points.front();
    return TransformPoint2D(pattern->GetWorldMatrix(), Vector2(p.position[0], p.position[1]));
}

} // namespace

ButtonHole::ButtonHole(ButtonHoleStyle* holeStyle, const std::vector<ParametricPoint>& points,
                       const std::vector<int32_t>& sides)
    : PrintTexture(FirstPattern(points), ImageSize(holeStyle).x, ImageSize(holeStyle).y,
                   WindowCentre(points))
{
    SetStyle(holeStyle);
    Pattern* pattern = FirstPattern(points);
    if (points.size() != sides.size() || !pattern) {
        ST_ASSERT(false);
        return;
    }
    Fabric* from = holeStyle ? holeStyle->GetFabric() : nullptr;
    if (Fabric* to = PrintTexture::GetFabric(); from && to) to->CopyFrom(*from, true);

    EditingState* editor = Editing();
    if (!editor) {
        stAssert(false, kButtonSource, 1449);
        return;
    }
    editor->AddPrintTextureWithUndo(pattern, this);

    BindFrontTexture();
    for (size_t i = 0; i < points.size(); ++i) attachments.emplace_back(points[i], sides[i]);
}

void ButtonHole::RebuildTacks()
{
    if (BeginTackRebuild()) AppendChainTacks();
}

void ButtonHole::DrawTacks3D()
{
    const bool selected = IsSelected();
    BastingDrawStyle look;
    look.colour = ButtonTackColour();
    look.selectionColour = ButtonTackColour();
    look.opacity = selected ? 1.0f : 0.5f;
    look.lineWidth = 1.0f;
    look.endPointSize = selected ? 2.0f : 4.0f;
    look.showEnds = selected;
    for (Tack* tack : tacks)
        if (tack) tack->Draw3D(look);
}

} // namespace Sartorine

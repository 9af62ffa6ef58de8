// SeamLinePair: which of its seam lines carries the sewing style's stitches,
// and the normal maps of the allowance bands.
#include "sewing/SeamLinePair.h"

#include "graphics/ResourceLibrary.h"
#include "pattern/seams/ThickRegion.h"
#include "sewing/SeamAllowanceProperty.h"
#include "sewing/SewingStyleProperty.h"

namespace Sartorine {

namespace {

constexpr int32_t kTwoSidedAllowance = 1;
constexpr int32_t kOneSidedAllowance = 3;
constexpr int32_t kBothSides = 2;

const char* const kTwoSidedMap = "Model/Cloth/NormalMap/seam_allowance/sijub01.jpg";
const char* const kOneSidedMap = "Model/Cloth/NormalMap/seam_allowance/sijub02.jpg";

// With the stitches the line keeps the style it has; without, it takes the
// style again so that only the allowance band is built.
void GiveStyle(SeamLine& line, SewingStyleProperty* style, bool withStitches)
{
    if (withStitches && line.SewingStyle == style)
        line.BuildRegions(true, true);
    else
        line.SetSewingStyle(style, withStitches);
}

void SetBandMap(SeamLine& line, int32_t code, const char* path)
{
    // A line without an allowance band is left as it is. If the texture cannot be had, the band
    // keeps its present texture but already has the new side code.
    ThickRegion* band = line.FindSeamAllowanceRegion();
    if (!band) return;
    band->SideCode = code;
    if (Texture* texture = Resources().AddTextureFromFile(QString::fromLatin1(path), QString()))
        band->SetTexture(texture);
}

} // namespace

void SeamLinePair::ApplySewingStyle()
{
    // The first line's style wins. The second line's is used only when the first has none, and the
    // chosen style then goes to both.
    SewingStyleProperty* style = firstLine.SewingStyle ? firstLine.SewingStyle : secondLine.SewingStyle;
    if (!style) {
        firstLine.RetireRegions();
        secondLine.RetireRegions();
        return;
    }
    const int32_t kind = style->seamAllowance ? style->seamAllowance->seamType : 0;
    // A side is chosen for the one-sided type alone; any other type is forced to both. With type
    // 3, a styleSide of 2 becomes 0, so the first line gets stitches and the second does not. A
    // styleSide of 1 is kept and gives the reverse.
    if (kind != kOneSidedAllowance)
        styleSide = kBothSides;
    else if (styleSide == kBothSides)
        styleSide = 0;
    GiveStyle(firstLine, style, styleSide != 1);
    GiveStyle(secondLine, style, styleSide != 0);
    // Comes last because it works on the bands of the regions the two calls above set up.
    UpdateAllowanceTextures();
}

void SeamLinePair::UpdateAllowanceTextures()
{
    const SewingStyleProperty* style = firstLine.SewingStyle;
    if (!style || !style->seamAllowance) return;
    switch (style->seamAllowance->seamType) {
    case kTwoSidedAllowance:
        SetBandMap(firstLine, 0, kTwoSidedMap);
        SetBandMap(secondLine, 0, kTwoSidedMap);
        break;
    case kOneSidedAllowance:
        // The two lines always get opposite codes and maps. With styleSide 0 the first has code 0
        // and kTwoSidedMap, the second code 1 and kOneSidedMap; with 1 they change places.
        SetBandMap(firstLine, styleSide == 0 ? 0 : 1, styleSide == 0 ? kTwoSidedMap : kOneSidedMap);
        SetBandMap(secondLine, styleSide == 0 ? 1 : 0, styleSide == 0 ? kOneSidedMap : kTwoSidedMap);
        break;
    default:
        SetBandMap(firstLine, 1, kOneSidedMap);
        SetBandMap(secondLine, 1, kOneSidedMap);
        break;
    }
}

} // namespace Sartorine

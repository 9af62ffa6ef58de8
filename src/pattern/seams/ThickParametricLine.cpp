// ThickParametricLine: construction, the sewing style and its regions.
// Drawing is in ThickParametricLineDraw.cpp.
#include "pattern/seams/ThickParametricLine.h"

#include "core/Failure.h"
#include "core/Utility.h"
#include "document/Library.h"
#include "graphics/ResourceLibrary.h"
#include "pattern/curves/Line.h"
#include "pattern/shapes/Shape2D.h"
#include "scene/DrawContext.h"
#include "sewing/MultiStitchProperty.h"
#include "sewing/PuckeringProperty.h"
#include "sewing/SeamAllowanceProperty.h"
#include "sewing/SewingStyleProperty.h"
#include "sewing/SewingStyleStitchProperty.h"

#include <algorithm>

namespace Sartorine {

// Builds the bands that show a sewing style along a stretch of outline. Constructors and style
// setters take a counted reference on the style first and then call BuildRegions, which turns the
// style's stitches, puckerings and seam allowance into ThickRegion objects in CurrentRegions. Each
// rebuild that has a style moves the previous regions to RetiredRegions, so pointers to them stay
// valid until that list is cleared. The queries at the end read CurrentRegions only. The style
// object may be shared between lines, so the puckering layout written into it here is seen by its
// other holders too.
const char* const ThickParametricLine::SeamAllowanceTexturePath =
    "Model/Cloth/NormalMap/seam_allowance/sijub01.jpg";

ThickParametricLine::ThickParametricLine() { InitDefaults(); }

ThickParametricLine::ThickParametricLine(const ThickParametricLine& source, uint32_t style)
{
    // InitDefaults puts a reference on a default preset; TakeSewingStyle below swaps it for the
    // source's style, which may be null and then leaves the line without one.
    InitDefaults();
    OwnerShape = source.OwnerShape;
    StartLine = source.StartLine;
    EndLine = source.EndLine;
    StartT = source.StartT;
    EndT = source.EndT;
    Forward = source.Forward;
    NormalizeEnds();
    TakeSewingStyle(source.SewingStyle);
    // Must be set before NameByStyle and BuildRegions, since both choose by Style.
    Style = style;
    NameByStyle();
    // A made line is shown: the pattern window draws only lines with flag A.
    SetFlagA();
    BuildRegions(true, true);
}

ThickParametricLine::ThickParametricLine(const ThickParametricLine& source, Shape2D* shape)
{
    InitDefaults();
    // The stretch is carried over by line index, so the source shape's children are renumbered
    // before the indexes are read.
    if (source.OwnerShape) source.OwnerShape->RenumberChildren();
    if (shape && source.StartLine && source.EndLine) {
        const size_t n = shape->Lines.size();
        const uint32_t a = source.StartLine->index;
        const uint32_t b = source.EndLine->index;
        // Both shapes must have the same outline.
        ST_ASSERT(a < n && b < n);
        // The indexes are unsigned, so the upper bound is the only one to test. With 4 lines in
        // the new shape, 0 to 3 pass; an index of 4 leaves the line on no shape, with the null
        // links from InitDefaults.
        if (a < n && b < n) {
            OwnerShape = shape;
            StartLine = shape->Lines[a];
            EndLine = shape->Lines[b];
            StartT = source.StartT;
            EndT = source.EndT;
            Forward = source.Forward;
            NormalizeEnds();
        }
    }
    Style = source.Style;
    NameByStyle();
    TakeSewingStyle(source.SewingStyle);
    SetFlagA();
    BuildRegions(true, true);
}

ThickParametricLine::ThickParametricLine(const ThickParametricLine& other)
    : ParametricLine(other), SewingStyle(other.SewingStyle), NoEdgeTexture(other.NoEdgeTexture),
      ExtendStart(other.ExtendStart), ExtendEnd(other.ExtendEnd), Flip(other.Flip),
      Reversed(other.Reversed), Style(other.Style)
{
    // This constructor does not go through InitDefaults, so the copied style pointer is counted
    // here; the destructor gives that reference back.
    if (SewingStyle) ++SewingStyle->referenceCount;
}

ThickParametricLine::~ThickParametricLine()
{
    // Drops the one style reference, then deletes both the current and the retired regions, which
    // this line owns.
    ReleaseSewingStyle();
    CurrentRegions.Clear(true);
    RetiredRegions.Clear(true);
}

void ThickParametricLine::InitDefaults()
{
    OwnerShape = nullptr;
    StartLine = EndLine = nullptr;
    SelectedPart = 0;
    WholeLoop = true;
    Color = DefaultColor;
    CachedStart = CachedEnd = 0.0f;
    kind = KindThickParametricLine;
    ExtendStart = ExtendEnd = true;
    Flip = Reversed = false;
    Style = Plain;
    CurrentRegions.ownsElements = true;
    RetiredRegions.ownsElements = true;

    // Picks the first preset that has flag B, else the first in the library. With an empty library
    // the style stays null, which the rest of the class allows for.
    SewingStyle = nullptr;
    const SewingStylePropertyLibrary& presets = gLibrary.sewingStyleList;
    for (SewingStyleProperty* s : presets) {
        if (s && s->GetFlagB()) {
            SewingStyle = s;
            break;
        }
    }
    if (!SewingStyle && !presets.empty()) SewingStyle = presets[0];
    if (SewingStyle) ++SewingStyle->referenceCount;
}

void ThickParametricLine::ReleaseSewingStyle()
{
    if (SewingStyle) SewingStyle->MinusRefer();
    SewingStyle = nullptr;
}

// Counting the new style first matters when the same style is set again: a count of 1 goes to 2
// and back to 1 and never touches zero. Null is accepted and only releases the old style. The flag
// depends on the Style held at the time of the call, so a caller that changes Style afterwards has
// to set flag A itself.
void ThickParametricLine::TakeSewingStyle(SewingStyleProperty* style)
{
    if (style) ++style->referenceCount;
    ReleaseSewingStyle();
    SewingStyle = style;
    // Nothing else shows a seam line's own drawing: with a style it draws
    // its bands in the pattern window.
    if (style && Style == SeamLineStyle) SetFlagA();
}

void ThickParametricLine::NameByStyle()
{
    // Styles other than hem and stitch keep the name they have.
    if (Style == Hem) name = QStringLiteral("Hem_%1").arg(id);
    else if (Style == Stitch) name = QStringLiteral("Stitch_%1").arg(id);
}

void ThickParametricLine::SetSewingStyle(SewingStyleProperty* style)
{
    TakeSewingStyle(style);
    BuildRegions(true, true);
}

void ThickParametricLine::SetSewingStyle(SewingStyleProperty* style, bool withStitches)
{
    TakeSewingStyle(style);
    BuildRegions(true, withStitches);
}

void ThickParametricLine::SetSewingStyleFromFile(SewingStyleProperty* style, bool buildNow)
{
    TakeSewingStyle(style);
    BuildRegions(buildNow, true);
}

void ThickParametricLine::BuildRegions(bool buildNow, bool withStitches)
{
    // Without a style the function ends before anything is retired, so the current regions stay as
    // they are.
    if (!SewingStyle) return;
    RetireRegions();
    // Runs before the regions are made, so the puckering properties handed to them already hold
    // the band offset and width for the present line count and spacing.
    UpdatePuckeringLayout();
    const bool shaders = Drawing().shadersReady;
    // Hems and OtherStyle get no stitch or puckering regions, only the seam allowance below.
    if (MultiStitchProperty* multi = SewingStyle->multiStitch;
        multi && (Style == Plain || Style == Stitch || Style == SeamLineStyle)) {
        // Stitches and puckerings are paired by position. When the counts differ no pair can be
        // trusted, so both are skipped, while the allowance bands are still made.
        if (multi->stitches.size() != multi->puckerings.size()) {
            stAssert(false, "ThickParametricLine", 447);
        } else {
            for (size_t i = 0; i < multi->stitches.size(); ++i) {
                SewingStyleStitchProperty* stitch = multi->stitches[i];
                // Skipping here also leaves out the stitch's puckering, so withStitches == false
                // gives the allowance bands alone.
                if (!stitch || !stitch->used || !withStitches) continue;
                // A line count of 0 or less still gives one line; a count of 3 gives repetitions
                // 0, 1 and 2.
                const int32_t lines = std::max<int32_t>(stitch->lineCount, 1);
                for (int32_t j = 0; j < lines; ++j) AddStitchRegion(stitch, j, buildNow);
                PuckeringProperty* puckering = multi->GetPuckeringProperty(static_cast<int>(i));
                if (puckering && shaders) AddPuckeringRegion(puckering, buildNow);
            }
        }
    }
    SeamAllowanceProperty* allowance = SewingStyle->seamAllowance;
    if (allowance && allowance->shown && shaders) {
        // The puckering comes before the band; code that walks CurrentRegions meets them in this
        // order.
        AddSeamAllowanceRegion(allowance, ThickRegion::SeamAllowancePuckering, buildNow);
        AddSeamAllowanceRegion(allowance, ThickRegion::SeamAllowanceBand, buildNow);
    }
}

void ThickParametricLine::RetireRegions()
{
    for (ThickRegion* r : CurrentRegions) RetiredRegions.push_back(r);
    // Empties the underlying vector without deleting: the regions now belong to RetiredRegions,
    // and deleting them here would leave dangling pointers there.
    CurrentRegions.elements.clear();
}

void ThickParametricLine::UpdatePuckeringLayout()
{
    if (!SewingStyle || !SewingStyle->multiStitch) return;
    const MultiStitchProperty& multi = *SewingStyle->multiStitch;
    if (multi.stitches.size() != multi.puckerings.size()) {
        stAssert(false, "ThickParametricLine", 506);
        return;
    }
    for (size_t i = 0; i < multi.stitches.size(); ++i) {
        const SewingStyleStitchProperty* stitch = multi.stitches[i];
        PuckeringProperty* puckering = multi.puckerings[i];
        if (!stitch || !stitch->used || !puckering) continue;
        // Lines are spaced by gaps, one fewer than the lines. With offset 2, distance 3 and 3
        // lines there are 2 gaps, so the band is centred at 2 + 3 * 2 / 2 = 5 and is 3 * 2 + 40 =
        // 46 wide. A single line has no gap: the centre is the offset itself and the width 40.
        const float gaps = static_cast<float>(std::max<int32_t>(stitch->lineCount, 1) - 1);
        puckering->bandOffset = stitch->offset + stitch->lineDistance * gaps / 2.0f;
        puckering->bandWidth = stitch->lineDistance * gaps + 40.0f;
    }
}

void ThickParametricLine::RebuildRegions()
{
    if (!OwnerShape) return;
    for (ThickRegion* region : CurrentRegions)
        if (region) region->Rebuild();
}

void ThickParametricLine::MapRegions(std::vector<MeshTriangleRecord>& records, const Voxel& grid)
{
    for (ThickRegion* region : CurrentRegions)
        if (region) region->MapToPatternMesh(records, grid);
}

ThickRegion* ThickParametricLine::AddStitchRegion(StitchProperty* stitch, int32_t repetition,
                                                  bool buildNow)
{
    auto* region = new ThickRegion(this, stitch, repetition, buildNow);
    // Ownership passes to CurrentRegions here; the returned pointer is for the caller's use only
    // and must not be deleted.
    CurrentRegions.push_back(region);
    return region;
}

ThickRegion* ThickParametricLine::AddPuckeringRegion(PuckeringProperty* puckering, bool buildNow)
{
    auto* region = new ThickRegion(this, puckering, buildNow);
    CurrentRegions.push_back(region);
    return region;
}

ThickRegion* ThickParametricLine::AddSeamAllowanceRegion(SeamAllowanceProperty* allowance,
                                                         int32_t kind, bool buildNow)
{
    auto* region = new ThickRegion(this, allowance, kind, buildNow);
    CurrentRegions.push_back(region);
    region->TextureState = 0;
    const QString path = GetApplicationFolder() + QString::fromLatin1(SeamAllowanceTexturePath);
    // A picture that cannot be loaded is no failure: the region stays in the list without this
    // texture.
    if (Texture* texture = Resources().AddTextureFromFile(path, QString()))
        region->SetTexture(texture);
    return region;
}

void ThickParametricLine::CollectStitchRegions(std::vector<ThickRegion*>& out) const
{
    for (ThickRegion* r : CurrentRegions)
        if (r && r->SourceKind == ThickRegion::StitchLine) out.push_back(r);
}

int ThickParametricLine::CountRegionsOfKind(int32_t kind) const
{
    int count = 0;
    for (const ThickRegion* r : CurrentRegions) {
        if (!r) {
            // A null entry is reported but only skipped, so the count covers the remaining
            // regions.
            stAssert(false, "ThickParametricLine", 625);
            continue;
        }
        if (r->SourceKind == kind) ++count;
    }
    return count;
}

ThickRegion* ThickParametricLine::FindSeamAllowanceRegion() const
{
    // Matches the band kind only; the allowance's puckering region, made just before it, is passed
    // over.
    for (ThickRegion* r : CurrentRegions)
        if (r && r->SourceKind == ThickRegion::SeamAllowanceBand) return r;
    return nullptr;
}

int ThickParametricLine::HitTestRegionEnds(const Vector2& point, float radius) const
{
    for (const ThickRegion* r : CurrentRegions) {
        if (!r || r->SourceKind != ThickRegion::StitchLine) continue;
        // The first stitch region in list order with an end inside the radius decides, and its
        // start is tested before its end. With radius 5, a start 4 away and an end 3 away, the
        // result is 1 although the end is nearer. A distance equal to the radius does not count.
        if ((r->GetStartPoint() - point).Length() < radius) return 1;
        if ((r->GetEndPoint() - point).Length() < radius) return 2;
    }
    return 3;
}

} // namespace Sartorine

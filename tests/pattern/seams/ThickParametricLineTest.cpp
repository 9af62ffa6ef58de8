/*
 * Builds thick lines on small test garments and checks the regions, references, hit tests,
 * colours, snapping and export entries that follow from them. Most tests take the same path:
 * prepare a style, place the line on an outline with Set, choose its Style, then call
 * SetSewingStyle, which takes a reference and builds CurrentRegions. The order matters because the
 * build reads both the Style and the shader switch. The preset list and that switch are global
 * state, so the fixture empties or clears them before a test and puts them back afterwards.
 */
#include "SeamTestSupport.h"

#include "document/Library.h"
#include "graphics/MatShape.h"
#include "pattern/seams/ThickParametricLine.h"
#include "pattern/seams/ThickParametricLineList.h"
#include "sewing/MultiStitchProperty.h"
#include "sewing/PuckeringProperty.h"
#include "sewing/SeamAllowanceProperty.h"
#include "sewing/SewingStyleProperty.h"
#include "sewing/SewingStyleStitchProperty.h"
#include "support/TestSeams.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Sartorine;
using VstTest::Garment;

namespace {

// Keeps the store's sewing-style presets and the shader switch as they were.
class ThickLine : public ::testing::Test {
protected:
    // With no presets in the store, a new line starts with a null SewingStyle, so the reference
    // counts below come from the tests' own calls. With the shader switch off, just the
    // stitch-line bands are built; tests that need the other bands turn it on themselves.
    void SetUp() override
    {
        savedPresets = gLibrary.sewingStyleList.elements;
        savedShaders = gLibrary.shadersReady;
        gLibrary.sewingStyleList.elements.clear();
        gLibrary.shadersReady = false;
    }
    void TearDown() override
    {
        gLibrary.sewingStyleList.elements = savedPresets;
        gLibrary.shadersReady = savedShaders;
    }

    // The first stitch enabled with the number of lines, the others off; the
    // seam allowance shown.
    static void Prepare(SewingStyleProperty& style, int lines)
    {
        // This switches off stitches[0] as well, so it has to run before the first stitch is
        // enabled again.
        for (SewingStyleStitchProperty* s : style.multiStitch->stitches) s->used = false;
        style.multiStitch->stitches[0]->used = true;
        style.multiStitch->stitches[0]->lineCount = lines;
        style.seamAllowance->shown = true;
    }

    // Gives the SourceKind values in build order, so one comparison covers both which bands exist
    // and their sequence: 0 is a stitch line, 1 the puckering band, and 3 and 2 the two bands that
    // carry the seam allowance.
    static std::vector<int> Kinds(const ElementVector<ThickRegion*>& regions)
    {
        std::vector<int> out;
        for (const ThickRegion* r : regions) out.push_back(r->SourceKind);
        return out;
    }

    std::vector<SewingStyleProperty*> savedPresets;
    bool savedShaders = false;
};

} // namespace

TEST_F(ThickLine, RegionOrderAndKindsByStyleAndShaderSwitch)
{
    struct Case {
        uint32_t style;
        bool shaders;
        std::vector<int> kinds;
    };
    // Styles 1 and 2 drop the stitch and puckering bands and keep the allowance pair. The shader
    // switch then removes everything but stitch lines, so those two styles end up with no regions
    // when it is off.
    const std::vector<int> all{0, 0, 0, 1, 3, 2}, stitchesOnly{0, 0, 0}, allowance{3, 2}, none;
    const Case cases[] = {
        {0, true, all}, {3, true, all}, {4, true, all}, {1, true, allowance}, {2, true, allowance},
        {0, false, stitchesOnly}, {3, false, stitchesOnly}, {4, false, stitchesOnly},
        {1, false, none}, {2, false, none},
    };
    SewingStyleProperty style;
    Prepare(style, 3);
    Garment g;
    Pattern& p = g.AddPattern();
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "style " << c.style << " shaders " << c.shaders);
        gLibrary.shadersReady = c.shaders;
        ThickParametricLine line;
        line.Set(&p, p.Lines[0], p.Lines[2], 0.5f, 0.5f, true);
        // Set before the sewing style is assigned, because SetSewingStyle builds the regions and
        // picks their kinds by this value.
        line.Style = c.style;
        line.SetSewingStyle(&style);
        EXPECT_EQ(Kinds(line.CurrentRegions), c.kinds);
        for (const ThickRegion* r : line.CurrentRegions) {
            EXPECT_EQ(r->OwnerLine, &line);
            EXPECT_EQ(r->TextureState, r->SourceKind >= 2 ? 0 : 2);
        }
        // Checks which style item each band points back to. Three lines of one stitch give three
        // bands sharing the same StitchItem, told apart by RepetitionIndex 0, 1 and 2. Of the two
        // allowance bands, FindSeamAllowanceRegion must return the last one, kind 2, and not the
        // kind 3 band before it.
        if (c.kinds == all) {
            const auto& r = line.CurrentRegions;
            for (int j = 0; j < 3; ++j) {
                EXPECT_EQ(r[j]->StitchItem, style.multiStitch->stitches[0]);
                EXPECT_EQ(r[j]->RepetitionIndex, j);
            }
            EXPECT_EQ(r[3]->PuckeringItem, style.multiStitch->puckerings[0]);
            EXPECT_EQ(r[4]->AllowanceItem, style.seamAllowance);
            EXPECT_EQ(r[5]->AllowanceItem, style.seamAllowance);
            EXPECT_EQ(line.FindSeamAllowanceRegion(), r[5]);
            EXPECT_EQ(line.CountRegionsOfKind(0), 3);
            std::vector<ThickRegion*> stitches;
            line.CollectStitchRegions(stitches);
            EXPECT_EQ(stitches, std::vector<ThickRegion*>(r.begin(), r.begin() + 3));
        }
    }
}

// A rebuild does not delete the old regions; it appends them to RetiredRegions, so earlier
// pointers can still be compared. Two stitch lines, one puckering band and two allowance bands
// make 5 retired by the first rebuild. The second rebuild retires the 2 allowance bands as well,
// which gives 7.
TEST_F(ThickLine, RebuildingRetiresTheRegionsInOrderAndWithoutStitchesBuildsTheAllowance)
{
    gLibrary.shadersReady = true;
    SewingStyleProperty style;
    Prepare(style, 2);
    Garment g;
    Pattern& p = g.AddPattern();
    ThickParametricLine line;
    line.Set(&p, p.Lines[0], p.Lines[2], 0.5f, 0.5f, true);
    line.SetSewingStyle(&style);
    const std::vector<ThickRegion*> first = line.CurrentRegions.elements;
    ASSERT_EQ(first.size(), 5u);
    // The second argument decides whether stitch lines and puckering are built; with false, just
    // the allowance pair comes back.
    line.BuildRegions(true, false);
    EXPECT_EQ(line.RetiredRegions.elements, first);
    EXPECT_EQ(Kinds(line.CurrentRegions), (std::vector<int>{3, 2}));
    line.BuildRegions(true, true);
    EXPECT_EQ(line.RetiredRegions.size(), 7u);
    EXPECT_EQ(line.CountRegionsOfKind(0), 2);

    // Without a sewing style the regions stay as they are.
    const std::vector<ThickRegion*> now = line.CurrentRegions.elements;
    // Releasing the style gives back its reference but leaves the regions in place. BuildRegions
    // must then return before retiring anything, otherwise the line would lose its bands with no
    // style to build new ones from.
    line.ReleaseSewingStyle();
    line.BuildRegions(true, true);
    EXPECT_EQ(line.CurrentRegions.elements, now);
    EXPECT_EQ(line.RetiredRegions.size(), 7u);
    EXPECT_EQ(style.referenceCount, 0u);
}

// The band is moved and widened by the spread of the stitch lines: bandOffset = offset + (lines -
// 1) * distance / 2 and bandWidth = 40 + (lines - 1) * distance. For 3 lines with offset 2 and
// distance 4, that is 2 + 4 = 6 and 40 + 8 = 48. A count of 0 is treated as one line.
TEST_F(ThickLine, PuckeringBandCentredOnTheStitchLines)
{
    struct Case {
        int lines;
        float offset, distance;
        float bandOffset, bandWidth;
    };
    const Case cases[] = {
        {0, 5, 6.35f, 5, 40}, {1, 5, 6.35f, 5, 40}, {2, 5, 6.35f, 8.175f, 46.35f},
        {3, 2, 4, 6, 48},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        SewingStyleProperty style;
        Prepare(style, c.lines);
        SewingStyleStitchProperty& stitch = *style.multiStitch->stitches[0];
        stitch.offset = c.offset;
        stitch.lineDistance = c.distance;
        // This puckering is paired by index with stitches[1], which Prepare switched off. The
        // value 99 is a marker that would be overwritten if disabled stitches were also processed.
        PuckeringProperty& off = *style.multiStitch->puckerings[1];
        off.bandOffset = 99;
        Garment g;
        Pattern& p = g.AddPattern();
        ThickParametricLine line;
        line.Set(&p, p.Lines[0], p.Lines[1], 0.5f, 0.5f, true);
        line.SetSewingStyle(&style);
        const PuckeringProperty& band = *style.multiStitch->puckerings[0];
        EXPECT_FLOAT_EQ(band.bandOffset, c.bandOffset);
        EXPECT_FLOAT_EQ(band.bandWidth, c.bandWidth);
        EXPECT_EQ(off.bandOffset, 99.0f) << "a disabled stitch keeps its band";
        EXPECT_EQ(line.CountRegionsOfKind(0), std::max(c.lines, 1));
        line.ReleaseSewingStyle();
    }
}

// Stitches and puckerings are paired by index, so the two lists must have equal length. Adding one
// stitch without a puckering must trip both recorded checks, and no stitch band is built, not even
// for the enabled first stitch that still has its partner.
TEST_F(ThickLine, StitchAndPuckeringListsOfDifferentLengthAreAProgrammingError)
{
    SewingStyleProperty style;
    Prepare(style, 1);
    style.multiStitch->stitches.push_back(new SewingStyleStitchProperty);
    ThickParametricLine line;
    // Has to exist before SetSewingStyle runs, since that call triggers the checks it records.
    VstTest::AssertRecorder checks;
    line.SetSewingStyle(&style);
    EXPECT_TRUE(checks.Failed("ThickParametricLine", 506));
    EXPECT_TRUE(checks.Failed("ThickParametricLine", 447));
    EXPECT_EQ(line.CountRegionsOfKind(0), 0);
    line.ReleaseSewingStyle();
}

// A new line takes the preset carrying flag B, even when another stands before it in the list;
// with no flagged preset it takes the first, and with an empty list none. The line holds one
// reference while it lives and gives it back on destruction or when another style replaces it.
TEST_F(ThickLine, NewLinesTakeTheDefaultPresetWithOneReference)
{
    SewingStyleProperty first, marked;
    marked.SetFlagB();
    {
        ThickParametricLine line;
        EXPECT_EQ(line.SewingStyle, nullptr) << "no presets";
    }
    gLibrary.sewingStyleList.elements = {&first, &marked};
    {
        ThickParametricLine line;
        EXPECT_EQ(line.SewingStyle, &marked);
        EXPECT_EQ(marked.referenceCount, 1u);
        EXPECT_EQ(line.kind, KindThickParametricLine);
        EXPECT_TRUE(line.ExtendStart && line.ExtendEnd);
        EXPECT_FALSE(line.Flip || line.Reversed);
        EXPECT_EQ(line.Style, 0u);
    }
    EXPECT_EQ(marked.referenceCount, 0u);
    marked.ClearFlagB();
    ThickParametricLine line;
    EXPECT_EQ(line.SewingStyle, &first);
    line.SetSewingStyle(&marked);
    EXPECT_EQ(first.referenceCount, 0u);
    EXPECT_EQ(marked.referenceCount, 1u);
    // Assigning the style a line already has must leave the count at 1; a second reference here
    // would never be matched by a release.
    line.SetSewingStyle(&marked);
    EXPECT_EQ(marked.referenceCount, 1u) << "the same style again";
    line.ReleaseSewingStyle();
}

// Covers building a line from an existing one with a given style, and copying a line onto another
// shape. Both add a reference to the shared style: the temporary line, hem, stitch and copy make
// 4, and leaving the inner block brings the count back to 1.
TEST_F(ThickLine, ConstructorsFromALineAndOntoACopiedShape)
{
    gLibrary.shadersReady = true;
    SewingStyleProperty style;
    Prepare(style, 1);
    Garment g;
    Pattern& a = g.AddPattern();
    Pattern& b = g.AddPattern();
    ThickParametricLine temporary;
    // Parameter 1.0 on the last line is the same corner as 0.0 on the first. The constructor below
    // rewrites the start to that second form, so hem begins at Lines[0] with StartT 0.
    temporary.Set(&a, a.Lines[3], a.Lines[1], 1.0f, 0.25f, true);
    temporary.SetSewingStyle(&style);
    {
        ThickParametricLine hem(temporary, ThickParametricLine::Hem);
        EXPECT_EQ(hem.name, QStringLiteral("Hem_%1").arg(hem.id));
        EXPECT_EQ(hem.StartLine, a.Lines[0]) << "normalised";
        EXPECT_EQ(hem.StartT, 0.0f);
        EXPECT_EQ(hem.SewingStyle, &style);
        EXPECT_EQ(style.referenceCount, 2u);
        EXPECT_EQ(Kinds(hem.CurrentRegions), (std::vector<int>{3, 2}));

        ThickParametricLine stitch(temporary, ThickParametricLine::Stitch);
        EXPECT_EQ(stitch.name, QStringLiteral("Stitch_%1").arg(stitch.id));
        EXPECT_EQ(Kinds(stitch.CurrentRegions), (std::vector<int>{0, 1, 3, 2}));

        // A colour other than the default, so that the check on the copy proves colour is reset
        // and not carried over.
        stitch.Color = Vector3(1, 1, 1);
        stitch.SetFlagA();
        // Lines are matched by their position in the outline: the copy refers to b.Lines[0] and
        // b.Lines[1], not to those of a. The style and the parameters are kept, while the name is
        // made anew from the copy's own id.
        ThickParametricLine copy(stitch, &b);
        EXPECT_EQ(copy.OwnerShape, &b);
        EXPECT_EQ(copy.StartLine, b.Lines[0]);
        EXPECT_EQ(copy.EndLine, b.Lines[1]);
        EXPECT_EQ(copy.EndT, 0.25f);
        EXPECT_EQ(copy.Style, ThickParametricLine::Stitch);
        EXPECT_EQ(copy.name, QStringLiteral("Stitch_%1").arg(copy.id));
        EXPECT_EQ(copy.Color, ParametricLine::DefaultColor);
        // Made and copied lines are shown in the pattern window.
        EXPECT_TRUE(hem.GetFlagA());
        EXPECT_TRUE(copy.GetFlagA());
        EXPECT_EQ(copy.CurrentRegions.size(), 4u);
        EXPECT_EQ(style.referenceCount, 4u);
    }
    EXPECT_EQ(style.referenceCount, 1u);

    // The copy needs the same outline.
    b.InitFromPointsStraight({{0, 0}, {100, 0}, {0, 100}}, nullptr, true, false, false);
    b.kind = KindPattern;
    b.UpdateGeometry(false);
    ThickParametricLine far;
    far.Set(&a, a.Lines[3], a.Lines[3], 0.5f, 0.75f, true);
    VstTest::AssertRecorder checks;
    ThickParametricLine copy(far, &b);
    EXPECT_FALSE(checks.Failures().empty());
    EXPECT_EQ(copy.OwnerShape, nullptr);
    temporary.ReleaseSewingStyle();
}

// The result is 1 for the start, 2 for the end and 3 for no hit. Bands other than stitch lines are
// passed over.
TEST_F(ThickLine, RegionEndsAreHitOnlyOnStitchLineBands)
{
    ThickParametricLine line;
    EXPECT_EQ(line.HitTestRegionEnds(Vector2(0, 0), 5), 3) << "no regions";
    // The cast selects the constructor for a puckering band; a bare nullptr would not say which
    // kind of item is meant.
    line.CurrentRegions.push_back(new ThickRegion(&line, static_cast<PuckeringProperty*>(nullptr), false));
    EXPECT_EQ(line.HitTestRegionEnds(Vector2(0, 0), 5), 3) << "a puckering band does not count";

    Garment g;
    Pattern& p = g.AddPattern();
    line.Set(&p, p.Lines[0], p.Lines[1], 0.5f, 0.5f, true);
    ThickRegion* band = line.AddStitchRegion(nullptr, 0, false);
    EXPECT_EQ(line.HitTestRegionEnds(Vector2(1, 0), 5), 1) << "no border: both ends at (0, 0)";
    // A reference to the band's own vector, so the points land in the band. The edges refer to
    // them by index, 0 to 1 and 1 to 2, which puts the start at (10, 10) and the end at (90, 10).
    std::vector<BandPoint*>& pts = band->Points;
    ThickRegion::FindOrAddPoint(Vector2(10, 10), pts);
    ThickRegion::FindOrAddPoint(Vector2(50, 10), pts);
    ThickRegion::FindOrAddPoint(Vector2(90, 10), pts);
    band->Edges.push_back(new BandEdge(0, 1));
    band->Edges.push_back(new BandEdge(1, 2));
    EXPECT_EQ(line.HitTestRegionEnds(Vector2(12, 10), 5), 1);
    EXPECT_EQ(line.HitTestRegionEnds(Vector2(88, 10), 5), 2);
    EXPECT_EQ(line.HitTestRegionEnds(Vector2(50, 10), 5), 3);
    // The middle point is 40 from both ends: outside a tolerance of 5, inside one of 100. When
    // both ends are in reach, the start wins.
    EXPECT_EQ(line.HitTestRegionEnds(Vector2(50, 10), 100), 1) << "the start first";
}

// The offset is passed by reference and grows by 0.05 for each band drawn of the requested kind.
// Two stitch bands take it from 0.25 to 0.35; the puckering band between them does not count, and
// asking for a kind the line lacks leaves it unchanged.
TEST_F(ThickLine, RegionsOfOneKindTakeRisingDepthOffsets)
{
    ThickParametricLine line;
    Garment g;
    Pattern& p = g.AddPattern();
    line.Set(&p, p.Lines[0], p.Lines[1], 0.5f, 0.5f, true);
    line.AddStitchRegion(nullptr, 0, false);
    line.AddPuckeringRegion(nullptr, false);
    line.AddStitchRegion(nullptr, 1, false);
    float offset = 0.25f;
    line.DrawRegions3D(nullptr, false, ThickRegion::StitchLine, offset);
    EXPECT_FLOAT_EQ(offset, 0.35f);
    line.DrawRegions3D(nullptr, false, ThickRegion::SeamAllowanceBand, offset);
    EXPECT_FLOAT_EQ(offset, 0.35f);
}

TEST_F(ThickLine, LineColourAndWidthByStyleSelectionAndActiveStyle)
{
    auto rgb = [](float r, float g, float b) { return Vector3(r / 255, g / 255, b / 255); };
    struct Case {
        uint32_t style;
        uint32_t part;
        bool active;
        Vector3 color;
        float width, alpha;
    };
    const Vector3 seam(0.3f, 0.4f, 0.5f);
    // A selected part takes precedence over the active style: style 1 with part 1 selected keeps
    // width 2 although active. Selecting part 3 gives width 4, and an active style gives 3 for
    // styles 1, 3 and 4 but not for 0 and 2. Alpha falls to 0.4 just for style 3 when neither
    // selected nor active. Style 4 uses the line's own colour throughout.
    const Case cases[] = {
        {0, 3, false, Vector3(0, 1, 0.471f), 4, 0.6f}, {0, 0, false, rgb(255, 0, 0), 2, 0.6f},
        {0, 0, true, rgb(225, 0, 127), 2, 0.6f},       {1, 1, true, rgb(235, 50, 30), 2, 0.6f},
        {1, 0, false, rgb(195, 40, 40), 2, 0.6f},      {1, 0, true, rgb(225, 0, 127), 3, 0.6f},
        {2, 2, false, rgb(135, 135, 35), 2, 0.6f},     {2, 0, false, rgb(185, 185, 85), 2, 0.6f},
        {2, 0, true, rgb(135, 135, 35), 2, 0.6f},      {3, 3, true, rgb(240, 115, 45), 4, 0.6f},
        {3, 0, false, rgb(215, 105, 45), 2, 0.4f},     {3, 0, true, rgb(225, 0, 127), 3, 0.6f},
        {4, 3, false, seam, 4, 0.6f},                  {4, 0, true, seam, 3, 0.6f},
    };
    SewingStyleProperty style;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.style << " part " << c.part << " " << c.active);
        ThickParametricLine line;
        line.SetSewingStyle(&style);
        line.Style = c.style;
        line.SelectedPart = c.part;
        line.Color = seam;
        style.SetFlagCValue(c.active);
        Vector3 color;
        float width = 0, alpha = 0;
        line.GetLineLook(color, width, alpha);
        EXPECT_EQ(color, c.color);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(alpha, c.alpha);
        line.ReleaseSewingStyle();
    }
}

// A new line's start snaps onto a nearby end of the list's lines and its end
// onto a nearby end of its own line; a tolerance below every distance moves
// nothing, and the lines themselves never change.
TEST_F(ThickLine, SnapEndsMovesOnlyLocalParametersWithinTheTolerance)
{
    Garment g;
    Pattern& p = g.AddPattern();
    ThickParametricLine before, added;
    before.Set(&p, p.Lines[0], p.Lines[1], 0.25f, 0.5f, true);
    added.Set(&p, p.Lines[1], p.Lines[2], 0.52f, 0.99f, true);
    ThickParametricLineList list;
    list.push_back(&before);
    // The snapped line is itself in the list, so its own start lies at distance 0. That must not
    // win, or the start could not move to the end of the other line at 0.5.
    list.push_back(&added);
    struct Case {
        float tolerance, start, end;
    };
    // 100 mm lines: 0.52 is 2 mm from 0.5, 0.99 1 mm from the line's end.
    const Case cases[] = {{0.5f, 0.52f, 0.99f}, {1.5f, 0.52f, 1.0f}, {3.0f, 0.5f, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tolerance);
        // SnapEnds writes its result into the line, so both parameters are put back before the
        // next tolerance is tried.
        added.StartT = 0.52f;
        added.EndT = 0.99f;
        list.SnapEnds(added, c.tolerance);
        EXPECT_EQ(added.StartLine, p.Lines[1]);
        EXPECT_EQ(added.EndLine, p.Lines[2]);
        EXPECT_NEAR(added.StartT, c.start, 1e-6f);
        EXPECT_NEAR(added.EndT, c.end, 1e-6f);
    }
}

// One entry per region: a stitch-line band by its own linked render shape
// (when that names a render shape), the other bands by the render shape of
// the pattern that owns the line, also through an inner shape; on a pattern
// without a render shape those bands add nothing.
TEST_F(ThickLine, RegionSceneObjectsForExportOnePerRegion)
{
    gLibrary.shadersReady = true;
    SewingStyleProperty style;
    Prepare(style, 3);
    Garment g;
    Pattern& p = g.AddPattern();
    Shape2D& inner = g.AddInner(p);
    Pattern& bare = g.AddPattern();
    MatShape render, stitchShape;
    // An element with a valid id that is not a render shape; a link to it must add no entry.
    Element notAShape;
    p.renderShapeId = render.id;

    ThickParametricLine onPattern, onInner, onBare;
    const struct {
        ThickParametricLine* line;
        Shape2D* shape;
        const char* name;
    } lines[] = {{&onPattern, &p, "Topstitch"}, {&onInner, &inner, "Inner"}, {&onBare, &bare, "Bare"}};
    ThickParametricLineList list;
    for (const auto& l : lines) {
        l.line->Set(l.shape, l.shape->Lines[0], l.shape->Lines[2], 0.5f, 0.5f, true);
        l.line->SetSewingStyle(&style);
        l.line->name = l.name;
        // The links below are set by region index, so the order of the bands is confirmed first.
        ASSERT_EQ(Kinds(l.line->CurrentRegions), (std::vector<int>{0, 0, 0, 1, 3, 2}));
        list.push_back(l.line);
    }
    // Stitch bands: a render shape, an element of another kind, no link.
    onPattern.CurrentRegions[0]->LinkedElementId = static_cast<uint32_t>(stitchShape.id);
    onPattern.CurrentRegions[1]->LinkedElementId = static_cast<uint32_t>(notAShape.id);
    onInner.CurrentRegions[2]->LinkedElementId = static_cast<uint32_t>(stitchShape.id);
    onBare.CurrentRegions[0]->LinkedElementId = static_cast<uint32_t>(stitchShape.id);

    // The lists start with an entry to show that collecting appends and keeps both lists in step.
    std::vector<MatShape*> objects{&render};
    std::vector<QString> names{"kept"};
    list.CollectThickRegionSceneObjects(objects, names);
    // After the kept entry, the first two lines give four entries each: one linked stitch band and
    // three other bands with the pattern's render shape. The line on the bare pattern gives one,
    // its linked stitch band, for 1 + 4 + 4 + 1 = 10.
    const std::vector<MatShape*> expectedObjects{&render,      &stitchShape, &render, &render,
                                                 &render,      &stitchShape, &render, &render,
                                                 &render,      &stitchShape};
    const std::vector<QString> expectedNames{"kept",  "Topstitch", "Topstitch", "Topstitch",
                                             "Topstitch", "Inner", "Inner", "Inner", "Inner",
                                             "Bare"};
    EXPECT_EQ(objects, expectedObjects);
    EXPECT_EQ(names, expectedNames);
    for (const auto& l : lines) l.line->ReleaseSewingStyle();
}

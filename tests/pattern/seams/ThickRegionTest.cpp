/*
 * Checks what a thick region reports about itself, and the point lookup and texture holding that
 * go with it, without cutting a mesh. A region is built on a thick line and a source item, and its
 * kind decides how offset, width, texture figures and visible side follow from that item, or what
 * stands in when the item is null. Getters read the item when called, so a later change to it
 * shows in the answers. Lines and items are declared before the regions that point at them and so
 * outlive them.
 */
#include "SeamTestSupport.h"

#include "document/Library.h"
#include "graphics/Texture.h"
#include "pattern/seams/ThickParametricLine.h"
#include "sewing/PuckeringProperty.h"
#include "sewing/SeamAllowanceProperty.h"
#include "sewing/StitchProperty.h"
#include "support/TestSeams.h"

#include <gtest/gtest.h>

using namespace Sartorine;
using VstTest::Garment;

namespace {

// Looks the id up in the global map instead of touching the object, so it can be asked after the
// object has been deleted. The caller must copy the id beforehand.
bool IsAlive(int id) { return ElementIdMap().count(static_cast<unsigned>(id)) != 0; }

// A line on a pattern, so that stitch-line regions may be made on it.
struct OnPattern {
    // Member order matters: the pattern is a reference into the garment, and the line is set on
    // the pattern. Destruction runs backwards, so the line goes before the garment.
    Garment g;
    Pattern& p = g.AddPattern();
    ThickParametricLine line;
    OnPattern() { line.Set(&p, p.Lines[0], p.Lines[2], 0.5f, 0.5f, true); }
};

} // namespace

TEST(ThickRegion, StitchLinesLieOneDistanceApart)
{
    OnPattern o;
    StitchProperty stitch;
    stitch.offset = 2.5f;
    stitch.lineDistance = 6.35f;
    stitch.stitchThickness = 0.3f;
    stitch.length = 3;
    stitch.space = 1;
    for (int j = 0; j < 3; ++j) {
        SCOPED_TRACE(j);
        ThickRegion r(&o.line, &stitch, j, true);
        EXPECT_EQ(r.SourceKind, ThickRegion::StitchLine);
        EXPECT_EQ(r.RepetitionIndex, j);
        // Line j lies j distances beyond the first: for j = 2 that is 2.5 + 2 * 6.35 = 15.2. The
        // repeat checked below is stitch length plus space, 3 + 1 = 4.
        EXPECT_FLOAT_EQ(r.GetOffset(), 2.5f + 6.35f * j);
        EXPECT_FLOAT_EQ(r.GetWidth(), 0.3f);
        EXPECT_FLOAT_EQ(r.GetTextureRepeatLength(), 4.0f);
        EXPECT_EQ(r.GetTextureRowScale(), 1.0f);
        EXPECT_EQ(r.GetOuterTextureRow(), 0.0f);
        EXPECT_EQ(r.GetInnerTextureRow(), 1.0f);
    }
    // A first line no farther out than its thickness touches the edge.
    stitch.offset = 0.3f;
    // The limit is inclusive: offset and thickness are both 0.3 here, and the rows already change
    // from 0 and 1 to 1 and 0.5. In the loop above, 2.5 is well over 0.3.
    ThickRegion touching(&o.line, &stitch, 0, false);
    EXPECT_EQ(touching.GetOuterTextureRow(), 1.0f);
    EXPECT_EQ(touching.GetInnerTextureRow(), 0.5f);
}

TEST(ThickRegion, PuckeringBandsWidenByHeightExceptTheAllowanceBand)
{
    OnPattern o;
    PuckeringProperty puckering;
    puckering.bandWidth = 40;
    puckering.bandOffset = 7;
    puckering.height = 5;
    puckering.width = 10;
    SeamAllowanceProperty allowance;
    allowance.puckering->bandWidth = 40;
    allowance.puckering->bandOffset = 7;
    allowance.puckering->height = 5;
    allowance.puckering->width = 10;
    ThickRegion strip(&o.line, &puckering, false);
    ThickRegion band(&o.line, &allowance, ThickRegion::SeamAllowanceBand, false);
    ThickRegion bandStrip(&o.line, &allowance, ThickRegion::SeamAllowancePuckering, false);
    struct Case {
        const ThickRegion* r;
        float width, repeat;
        int textureState;
    };
    // All three regions get the same four figures. The two puckering kinds come out at 60, 20 more
    // than bandWidth, while the allowance band keeps its 40. The repeat follows another split: 720
    // for the separate puckering item, 360 for both kinds made from an allowance.
    const Case cases[] = {{&strip, 60, 720, 2}, {&band, 40, 360, 0}, {&bandStrip, 60, 360, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.r->SourceKind);
        EXPECT_EQ(c.r->TextureState, c.textureState);
        EXPECT_FLOAT_EQ(c.r->GetOffset(), 7);
        EXPECT_FLOAT_EQ(c.r->GetWidth(), c.width);
        EXPECT_FLOAT_EQ(c.r->GetTextureRepeatLength(), c.repeat);
        EXPECT_EQ(c.r->GetTextureRowScale(), 1.0f);
        EXPECT_EQ(c.r->GetOuterTextureRow(), 0.0f);
        EXPECT_EQ(c.r->GetInnerTextureRow(), 1.0f);
    }
}

TEST(ThickRegion, MissingItemsGiveZeroValues)
{
    OnPattern o;
    SeamAllowanceProperty bare;
    // The pointer is cleared right after the delete, so the getters find null and not a dead item.
    delete bare.puckering;
    bare.puckering = nullptr;
    // The casts tell the constructors apart, since a bare nullptr carries no item type.
    ThickRegion stitch(&o.line, static_cast<StitchProperty*>(nullptr), 0, false);
    ThickRegion strip(&o.line, static_cast<PuckeringProperty*>(nullptr), false);
    ThickRegion band(&o.line, &bare, ThickRegion::SeamAllowanceBand, false);
    ThickRegion none(&o.line, static_cast<SeamAllowanceProperty*>(nullptr),
                     ThickRegion::SeamAllowancePuckering, false);
    struct Case {
        const ThickRegion* r;
        float rowScale, innerRow;
    };
    // Not every value falls to 0. A stitch line keeps row scale 1 and inner row 1 without its
    // item; an allowance that lacks only its puckering still gives inner row 1, but no allowance
    // at all gives 0.
    const Case cases[] = {{&stitch, 1, 1}, {&strip, 0, 1}, {&band, 0, 1}, {&none, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.r->SourceKind);
        EXPECT_EQ(c.r->GetOffset(), 0.0f);
        EXPECT_EQ(c.r->GetWidth(), 0.0f);
        EXPECT_EQ(c.r->GetTextureRepeatLength(), 0.0f);
        EXPECT_EQ(c.r->GetOuterTextureRow(), 0.0f);
        EXPECT_EQ(c.r->GetTextureRowScale(), c.rowScale);
        EXPECT_EQ(c.r->GetInnerTextureRow(), c.innerRow);
    }
}

TEST(ThickRegion, VisibleSideComesFromTheSourceItemAndIsFrontWithoutOne)
{
    OnPattern o;
    StitchProperty stitch;
    stitch.face = 2;
    PuckeringProperty puckering;
    puckering.face = 0;
    puckering.side = 2; // the placement along the seam, not the fabric side
    SeamAllowanceProperty allowance;
    allowance.puckering->face = 2;
    SeamAllowanceProperty bare;
    delete bare.puckering;
    bare.puckering = nullptr;
    ThickRegion line(&o.line, &stitch, 0, false);
    ThickRegion strip(&o.line, &puckering, false);
    ThickRegion band(&o.line, &allowance, ThickRegion::SeamAllowanceBand, false);
    ThickRegion bandStrip(&o.line, &allowance, ThickRegion::SeamAllowancePuckering, false);
    ThickRegion noStitch(&o.line, static_cast<StitchProperty*>(nullptr), 0, false);
    ThickRegion noStrip(&o.line, static_cast<PuckeringProperty*>(nullptr), false);
    ThickRegion noPuckering(&o.line, &bare, ThickRegion::SeamAllowanceBand, false);
    struct Case {
        const ThickRegion* r;
        int side;
    };
    // Items that are present are set to 2 or 0, never 1, so an answer of 1 can only be the
    // fallback. Both allowance kinds take their side from the allowance's puckering.
    const Case cases[] = {{&line, 2},     {&strip, 0},   {&band, 2},       {&bandStrip, 2},
                          {&noStitch, 1}, {&noStrip, 1}, {&noPuckering, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.r->SourceKind << " side " << c.side);
        EXPECT_EQ(c.r->GetVisibleSide(), c.side);
    }
}

TEST(ThickRegion, UnknownKindsAndNegativeValuesAreProgrammingErrors)
{
    OnPattern o;
    PuckeringProperty puckering;
    ThickRegion r(&o.line, &puckering, false);
    r.SourceKind = 7;
    // The recorder has to exist before the first wrong call. A failed check does not end the call:
    // each getter still returns a neutral value, 0 or, for the side, 1.
    VstTest::AssertRecorder checks;
    EXPECT_EQ(r.GetOffset(), 0.0f);
    // This has to be tested before the other getters run, because they fill the recorder.
    EXPECT_TRUE(checks.Failures().empty()) << "the offset of another kind is plainly 0";
    EXPECT_EQ(r.GetWidth(), 0.0f);
    EXPECT_EQ(r.GetTextureRepeatLength(), 0.0f);
    EXPECT_EQ(r.GetTextureRowScale(), 0.0f);
    EXPECT_EQ(r.GetOuterTextureRow(), 0.0f);
    EXPECT_EQ(r.GetInnerTextureRow(), 0.0f);
    EXPECT_EQ(r.GetVisibleSide(), 1);
    for (int line : {3553, 3638, 3735, 3780, 3832, 3877})
        EXPECT_TRUE(checks.Failed("ThickRegion", line)) << line;
    r.SourceKind = ThickRegion::StitchPuckering;
    // The region already exists, so these negative values reach the checks only because the
    // getters read the item at each call. The results are dropped; only the recorded checks
    // matter.
    puckering.bandOffset = -1;
    puckering.bandWidth = -1;
    r.GetOffset();
    r.GetWidth();
    r.GetTextureRepeatLength();
    for (int line : {3591, 3642, 3739}) EXPECT_TRUE(checks.Failed("ThickRegion", line)) << line;

    ThickParametricLine loose;
    ThickRegion stitchOffShape(&loose, static_cast<StitchProperty*>(nullptr), 0, false);
    EXPECT_TRUE(checks.Failed("ThickRegion", 133));
    ThickRegion ownerless(nullptr, &puckering, false);
    EXPECT_FALSE(ownerless.IsClosed());
    EXPECT_TRUE(checks.Failed("ThickRegion", 188));
    // The largest 32-bit index is refused in either position, once through each of the two
    // constructors.
    BandEdge a(0xFFFFFFFFu, 1);
    BandEdge b(1, 0xFFFFFFFFu, Vector2(0, 1));
    EXPECT_TRUE(checks.Failed("ThickRegion", 94));
    EXPECT_TRUE(checks.Failed("ThickRegion", 103));
}

TEST(ThickRegion, FindOrAddPointMergesPointsCloserThanTheTolerance)
{
    std::vector<BandPoint*> points;
    BandPoint* first = ThickRegion::FindOrAddPoint(Vector2(10, 10), points);
    // Half of 1e-5 away is the same point and twice 1e-5 away is a new one. Floats near 10 are
    // about 1e-6 apart, so both offsets survive rounding.
    EXPECT_EQ(ThickRegion::FindOrAddPoint(Vector2(10 + 0.5e-5f, 10), points), first);
    BandPoint* second = ThickRegion::FindOrAddPoint(Vector2(10 + 2e-5f, 10), points);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->Index, 1u);
    EXPECT_EQ(second->Junction, 0);
    EXPECT_EQ(points.size(), 2u);
    // The lookup allocates the points and the list's holder deletes them. A merged point is
    // entered only once, so it is deleted only once.
    for (BandPoint* p : points) delete p;
}

TEST(ThickRegion, ClosedOnlyForAWholeClosedOutline)
{
    struct Case {
        bool closed, wholeLoop;
        bool want;
    };
    for (const Case c : {Case{true, true, true}, Case{true, false, false}, Case{false, true, false}}) {
        SCOPED_TRACE(::testing::Message() << c.closed << c.wholeLoop);
        Garment g;
        Pattern& p = g.AddPattern(c.closed);
        ThickParametricLine line;
        // Start and end coincide in every case, so the ends alone cannot tell a full round from an
        // empty stretch; only the flag does.
        line.Set(&p, p.Lines[1], p.Lines[1], 0.5f, 0.5f, true);
        line.WholeLoop = c.wholeLoop;
        PuckeringProperty puckering;
        ThickRegion r(&line, &puckering, false);
        EXPECT_EQ(r.IsClosed(), c.want);
    }
}

TEST(ThickRegion, ClearingTheLastHolderOfATextureLetsTheLibraryDeleteIt)
{
    OnPattern o;
    SeamAllowanceProperty allowance;
    auto* texture = new Texture;
    gLibrary.textures.push_back(texture);
    const int id = texture->id;
    {
        ThickRegion a(&o.line, &allowance, ThickRegion::SeamAllowanceBand, false);
        ThickRegion b(&o.line, &allowance, ThickRegion::SeamAllowanceBand, false);
        a.SetTexture(texture);
        b.SetTexture(texture);
        // Setting the texture a region already holds must not count it twice: three calls from two
        // regions leave a count of 2.
        a.SetTexture(texture);
        EXPECT_EQ(texture->referenceCount, 2u);
        a.Clear();
        EXPECT_EQ(a.OwnTexture, nullptr);
        EXPECT_EQ(a.TextureState, 2);
        EXPECT_TRUE(IsAlive(id)) << "still held by the other region";
    }
    // Leaving the block destroyed b, the last holder, and with it the texture. From here on the
    // pointer must not be followed, which is why the id was saved.
    EXPECT_FALSE(IsAlive(id));
    EXPECT_EQ(gLibrary.textures.IndexOf(texture), -1);
}

TEST(ThickRegion, HashedPointLookupAnswersAsThePlainScan)
{
    // Points on the hash's cell borders (1e-3 apart) with near copies across
    // the border, copies beyond the tolerance, and a list grown behind the
    // hash's back.
    std::vector<BandPoint*> plain, hashed;
    ThickRegion::PointHash hash;
    std::vector<Vector2> at;
    for (int i = 0; i < 300; ++i) {
        // The 300 base points form 20 columns and 15 rows. Each near copy lies about 3.6e-6 away
        // and must merge; each third point lies 2e-5 away and must not.
        const Vector2 base(float(i % 20) * 1e-3f, float(i / 20) * 1e-3f);
        at.push_back(base);
        at.push_back(base + Vector2(-3e-6f, 2e-6f)); // the same point, in the cell beside
        at.push_back(base + Vector2(2e-5f, 0.0f));   // another point
    }
    size_t merged = 0;
    for (size_t i = 0; i < at.size(); ++i) {
        // Adds a point to both lists through the plain scan, so the hash is not told of it. Its
        // indices must still match from here on, and the lookup after the loop must find that
        // point.
        if (i == 400) {
            ThickRegion::FindOrAddPoint(Vector2(-1, -1), plain);
            ThickRegion::FindOrAddPoint(Vector2(-1, -1), hashed);
        }
        // Taken after the extra point goes in. Entry 400 is a near copy (400 = 3 * 133 + 1), and
        // an earlier reading would make its merge look like growth, leaving 299.
        const size_t before = plain.size();
        const BandPoint* a = ThickRegion::FindOrAddPoint(at[i], plain);
        const BandPoint* b = hash.FindOrAdd(at[i], hashed);
        // The lists own separate points, so indices are compared, not pointers.
        ASSERT_EQ(a->Index, b->Index) << i;
        merged += plain.size() == before;
    }
    EXPECT_EQ(merged, 300u);
    EXPECT_EQ(hash.FindOrAdd(Vector2(-1, -1), hashed)->Index,
              ThickRegion::FindOrAddPoint(Vector2(-1, -1), plain)->Index);
    ASSERT_EQ(plain.size(), hashed.size());
    for (BandPoint* p : plain) delete p;
    for (BandPoint* p : hashed) delete p;
}

// The border a thick region builds along its line's stretch of an outline:
// samples, sides, corner joins and short-edge merging, its clean-up, the
// split where it meets itself, and the pieces with their texture coordinates.
#include "core/Matrix3.h"
#include "pattern/curves/Line.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/seams/ThickParametricLine.h"
#include "pattern/seams/ThickRegion.h"
#include "sewing/PuckeringProperty.h"
#include "sewing/StitchProperty.h"
#include "support/DocumentFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Sartorine;

class ThickBorder : public VstTest::Document {
protected:
    void SetUp() override
    {
        VstTest::Document::SetUp();
        fabric = NewFabric("BorderFabric");
        stitchItem = std::make_unique<StitchProperty>();
        stitchItem->offset = 2.0f;
        stitchItem->stitchThickness = 0.2f; // border distance 2.1
        stitchItem->length = 3;
        stitchItem->space = 1;
    }
    void TearDown() override
    {
        // Both hold library items: gone before the library.
        line.reset();
        stitchItem.reset();
        VstTest::Document::TearDown();
    }
    Pattern* MakePattern(const std::vector<Vector2>& points, float particleDistance = 10.0f)
    {
        auto* p = new Pattern(points);
        p->SetFabric(fabric);
        p->particleDistance = particleDistance;
        gLibrary.patterns.push_back(p);
        editor.patterns.push_back(p);
        p->UpdateGeometry(false);
        // The pattern keeps its points about its own origin.
        shift = p->Lines[0]->GetPointAt(0.0f) - points[0];
        return p;
    }
    // A line over the stretch with one stitch-line region, built by hand.
    std::unique_ptr<ThickRegion> Region(Pattern* p, int startLine, float startT, int endLine,
                                        float endT, bool whole = false, bool flip = false)
    {
        line = std::make_unique<ThickParametricLine>();
        line->Set(p, p->Lines[size_t(startLine)], p->Lines[size_t(endLine)], startT, endT, true);
        line->WholeLoop = whole;
        line->Flip = flip;
        return std::make_unique<ThickRegion>(line.get(), stitchItem.get(), 0, false);
    }
    // A point given as the outline was given, in world coordinates.
    Vector2 World(const Pattern* p, const Vector2& given) const
    {
        return TransformPoint2D(p->GetWorldMatrix(), given + shift);
    }
    static Vector2 At(const ThickRegion& r, uint32_t i) { return r.Points[i]->Position; }
    // Each edge starts where the one before ends.
    static void ExpectChain(const ThickRegion& r)
    {
        for (size_t i = 1; i < r.Edges.size(); ++i)
            EXPECT_EQ(r.Edges[i]->StartIndex, r.Edges[i - 1]->EndIndex) << "edge " << i;
    }
    static bool HasPoint(const ThickRegion& r, const Vector2& q, float tolerance = 1e-3f)
    {
        for (const BandPoint* p : r.Points)
            if ((p->Position - q).Length() < tolerance) return true;
        return false;
    }
    static float SegmentDistance(const Vector2& q, const Vector2& a, const Vector2& b)
    {
        const Vector2 ab = b - a;
        const float t = std::clamp((q - a).Dot(ab) / ab.Dot(ab), 0.0f, 1.0f);
        return (q - (a + ab * t)).Length();
    }
    // The sample edges of the stretch (the working lists freed here).
    static size_t SampleCount(ThickRegion& r)
    {
        std::vector<BandEdge*> edges;
        std::vector<BandPoint*> points;
        r.SampleOwnerLine(edges, points);
        const size_t n = edges.size();
        for (BandEdge* e : edges) delete e;
        for (BandPoint* q : points) delete q;
        return n;
    }

    Fabric* fabric = nullptr;
    Vector2 shift;
    std::unique_ptr<StitchProperty> stitchItem;
    std::unique_ptr<ThickParametricLine> line;
};

const std::vector<Vector2> kSquare = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};

TEST_F(ThickBorder, SamplesFollowTheParticleDistanceAndTheOutlineIsKeptWhole)
{
    Pattern* p = MakePattern({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 3.0f);
    auto r = Region(p, 0, 0.0f, 0, 1.0f);
    // 10 / 3 gives a whole part of 3, plus one.
    EXPECT_EQ(SampleCount(*r), 4u);
    // The rest of the outline goes into the polygon only, four samples a line.
    EXPECT_EQ(r->OutlinePolygon.size(), 16u);
    EXPECT_NEAR((r->OutlinePolygon.back() - World(p, {0, 0})).Length(), 0.0f, 1e-4f);
}

TEST_F(ThickBorder, BorderLiesAtItsDistanceOnTheFabricSideOrTheOtherWhenFlipped)
{
    Pattern* p = MakePattern(kSquare);
    const Vector2 inward = (World(p, {50, 50}) - World(p, {50, 0}));
    for (bool flip : {false, true}) {
        SCOPED_TRACE(flip);
        auto r = Region(p, 0, 0.2f, 0, 0.8f, false, flip);
        r->BuildBorder();
        ASSERT_FALSE(r->Edges.empty());
        ExpectChain(*r);
        for (const BandEdge* e : r->Edges) {
            EXPECT_GT(e->Normal.Dot(inward) * (flip ? -1.0f : 1.0f), 0.0f);
            const Vector2 mid = (At(*r, e->StartIndex) + At(*r, e->EndIndex)) * 0.5f;
            // Distance from the bottom line, on the normal's side.
            EXPECT_NEAR((mid - World(p, {50, 0})).Dot(e->Normal), 2.1f, 1e-4f);
        }
    }
}

// Corners of the outline: the inner side crosses and is trimmed; on the outer
// side a wide corner extends both edges to their meeting point, a right angle
// or a sharper one goes through the apex over the gap instead of a spike.
TEST_F(ThickBorder, CornersJoinByCrossingExtensionOrApex)
{
    const float d = 2.1f;
    const float pi = 3.14159265f;
    struct Case {
        const char* name;
        std::vector<Vector2> outline;
        bool flip;
        Vector2 corner; // where the joined border turns (local)
        float farthest; // bound on the border's distance from the outline corner
        int inserted;   // edges beyond one per sample
    };
    const Case cases[] = {
        {"inner square corner crosses", kSquare, false, {100 - d, d}, d * 1.4143f, 0},
        {"outer right angle", kSquare, true, {100 + d, -d}, d * 1.4143f, 2},
        {"outer 135 degrees extends",
         {{0, 0}, {100, 0}, {150, 50}, {150, 150}, {0, 150}},
         true,
         {100 + d * std::tan(pi / 8), -d},
         d / std::cos(pi / 8) + 1e-3f,
         0},
        // 45 degrees: the spike would reach d / sin(22.5 degrees), 2.6 d.
        {"outer 45 degrees through the apex", {{0, 0}, {100, 0}, {0, 100}}, true, {0, 0}, 1.5f * d, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pattern* p = MakePattern(c.outline);
        auto r = Region(p, 0, 0.5f, 1, 0.5f, false, c.flip);
        const size_t samples = SampleCount(*r);
        r->BuildBorder();
        ExpectChain(*r);
        EXPECT_EQ(r->Edges.size(), samples + size_t(c.inserted));
        if (c.corner.x != 0 || c.corner.y != 0) EXPECT_TRUE(HasPoint(*r, World(p, c.corner)));
        // Every border point keeps the band distance from the two lines, and none at
        // the corner reaches farther than the join allows.
        const Vector2 a = World(p, c.outline[0]), b = World(p, c.outline[1]), e = World(p, c.outline[2]);
        for (const BandEdge* edge : r->Edges) {
            const Vector2 q = At(*r, edge->EndIndex);
            const float dist = std::min(SegmentDistance(q, a, b), SegmentDistance(q, b, e));
            EXPECT_GE(dist, d - 1e-3f);
            EXPECT_LE(dist, c.farthest + 1e-3f);
        }
    }
}

TEST_F(ThickBorder, WholeOutlineClosesOnItself)
{
    Pattern* p = MakePattern(kSquare);
    auto r = Region(p, 0, 0.0f, 0, 0.0f, true);
    ASSERT_TRUE(r->IsClosed());
    r->BuildBorder();
    ASSERT_GE(r->Edges.size(), 4u);
    ExpectChain(*r);
    EXPECT_EQ(r->Edges.back()->EndIndex, r->Edges.front()->StartIndex);
    for (const Vector2& c : std::vector<Vector2>{{2.1f, 2.1f}, {97.9f, 2.1f}, {97.9f, 97.9f}, {2.1f, 97.9f}})
        EXPECT_TRUE(HasPoint(*r, World(p, c)));
    // Every border point lies inside, at the band distance from the nearest side.
    for (const BandEdge* e : r->Edges) {
        const Vector2 q = TransformPoint2D(p->GetInverseWorldMatrix(), At(*r, e->StartIndex)) - shift;
        const float side = std::min({q.x, q.y, 100.0f - q.x, 100.0f - q.y});
        EXPECT_NEAR(side, 2.1f, 1e-3f);
    }
}

TEST_F(ThickBorder, SamplesWhoseBandWouldFoldAreDropped)
{
    Pattern* p = MakePattern(kSquare);
    auto r = Region(p, 0, 0.2f, 0, 0.8f);
    stitchItem->offset = 4.9f; // border distance 5
    // A valley with a flat bottom of 1 whose offset rays cross above it.
    const std::vector<Vector2> at = {{5, 5}, {10, 0}, {11, 0}, {16, 5}};
    const float h = std::sqrt(0.5f);
    const std::vector<Vector2> normals = {{h, h}, {0, 1}, {-h, h}};
    std::vector<BandPoint*> points;
    std::vector<BandEdge*> edges;
    for (const Vector2& q : at) ThickRegion::FindOrAddPoint(q, points);
    for (uint32_t i = 0; i < 3; ++i) edges.push_back(new BandEdge(i, i + 1, normals[i]));
    r->RemoveFoldingSamples(edges, points);
    ASSERT_EQ(edges.size(), 2u);
    EXPECT_EQ(edges[0]->EndIndex, 1u);
    EXPECT_EQ(edges[1]->StartIndex, 2u);
    for (BandEdge* e : edges) delete e;
    for (BandPoint* q : points) delete q;
}

// A short border edge collapses into its midpoint between connected
// neighbours; at an open start it merges into the next; the last edge of an
// open border stays however short.
TEST_F(ThickBorder, ShortEdgesMerge)
{
    Pattern* p = MakePattern(kSquare);
    struct Case {
        const char* name;
        std::vector<Vector2> chain;
        std::vector<Vector2> expected;
    };
    const Case cases[] = {
        {"middle", {{0, 0}, {10, 0}, {10.05f, 0}, {20, 0}}, {{0, 0}, {10.025f, 0}, {20, 0}}},
        {"open start", {{0, 0}, {0.05f, 0}, {10, 0}}, {{0, 0}, {10, 0}}},
        {"open end stays", {{0, 0}, {10, 0}, {10.05f, 0}}, {{0, 0}, {10, 0}, {10.05f, 0}}},
        {"long edges stay", {{0, 0}, {0.1f, 0}, {10, 0}}, {{0, 0}, {0.1f, 0}, {10, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = Region(p, 0, 0.2f, 0, 0.8f);
        for (const Vector2& q : c.chain) ThickRegion::FindOrAddPoint(q, r->Points);
        for (uint32_t i = 0; i + 1 < c.chain.size(); ++i)
            r->Edges.push_back(new BandEdge(i, i + 1, {0, 1}));
        r->MergeShortEdges();
        ASSERT_EQ(r->Edges.size() + 1, c.expected.size());
        ExpectChain(*r);
        for (size_t i = 0; i < r->Edges.size(); ++i) {
            EXPECT_NEAR((At(*r, r->Edges[i]->StartIndex) - c.expected[i]).Length(), 0.0f, 1e-5f);
            EXPECT_NEAR(r->Edges[i]->Normal.y, 1.0f, 1e-6f);
        }
        EXPECT_NEAR((At(*r, r->Edges.back()->EndIndex) - c.expected.back()).Length(), 0.0f, 1e-5f);
    }
}

} // namespace

namespace {

// A border laid by hand: a chain through the points (given as the outline
// was), every normal the same; the junction flags of the chain's points.
void Lay(ThickRegion& r, const std::vector<Vector2>& chain, Vector2 normal,
         const std::vector<uint8_t>& junctions = {})
{
    for (const Vector2& q : chain) ThickRegion::FindOrAddPoint(q, r.Points);
    for (size_t i = 0; i < junctions.size(); ++i) r.Points[i]->Junction = junctions[i];
    for (uint32_t i = 0; i + 1 < chain.size(); ++i) r.Edges.push_back(new BandEdge(i, i + 1, normal));
}

} // namespace

TEST_F(ThickBorder, BorderPointsStayOnTheFabricAndClearOfTheStretch)
{
    Pattern* p = MakePattern(kSquare);
    // Clearance 2.1 - 0.1 from the bottom line.
    struct Case {
        Vector2 at;
        bool flip, valid;
    };
    const Case cases[] = {
        {{50, 2.0001f}, false, true}, {{50, 1.99f}, false, false}, {{50, -2.5f}, false, false},
        {{50, 60}, false, true},      {{50, -2.5f}, true, true},   {{50, 60}, true, false},
        {{-1, 1}, true, false}, // outside, but within the clearance of the line's start
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.at.x << ", " << c.at.y << " flip " << c.flip);
        auto r = Region(p, 0, 0.0f, 0, 1.0f, false, c.flip);
        r->BuildBorder(); // the outline polygon
        EXPECT_EQ(r->IsValidBorderPoint(World(p, c.at)), c.valid);
    }
}

TEST_F(ThickBorder, DroppingKeepsTheFabricSideAndTrimsOpenEnds)
{
    Pattern* p = MakePattern(kSquare);
    {
        SCOPED_TRACE("open ends run off the pattern");
        auto r = Region(p, 0, 0.0f, 0, 1.0f);
        std::vector<Vector2> chain;
        for (float x : {-20.0f, -10.0f, -5.0f, 50.0f, 105.0f, 120.0f}) chain.push_back(World(p, {x, 2.1f}));
        Lay(*r, chain, {0, 1});
        bool startTrimmed = false, endTrimmed = false;
        r->DropInvalidEdges(startTrimmed, endTrimmed);
        EXPECT_TRUE(startTrimmed);
        EXPECT_TRUE(endTrimmed);
        ASSERT_EQ(r->Edges.size(), 2u);
        EXPECT_EQ(r->Edges[0]->StartIndex, 2u);
        EXPECT_EQ(r->Edges[1]->EndIndex, 4u);
        // Trimmed ends are not fitted to the outline.
        r->FitEndsToOutline(startTrimmed, endTrimmed);
        EXPECT_EQ(r->Edges[0]->StartIndex, 2u);
        EXPECT_EQ(r->Edges[1]->EndIndex, 4u);
    }
    {
        SCOPED_TRACE("closed: parity from the first point, toggled at junctions");
        auto r = Region(p, 0, 0.0f, 0, 0.0f, true);
        ASSERT_TRUE(r->IsClosed());
        std::vector<Vector2> chain;
        for (Vector2 q : std::vector<Vector2>{{-5, 2.1f}, {10, 2.1f}, {20, 2.1f}, {30, 2.1f}, {40, 2.1f}})
            chain.push_back(World(p, q));
        Lay(*r, chain, {0, 1}, {0, 1, 0, 1, 0});
        bool startTrimmed = true, endTrimmed = true;
        r->DropInvalidEdges(startTrimmed, endTrimmed);
        EXPECT_FALSE(startTrimmed);
        EXPECT_FALSE(endTrimmed);
        ASSERT_EQ(r->Edges.size(), 2u);
        EXPECT_EQ(r->Edges[0]->StartIndex, 1u);
        EXPECT_EQ(r->Edges[1]->EndIndex, 3u);
    }
}

// Corners of a curved-corner stitch line: an arc of eight equal edges whose
// radius is the band width unless the edges limit the cut-back; wide bends
// and a corner folding straight back stay sharp.
TEST_F(ThickBorder, CurvedCornersRoundTheSharpOnes)
{
    Pattern* p = MakePattern(kSquare);
    stitchItem->curvedCorner = true;
    stitchItem->stitchThickness = 0.3f;
    const float pi = 3.14159265f;
    auto bend = [&](float degrees, float length) {
        // Turning left by 180 - degrees after the first edge.
        const float turn = pi - degrees * pi / 180.0f;
        return std::vector<Vector2>{{10 - length, 0}, {10, 0}, {10 + length * std::cos(turn), length * std::sin(turn)}};
    };
    struct Case {
        const char* name;
        std::vector<Vector2> chain;
        size_t edges;
        float cutBack; // from the corner along the first edge; 0 unrounded
    };
    const Case cases[] = {
        {"square corner", bend(90, 10), 10, 0.3f},
        {"short edges", bend(90, 0.2f), 10, 0.18f},
        {"165 degrees", bend(165, 10), 10, 0.3f / std::tan(82.5f * pi / 180.0f)},
        {"175 degrees", bend(175, 10), 2, 0},
        {"folding back", {{0, 0}, {10, 0}, {0, 0.0f}}, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = Region(p, 0, 0.2f, 0, 0.8f);
        // Normals toward the inside of the turn.
        uint32_t at[3];
        for (int i = 0; i < 3; ++i) at[i] = ThickRegion::FindOrAddPoint(c.chain[size_t(i)], r->Points)->Index;
        r->Edges.push_back(new BandEdge(at[0], at[1], {0, 1}));
        r->Edges.push_back(new BandEdge(at[1], at[2]));
        r->SetEdgeNormal(r->Edges[1], Vector2(-1, 0));
        r->RoundCorners();
        ASSERT_EQ(r->Edges.size(), c.edges);
        ExpectChain(*r);
        for (const BandPoint* q : r->Points)
            EXPECT_TRUE(std::isfinite(q->Position.x) && std::isfinite(q->Position.y));
        if (c.cutBack == 0) continue;
        const Vector2 t1 = At(*r, r->Edges[0]->EndIndex);
        EXPECT_NEAR(t1.x, 10 - c.cutBack, 1e-4f);
        EXPECT_NEAR(t1.y, 0, 1e-5f);
        // The arc's eight edges are of one length.
        const float first = (At(*r, r->Edges[1]->EndIndex) - At(*r, r->Edges[1]->StartIndex)).Length();
        for (size_t i = 1; i < 9; ++i) {
            const float len = (At(*r, r->Edges[i]->EndIndex) - At(*r, r->Edges[i]->StartIndex)).Length();
            EXPECT_NEAR(len, first, 2e-4f) << "arc edge " << i;
        }
    }
}

TEST_F(ThickBorder, EndsAtACornerFollowTheNeighbouringLine)
{
    const std::vector<Vector2> outline = {{0, 0}, {100, 0}, {150, 50}, {150, 150}, {0, 150}};
    Pattern* p = MakePattern(outline);
    const float d = 2.1f;
    const Vector2 square = Vector2(100, 0) + Vector2(-1, 1) * (d / std::sqrt(2.0f));
    struct Case {
        const char* name;
        bool extend;
        float startT;
        bool trimmed;
        bool fitted;
    };
    const Case cases[] = {
        {"extended", true, 0.0f, false, true},
        {"not extended", false, 0.0f, false, false},
        {"trimmed", true, 0.0f, true, false},
        {"starting inside the line", true, 0.5f, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = Region(p, 1, c.startT, 1, 0.9f);
        line->ExtendStart = c.extend;
        r->BuildBorder();
        ASSERT_FALSE(r->Edges.empty());
        r->FitEndsToOutline(c.trimmed, false);
        const Vector2 start = TransformPoint2D(p->GetInverseWorldMatrix(), r->GetStartPoint()) - shift;
        if (c.fitted) {
            // On the bottom line, along the first edge's line from the square end.
            EXPECT_NEAR(start.y, 0.0f, 1e-3f);
            EXPECT_NEAR(start.x, square.x - square.y, 1e-3f);
        } else if (c.startT == 0.0f) {
            EXPECT_NEAR((start - square).Length(), 0.0f, 1e-3f);
        } else {
            EXPECT_GT(start.y, 10.0f);
        }
    }
}

TEST_F(ThickBorder, ReversingTwiceGivesTheSameBorder)
{
    Pattern* p = MakePattern(kSquare);
    auto r = Region(p, 0, 0.5f, 1, 0.5f);
    r->BuildBorder();
    std::vector<std::pair<uint32_t, uint32_t>> before;
    for (const BandEdge* e : r->Edges) before.emplace_back(e->StartIndex, e->EndIndex);
    r->ReverseBorder();
    ASSERT_EQ(r->Edges.size(), before.size());
    EXPECT_EQ(r->Edges.front()->StartIndex, before.back().second);
    EXPECT_EQ(r->Edges.back()->EndIndex, before.front().first);
    ExpectChain(*r);
    r->ReverseBorder();
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(r->Edges[i]->StartIndex, before[i].first);
        EXPECT_EQ(r->Edges[i]->EndIndex, before[i].second);
    }
}

// Band pieces and their texture coordinates, from borders made by hand
// (world coordinates) and from whole rebuilds.
namespace {

// The border as a chain through the points, edge i with normal i.
void SetBorder(ThickRegion& r, const std::vector<Vector2>& at, const std::vector<Vector2>& normals)
{
    std::vector<uint32_t> index;
    for (const Vector2& q : at) index.push_back(ThickRegion::FindOrAddPoint(q, r.Points)->Index);
    for (size_t i = 0; i + 1 < at.size(); ++i)
        r.Edges.push_back(new BandEdge(index[i], index[i + 1], normals[i]));
}

bool AllFinite(const ThickRegion& r)
{
    for (const BandPiece& piece : r.Pieces)
        for (int k = 0; k < 4; ++k)
            if (!std::isfinite(piece.Points[k].x) || !std::isfinite(piece.Points[k].y) ||
                !std::isfinite(piece.TexCoords[k].x) || !std::isfinite(piece.TexCoords[k].y))
                return false;
    return true;
}

} // namespace

TEST_F(ThickBorder, PiecesSquareAtStraightJoinsAndMitreAtCorners)
{
    Pattern* p = MakePattern(kSquare);
    stitchItem->stitchThickness = 2.0f; // L
    const float L = 2.0f;
    struct Case {
        const char* name;
        std::vector<Vector2> at, normals;
        std::vector<int> kinds;
        Vector2 mitre; // the mitre point of the corner, when there is one
    };
    const Case cases[] = {
        {"one edge", {{0, 0}, {10, 0}}, {{0, 1}}, {}, {}},
        {"straight", {{0, 0}, {10, 0}, {20, 0}}, {{0, 1}, {0, 1}}, {0, 0}, {}},
        // Left turn, band on its outer side: wedges meet at the mitre point.
        {"outer", {{0, 0}, {10, 0}, {10, 10}}, {{0, 1}, {-1, 0}}, {0, 3, 1, 0}, {10 + L, -L}},
        // Right turn, band on its inner side: trims to the mitre point.
        {"inner", {{0, 0}, {10, 0}, {10, -10}}, {{0, 1}, {1, 0}}, {0, 4, 2, 0}, {10 - L, -L}},
        // Straight back on itself: no mitre point exists, the ends stay square.
        {"fold back", {{0, 0}, {10, 0}, {0, 0.0f}}, {{0, 1}, {0, -1}}, {0, 0}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = Region(p, 0, 0.2f, 0, 0.8f);
        SetBorder(*r, c.at, c.normals);
        r->BuildPieces();
        r->ComputePieceTexCoords();
        std::vector<int> kinds;
        for (const BandPiece& piece : r->Pieces) kinds.push_back(piece.Kind);
        EXPECT_EQ(kinds, c.kinds);
        EXPECT_TRUE(AllFinite(*r));
        if (c.kinds.size() == 4) {
            // The end piece of the first edge and the start piece of the second
            // both reach the mitre point.
            const Matrix3 m = p->GetWorldMatrix();
            auto reaches = [&](const BandPiece& piece) {
                for (const Vector2& q : piece.Points)
                    if ((TransformPoint2D(m, q) - c.mitre).Length() < 1e-3f) return true;
                return false;
            };
            EXPECT_TRUE(reaches(r->Pieces[1]));
            EXPECT_TRUE(reaches(r->Pieces[2]));
        }
        if (std::string(c.name) == "straight") {
            // The main quadrilateral spans the band: border side, then L inwards.
            const Matrix3 m = p->GetWorldMatrix();
            const BandPiece& first = r->Pieces[0];
            EXPECT_NEAR((TransformPoint2D(m, first.Points[0]) - Vector2(0, 0)).Length(), 0, 1e-3f);
            EXPECT_NEAR((TransformPoint2D(m, first.Points[1]) - Vector2(0, -L)).Length(), 0, 1e-3f);
            EXPECT_NEAR((TransformPoint2D(m, first.Points[2]) - Vector2(10, -L)).Length(), 0, 1e-3f);
        }
    }
}

TEST_F(ThickBorder, TextureRunsAlongTheBandAndAStitchLineEndsOnAWholeRepeat)
{
    Pattern* p = MakePattern(kSquare);
    stitchItem->length = 3; // repeat 4 mm
    stitchItem->space = 1;
    struct Case {
        float end;     // the border's length
        float lastU;   // u at the far end
    };
    // 14 mm is 3.5 repeats and ends at 4; 12 mm is 3.0 and ends at 4 as well.
    for (const Case& c : {Case{14.0f, 4.0f}, Case{12.0f, 4.0f}}) {
        SCOPED_TRACE(c.end);
        auto r = Region(p, 0, 0.2f, 0, 0.8f);
        SetBorder(*r, {{0, 0}, {c.end / 2, 0}, {c.end, 0}}, {{0, 1}, {0, 1}});
        r->BuildPieces();
        r->ComputePieceTexCoords();
        ASSERT_EQ(r->Pieces.size(), 2u);
        const BandPiece& a = r->Pieces[0];
        const BandPiece& b = r->Pieces[1];
        EXPECT_FLOAT_EQ(a.TexCoords[3].x, c.end / 2 / 4);
        // Shared corners agree; the border side has row 0, the inner row 1.
        EXPECT_EQ(b.TexCoords[0], a.TexCoords[3]);
        EXPECT_EQ(b.TexCoords[1], a.TexCoords[2]);
        EXPECT_EQ(a.TexCoords[0].y, 0.0f);
        EXPECT_EQ(a.TexCoords[1].y, 1.0f);
        EXPECT_EQ(b.TexCoords[2].x, c.lastU);
        EXPECT_EQ(b.TexCoords[3].x, c.lastU);
    }
}

TEST_F(ThickBorder, BandsWithoutRepeatOrRowsGetZeroCoordinatesNotInfinite)
{
    Pattern* p = MakePattern(kSquare);
    auto line = std::make_unique<ThickParametricLine>();
    line->Set(p, p->Lines[0], p->Lines[0], 0.2f, 0.8f, true);
    stitchItem->length = 0;
    stitchItem->space = 0;
    ThickRegion noRepeat(line.get(), stitchItem.get(), 0, false);
    ThickRegion noItem(line.get(), static_cast<PuckeringProperty*>(nullptr), false);
    for (ThickRegion* r : {&noRepeat, &noItem}) {
        SCOPED_TRACE(r->SourceKind);
        SetBorder(*r, {{0, 0}, {5, 0}, {10, 0}}, {{0, 1}, {0, 1}});
        r->BuildPieces();
        r->ComputePieceTexCoords();
        ASSERT_EQ(r->Pieces.size(), 2u);
        EXPECT_TRUE(AllFinite(*r));
        EXPECT_EQ(r->Pieces[0].TexCoords[3].x, 0.0f);
    }
}

TEST_F(ThickBorder, ClosedBorderMakesTheFirstEdgesPiecesAgainAtTheEnd)
{
    Pattern* p = MakePattern(kSquare);
    auto r = Region(p, 0, 0.0f, 0, 0.0f, true);
    r->Rebuild();
    ASSERT_GE(r->Edges.size(), 4u);
    ASSERT_FALSE(r->Pieces.empty());
    EXPECT_TRUE(AllFinite(*r));
    // The first edge's pieces: those before the second edge's first piece.
    // Each edge makes one main piece, so count the mains.
    size_t mains = 0;
    for (const BandPiece& piece : r->Pieces) mains += piece.Kind == 0;
    EXPECT_EQ(mains, r->Edges.size() + 1);
    size_t firstMain = 0;
    while (r->Pieces[firstMain].Kind != 0) ++firstMain;
    size_t lastMain = r->Pieces.size() - 1;
    while (r->Pieces[lastMain].Kind != 0) --lastMain;
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(r->Pieces[firstMain].Points[k], r->Pieces[lastMain].Points[k]) << k;
    // The band, 0.2 wide about its centre line 2 mm inside the square.
    for (const BandPiece& piece : r->Pieces)
        for (const Vector2& q0 : piece.Points) {
            const Vector2 q = q0 - shift;
            EXPECT_NEAR(std::min({q.x, q.y, 100.0f - q.x, 100.0f - q.y}), 2.0f, 0.1f + 1e-3f);
        }
}

TEST_F(ThickBorder, CrossingsSplitTheBorderAtJunctions)
{
    Pattern* p = MakePattern(kSquare);
    struct Case {
        const char* name;
        std::vector<Vector2> at;
        size_t edges;        // after the split
        Vector2 junction;    // a point that must be marked
    };
    const Case cases[] = {
        // The first and third edges cross in their middles.
        {"crossing", {{0, 0}, {10, 10}, {10, 0}, {0, 10}}, 5, {5, 5}},
        // The fourth point lies on the first edge.
        {"touching", {{0, 0}, {10, 0}, {10, 10}, {5, 0}}, 4, {5, 0}},
        // Two non-adjacent edges share an end: marked, nothing split.
        {"meeting", {{0, 0}, {10, 0}, {10, 10}, {0, 0}}, 3, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = Region(p, 0, 0.2f, 0, 0.8f);
        SetBorder(*r, c.at, std::vector<Vector2>(c.at.size() - 1, Vector2(0, 1)));
        r->SplitEdgesAtCrossings();
        EXPECT_EQ(r->Edges.size(), c.edges);
        ExpectChain(*r);
        bool marked = false;
        for (const BandPoint* q : r->Points)
            if ((q->Position - c.junction).Length() < 1e-4f) marked = marked || q->Junction;
        EXPECT_TRUE(marked);
        for (const BandEdge* e : r->Edges) EXPECT_EQ(e->Normal, Vector2(0, 1));
    }
}

TEST_F(ThickBorder, RegionsBuiltNowAndRebuiltWhenTheOutlineMoves)
{
    Pattern* p = MakePattern(kSquare);
    line = std::make_unique<ThickParametricLine>();
    line->Set(p, p->Lines[0], p->Lines[0], 0.2f, 0.8f, true);
    // Built at construction when asked, not otherwise.
    ThickRegion later(line.get(), stitchItem.get(), 0, false);
    EXPECT_TRUE(later.Pieces.empty());
    auto* region = new ThickRegion(line.get(), stitchItem.get(), 0, true);
    line->CurrentRegions.push_back(region);
    ASSERT_FALSE(region->Pieces.empty());
    const Vector2 before = region->GetStartPoint();
    // The whole pattern moves 7 mm: the border follows in world coordinates,
    // the pieces stay in the pattern's own.
    const BandPiece firstBefore = region->Pieces.front();
    p->ThickLines.push_back(line.get());
    p->matrix.m[6] += 7.0f;
    p->UpdateGeometry(true);
    p->ThickLines.elements.clear();
    EXPECT_NEAR((region->GetStartPoint() - before - Vector2(7, 0)).Length(), 0.0f, 1e-3f);
    for (int k = 0; k < 4; ++k)
        EXPECT_NEAR((region->Pieces.front().Points[k] - firstBefore.Points[k]).Length(), 0.0f, 1e-3f);
}

TEST_F(ThickBorder, PointerHitsTheBandsEndsFirstThenItsPieces)
{
    Pattern* p = MakePattern(kSquare);
    auto r = Region(p, 0, 0.2f, 0, 0.8f);
    // A band 0.2 wide about a centre line 2 inside the first side.
    r->Rebuild();
    ASSERT_FALSE(r->Pieces.empty());
    const Vector2 start = r->GetStartPoint(), end = r->GetEndPoint();
    const float half = 0.5f * (end - start).Length();
    struct Case {
        const char* name;
        Vector2 at;
        float tolerance;
        int hit;
    };
    const Case cases[] = {
        {"start", start + Vector2(0.05f, 0), 0.1f, 1},
        {"end", end, 0.1f, 2},
        {"both ends: the start wins", (start + end) * 0.5f, half + 1.0f, 1},
        {"inside, beyond the tolerance", World(p, {50, 2}), 0.01f, 3},
        {"near an edge", World(p, {50, 2.15f}), 0.1f, 3},
        {"outside", World(p, {50, 10}), 1.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        float t = -1.0f;
        Line* hitLine = nullptr;
        EXPECT_EQ(r->HitTest(c.at, c.tolerance, t, hitLine), c.hit);
        if (c.hit == 1 || c.hit == 2) {
            EXPECT_EQ(hitLine, p->Lines[0]);
            EXPECT_FLOAT_EQ(t, c.hit == 1 ? 0.2f : 0.8f);
        } else {
            EXPECT_EQ(hitLine, nullptr);
        }
    }
    // A region without a border hits nothing.
    auto bare = Region(p, 0, 0.2f, 0, 0.8f);
    float t = 0.0f;
    Line* none = nullptr;
    EXPECT_EQ(bare->HitTest(start, 100.0f, t, none), 0);
}

TEST_F(ThickBorder, ShapePicksTheStitchBandUnderThePointerAndKeepsItHovered)
{
    Pattern* p = MakePattern(kSquare);
    line = std::make_unique<ThickParametricLine>();
    line->Set(p, p->Lines[0], p->Lines[0], 0.2f, 0.8f, true);
    auto* region = new ThickRegion(line.get(), stitchItem.get(), 0, true);
    line->CurrentRegions.push_back(region);
    // A band of another kind at the same place is not picked.
    line->CurrentRegions.push_back(new ThickRegion(line.get(), static_cast<PuckeringProperty*>(nullptr), true));
    p->ThickLines.push_back(line.get());
    const Vector2 middle = World(p, {50, 2});
    EXPECT_FALSE(p->PickThickLine(World(p, {50, 20}), 0.5f));
    EXPECT_EQ(p->HoveredThickLine, nullptr);
    EXPECT_TRUE(p->PickThickLine(middle, 0.05f));
    EXPECT_EQ(p->HoveredThickLine, line.get());
    EXPECT_EQ(p->HoveredThickLinePart, 3);
    p->HoveredThickLine = nullptr;
    EXPECT_TRUE(p->PickThickLine(region->GetStartPoint(), 0.05f));
    EXPECT_EQ(p->HoveredThickLinePart, 1);
    EXPECT_EQ(p->HoveredLine, p->Lines[0]);
    EXPECT_FLOAT_EQ(p->HoveredParameter, 0.2f);
    // Hovered, the line stays so however far the pointer goes; the part follows.
    EXPECT_TRUE(p->PickThickLine(region->GetEndPoint(), 0.05f));
    EXPECT_EQ(p->HoveredThickLinePart, 2);
    EXPECT_TRUE(p->PickThickLine(World(p, {50, 50}), 0.05f));
    EXPECT_EQ(p->HoveredThickLine, line.get());
    EXPECT_EQ(p->HoveredThickLinePart, 3);
    p->ThickLines.elements.clear();
    p->HoveredThickLine = nullptr;
}

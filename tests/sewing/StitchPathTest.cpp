// The path, cells and texture layout that an outer-line stitch builds from
// its stretch of an outline.
#include "core/Matrix3.h"
#include "pattern/curves/Line.h"
#include "pattern/pieces/Pattern.h"
#include "sewing/OuterLineStitchShape2D.h"
#include "support/DocumentFixture.h"
#include "support/TestSeams.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using namespace Sartorine;

// Opens the path passes to the tests.
class PathProbe : public OuterLineStitchShape2D {
public:
    using StitchShape2D::BridgeGaps;
    using StitchShape2D::MarkKeptEdges;
    using StitchShape2D::RemoveDroppedEdges;
    using StitchShape2D::RemoveShortEdges;
    using StitchShape2D::RoundCorners;
    using StitchShape2D::SplitAtSelfCrossings;
    // An open chain through the points, every normal (0, 1).
    void Chain(const std::vector<Vector2>& points)
    {
        // Starts from empty lists, so an earlier path does not mix in. Neighbouring edges share
        // the point index at their joint, which is what makes them a chain. The list must hold at
        // least one point, since points[0] is read without a check.
        pathEdges.clear();
        pathPoints.clear();
        uint32_t prev = FindOrAddPathPoint(points[0]);
        for (size_t i = 1; i < points.size(); ++i) {
            const uint32_t next = FindOrAddPathPoint(points[i]);
            Edge(prev, next, {0, 1});
            prev = next;
        }
    }
    // Gives the start of each edge and then the end of the last, so n edges give n + 1 points.
    // This describes a connected chain only: at a gap, the end before it would not be listed.
    std::vector<Vector2> Points() const
    {
        std::vector<Vector2> out;
        for (const StitchPathEdge& e : pathEdges) out.push_back({pathPoints[e.start].x, pathPoints[e.start].y});
        if (!pathEdges.empty())
            out.push_back({pathPoints[pathEdges.back().end].x, pathPoints[pathEdges.back().end].y});
        return out;
    }
    uint32_t Point(float x, float y) { return AppendPathPoint(x, y); }
    // The normal is taken as given and not worked out from the two ends, so a test can also set
    // one that does not match the direction of the edge.
    void Edge(uint32_t a, uint32_t b, Vector2 n)
    {
        pathEdges.emplace_back(a, b);
        pathEdges.back().normal = n;
    }
};

class StitchPath : public VstTest::Document {
protected:
    void SetUp() override
    {
        // The base set-up comes first, because the fabric is made in the document it prepares.
        VstTest::Document::SetUp();
        fabric = NewFabric("PathFabric");
    }
    void TearDown() override
    {
        // The stitches belong to the test bodies and are already destroyed when this runs. The
        // pieces' lists may still hold pointers to them, so they are emptied before the base tears
        // the document down.
        for (Pattern* p : made) p->OuterLineStitches.elements.clear();
        VstTest::Document::TearDown();
    }
    // Makes a piece and enters it in both the library and the editor. The geometry is updated
    // last, once fabric and registration are in place. The caller gets a plain pointer and must
    // not delete it; `made` only remembers the piece for TearDown.
    Pattern* MakePattern(const std::vector<Vector2>& points)
    {
        auto* p = new Pattern(points);
        p->SetFabric(fabric);
        gLibrary.patterns.push_back(p);
        editor.patterns.push_back(p);
        p->UpdateGeometry(false);
        made.push_back(p);
        return p;
    }
    // The stitch is not entered in the piece's own list, so a test has to call Regenerate itself
    // or add the stitch to that list. The caller owns the result. The t values are fractions of a
    // line: 0.25 on a 40 mm line is 10 mm from its start.
    std::unique_ptr<OuterLineStitchShape2D> Stitch(Pattern* p, int startLine, float startT, int endLine,
                                                   float endT, bool whole = false)
    {
        auto s = std::make_unique<OuterLineStitchShape2D>();
        s->Set(p, p->Lines[size_t(startLine)], p->Lines[size_t(endLine)], startT, endT, true);
        s->WholeLoop = whole;
        return s;
    }
    // A path point in world millimetres (the path is kept in the shape's frame).
    static Vector2 At(const StitchShape2D& s, uint32_t i)
    {
        return TransformPoint2D(s.OwnerShape->GetWorldMatrix(), {s.pathPoints[i].x, s.pathPoints[i].y});
    }
    static Vector2 World(const StitchShape2D& s, const Vector2& local)
    {
        return TransformPoint2D(s.OwnerShape->GetWorldMatrix(), local);
    }
    // The path runs as one chain: each edge starts where the one before ends.
    static void ExpectChain(const StitchShape2D& s)
    {
        // Looks only at neighbours in the list. Whether the last edge meets the first again is
        // left to the tests on loops.
        for (size_t i = 1; i < s.pathEdges.size(); ++i)
            EXPECT_EQ(s.pathEdges[i].start, s.pathEdges[i - 1].end) << "edge " << i;
    }
    static bool AllFinite(const StitchShape2D& s)
    {
        // Also true when there are no cells at all, so a test that needs cells has to check for
        // them separately.
        for (const StitchCell& c : s.cells) {
            for (const Vector2& v : c.corners)
                if (!std::isfinite(v.x) || !std::isfinite(v.y)) return false;
            for (const Vector2& v : c.texCoords)
                if (!std::isfinite(v.x) || !std::isfinite(v.y)) return false;
        }
        return true;
    }

    Fabric* fabric = nullptr;
    std::vector<Pattern*> made;
};

const std::vector<Vector2> kSquare = {{0, 0}, {40, 0}, {40, 40}, {0, 40}};

TEST_F(StitchPath, StraightStretchGivesOneEdgeAtTheOffsetAndWholeRepeats)
{
    Pattern* p = MakePattern(kSquare);
    // A quarter and three quarters of 40 mm are x = 10 and x = 30, and the offset of 5 lifts the
    // edge to y = 5.
    auto s = Stitch(p, 0, 0.25f, 0, 0.75f);
    s->offset = 5.0f;
    s->stitchThickness = 0.3f;
    s->pitch = 3.0f;
    s->Regenerate();
    ASSERT_EQ(s->pathEdges.size(), 1u);
    const Vector2 a = At(*s, s->pathEdges[0].start), b = At(*s, s->pathEdges[0].end);
    EXPECT_NEAR(a.x, 10.0f, 1e-4f);
    EXPECT_NEAR(a.y, 5.0f, 1e-4f);
    EXPECT_NEAR(b.x, 30.0f, 1e-4f);
    EXPECT_NEAR(b.y, 5.0f, 1e-4f);
    EXPECT_NEAR(s->pathEdges[0].normal.y, 1.0f, 1e-6f) << "toward the inside";

    // 20 mm in pieces of ten thicknesses: six of 3 mm and one of 2 mm; the
    // texture repeats round(20 / 3) = 7 times over the run.
    ASSERT_EQ(s->cells.size(), 7u);
    // Carries the texture position from the end of one cell to the start of the next, so a jump or
    // a restart within the run fails.
    float u = 0.0f;
    for (const StitchCell& c : s->cells) {
        ASSERT_EQ(c.corners.size(), 4u);
        ASSERT_EQ(c.texCoords.size(), 4u);
        // Corners 0 and 1 are the start side of a cell, 3 and 2 its end side, with 0 and 3 on the
        // side of the normal. The distance from 0 to 1 is therefore the width, and from 0 to 3 the
        // length.
        EXPECT_NEAR((c.corners[0] - c.corners[1]).Length(), 0.3f, 1e-4f) << "width";
        EXPECT_GT(World(*s, c.corners[0]).y, World(*s, c.corners[1]).y) << "C0 on the normal's side";
        EXPECT_NEAR(c.texCoords[0].x, u, 1e-4f);
        EXPECT_EQ(c.texCoords[0].y, 1.0f);
        EXPECT_EQ(c.texCoords[1].y, 0.0f);
        u = c.texCoords[2].x;
    }
    EXPECT_NEAR(s->cells[0].corners[3].x - s->cells[0].corners[0].x, 3.0f, 1e-4f);
    EXPECT_NEAR(u, 7.0f, 1e-4f);

    // Below half a pitch the run has no texture.
    auto tiny = Stitch(p, 0, 0.5f, 0, 0.52f);
    // The stretch is 0.02 x 40 = 0.8 mm long. At a pitch of 3 mm that is 0.27 repeats, which
    // rounds to none, so there is one cell with all its coordinates at zero.
    tiny->Regenerate();
    ASSERT_EQ(tiny->cells.size(), 1u);
    for (const Vector2& t : tiny->cells[0].texCoords) EXPECT_EQ(t, Vector2(0, 0));
}

TEST_F(StitchPath, WholeSquareCutsItsInnerCornersAndRoundsThemWhenAsked)
{
    Pattern* p = MakePattern(kSquare);
    auto s = Stitch(p, 0, 0.0f, 3, 1.0f, true);
    s->NormalizeEnds();
    ASSERT_TRUE(s->IsWholeOutline());
    s->Regenerate();
    ASSERT_EQ(s->pathEdges.size(), 4u);
    ExpectChain(*s);
    EXPECT_EQ(s->pathEdges.back().end, s->pathEdges.front().start) << "a loop";
    for (const StitchPathEdge& e : s->pathEdges) {
        const Vector2 a = At(*s, e.start);
        // Both coordinates have to be 15 from the centre, that is 5 or 35, which only the four
        // corners of the inset square satisfy.
        EXPECT_NEAR(std::fabs(a.x - 20.0f), 15.0f, 1e-4f);
        EXPECT_NEAR(std::fabs(a.y - 20.0f), 15.0f, 1e-4f);
    }
    // Straight corners end a run at every corner: four runs of 30 mm, ten
    // repeats each; every cell has square ends.
    int runs = 0;
    for (const StitchCell& c : s->cells) {
        // Counts the cells marked as run ends. The texture starts anew at each corner, so each run
        // ends at 30 / 3 = 10 repeats and not at a growing total.
        runs += c.runEnd;
        if (c.runEnd) EXPECT_NEAR(c.texCoords[2].x, 10.0f, 1e-3f);
    }
    EXPECT_EQ(runs, 4);

    s->curvedCorner = true;
    s->Regenerate();
    // Four straight edges stay, and each of the four corners becomes an arc of eight edges: 36 in
    // all.
    ASSERT_EQ(s->pathEdges.size(), 4u + 4u * 8u);
    ExpectChain(*s);
    // Each arc starts 0.3 before its corner (thickness over tan 45 degrees)
    // and ends 0.3 after it.
    auto used = [&](const Vector2& q) {
        // Looking at the edge starts is enough, because on a closed chain every end is also the
        // start of another edge.
        for (const StitchPathEdge& e : s->pathEdges)
            if ((At(*s, e.start) - q).Length() < 1e-3f) return true;
        return false;
    };
    for (const Vector2& corner : {Vector2(35, 5), Vector2(35, 35), Vector2(5, 35), Vector2(5, 5)}) {
        // Steps from a corner towards the middle of the square along each axis. For (35, 5) they
        // lead to (34.7, 5) and (35, 5.3), where the arc meets the straight edges, while the
        // corner itself must be gone from the path.
        const Vector2 in((corner.x > 20 ? -0.3f : 0.3f), 0.0f), up(0.0f, (corner.y > 20 ? -0.3f : 0.3f));
        EXPECT_TRUE(used(corner + in)) << corner.x << " " << corner.y;
        EXPECT_TRUE(used(corner + up)) << corner.x << " " << corner.y;
        EXPECT_FALSE(used(corner));
    }
    int curvedRuns = 0;
    for (const StitchCell& c : s->cells) curvedRuns += c.runEnd;
    EXPECT_EQ(curvedRuns, 0) << "curved corners run the texture on";
    // Neighbouring cells share their mitred side.
    for (size_t i = 1; i < s->cells.size(); ++i) {
        EXPECT_NEAR((s->cells[i].corners[0] - s->cells[i - 1].corners[3]).Length(), 0.0f, 1e-3f) << i;
        EXPECT_NEAR((s->cells[i].corners[1] - s->cells[i - 1].corners[2]).Length(), 0.0f, 1e-3f) << i;
    }
}

// A decorative stitch on a hole runs on the fabric, out of the hole: a
// stretch of its edge at the offset outside it, a whole loop round it.
TEST_F(StitchPath, AHolesStitchGoesOutOfTheHole)
{
    Pattern* p = MakePattern({{0, 0}, {100, 0}, {100, 100}, {0, 100}});
    auto hole = std::make_unique<Shape2D>(std::vector<Vector2>{{40, 40}, {60, 40}, {60, 60}, {40, 60}}, p, true,
                                          true, false);
    // Checked first because everything below depends on it: on a hole the offset goes away from
    // the shape, on an outline towards its inside.
    ASSERT_TRUE(hole->IsHole);
    // The piece's list and its child tree get a plain pointer while the test keeps ownership, so
    // both links have to be undone before the hole is destroyed.
    p->innerShapes.push_back(hole.get());
    p->AddChild(hole.get());
    hole->UpdateGeometry(false);

    auto stretch = std::make_unique<OuterLineStitchShape2D>();
    // The middle half of the hole's lower edge, y = 40. With an offset of 5 away from the hole the
    // stitch lies at y = 35.
    stretch->Set(hole.get(), hole->Lines[0], hole->Lines[0], 0.25f, 0.75f, true);
    stretch->offset = 5.0f;
    stretch->Regenerate();
    ASSERT_EQ(stretch->pathEdges.size(), 1u);
    for (uint32_t end : {stretch->pathEdges[0].start, stretch->pathEdges[0].end})
        EXPECT_NEAR(At(*stretch, end).y, 35.0f, 1e-3f) << "below the hole's lower edge";
    EXPECT_NEAR(stretch->pathEdges[0].normal.y, -1.0f, 1e-6f) << "away from the hole";

    auto loop = std::make_unique<OuterLineStitchShape2D>();
    loop->Set(hole.get(), hole->Lines[0], hole->Lines[3], 0.0f, 1.0f, true);
    loop->WholeLoop = true;
    loop->offset = 5.0f;
    loop->NormalizeEnds();
    ASSERT_TRUE(loop->IsWholeOutline());
    loop->Regenerate();
    ASSERT_GE(loop->pathEdges.size(), 4u);
    Vector2 low(1e9f, 1e9f), high(-1e9f, -1e9f);
    for (const StitchPathEdge& e : loop->pathEdges) {
        const Vector2 a = At(*loop, e.start);
        // The larger of the two axis distances from the centre (50, 50) measures a square ring: 10
        // to the hole's edge plus 5 of offset gives 15. The bounds checked after the loop show
        // that the path does not reach further out either.
        EXPECT_GE(std::max(std::fabs(a.x - 50.0f), std::fabs(a.y - 50.0f)), 15.0f - 1e-3f)
            << a.x << " " << a.y << " lies in the hole or on its edge";
        low = Vector2(std::min(low.x, a.x), std::min(low.y, a.y));
        high = Vector2(std::max(high.x, a.x), std::max(high.y, a.y));
    }
    EXPECT_NEAR(low.x, 35.0f, 1e-3f);
    EXPECT_NEAR(low.y, 35.0f, 1e-3f);
    EXPECT_NEAR(high.x, 65.0f, 1e-3f);
    EXPECT_NEAR(high.y, 65.0f, 1e-3f);

    // Undoes the links by hand, as the hole is destroyed at the end of this body, before TearDown
    // runs. Its stitch list is emptied because `loop` and `stretch` were declared later and so are
    // destroyed before the hole.
    p->innerShapes.Remove(hole.get());
    hole->DetachFromParent();
    hole->OuterLineStitches.elements.clear();
}

// A reflex corner of the outline (seen from the stitch, an outer corner) of
// the given opening angle, with the stitch across it.
struct CornerCase {
    float degrees;
    bool mitred; // both edges end at the mitre point
};

TEST_F(StitchPath, OuterCornersAreMitredOrJoinedThroughTheApex)
{
    for (const CornerCase& c : {CornerCase{135.0f, true}, CornerCase{60.0f, false}, CornerCase{90.0f, true}}) {
        SCOPED_TRACE(c.degrees);
        // Puts a notch into the top of the piece with its tip at (0, 0). Each side leans half the
        // opening angle from the vertical: at 90 degrees a is 30, at 60 degrees about 17.3.
        const float h = 30.0f, a = h * std::tan(c.degrees * 0.5f * 3.14159265f / 180.0f);
        Pattern* p = MakePattern({{-90, -40}, {90, -40}, {a, h}, {0, 0}, {-a, h}});
        auto s = Stitch(p, 2, 0.5f, 3, 0.5f);
        s->Regenerate();
        ExpectChain(*s);
        const float half = c.degrees * 0.5f * 3.14159265f / 180.0f;
        // The point where the two offset lines meet. It moves away as the notch narrows: 5.41 mm
        // from the tip at 135 degrees, 7.07 at 90 and 10 at 60.
        const Vector2 mitre(0.0f, -5.0f / std::sin(half));
        if (c.mitred && c.degrees > 100.0f) {
            ASSERT_EQ(s->pathEdges.size(), 2u);
            const Vector2 m = At(*s, s->pathEdges[0].end);
            EXPECT_NEAR((m - mitre).Length(), 0.0f, 1e-3f);
        } else if (c.mitred) {
            // At a right angle the apex is the mitre point itself.
            bool through = false;
            for (const StitchPathEdge& e : s->pathEdges) through |= (At(*s, e.end) - mitre).Length() < 1e-3f;
            EXPECT_TRUE(through);
        } else {
            ASSERT_EQ(s->pathEdges.size(), 4u);
            // r, k and q are the two joints and the apex between them. At 60 degrees r is (4.33,
            // -2.5), the offset taken square to the side at the tip. An apex midway between the
            // sides would then be at about (0, -6.83), short of the mitre at (0, -10).
            const Vector2 r = At(*s, s->pathEdges[1].start), k = At(*s, s->pathEdges[1].end),
                          q = At(*s, s->pathEdges[2].end);
            EXPECT_NEAR((r - k).Dot(q - k), 0.0f, 1e-3f) << "a right angle at the apex";
            EXPECT_NEAR((r - Vector2(0, 0)).Length(), 5.0f, 1e-3f);
            EXPECT_LT((k - mitre).Length(), (r - mitre).Length()) << "the apex lies toward the mitre";
        }
    }
}

TEST_F(StitchPath, PathAndCellsEndInTheShapesFrame)
{
    Pattern* p = MakePattern(kSquare);
    // Used as the reference because the frame's origin need not be the first point given. Taken
    // before the move, it also shows that the local position does not change with the matrix.
    const Vector2 local0 = p->Lines[0]->start->position;
    p->matrix.m[6] += 100.0f;
    p->matrix.m[7] -= 20.0f;
    p->UpdateGeometry(false);
    auto s = Stitch(p, 0, 0.25f, 0, 0.75f);
    s->Regenerate();
    ASSERT_EQ(s->pathEdges.size(), 1u);
    const StitchPathPoint& first = s->pathPoints[s->pathEdges[0].start];
    EXPECT_NEAR(first.x - local0.x, 10.0f, 1e-3f) << "the shape's own frame";
    EXPECT_NEAR(first.y - local0.y, 5.0f, 1e-3f);
    ASSERT_FALSE(s->cells.empty());
    // 5.15 is the offset of 5 plus half the thickness of 0.3, since corner 0 lies on the side of
    // the normal.
    EXPECT_NEAR(s->cells[0].corners[0].y - local0.y, 5.15f, 1e-3f);
}

TEST_F(StitchPath, DraggingAnOutlinePointRebuildsTheStitchAtOnce)
{
    Pattern* p = MakePattern(kSquare);
    auto s = Stitch(p, 0, 0.0f, 0, 1.0f);
    // Being in the piece's list is what gets the stitch rebuilt: this test never calls Regenerate
    // itself, only UpdateGeometry.
    p->OuterLineStitches.push_back(s.get());
    p->UpdateGeometry(true);
    ASSERT_EQ(s->pathEdges.size(), 1u);
    EXPECT_NEAR(At(*s, s->pathEdges[0].end).x, 40.0f, 1e-3f);
    // Moves the corner from (40, 0) to (60, 0). The bound of 50 below lies between the two, so a
    // path that was not rebuilt fails, while the exact end on the now slanted corner stays open.
    p->Lines[0]->end->position.x += 20.0f;
    p->UpdateGeometry(true);
    ASSERT_FALSE(s->pathEdges.empty());
    float right = 0.0f;
    for (const StitchPathEdge& e : s->pathEdges) right = std::max(right, At(*s, e.end).x);
    EXPECT_GT(right, 50.0f) << "the path follows the moved point";
}

// Look values come from files: nothing may hang or write non-finite numbers.
TEST_F(StitchPath, UnusableLookValuesBuildNoCellsInBoundedTime)
{
    Pattern* p = MakePattern(kSquare);
    struct Look {
        float thickness, pitch;
    };
    const float nan = std::nanf("");
    // Zero, NaN, negative and vanishing values. Cells are ten thicknesses long, so 1e-30 would ask
    // for about 1e31 of them on this loop; such a look has to be refused before the cells are
    // counted out.
    for (const Look& look : {Look{0.0f, 3.0f}, Look{3.0f, 0.0f}, Look{nan, 3.0f}, Look{0.3f, nan},
                             Look{-1.0f, 3.0f}, Look{1e-30f, 3.0f}}) {
        SCOPED_TRACE(testing::Message() << look.thickness << " " << look.pitch);
        auto s = Stitch(p, 0, 0.0f, 3, 1.0f, true);
        s->NormalizeEnds();
        s->stitchThickness = look.thickness;
        s->pitch = look.pitch;
        // A steady clock is not moved by changes of the system time. The wide limit is meant for
        // runaway work, not for measuring speed.
        const auto t0 = std::chrono::steady_clock::now();
        s->Regenerate();
        EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(5));
        EXPECT_FALSE(s->pathEdges.empty()) << "the path itself is still built";
        EXPECT_TRUE(s->cells.empty());
        // Laid out by hand on cells that exist, the coordinates stay finite.
        s->cells.resize(1);
        s->cells[0].corners = {{0, 0}, {0, 1}, {40, 1}, {40, 0}};
        // Called directly because Regenerate leaves no cells for these looks, so the layout would
        // otherwise not meet the bad pitch at all.
        s->LayOutStitchTexture();
        EXPECT_TRUE(AllFinite(*s));
    }
    // A pitch near zero still gives finite coordinates.
    auto s = Stitch(p, 0, 0.0f, 0, 1.0f);
    // About 40 / 1e-30 = 4e31 repeats, far beyond an int but still within a float. Unlike a pitch
    // of zero, this one is accepted and cells are built.
    s->pitch = 1e-30f;
    s->Regenerate();
    EXPECT_FALSE(s->cells.empty());
    EXPECT_TRUE(AllFinite(*s));
}

TEST_F(StitchPath, ACornerFoldingStraightBackStaysUnrounded)
{
    Pattern* p = MakePattern(kSquare);
    // Collects failed internal checks during the loop, so that the last line can require that
    // there were none.
    VstTest::AssertRecorder recorder;
    for (Vector2 second : {Vector2(0, 1), Vector2(0, -1)}) {
        PathProbe s;
        s.Set(p, p->Lines[0], p->Lines[0], 0.0f, 1.0f, true);
        s.curvedCorner = true;
        // The second edge runs from (10, 5) back over the first. An arc starts at thickness /
        // tan(half the corner angle), and here that angle is zero, so no finite arc exists and the
        // corner has to stay as it is.
        const uint32_t a = s.Point(0, 5), b = s.Point(10, 5), c = s.Point(2, 5);
        s.Edge(a, b, {0, 1});
        s.Edge(b, c, second);
        s.RoundCorners(false, 0.3f);
        ASSERT_EQ(s.pathEdges.size(), 2u);
        EXPECT_EQ(s.pathEdges[0].end, b);
        EXPECT_EQ(s.pathEdges[1].start, b);
        // Cells are built as well, because the mitre between two opposite edges has the same
        // trouble with a zero angle.
        s.BuildStitchCells(0.3f);
        s.LayOutStitchTexture();
        EXPECT_TRUE(AllFinite(s));
        s.pathEdges.clear();
    }
    EXPECT_TRUE(recorder.Failures().empty());
}

void ExpectPoints(const std::vector<Vector2>& got, const std::vector<Vector2>& want)
{
    // Guards the indexing below. In a helper an ASSERT only leaves the helper, so the calling test
    // goes on with its next case.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].x, want[i].x, 1e-4f) << i;
        EXPECT_NEAR(got[i].y, want[i].y, 1e-4f) << i;
    }
}

TEST_F(StitchPath, ShortEdgesCollapseOrMergeButAnOpenPathKeepsItsLast)
{
    struct Case {
        const char* what;
        std::vector<Vector2> chain, want;
    };
    const std::vector<Case> cases = {
        {"between two edges: its midpoint", {{0, 0}, {10, 0}, {10.05f, 0}, {20, 0}}, {{0, 0}, {10.025f, 0}, {20, 0}}},
        {"at an open start: merged into the next", {{0, 0}, {0.05f, 0}, {10, 0}}, {{0, 0}, {10, 0}}},
        {"at an open end: kept", {{0, 0}, {10, 0}, {10.05f, 0}}, {{0, 0}, {10, 0}, {10.05f, 0}}},
        {"long edges stay", {{0, 0}, {10, 0}, {10, 10}}, {{0, 0}, {10, 0}, {10, 10}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The probe gets no shape, so this pass has to work on the path lists alone.
        PathProbe s;
        s.Chain(c.chain);
        s.RemoveShortEdges(false);
        ExpectPoints(s.Points(), c.want);
    }
}

TEST_F(StitchPath, ALoopBetweenTwoVisitsOfACrossingIsDropped)
{
    PathProbe s;
    // The fourth edge crosses the first at (10, 0); the square loop after
    // the crossing is dropped, the rest kept.
    s.Chain({{0, 0}, {20, 0}, {20, 10}, {10, 10}, {10, -10}, {30, -10}});
    // Must come first: it makes (10, 0) a point of the path. Both crossing edges are cut in two
    // there, which turns five edges into seven and lets the loop be dropped in whole edges.
    s.SplitAtSelfCrossings();
    EXPECT_EQ(s.pathEdges.size(), 7u);
    // Only marks the edges; the next call takes them out. The four edges round the loop go, and
    // three of the seven remain.
    s.MarkKeptEdges(false);
    s.RemoveDroppedEdges();
    ExpectPoints(s.Points(), {{0, 0}, {10, 0}, {10, -10}, {30, -10}});
}

TEST_F(StitchPath, CurvedCornerGapsOfMoreThanOneAreBridged)
{
    for (float gap : {1.5f, 0.8f}) {
        SCOPED_TRACE(gap);
        PathProbe s;
        // b and c are separate points, so the two edges do not meet. The gap between them is 1.5
        // in one case and 0.8 in the other.
        const uint32_t a = s.Point(0, 0), b = s.Point(10, 0), c = s.Point(10 + gap, 0), d = s.Point(20, 0);
        s.Edge(a, b, {0, 1});
        s.Edge(c, d, {0, 1});
        s.RoundCorners(false, 0.3f);
        s.BridgeGaps(false);
        ASSERT_EQ(s.pathEdges.size(), gap > 1.0f ? 3u : 2u);
        if (gap > 1.0f) {
            // The bridge reuses the existing points b and c, which connects the chain by index,
            // and it takes the normal its two neighbours share.
            EXPECT_EQ(s.pathEdges[1].start, b);
            EXPECT_EQ(s.pathEdges[1].end, c);
            EXPECT_NEAR(s.pathEdges[1].normal.y, 1.0f, 1e-6f);
        }
    }
}

TEST_F(StitchPath, OutlineWalkSharesItsPointsAndClosesALoop)
{
    Pattern* p = MakePattern(kSquare);
    // Every outline point within 1e-5 of another is that point: a closed
    // loop's first and last point are one.
    auto s = Stitch(p, 1, 0.0f, 1, 1.0f);
    std::vector<StitchPathEdge> edges;
    std::vector<StitchPathPoint> points;
    s->BuildOutlinePath(edges, points);
    ASSERT_EQ(edges.size(), 1u);
    EXPECT_EQ(points.size(), 2u);

    auto loop = Stitch(p, 0, 0.5f, 0, 0.5f, true);
    points.clear();
    // `edges` still holds the entry from the first call, so the count of 5 shows that the walk
    // starts that list afresh.
    loop->BuildOutlinePath(edges, points);
    ASSERT_EQ(edges.size(), 5u) << "half a line, three lines, half a line";
    EXPECT_EQ(edges.back().end, edges.front().start);
    EXPECT_EQ(points.size(), 5u);

}

TEST_F(StitchPath, OpenStitchLosesTheEdgesThatRunOffThePiece)
{
    // A strip narrower than the offset: the open stitch's path would lie
    // off the piece, so every edge is blocked and trimmed.
    Pattern* p = MakePattern({{0, 0}, {40, 0}, {40, 4}, {0, 4}});
    // Runs from x = 4 to x = 36 along the lower edge. The offset of 5 puts it at y = 5, above the
    // strip's top edge at y = 4. An empty path without cells is the expected result, not a
    // failure.
    auto s = Stitch(p, 0, 0.1f, 0, 0.9f);
    s->offset = 5.0f;
    s->Regenerate();
    EXPECT_TRUE(s->pathEdges.empty());
    EXPECT_TRUE(s->cells.empty());

    // On a wide piece the same stretch keeps its edge.
    Pattern* wide = MakePattern({{0, 0}, {40, 0}, {40, 40}, {0, 40}});
    auto kept = Stitch(wide, 0, 0.1f, 0, 0.9f);
    kept->Regenerate();
    EXPECT_EQ(kept->pathEdges.size(), 1u);
}

} // namespace

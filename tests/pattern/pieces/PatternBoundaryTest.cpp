/*
 * Checks how a pattern gathers the boundary points of its outline and inner shapes into one pool,
 * and what is then computed from that pool and from the lines. Most tests build a small square
 * pattern, add inner shapes and holes, call BuildBoundaryPoints and then mark the points that lie
 * off the cloth. Marking works on the pool, so building comes first, and any merging of points
 * goes between the two. The last two tests skip the pool and work on lines alone: their 3D
 * parameters and their seam pairs.
 */
#include "pattern/seams/SeamTestSupport.h"
#include "pattern/shapes/SegmentedOutline.h"

#include "pattern/curves/VirtualSeamPoint.h"
#include "pattern/seams/SeamLine.h"
#include "sewing/SeamLinePair.h"
#include "support/TestSeams.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

using namespace Sartorine;
using namespace VstTest;

namespace {

// A 200 mm square pattern with inner shapes, each cut into one segment per
// line with its interior point counts.
struct Piece {
    Garment garment;
    // Refers into garment, so garment has to stay declared above it: members are initialised in
    // declaration order.
    Pattern& pattern = garment.AddPattern();

    // The default counts put one interior point on the second side, at (200, 100), which gives the
    // outline 4 + 1 = 5 boundary points.
    Piece(const std::vector<unsigned>& counts = {0, 1, 0, 0})
    {
        MakeStraightOutline(pattern, Square(0, 0, 200), true);
        CutIntoSegments(pattern, counts);
    }
    Shape2D& Add(const std::vector<Vector2>& corners, bool closed, bool hole,
                 const std::vector<unsigned>& counts = {})
    {
        // Callers keep the returned reference while adding further shapes, so a shape must not
        // move in memory when the garment grows.
        Shape2D& s = garment.AddInner(pattern);
        MakeStraightOutline(s, corners, closed, hole);
        CutIntoSegments(s, counts);
        return s;
    }
    // The marked points, by their positions.
    std::set<std::pair<float, float>> Marked()
    {
        // Being a set of positions, this shows coincident points as one entry; a test that cares
        // which of them is marked has to look at the point itself.
        std::set<std::pair<float, float>> out;
        for (const UBP* p : pattern.boundaryPoints)
            if (p->SegmentFlag) out.insert({p->Position.x, p->Position.y});
        return out;
    }
};

UBP* PointAt(Pattern& pattern, const Vector2& at)
{
    // The first match in pool order wins. The pattern's own points come first, so where an inner
    // shape touches the outline this returns the outline's point.
    for (UBP* p : pattern.boundaryPoints)
        if ((p->Position - at).Length() < 1e-3f) return p;
    return nullptr;
}

} // namespace

TEST(PatternBoundary, PoolHoldsThePatternFirstAndRebuildsAfresh)
{
    Piece piece;
    Shape2D& inner = piece.Add(Square(50, 50, 20), true, false, {1, 0, 0, 0});
    Shape2D& hole = piece.Add(Square(100, 100, 20), true, true);
    Pattern& p = piece.pattern;
    // The second round repeats the build without clearing, so points or segment entries left over
    // from the first would show up as larger counts.
    for (int round = 0; round < 2; ++round) {
        p.BuildBoundaryPoints();
        // Outline 4 + 1, inner shape 4 + 1, hole 4: the shapes start at 0, 5 and 10, and the last
        // index is 13.
        ASSERT_EQ(p.boundaryPoints.size(), 5u + 5u + 4u);
        EXPECT_EQ(p.boundaryPoints[0]->Owner, &p);
        EXPECT_EQ(p.boundaryPoints[5]->Owner, &inner);
        EXPECT_EQ(p.boundaryPoints[10]->Owner, &hole);
        EXPECT_TRUE(p.boundaryPoints[10]->OnPatternOrHole);
        EXPECT_FALSE(p.boundaryPoints[5]->OnPatternOrHole);
        EXPECT_EQ(p.boundaryPoints[13]->Index, 13);
        // Both ends plus the one interior point.
        EXPECT_EQ(inner.Segments[0]->Entries.size(), 3u);
    }
    p.ClearBoundaryPoints();
    EXPECT_EQ(p.boundaryPoints.size(), 0u);
    EXPECT_TRUE(p.Segments[1]->Entries.empty());
    EXPECT_TRUE(inner.Segments[0]->Entries.empty());
    EXPECT_TRUE(hole.Segments[0]->Entries.empty());

    // The cast gives the braced list a single element type; without it, deduction fails on
    // Pattern* mixed with Shape2D*.
    for (Shape2D* s : {static_cast<Shape2D*>(&p), &inner, &hole})
        for (Line* line : s->Lines) line->segments.clear();
    p.RebuildLineSegmentLists();
    EXPECT_EQ(p.Lines[1]->segments, std::vector<Segment*>{p.Segments[1]});
    EXPECT_EQ(hole.Lines[3]->segments, std::vector<Segment*>{hole.Segments[3]});
}

TEST(PatternBoundary, OutsideMarks)
{
    using Marks = std::set<std::pair<float, float>>;
    {
        SCOPED_TRACE("inside the cloth, beside a hole: nothing");
        Piece piece;
        piece.Add(Square(20, 20, 40), true, false);
        piece.Add(Square(100, 100, 50), true, true);
        piece.Add({{20, 150}, {80, 150}}, false, false);
        piece.pattern.BuildBoundaryPoints();
        piece.pattern.MarkOutsideBoundaryPoints();
        EXPECT_EQ(piece.Marked(), Marks{});
    }
    {
        SCOPED_TRACE("drawn inside a hole, or beside the pattern: all of it");
        Piece piece;
        piece.Add(Square(100, 100, 80), true, true);
        piece.Add(Square(120, 120, 20), true, false);
        piece.Add(Square(300, 0, 10), true, false);
        piece.pattern.BuildBoundaryPoints();
        piece.pattern.MarkOutsideBoundaryPoints();
        EXPECT_EQ(piece.Marked(), (Marks{{120, 120}, {140, 120}, {140, 140}, {120, 140},
                                         {300, 0}, {310, 0}, {310, 10}, {300, 10}}));
    }
    {
        SCOPED_TRACE("a line leaving the pattern, sewn where it crosses the outline");
        Piece piece; // the right side has a boundary point at (200, 100)
        piece.Add({{100, 100}, {200, 100}, {300, 100}, {400, 100}}, false, false);
        Pattern& p = piece.pattern;
        p.BuildBoundaryPoints();
        UBP* outline = PointAt(p, {200, 100});
        ASSERT_NE(outline, nullptr);
        ASSERT_TRUE(outline->OnPatternOrHole);
        UBP* crossing = nullptr;
        // Two points share this position, so the inner line's own point is found by excluding the
        // outline's.
        for (UBP* u : p.boundaryPoints)
            if (u != outline && (u->Position - Vector2(200, 100)).Length() < 1e-3f) crossing = u;
        ASSERT_NE(crossing, nullptr);
        ASSERT_TRUE(crossing->MergeWith(outline));
        p.MarkOutsideBoundaryPoints();
        // The segment inside and the one from the outline outwards: only the
        // points off the cloth and not sewn to the outline.
        EXPECT_EQ(piece.Marked(), (Marks{{300, 100}, {400, 100}}));
        EXPECT_FALSE(outline->SegmentFlag);
    }
}

TEST(PatternBoundary, MarksOnPatternPointsAreCleared)
{
    Piece piece;
    Shape2D& hole = piece.Add(Square(100, 100, 50), true, true);
    Pattern& p = piece.pattern;
    p.BuildBoundaryPoints();
    // Setting each flag beforehand proves that marking resets outline and hole points, rather than
    // just leaving them untouched.
    for (UBP* u : p.boundaryPoints) u->SegmentFlag = true;
    p.MarkOutsideBoundaryPoints();
    EXPECT_EQ(piece.Marked(), (std::set<std::pair<float, float>>{}));
    EXPECT_EQ(hole.Segments.size(), 4u);
}

TEST(PatternBoundary, LinesTake3DParametersFromThePatternMesh)
{
    Piece piece;
    Shape2D& inner = piece.Add({{20, 20}, {80, 20}}, false, false);
    Pattern& p = piece.pattern;
    p.Mesh3D::vertexCount = 4;
    // Vertices 0, 1, 2 are 10 and then 30 apart, so the middle one sits at 10 / 40 = 0.25 of the
    // length. Vertices 3 and 0 form a single stretch, giving just 0 and 1.
    p.Mesh3D::vertices.reset(new Vector3[4]{{0, 0, 0}, {10, 0, 0}, {10, 30, 0}, {0, 0, 40}});
    p.Lines[0]->meshVertices = {0, 1, 2};
    inner.Lines[0]->meshVertices = {3, 0};
    p.UpdateLines3D();
    EXPECT_EQ(p.Lines[0]->meshVertexParameters, (std::vector<float>{0.0f, 0.25f, 1.0f}));
    EXPECT_EQ(inner.Lines[0]->meshVertexParameters, (std::vector<float>{0.0f, 1.0f}));
    EXPECT_TRUE(p.Lines[1]->meshVertexParameters.empty());
}

TEST(PatternBoundary, SeamPairsOfTheOutlineThenTheInnerShapes)
{
    Garment garment;
    Pattern& a = garment.AddPattern();
    Shape2D& inner = garment.AddInner(a);
    Pattern& b = garment.AddPattern();
    b.matrix[6] = -200.0f; // lies on a
    b.UpdateGeometry(false);
    std::vector<std::unique_ptr<VirtualSeamPointPair>> records;
    // Files one record under both lines it touches. The lines get raw pointers while records keeps
    // ownership, so records has to live until the pairs are collected.
    const auto contact = [&](Shape2D& s, float t, float u) {
        auto r = std::make_unique<VirtualSeamPointPair>();
        *r = {{&s, t, s.Lines[0]}, {&b, u, b.Lines[0]}, false};
        r->first.line->virtualSeamPointPairs.push_back(r.get());
        r->second.line->virtualSeamPointPairs.push_back(r.get());
        records.push_back(std::move(r));
    };
    // The inner shape's contacts are filed first, so finding the outline's pair in front shows
    // that the order comes from the collecting and not from the filing. Each two contacts, at 0
    // and 1, become one pair: four records, two pairs.
    contact(inner, 0.0f, 0.0f);
    contact(inner, 1.0f, 1.0f);
    contact(a, 0.0f, 0.0f);
    contact(a, 1.0f, 1.0f);
    SeamLinePairList pairs(true);
    a.CollectLineSeamPairs(pairs);
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_EQ(pairs[0]->firstLine.OwnerShape, &a);
    EXPECT_EQ(pairs[1]->firstLine.OwnerShape, &inner);
    EXPECT_EQ(pairs[1]->secondLine.OwnerShape, &b);
}

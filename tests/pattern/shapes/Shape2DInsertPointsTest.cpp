// Splitting an outline line at points by its curve type, and the insertion
// of points on the hovered line with what hangs on it.
#include "pattern/curves/Line.h"
#include "pattern/curves/Point.h"
#include "pattern/seams/ParametricLineForUndo.h"
#include "pattern/seams/ThickParametricLine.h"
#include "pattern/shapes/Shape2D.h"
#include "pattern/shapes/ShapeGeometrySnapshot.h"
#include "scene/ColorScheme.h"
#include "sewing/OuterLineStitchShape2D.h"
#include "sewing/SeamLinePair.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Sartorine;

namespace {

// Builds an open outline for the split tests; a non-zero kind makes a position a control point of
// the curve between its neighbouring outline points. The geometry is updated before returning
// because the tests read the samples of the line.
std::unique_ptr<Shape2D> Open(const std::vector<Vector2>& points, const std::vector<int>& kinds)
{
    FillColorScheme();
    auto shape = std::make_unique<Shape2D>();
    shape->InitFromPoints(points, kinds, nullptr, false, false, false);
    shape->UpdateGeometry(false);
    return shape;
}

// The split of the shape's first line at new points on it; the pieces and
// points are owned here.
struct Split {
    // Declared before the pieces, so the pieces, which refer to these points, are destroyed first.
    // The outer pieces also use the end points of the shape's line, so the shape has to outlive
    // the split.
    PointList points{true};
    LineList pieces;
    Split(Shape2D& shape, const std::vector<Vector2>& at)
    {
        pieces.ownsElements = true;
        for (const Vector2& p : at) points.push_back(new Point(p, false, 0));
        shape.SplitLine(*shape.Lines[0], points, pieces);
        // SplitLine only hands out the pieces; their curves are updated here so that their samples
        // can be compared with the original line.
        for (Line* l : pieces) l->UpdateCurve();
    }
    std::vector<Vector2> Controls(size_t k) const
    {
        std::vector<Vector2> out;
        for (const Point* c : pieces[k]->controlPoints) out.push_back(c->position);
        return out;
    }
};

// Compares control positions in order, within 0.001 per coordinate. The size check leaves this
// helper before a missing element could be indexed, but the calling test goes on.
void ExpectControlsNear(const std::vector<Vector2>& got, const std::vector<Vector2>& want)
{
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].x, want[i].x, 1e-3f) << i;
        EXPECT_NEAR(got[i].y, want[i].y, 1e-3f) << i;
    }
}

} // namespace

TEST(SplitLine, PiecesByCurveType)
{
    struct Case {
        const char* name;
        std::vector<Vector2> points;
        std::vector<int> kinds;
        std::vector<Vector2> at;
        std::vector<int> types;                     // of the pieces
        std::vector<std::vector<Vector2>> controls; // of the pieces
    };
    // Each row splits at one point and expects two pieces. The midpoint controls come from the
    // ends of each piece: splitting 0 to 100 at 40 gives (0 + 40) / 2 = 20 and (40 + 100) / 2 =
    // 70. The point (50, 22.5) of the last row is the cubic Bezier at parameter 0.5, yet both of
    // its pieces are straight and have no controls.
    const Case cases[] = {
        {"straight at one point", {{0, 0}, {100, 0}}, {0, 0}, {{40, 0}}, {0, 0}, {{}, {}}},
        {"curve points: the one split at is in neither piece",
         {{0, 0}, {20, 0}, {50, 0}, {80, 0}, {100, 0}}, {0, 2, 2, 2, 0}, {{50, 0}}, {2, 2},
         {{{20, 0}}, {{80, 0}}}},
        {"a curve point 0.5 from the new point is dropped",
         {{0, 0}, {40, 0}, {60, 0}, {100, 0}}, {0, 2, 2, 0}, {{40.5f, 0}}, {2, 2}, {{}, {{60, 0}}}},
        {"a curve point 0.6 from the new point is kept",
         {{0, 0}, {40, 0}, {60, 0}, {100, 0}}, {0, 2, 2, 0}, {{40.6f, 0}}, {2, 2},
         {{{40, 0}}, {{60, 0}}}},
        {"a straight quadratic takes midpoint controls", {{0, 0}, {50, 0}, {100, 0}}, {0, 1, 0},
         {{40, 0}}, {1, 1}, {{{20, 0}}, {{70, 0}}}},
        {"a cubic Bezier splits straight", {{0, 0}, {30, 30}, {70, 30}, {100, 0}}, {0, 3, 3, 0},
         {{50, 22.5f}}, {0, 0}, {{}, {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto shape = Open(c.points, c.kinds);
        Line& line = *shape->Lines[0];
        // Set to the opposite of what a fresh line has, so the check below can tell a flag that
        // was taken over from a default one.
        line.identity.cleared = false;
        Split split(*shape, c.at);
        ASSERT_EQ(split.pieces.size(), c.types.size());
        for (size_t k = 0; k < c.types.size(); ++k) {
            SCOPED_TRACE(k);
            EXPECT_EQ(split.pieces[k]->type, c.types[k]);
            ExpectControlsNear(split.Controls(k), c.controls[k]);
        }
        // The pieces form a chain from the old start to the old end and share the same new point
        // object, not two points at one place.
        EXPECT_EQ(split.pieces[0]->start, line.start);
        EXPECT_EQ(split.pieces[0]->end, split.points[0]);
        EXPECT_EQ(split.pieces[1]->start, split.points[0]);
        EXPECT_EQ(split.pieces[1]->end, line.end);
        // The first piece takes the line's second identity flag; the rest
        // are fresh.
        EXPECT_FALSE(split.pieces[0]->identity.cleared);
        EXPECT_TRUE(split.pieces[1]->identity.cleared);
    }
}

// A curved quadratic split at a point of its samples' parameters: both
// pieces follow the original curve.
TEST(SplitLine, CurvedQuadraticPiecesFollowTheCurve)
{
    auto shape = Open({{0, 0}, {50, 50}, {100, 0}}, {0, 1, 0});
    Line& line = *shape->Lines[0];
    // With more than three samples the integer division below gives at least 1, so the split point
    // cannot fall on the start of the line.
    ASSERT_GT(line.samples.size(), 3u);
    const float t = float(line.samples.size() / 3) / float(line.samples.size());
    const Vector2 c(50, 50), e(100, 0);
    // The quadratic Bezier formula without its first term, which vanishes because the curve starts
    // at the origin. At t = 1/3 it would give about (33.3, 22.2).
    const Vector2 at = c * (2 * t * (1 - t)) + e * (t * t);
    Split split(*shape, {at});
    ASSERT_EQ(split.pieces.size(), 2u);
    for (const Line* piece : split.pieces) {
        ASSERT_EQ(piece->type, Line::QUADRATIC_CURVE);
        for (const Point& s : piece->samples) {
            Vector2 nearest;
            float u = 0;
            // Measured from the piece to the original line, so a piece may be sampled at other
            // places than the original as long as it lies on the same curve.
            line.FindNearestPoint(s.position, nearest, u);
            EXPECT_LT((nearest - s.position).Length(), 0.05f);
        }
    }
}

namespace {

// A 100 mm square (list parameters 0.25 per line) with line 1, from
// (100, 0) to (100, 100), hovered at its middle; a seam pair from line 1 to
// line 2 and a thick line on line 1.
class InsertPoints : public ::testing::Test {
protected:
    void SetUp() override
    {
        FillColorScheme();
        shape.InitFromPoints({{0, 0}, {100, 0}, {100, 100}, {0, 100}}, std::vector<int>(4, 0), nullptr,
                             true, false, false);
        other.InitFromPoints({{300, 0}, {400, 0}, {400, 100}}, std::vector<int>(3, 0), nullptr, false,
                             false, false);
        shape.UpdateGeometry(false);
        other.UpdateGeometry(false);
        hovered = shape.Lines[1];
        shape.HoveredLine = hovered;
        // Parameter and position describe the same spot, the middle of the line; a test that moves
        // one of them alone makes the two disagree.
        shape.HoveredParameter = 0.5f;
        shape.HoveredPosition = Vector2(100, 50);
        pair = std::make_unique<SeamLinePair>();
        // From list parameter 0.37 (line 1 at 0.48) to 0.6 (line 2 at 0.4).
        pair->firstLine.SetWithColor(&shape, Vector3(1, 0, 0), hovered, shape.Lines[2], 0.48f, 0.4f, true);
        // The partner covers the whole of the other shape, which gets no new points.
        pair->secondLine.SetWithColor(&other, Vector3(1, 0, 0), other.Lines[0], other.Lines[1], 0.0f, 1.0f,
                                      true);
        pairs.push_back(pair.get());
        thick = std::make_unique<ThickParametricLine>();
        thick->OwnerShape = &shape;
        // Both ends lie on the hovered line, at list parameters 0.275 and 0.475, so an insertion
        // at the middle has to send them to different pieces.
        thick->StartLine = thick->EndLine = hovered;
        thick->StartT = 0.1f;
        thick->EndT = 0.9f;
        shape.ThickLines.push_back(thick.get());
        hovered->attachedParameters.push_back({hovered, 0.8f}); // a notch at (100, 80)
    }
    // The lists only drop their pointers, since the pair and the thick line belong to the fixture.
    // A stitch that is local to a test body is already destroyed when this runs, so its list must
    // not delete it.
    void TearDown() override
    {
        shape.OuterLineStitches.Clear(false);
        shape.ThickLines.Clear(false);
        pairs.Clear(false);
    }
    static float ListAt(const ParametricLine& p, bool start)
    {
        return start ? p.StartLine->ToListParameter(p.StartT) : p.EndLine->ToListParameter(p.EndT);
    }

    // Declared before the pair and the thick line, which point to the lines of these shapes, so
    // the shapes are destroyed after them.
    Shape2D shape, other;
    Line* hovered = nullptr;
    std::unique_ptr<SeamLinePair> pair;
    std::unique_ptr<ThickParametricLine> thick;
    SeamLinePairList pairs;
};

} // namespace

TEST_F(InsertPoints, AttachmentsKeepTheirPlaceAlongTheOutline)
{
    ASSERT_TRUE(shape.CanInsertPendingPoints());
    ASSERT_NEAR(ListAt(pair->firstLine, true), 0.37f, 1e-5f);
    // Read before the insertion, because it rewrites the ends of these very objects.
    const float thickStart = ListAt(*thick, true), thickEnd = ListAt(*thick, false);
    const float seamEnd = ListAt(pair->firstLine, false);
    ShapeGeometrySnapshot snapshot;
    std::vector<ParametricLineForUndo> copies;
    std::vector<SeamLinePair*> affected;
    shape.InsertPointsOnHoveredLine(snapshot, pairs, copies, affected, false);

    ASSERT_EQ(shape.Lines.size(), 5u);
    ASSERT_EQ(shape.Points.size(), 5u);
    EXPECT_EQ(shape.Points[2], snapshot.newPoints->elements[0]); // after the line's start point
    EXPECT_EQ(shape.Points[2]->position, Vector2(100, 50));
    // No position was pending, so the hovered one was inserted, and the call has left it in the
    // pending list.
    EXPECT_EQ(shape.PendingInsertPositions.size(), 1u);
    Line* first = shape.Lines[1];
    Line* second = shape.Lines[2];
    EXPECT_EQ(pair->firstLine.StartLine, first);
    EXPECT_NEAR(ListAt(pair->firstLine, true), 0.37f, 1e-5f);
    EXPECT_NEAR(ListAt(pair->firstLine, false), seamEnd, 1e-5f);
    EXPECT_EQ(thick->StartLine, first);
    // The old 0.9 is past the split at 0.5 and becomes (0.9 - 0.5) / 0.5 = 0.8 on the second
    // piece, while 0.1 becomes 0.2 on the first.
    EXPECT_EQ(thick->EndLine, second);
    EXPECT_NEAR(ListAt(*thick, true), thickStart, 1e-5f);
    EXPECT_NEAR(ListAt(*thick, false), thickEnd, 1e-5f);
    // The notch at (100, 80) goes to the second piece, at its 0.6.
    EXPECT_TRUE(first->attachedParameters.empty());
    ASSERT_EQ(second->attachedParameters.size(), 1u);
    EXPECT_NEAR(second->attachedParameters[0].parameter, 0.6f, 1e-4f);
    // One record per end on the hovered line: the seam's start, the thick
    // line's two ends; the seam's pair once.
    ASSERT_EQ(copies.size(), 3u);
    EXPECT_EQ(copies[0].line, &pair->firstLine);
    // The record holds the end as it was before the insertion, the old line and its old parameter,
    // which is what the undo below puts back.
    EXPECT_EQ(copies[0].startLine, hovered);
    EXPECT_FLOAT_EQ(copies[0].startParameter, 0.48f);
    EXPECT_EQ(affected, std::vector<SeamLinePair*>{pair.get()});

    // Undone: the outline and the ends come back as they were.
    for (ParametricLineForUndo& c : copies) c.Exchange();
    snapshot.Restore();
    EXPECT_EQ(shape.Lines.size(), 4u);
    // The same line object returns, not a copy, so it has to stay alive while the outline is
    // split. The seam and the thick line point to it again as well.
    EXPECT_EQ(shape.Lines[1], hovered);
    EXPECT_EQ(pair->firstLine.StartLine, hovered);
    EXPECT_FLOAT_EQ(pair->firstLine.StartT, 0.48f);
    EXPECT_EQ(thick->StartLine, hovered);
}

TEST_F(InsertPoints, PointsNearTheLineEndsAreRefused)
{
    struct Case {
        std::vector<Vector2> pending;
        Vector2 hovered;
        bool allowed;
    };
    // The limit lies between 0.5 and 0.6 mm from either end: 0.5 and 99.5 are refused, 0.6 and
    // 99.4 allowed. In the last two rows the hovered position is harmless, so the pending points
    // decide, and one bad point refuses them all.
    const Case cases[] = {
        {{}, {100, 0.5f}, false},  {{}, {100, 0.6f}, true},          {{}, {100, 99.5f}, false},
        {{{100, 30}, {100, 99.4f}}, {100, 50}, true}, {{{100, 30}, {100, 99.5f}}, {100, 50}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hovered.y);
        shape.PendingInsertPositions = c.pending;
        shape.HoveredPosition = c.hovered;
        EXPECT_EQ(shape.CanInsertPendingPoints(), c.allowed);
    }
    float a = 0, b = 0;
    shape.GetHoverSplitLengths(a, b);
    EXPECT_FLOAT_EQ(a, 50.0f);
    EXPECT_FLOAT_EQ(b, 50.0f);
    // Without a hovered line both lengths are overwritten with -1; they still hold 50 from the
    // call before.
    shape.HoveredLine = nullptr;
    shape.GetHoverSplitLengths(a, b);
    EXPECT_EQ(a, -1.0f);
    EXPECT_EQ(b, -1.0f);
}

TEST_F(InsertPoints, SeveralPendingPointsInOrder)
{
    // With positions already pending, the hovered one at (100, 50) is not inserted too: two points
    // make three pieces and six lines in all.
    shape.PendingInsertPositions = {{100, 25}, {100, 75}};
    ShapeGeometrySnapshot snapshot;
    std::vector<ParametricLineForUndo> copies;
    std::vector<SeamLinePair*> affected;
    shape.InsertPointsOnHoveredLine(snapshot, pairs, copies, affected, true);
    ASSERT_EQ(shape.Lines.size(), 6u);
    EXPECT_EQ(shape.Points[2]->position, Vector2(100, 25));
    EXPECT_EQ(shape.Points[3]->position, Vector2(100, 75));
    // The last argument of the insertion was true here, and the new point comes out selected.
    EXPECT_TRUE(shape.Points[2]->selected);
    for (size_t i = 1; i <= 3; ++i) {
        EXPECT_EQ(shape.Lines[i]->start, shape.Points[i]);
        EXPECT_EQ(shape.Lines[i]->end, shape.Points[i + 1]);
    }
    EXPECT_NEAR(ListAt(pair->firstLine, true), 0.37f, 1e-5f);
    // The seam starts at (100, 48), between the new points at 25 and 75, so it belongs on the
    // middle piece.
    EXPECT_EQ(pair->firstLine.StartLine, shape.Lines[2]);
    snapshot.Restore();
}

// An outer-line stitch from the bottom line into the hovered one: its end
// keeps its place along the outline on the second piece, and the copy of
// its ends takes it back.
TEST_F(InsertPoints, AnOuterLineStitchFollowsTheInsertion)
{
    OuterLineStitchShape2D stitch;
    stitch.OwnerShape = &shape;
    // The start is on a line that is not split, at list parameter 0.125, and the end at 0.25 + 0.8
    // * 0.25 = 0.45 on the one that is, so only the end may change its line.
    stitch.StartLine = shape.Lines[0];
    stitch.StartT = 0.5f;
    stitch.EndLine = hovered;
    stitch.EndT = 0.8f;
    shape.OuterLineStitches.push_back(&stitch);
    const float start = ListAt(stitch, true), end = ListAt(stitch, false);
    ASSERT_NEAR(end, 0.45f, 1e-5f);

    ShapeGeometrySnapshot snapshot;
    std::vector<ParametricLineForUndo> copies;
    std::vector<SeamLinePair*> affected;
    shape.InsertPointsOnHoveredLine(snapshot, pairs, copies, affected, false);
    ASSERT_EQ(shape.Lines.size(), 5u);
    EXPECT_EQ(stitch.StartLine, shape.Lines[0]);
    EXPECT_EQ(stitch.EndLine, shape.Lines[2]);
    // The old 0.8 is 80 mm up the line, 30 mm into the second piece of 50 mm, hence 0.6.
    EXPECT_NEAR(stitch.EndT, 0.6f, 1e-4f);
    EXPECT_NEAR(ListAt(stitch, true), start, 1e-5f);
    EXPECT_NEAR(ListAt(stitch, false), end, 1e-5f);
    // The seam's start, the stitch's end, the thick line's two ends.
    ASSERT_EQ(copies.size(), 4u);
    // The records come in a fixed order, the seam first and the stitch before the thick line. The
    // stitch has only one, because its start is not on the hovered line.
    EXPECT_EQ(copies[1].line, &stitch);

    for (ParametricLineForUndo& c : copies) c.Exchange();
    snapshot.Restore();
    // The stitch has its old line and parameter back, and its start is still on the bottom line,
    // which the insertion left in place.
    EXPECT_EQ(stitch.EndLine, hovered);
    EXPECT_FLOAT_EQ(stitch.EndT, 0.8f);
    EXPECT_EQ(stitch.StartLine, shape.Lines[0]);
}

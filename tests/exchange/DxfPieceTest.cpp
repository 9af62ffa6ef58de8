// Piece geometry: joining fragments, outline choice, outline finish, point
// merging and curve runs, line collection and the refresh segments.
#include "exchange/DxfPiece.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace Sartorine;

namespace {

// Builds a polyline in which each point is a turn point (kind 0); tests that need curve points
// (kind 2) overwrite kinds afterwards. The kinds must be sized before the points are moved away,
// since the size of the argument can't be relied on after the move.
DxfPolyline Poly(std::vector<Vector2> points, bool closed = false, int layer = 1, int role = 0)
{
    DxfPolyline p;
    p.kinds.assign(points.size(), 0);
    p.points = std::move(points);
    p.closed = closed;
    p.layer = layer;
    p.role = role;
    return p;
}

// The corners run counter-clockwise from at, and the first one is not repeated at the end, so
// closing is left to the closed flag.
std::vector<Vector2> Square(float size, Vector2 at = Vector2())
{
    return {at, at + Vector2(size, 0), at + Vector2(size, size), at + Vector2(0, size)};
}

// Spreads n points over the given fraction of a full turn, starting at (radius, 0). The step is
// divided by n and not by n - 1, so the last point stops one step short: 30 points of a full
// circle lie 12 degrees apart and none is doubled.
std::vector<Vector2> Circle(int n, float radius, float fraction = 1.0f)
{
    std::vector<Vector2> points;
    for (int i = 0; i < n; ++i) {
        const float a = 2.0f * float(M_PI) * fraction * float(i) / float(n);
        points.emplace_back(radius * std::cos(a), radius * std::sin(a));
    }
    return points;
}

int CountKind(const std::vector<int>& kinds, int kind)
{
    return int(std::count(kinds.begin(), kinds.end(), kind));
}

} // namespace

TEST(DxfPiece, JoiningFragmentsAroundTheRing)
{
    struct Case {
        const char* what;
        std::vector<DxfPolyline> list;
        std::vector<std::pair<size_t, bool>> expected; // points and closed of each result
        size_t internal;
    };
    const Vector2 a(0, 0), b(10, 0), c(10, 10), d(0, 10);
    // Joining keeps both copies of a shared point, so three fragments of two points give 6 points
    // and not 3. The result counts as closed when its ends meet, as in a-b, b-c, c-a.
    const Case cases[] = {
        {"three fragments closing a loop", {Poly({a, b}), Poly({b, c}), Poly({c, a})}, {{6, true}}, 0},
        {"loop found from the middle of the list", {Poly({b, c}), Poly({c, a}), Poly({a, b})}, {{6, true}}, 0},
        {"second fragment runs backwards", {Poly({a, b, c}), Poly({a, d, c})}, {{6, true}}, 0},
        {"two fragments end to end stay one open chain", {Poly({a, b}), Poly({b, c})}, {{4, false}}, 0},
        {"open before closed: both kept", {Poly({a, b}), Poly(Square(5), true)}, {{2, false}, {4, true}}, 0},
        {"fragments that do not meet are kept", {Poly({a, b}), Poly({c, d})}, {{2, false}, {2, false}}, 0},
        {"fragments beside a one-point one go to the internal lines", {Poly({a}), Poly({c, d})}, {}, 2},
        {"closed ones stay", {Poly(Square(5), true), Poly(Square(7), true)}, {{4, true}, {4, true}}, 0},
    };
    for (const Case& k : cases) {
        DxfPiece piece;
        // JoinPolylineList rewrites the list in place, and the table is const, so each case works
        // on a copy.
        std::vector<DxfPolyline> list = k.list;
        JoinPolylineList(piece, list);
        ASSERT_EQ(list.size(), k.expected.size()) << k.what;
        for (size_t i = 0; i < list.size(); ++i) {
            EXPECT_EQ(list[i].points.size(), k.expected[i].first) << k.what;
            EXPECT_EQ(list[i].IsClosed(), k.expected[i].second) << k.what;
            // Points and kinds are parallel arrays; a join has to extend both by the same amount.
            EXPECT_EQ(list[i].kinds.size(), list[i].points.size()) << k.what;
        }
        EXPECT_EQ(piece.internalLines.size(), k.internal) << k.what;
    }
    // The reversed second fragment is walked backwards after the first.
    DxfPiece piece;
    std::vector<DxfPolyline> list = {Poly({a, b, c}, false, 1, 2), Poly({a, d, c}, false, 1, 0)};
    JoinPolylineList(piece, list);
    // Both fragments start at a, so the second one, a-d-c, is appended as c-d-a. The joined line
    // takes the role of the first fragment, 2, and not the 0 of the second.
    EXPECT_EQ(list[0].points, (std::vector<Vector2>{a, b, c, c, d, a}));
    EXPECT_EQ(list[0].role, 2);
}

TEST(DxfPiece, OutlineChoiceKeepsTheSmallerOrWithTheOptionTheLarger)
{
    struct Case {
        float sew, boundary;
        bool option;
        int expectedLayer;
    };
    // A square of side s has perimeter 4 s.
    const Case cases[] = {
        {25, 30, false, 14}, {25, 30, true, 1}, {25, 25, false, 1}, {25, 25, true, 14},
        {30, 25, false, 1},  {30, 25, true, 14}, {0, 25, false, 1},  {25, 0, false, 14},
    };
    for (const Case& c : cases) {
        DxfPiece piece;
        if (c.sew > 0) piece.sewLines.push_back(Poly(Square(c.sew), true, 14));
        if (c.boundary > 0) piece.boundaryLines.push_back(Poly(Square(c.boundary), true, 1));
        ASSERT_TRUE(piece.ChooseOutline(c.option)) << c.sew << " " << c.boundary << " " << c.option;
        EXPECT_EQ(piece.outline.layer, c.expectedLayer) << c.sew << " " << c.boundary << " " << c.option;
        // The one not taken stays among the lines.
        EXPECT_EQ(piece.sewLines.size() + piece.boundaryLines.size(), size_t(c.sew > 0 && c.boundary > 0));
    }
    DxfPiece none;
    EXPECT_FALSE(none.ChooseOutline(false));
    DxfPiece openBoundary;
    // An open line is no outline, even when it is the only candidate.
    openBoundary.boundaryLines.push_back(Poly({Vector2(0, 0), Vector2(10, 0)}));
    EXPECT_FALSE(openBoundary.ChooseOutline(true));
}

TEST(DxfPiece, FinishOutlineDropsTheRepeatedLastPointAndNeedsATurnPoint)
{
    DxfPiece piece;
    piece.outline = Poly({Vector2(0, 0), Vector2(50, 0), Vector2(50, 50), Vector2(0, 50), Vector2(0, 0)}, true);
    ASSERT_TRUE(piece.FinishOutline());
    EXPECT_EQ(piece.outline.points.size(), 4u);
    // outlineCopy is taken after the repeated point is dropped, so it matches the finished outline
    // and not the one passed in.
    EXPECT_EQ(piece.outlineCopy.points, piece.outline.points);

    DxfPiece curves;
    curves.outline = Poly(Square(50), true);
    // With curve points only there is no corner from which segments could start, so finishing
    // fails.
    curves.outline.kinds.assign(4, 2);
    EXPECT_FALSE(curves.FinishOutline());
    EXPECT_EQ(curves.outline.points.size(), 4u); // stays as chosen

    // A middle point closer than 0.1 to the last point, a loop between them.
    DxfPiece pinched;
    pinched.outline = Poly({Vector2(0, 0), Vector2(50, 0), Vector2(0, 50.05f), Vector2(20, 70),
                            Vector2(40, 60), Vector2(0, 50)});
    EXPECT_FALSE(pinched.FinishOutline());
}

// A run that comes back along itself within 0.1 (a slit notch drawn into
// the cut line) is taken out wherever it sits on the ring; a return past its
// base keeps the corner; narrow real shapes, crossings and doubled points
// are left alone.
TEST(DxfPiece, SpursThatRunBackAlongThemselvesAreTakenOut)
{
    using V = Vector2;
    // The vertex (40, 0) in the middle of the lower side is the base of the slit. It belongs to
    // the repaired ring and is not removed with the spur.
    const std::vector<V> square = {V(0, 0), V(40, 0), V(100, 0), V(100, 50), V(0, 50)};
    struct Case {
        const char* what;
        std::vector<V> points;
        int removed;
        std::vector<V> expected;
    };
    // The count is of folds, not of points. The slit returns 0.05 beside its base, within the 0.1
    // allowed, and loses its tip and one foot for a count of 1. The spur of two vertices first
    // loses (42, 6) and (40.02, 3.01), then (40, 3) and (40.05, 0), for a count of 2. The return
    // past the base loses only its tip. The dart is 1 wide at its foot, ten times the tolerance,
    // and stays.
    const Case cases[] = {
        {"a slit notch on the lower side",
         {V(0, 0), V(40, 0), V(40, 3), V(40.05f, 0), V(100, 0), V(100, 50), V(0, 50)},
         1,
         square},
        {"its tip the first point of the ring",
         {V(40, 3), V(40.05f, 0), V(100, 0), V(100, 50), V(0, 50), V(0, 0), V(40, 0)},
         1,
         {V(100, 0), V(100, 50), V(0, 50), V(0, 0), V(40, 0)}},
        {"its tip the last point of the ring",
         {V(40.05f, 0), V(100, 0), V(100, 50), V(0, 50), V(0, 0), V(40, 0), V(40, 3)},
         1,
         {V(40.05f, 0), V(100, 0), V(100, 50), V(0, 50), V(0, 0)}},
        {"a spur of two vertices folds up from its tip",
         {V(0, 0), V(40, 0), V(40, 3), V(42, 6), V(40.02f, 3.01f), V(40.05f, 0), V(100, 0),
          V(100, 50), V(0, 50)},
         2,
         square},
        {"a return past the base keeps the corner",
         {V(0, 0), V(100, 0), V(100, 50), V(60, 50), V(60, 80), V(60, 20), V(0, 20)},
         1,
         {V(0, 0), V(100, 0), V(100, 50), V(60, 50), V(60, 20), V(0, 20)}},
        {"a dart a millimetre wide stays",
         {V(0, 0), V(40, 0), V(40.5f, 30), V(41, 0), V(100, 0), V(100, 50), V(0, 50)},
         0,
         {}},
        {"a crossing outline stays", {V(0, 0), V(100, 50), V(100, 0), V(0, 50)}, 0, {}},
        {"a doubled point is the merging's",
         {V(0, 0), V(50, 0), V(50, 0), V(100, 0), V(100, 50), V(0, 50)},
         0,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<V> points = c.points;
        // The kinds travel with their points.
        std::vector<int> kinds;
        // The kinds alternate with the index, so a kind that slips to a neighbouring point shows
        // up. In the first case the points 0, 1, 4, 5 and 6 remain, and their kinds must be 0, 2,
        // 0, 2, 0.
        for (size_t i = 0; i < points.size(); ++i) kinds.push_back(i % 2 ? 2 : 0);
        EXPECT_EQ(RemoveReturningSpurs(points, kinds, 0.1f), c.removed);
        EXPECT_EQ(points, c.removed ? c.expected : c.points);
        // The kept points in ring order from where the first of them stood.
        ASSERT_EQ(kinds.size(), points.size());
        // The kept ring may begin at a later point than the input did, for instance when the tip
        // was the first point, so the walk starts where the first kept point stood.
        size_t from =
            size_t(std::find(c.points.begin(), c.points.end(), points[0]) - c.points.begin());
        for (size_t i = 0; i < points.size(); ++i, ++from) {
            // Steps over the points that were removed until the input matches the kept point
            // again. The index wraps around the ring, and step ends the search after one full
            // round if the point is not there.
            for (size_t step = 0;
                 step < c.points.size() && c.points[from % c.points.size()] != points[i]; ++step)
                ++from;
            ASSERT_EQ(c.points[from % c.points.size()], points[i]) << i;
            EXPECT_EQ(kinds[i], from % c.points.size() % 2 ? 2 : 0) << i;
        }
    }

    // The finished outline is the repaired one, and the piece says so.
    DxfPiece piece;
    // This is the slit case again, now through FinishOutline, which must apply the repair itself
    // and record the number of folds in spursRemoved.
    piece.outline = Poly(cases[0].points, true);
    ASSERT_TRUE(piece.FinishOutline());
    EXPECT_EQ(piece.spursRemoved, 1);
    EXPECT_EQ(piece.outline.points, square);
}

TEST(DxfPiece, CloseTurnPointsMergeAndSmoothRunsBecomeCurves)
{
    std::vector<Vector2> out;
    std::vector<int> kinds;
    // Two turn points 0.3 apart in a row of turn points merge into one.
    const std::vector<Vector2> row = {Vector2(0, 0), Vector2(0.3f, 0), Vector2(30, 0), Vector2(60, 0)};
    ASSERT_TRUE(NormalizePolylinePoints(row, {0, 0, 0, 0}, out, kinds, false));
    EXPECT_EQ(out.size(), 3u);

    // 30 turn points on a circle of radius 50: segments 10.5, bends 12.
    const std::vector<Vector2> circle = Circle(30, 50);
    // With the last argument false the row is open, so its first and last points stay turn points
    // and 30 - 2 = 28 become curve points.
    ASSERT_TRUE(NormalizePolylinePoints(circle, std::vector<int>(30, 0), out, kinds, false));
    ASSERT_EQ(out.size(), 30u);
    EXPECT_EQ(kinds.front(), 0);
    EXPECT_EQ(kinds.back(), 0);
    EXPECT_EQ(CountKind(kinds, 2), 28);

    struct Corner {
        const char* what;
        float segment, bend;
        bool curve;
    };
    // The second and third corner each break one condition and keep the other: a bend of 31
    // degrees is too sharp at length 10, and a length of 25 is too long at 12 degrees. Both
    // conditions must hold for a curve.
    for (const Corner& c : {Corner{"gentle short", 10, 12, true}, Corner{"sharp", 10, 31, false},
                            Corner{"long segments", 25, 12, false}}) {
        // Five points with a steady turn of `bend` degrees at each inner one.
        std::vector<Vector2> pts = {Vector2(0, 0)};
        float heading = 0.0f;
        for (int i = 0; i < 4; ++i) {
            pts.push_back(pts.back() + Vector2(std::cos(heading), std::sin(heading)) * c.segment);
            // The heading turns after each point is placed, so the first segment lies along x and
            // the first bend falls on point 1.
            heading += c.bend * float(M_PI) / 180.0f;
        }
        ASSERT_TRUE(NormalizePolylinePoints(pts, std::vector<int>(5, 0), out, kinds, false)) << c.what;
        EXPECT_EQ(kinds[1] == 2, c.curve) << c.what;
        EXPECT_EQ(kinds[2] == 2, c.curve) << c.what;
    }

    // Too few points or no turn point fail.
    EXPECT_FALSE(NormalizePolylinePoints({Vector2(0, 0), Vector2(0.2f, 0)}, {0, 0}, out, kinds, false));
    EXPECT_FALSE(NormalizePolylinePoints(Square(10), {2, 2, 2, 2}, out, kinds, true));
    // Two points are too few for a closed line, although they lie well apart and both are turn
    // points.
    EXPECT_FALSE(NormalizePolylinePoints({Vector2(0, 0), Vector2(10, 0)}, {0, 0}, out, kinds, true));
}

TEST(DxfPiece, CurvePointsMarkTheVerticesTheyCoincideWith)
{
    std::vector<DxfPolyline> lines = {Poly(Square(10)), Poly({Vector2(5, 5), Vector2(6, 6)})};
    // The first two points hit vertex 1 of the square and vertex 1 of the short line, the latter
    // in spite of a difference of about 0.000001. (3, 3) meets no vertex and adds none.
    MarkCurvePoints(lines, {Vector2(10, 0), Vector2(6, 6.000001f), Vector2(3, 3)});
    EXPECT_EQ(lines[0].kinds, (std::vector<int>{0, 2, 0, 0}));
    EXPECT_EQ(lines[1].kinds, (std::vector<int>{0, 2}));
    // A distance of 0.001 is already too far, so vertex 0 stays a turn point. The mark set by the
    // earlier call is kept.
    MarkCurvePoints(lines, {Vector2(5, 5.001f)});
    EXPECT_EQ(lines[1].kinds, (std::vector<int>{0, 2}));
}

TEST(DxfPiece, CollectedLinesAndDrillHoles)
{
    struct Hole {
        float radius;
        size_t points;
    };
    // Larger holes are drawn with more points: 12 at radius 3, 16 at radius 7 and 20 at radius 12.
    for (const Hole& h : {Hole{3, 12}, Hole{7, 16}, Hole{12, 20}}) {
        DxfPiece piece;
        piece.drillHoles.push_back({10, 10, h.radius});
        std::vector<DxfPolyline> lines;
        piece.CollectLines(lines);
        ASSERT_EQ(lines.size(), 1u);
        const DxfPolyline& circle = lines[0];
        EXPECT_EQ(circle.points.size(), h.points) << h.radius;
        // The hole becomes an ordinary line on layer 8, and role 1 is what tells it from other
        // internal lines.
        EXPECT_EQ(circle.layer, 8);
        EXPECT_EQ(circle.role, 1);
        if (h.radius == 3) {
            // Its ends lie more than 0.55 apart: open, turn points at the
            // quarter points and at its last point.
            EXPECT_FALSE(circle.closed);
            EXPECT_EQ(CountKind(circle.kinds, 0), 5);
            EXPECT_EQ(circle.kinds.back(), 0);
        }
    }
    struct Closing {
        float gap;
        bool closedAfter;
        size_t points;
    };
    // The gap lies between the last point and the first, on either side of the 0.55 limit. At 0.4
    // the last point is dropped and the line is closed with 4 points; at 0.6 all 5 stay and the
    // line becomes open, although it was passed in as closed.
    for (const Closing& c : {Closing{0.4f, true, 4}, Closing{0.6f, false, 5}}) {
        DxfPiece piece;
        piece.otherLines.push_back(
            Poly({Vector2(0, 0), Vector2(40, 0), Vector2(40, 40), Vector2(0, 40), Vector2(0, c.gap)}, true, 5));
        std::vector<DxfPolyline> lines;
        piece.CollectLines(lines);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(bool(lines[0].closed), c.closedAfter) << c.gap;
        EXPECT_EQ(lines[0].points.size(), c.points) << c.gap;
        // CollectLines takes the lines out of the piece, so a second call would not find them
        // there again.
        EXPECT_TRUE(piece.otherLines.empty());
    }
}

TEST(DxfPiece, RefreshSegmentsRunBetweenTurnPoints)
{
    DxfPiece piece;
    // All five corners are turn points, so each side becomes a segment of its own.
    piece.outline = Poly({Vector2(0, 0), Vector2(50, 0), Vector2(60, 30), Vector2(25, 60), Vector2(-10, 30)}, true);
    ASSERT_TRUE(piece.FinishOutline());
    std::vector<std::vector<DxfSegment>> out;
    piece.BuildRefreshSegments(out);
    ASSERT_EQ(out.size(), 2u);
    for (size_t list = 0; list < 2; ++list) {
        ASSERT_EQ(out[list].size(), 5u);
        for (size_t i = 0; i < 5; ++i) {
            // The numbers run on across the lists: 1 to 5 in the first and 6 to 10 in the second.
            EXPECT_EQ(out[list][i].number, int(list * 5 + i + 1));
            EXPECT_EQ(out[list][i].start, piece.outline.points[i]);
            // The remainder closes the ring: the fifth segment runs from (-10, 30) back to (0, 0).
            EXPECT_EQ(out[list][i].end, piece.outline.points[(i + 1) % 5]);
        }
    }
    // Curve points travel with the segment that holds them; an open line has no closing segment.
    DxfPiece lines;
    DxfPolyline line = Poly({Vector2(0, 0), Vector2(5, 1), Vector2(10, 0), Vector2(20, 0)});
    // The second point is a curve point, so it does not end a segment. The first segment runs from
    // (0, 0) to (10, 0) and carries (5, 1); the second runs on to (20, 0) and carries none.
    line.kinds = {0, 2, 0, 0};
    lines.pieceLines.push_back(line);
    // A line of one point has no segment and gets no list, and neither does the outline, which is
    // empty here. Only the list of the piece line is left.
    lines.looseLines.push_back(Poly({Vector2(0, 0)}));
    std::vector<std::vector<DxfSegment>> segments;
    lines.BuildRefreshSegments(segments);
    ASSERT_EQ(segments.size(), 1u);
    ASSERT_EQ(segments[0].size(), 2u);
    EXPECT_EQ(segments[0][0].curvePoints, (std::vector<Vector2>{Vector2(5, 1)}));
    EXPECT_TRUE(segments[0][1].curvePoints.empty());
}

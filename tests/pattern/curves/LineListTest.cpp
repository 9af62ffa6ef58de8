/*
 * Checks how a list of connected lines behaves as one path: a line gets a share of the range 0 to
 * 1 by its length, and lookups translate between a place on the list and a place on one line. The
 * outlines are small, so expected values can be worked out by hand. An Outline arrives with its
 * parameters already computed, but reshaping a line leaves its table stale until UpdateParameters
 * runs again. Open and closed outlines are compared because the closed ones wrap from the last
 * line to the first. Calls outside a method's accepted input are counted through an
 * AssertRecorder.
 */
#include "CurveTestSupport.h"

#include "support/TestSeams.h"

#include <QPointF>

#include <gtest/gtest.h>

#include <cmath>

using namespace Sartorine;
using CurveTest::Outline;

namespace {

// Lines of 10, 30 and 60 mm along the x axis.
Outline TenThirtySixty() { return Outline({{0, 0}, {10, 0}, {40, 0}, {100, 0}}, false); }

// Side i starts at corner i. Closed, there are four sides and 40 mm, side 3 running from (0, 10)
// back to the first Point; open, there are three sides and 30 mm.
Outline Square(bool closed) { return Outline({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, closed); }

} // namespace

// A line's range is the length before it and the length up to its end, both divided by the total:
// the 30 mm line runs from 10/100 to (10 + 30)/100.
TEST(LineList, UpdateParametersSplitsTheListByLength)
{
    Outline o = TenThirtySixty();
    EXPECT_FLOAT_EQ(o.lines.totalLength, 100);
    const float expected[3][2] = {{0, 0.1f}, {0.1f, 0.4f}, {0.4f, 1}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(o.lines[i]->listStart, expected[i][0]) << i;
        EXPECT_FLOAT_EQ(o.lines[i]->listEnd, expected[i][1]) << i;
    }
    // These comparisons are exact on purpose. The list must begin at 0 and end at 1 without
    // rounding error, and neighbours must share the very same float, or a parameter could fall
    // into a gap between two lines.
    EXPECT_EQ(o.lines[0]->listStart, 0.0f);
    EXPECT_EQ(o.lines[2]->listEnd, 1.0f);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(o.lines[i]->listEnd, o.lines[i + 1]->listStart);

    // Lengths are measured after the transform, so doubling x and y doubles the total. The shares
    // stay as they were: 80/200 is still 0.4.
    Matrix3 twice;
    twice.m[0] = twice.m[4] = 2;
    o.lines.UpdateParameters(twice);
    EXPECT_FLOAT_EQ(o.lines.totalLength, 200);
    EXPECT_FLOAT_EQ(o.lines[1]->listEnd, 0.4f);
}

TEST(LineList, UpdateParametersRebuildsCurvedTablesUnderTheSameTransform)
{
    // The first side becomes a curve and the second stays a straight 100 mm, so the last check can
    // split the total into a curved part and a known one.
    Outline o({{0, 0}, {100, 0}, {100, 100}}, false);
    Line* quad = o.lines[0];
    quad->SetFromPositions(o.points[0], o.points[1], {{50, 40}}, Line::QUADRATIC_CURVE,
                           ElementIdentity(), ElementIdentity());
    EXPECT_TRUE(quad->sampleParameters.empty()); // stale until the list updates
    o.lines.UpdateParameters(Matrix3());
    // The table holds one parameter per sample and must have the same size, since the two are read
    // side by side.
    ASSERT_EQ(quad->sampleParameters.size(), quad->samples.size());
    EXPECT_EQ(quad->sampleParameters.back(), 1.0f);
    EXPECT_FLOAT_EQ(o.lines.totalLength, quad->GetLength(Matrix3()) + 100);
}

// With a total of 0 there is no length to divide by, so the lines get equal shares: two lines take
// 0 to 0.5 and 0.5 to 1. The lookup then works as usual, 0.75 being halfway through the second
// range.
TEST(LineList, AnOutlineOfNoLengthStillGetsOrderedFiniteRanges)
{
    Outline o({{5, 5}, {5, 5}, {5, 5}}, false);
    EXPECT_EQ(o.lines.totalLength, 0.0f);
    EXPECT_EQ(o.lines[0]->listStart, 0.0f);
    EXPECT_EQ(o.lines[0]->listEnd, 0.5f);
    EXPECT_EQ(o.lines[1]->listEnd, 1.0f);
    float local = -1;
    EXPECT_EQ(o.lines.FindLineAt(0.75f, local), o.lines[1]);
    EXPECT_FLOAT_EQ(local, 0.5f);
}

// The local parameter is the position inside the line's own range: 0.25 lies in 0.1 to 0.4, giving
// (0.25 - 0.1) / 0.3 = 0.5.
TEST(LineList, FindLineAt)
{
    Outline o = TenThirtySixty();
    struct Case {
        float x;
        int line;
        float local;
    };
    for (const Case& c : {Case{0.0f, 0, 0.0f}, Case{0.05f, 0, 0.5f}, Case{0.1f, 0, 1.0f},
                          Case{0.25f, 1, 0.5f}, Case{0.4f, 1, 1.0f}, Case{0.7f, 2, 0.5f},
                          Case{1.0f, 2, 1.0f}}) {
        float local = -1;
        EXPECT_EQ(o.lines.FindLineAt(c.x, local), o.lines[c.line]) << c.x;
        EXPECT_NEAR(local, c.local, 1e-6) << c.x;
    }
    // All three calls below fail the range check, but they differ in result. 1.5 and NaN find no
    // line, while -0.5 still yields the first line, so a caller can't take a non-null result as
    // proof of a valid parameter.
    VstTest::AssertRecorder recorder;
    float local = -1;
    EXPECT_EQ(o.lines.FindLineAt(1.5f, local), nullptr);
    EXPECT_EQ(o.lines.FindLineAt(std::nanf(""), local), nullptr);
    EXPECT_EQ(o.lines.FindLineAt(-0.5f, local), o.lines[0]); // local below 0
    EXPECT_EQ(recorder.Failures().size(), 3u);
}

TEST(LineList, ParameterDifferenceWrapsOnClosedLists)
{
    Outline open = Square(false);
    Outline closed = Square(true);
    struct Case {
        float a, b, open, closed;
    };
    for (const Case& c : {Case{0.9f, 0.1f, -0.8f, 0.2f}, Case{0.1f, 0.9f, 0.8f, -0.2f},
                          Case{0.0f, 0.5f, 0.5f, -0.5f}, Case{0.5f, 0.0f, -0.5f, 0.5f},
                          Case{0.2f, 0.4f, 0.2f, 0.2f}}) {
        EXPECT_NEAR(open.lines.ParameterDifference(c.a, c.b), c.open, 1e-6) << c.a << "," << c.b;
        EXPECT_NEAR(closed.lines.ParameterDifference(c.a, c.b), c.closed, 1e-6)
            << c.a << "," << c.b;
    }
    // 40 mm around: from the middle of the last side to the middle of the first.
    EXPECT_NEAR(closed.lines.DistanceAlong(*closed.lines[3], 0.5f, *closed.lines[0], 0.5f), 10,
                1e-4);
    // The open outline can't wrap: the middle of side 2 lies at 25 mm and the middle of side 0 at
    // 5 mm, so the way is -20.
    EXPECT_NEAR(open.lines.DistanceAlong(*open.lines[2], 0.5f, *open.lines[0], 0.5f), -20, 1e-4);
}

// Neighbours are asked for by line index. Open lists end in null on both sides, closed lists wrap.
TEST(LineList, NeighbouringLines)
{
    Outline open = Square(false), closed = Square(true);
    EXPECT_EQ(open.lines.GetPreviousLine(0), nullptr);
    EXPECT_EQ(open.lines.GetNextLine(2), nullptr);
    EXPECT_EQ(open.lines.GetPreviousLine(2), open.lines[1]);
    EXPECT_EQ(closed.lines.GetPreviousLine(0), closed.lines[3]);
    EXPECT_EQ(closed.lines.GetNextLine(3), closed.lines[0]);
    // Corner 0 is where side 3 ends, so the search by end point must also see the closing side.
    EXPECT_EQ(closed.lines.FindLineEndingAt(closed.points[0]), closed.lines[3]);
    EXPECT_EQ(closed.lines.FindLineStartingAt(closed.points[2]), closed.lines[2]);

    // A single open line has no neighbours, and the two searches by point return null even for the
    // line's own start and end.
    Outline single({{0, 0}, {10, 0}}, false);
    EXPECT_EQ(single.lines.GetPreviousLine(0), nullptr);
    EXPECT_EQ(single.lines.GetNextLine(0), nullptr);
    EXPECT_EQ(single.lines.FindLineStartingAt(single.points[0]), nullptr);
    EXPECT_EQ(single.lines.FindLineEndingAt(single.points[1]), nullptr);
}

TEST(LineList, FindNearestParameterSnapsToEndsOrCandidates)
{
    Outline o({{0, 0}, {100, 0}}, false);
    Line* line = o.lines[0];
    Outline other({{0, 0}, {10, 0}}, false);
    struct Case {
        const char* name;
        float t;
        std::vector<float> candidates;
        float tolerance;
        bool endsFirst;
        float expected;
    };
    const Case cases[] = {
        {"ends first: end wins over a closer candidate", 0.03f, {0.031f}, 5, true, 0.0f},
        {"candidates first", 0.03f, {0.031f}, 5, false, 0.031f},
        {"ends first, no end near: candidate", 0.5f, {0.52f}, 5, true, 0.52f},
        {"nothing within tolerance", 0.5f, {0.6f}, 5, true, 0.5f},
        {"near the far end", 0.98f, {}, 5, false, 1.0f},
    };
    for (const Case& c : cases) {
        float t = c.t;
        // Candidates come as two parallel lists: entry i of the parameters lies on entry i of the
        // lines, so both need the same size.
        std::vector<Line*> lines(c.candidates.size(), line);
        o.lines.FindNearestParameter(*line, t, lines, c.candidates, c.tolerance, c.endsFirst);
        EXPECT_FLOAT_EQ(t, c.expected) << c.name;
    }
    // Candidates on other lines take no part.
    float t = 0.5f;
    // At 0.51 the candidate would be only 1 mm away and well inside the tolerance; it is passed
    // over because it belongs to another line.
    o.lines.FindNearestParameter(*line, t, {other.lines[0]}, {0.51f}, 5, false);
    EXPECT_EQ(t, 0.5f);
}

// Equal distances go to the earlier line: (11, 11) is nearest to the corner (10, 10), which sides
// 1 and 2 share, and side 1 is returned.
TEST(LineList, FindNearestLine)
{
    Outline o = Square(true);
    Vector2 nearest(-1, -1);
    float local = -1;
    EXPECT_EQ(o.lines.FindNearestLine(Vector2(5, 2), nearest, local), o.lines[0]);
    EXPECT_EQ(nearest, Vector2(5, 0));
    EXPECT_FLOAT_EQ(local, 0.5f);
    // (12, 12) is as near to the end of side 1 as to the start of side 2.
    EXPECT_EQ(o.lines.FindNearestLine(Vector2(11, 11), nearest, local), o.lines[1]);

    // An empty list returns null and leaves both outputs as the caller set them, so they hold a
    // result only when a line comes back.
    LineList empty;
    nearest = Vector2(7, 7);
    local = 3;
    EXPECT_EQ(empty.FindNearestLine(Vector2(0, 0), nearest, local), nullptr);
    EXPECT_EQ(nearest, Vector2(7, 7));
    EXPECT_EQ(local, 3);
}

// The search also has a side effect: it clears controlPointPicked on curved lines, including the
// one it returns. The caller has to set the pick again afterwards.
TEST(LineList, FindNearestControlPointLineClearsPicksOnCurvedLines)
{
    Outline o = Square(true);
    o.lines[1]->SetFromPositions(o.points[1], o.points[2], {{14, 5}}, Line::QUADRATIC_CURVE,
                                 ElementIdentity(), ElementIdentity());
    o.lines[2]->SetFromPositions(o.points[2], o.points[3], {{7, 14}, {3, 14}}, Line::CUBIC_CURVE,
                                 ElementIdentity(), ElementIdentity());
    o.lines[1]->controlPointPicked = o.lines[2]->controlPointPicked = true;
    o.lines[0]->controlPointPicked = true; // straight: left alone
    // The nearest control point is (3, 14) on side 2, about 1.4 away; the one on side 1 at (14, 5)
    // is far off.
    EXPECT_EQ(o.lines.FindNearestControlPointLine(Vector2(4, 13)), o.lines[2]);
    EXPECT_FALSE(o.lines[1]->controlPointPicked);
    EXPECT_FALSE(o.lines[2]->controlPointPicked);
    EXPECT_TRUE(o.lines[0]->controlPointPicked);
    EXPECT_EQ(o.lines.FindNearestControlPointLine(Vector2(13, 4)), o.lines[1]);

    Outline straight = Square(true);
    EXPECT_EQ(straight.lines.FindNearestControlPointLine(Vector2(0, 0)), nullptr);
}

TEST(LineList, PolylineCorners)
{
    // The same triangle closed, and open: its last side ends at another
    // Point at the first corner's place.
    Outline closed({{0, 0}, {10, 0}, {5, 8}}, true);
    Outline open({{0, 0}, {10, 0}, {5, 8}, {0, 0}}, false);
    // A closed list leaves out its last end because that is the first corner again; an open list
    // adds it. The triangle therefore has 3 or 4 points.
    ASSERT_EQ(closed.lines.GetPolylinePointCount(), 3u);
    ASSERT_EQ(open.lines.GetPolylinePointCount(), 4u);
    // FillPolyline gets a bare pointer and can't check the room behind it, so the buffer must be
    // sized from GetPolylinePointCount first.
    std::vector<QPointF> corners(4);
    open.lines.FillPolyline(corners.data());
    EXPECT_EQ(corners, (std::vector<QPointF>{{0, 0}, {10, 0}, {5, 8}, {0, 0}}));
    corners.assign(3, QPointF(-1, -1));
    closed.lines.FillPolyline(corners.data());
    EXPECT_EQ(corners, (std::vector<QPointF>{{0, 0}, {10, 0}, {5, 8}}));
    LineList empty;
    EXPECT_EQ(empty.GetPolylinePointCount(), 0u);

    // A curved side gives its samples but the last.
    Outline curved = Square(true);
    curved.lines[0]->SetFromPositions(curved.points[0], curved.points[1], {{5, -4}},
                                      Line::QUADRATIC_CURVE, ElementIdentity(), ElementIdentity());
    const size_t samples = curved.lines[0]->samples.size();
    const unsigned n = curved.lines.GetPolylinePointCount();
    // Each of the three straight sides adds its start only. The curve leaves out its last sample,
    // which the next side supplies as its start, so corner (10, 0) appears once, at index samples
    // - 1.
    ASSERT_EQ(n, samples - 1 + 3);
    corners.assign(n, QPointF());
    curved.lines.FillPolyline(corners.data());
    EXPECT_EQ(corners[1].x(), curved.lines[0]->samples[1].position.x);
    EXPECT_EQ(corners[samples - 1], QPointF(10, 0));
}

TEST(LineList, FindDegenerateLine)
{
    unsigned number = 99;
    Outline fine = Square(true);
    EXPECT_FALSE(fine.lines.FindDegenerateLine(number));

    // Side 1 runs from (10, 0) to (10, 0.05). It is too short to count as a line, and its index is
    // reported.
    Outline shortSide({{0, 0}, {10, 0}, {10, 0.05f}, {0, 10}}, true);
    EXPECT_TRUE(shortSide.lines.FindDegenerateLine(number));
    EXPECT_EQ(number, 1u);

    // A single closed straight line is degenerate, a single closed curve is not.
    PointList points(true);
    // The points are declared before the list of lines and so are destroyed after it, which keeps
    // the line's end pointers valid throughout.
    points.push_back(new Point(Vector2(0, 0)));
    LineList single;
    single.ownsElements = true;
    // Start and end are the same Point, so a straight line here has no length. The two control
    // points added below open it into a loop.
    single.push_back(new Line(points[0], points[0], ElementIdentity()));
    number = 99;
    EXPECT_TRUE(single.FindDegenerateLine(number));
    EXPECT_EQ(number, 0u);
    single[0]->SetFromPositions(points[0], points[0], {{50, 50}, {-50, 50}}, Line::CUBIC_CURVE,
                                ElementIdentity(), ElementIdentity());
    EXPECT_FALSE(single.FindDegenerateLine(number));
}

// Neighbouring sides both store their common corner, so a step must skip repeated entries.
// Otherwise the vertex after 2 could be 2 again.
TEST(LineList, MeshVertexWalkAcrossCorners)
{
    // Square with shared corner vertices 0, 2, 4, 6; the third side holds
    // a doubled entry.
    Outline o = Square(true);
    const std::vector<std::vector<uint32_t>> vertices = {
        {0, 1, 2}, {2, 3, 4}, {4, 5, 5, 6}, {6, 7, 0}};
    for (int i = 0; i < 4; ++i) {
        o.lines[i]->meshVertices = vertices[i];
        o.lines[i]->meshVertexFlags.assign(vertices[i].size(), true);
    }
    struct Case {
        uint32_t vertex, previous, next;
    };
    // Vertex 0 steps back over the closing corner to 7. Vertex 4 steps forward to 5 and vertex 6
    // back to 5, both past the doubled entry.
    for (const Case& c : {Case{0, 7, 1}, Case{1, 0, 2}, Case{2, 1, 3}, Case{4, 3, 5},
                          Case{6, 5, 7}, Case{7, 6, 0}}) {
        uint32_t previous = 99, next = 99;
        EXPECT_TRUE(o.lines.GetPreviousMeshVertex(c.vertex, previous));
        EXPECT_TRUE(o.lines.GetNextMeshVertex(c.vertex, next));
        EXPECT_EQ(previous, c.previous) << c.vertex;
        EXPECT_EQ(next, c.next) << c.vertex;
    }
    unsigned line = 9, position = 9;
    // Vertex 4 is stored at the end of side 1 and at the start of side 2; the first place found is
    // reported.
    EXPECT_TRUE(o.lines.FindMeshVertex(4, line, position));
    EXPECT_EQ(line, 1u);
    EXPECT_EQ(position, 2u);
    uint32_t v = 99;
    // An unknown vertex returns false and leaves the outputs as they were.
    EXPECT_FALSE(o.lines.GetNextMeshVertex(42, v));
    EXPECT_FALSE(o.lines.FindMeshVertex(42, line, position));
    EXPECT_EQ(v, 99u);
    EXPECT_EQ(line, 1u);
}

// The arguments are a line index and a position in its vertices; the answer concerns the entry
// after that position. At (0, 0) this is vertex 1, whose flag is false.
TEST(LineList, IsNextMeshVertexUnflagged)
{
    Outline o = Square(true);
    o.lines[0]->meshVertices = {0, 1, 2};
    o.lines[0]->meshVertexFlags = {true, false, true};
    o.lines[1]->meshVertices = {2, 3};
    o.lines[1]->meshVertexFlags = {true, true};
    // Vertex 9 does not continue side 1, which ends in 3, and side 3 gets no vertices at all. Both
    // breaks count as unflagged, whatever the flags say.
    o.lines[2]->meshVertices = {9, 4};
    o.lines[2]->meshVertexFlags = {true, true};
    EXPECT_TRUE(o.lines.IsNextMeshVertexUnflagged(0, 0));
    EXPECT_FALSE(o.lines.IsNextMeshVertexUnflagged(0, 1));
    // Last position: the next line starts at the shared corner.
    EXPECT_FALSE(o.lines.IsNextMeshVertexUnflagged(0, 2));
    // The next line starts elsewhere.
    EXPECT_TRUE(o.lines.IsNextMeshVertexUnflagged(1, 1));
    // The next line has no mesh vertices.
    EXPECT_TRUE(o.lines.IsNextMeshVertexUnflagged(2, 1));
}

TEST(LineList, CopyFromRefersToTheNewPointsByIndex)
{
    Outline o = Square(true);
    o.lines[2]->SetFromPositions(o.points[2], o.points[3], {{5, 14}}, Line::QUADRATIC_CURVE,
                                 ElementIdentity(), ElementIdentity());
    PointList newPoints(true);
    // The points must be copied first and in the same order, because the copied lines find their
    // ends by position in this list.
    newPoints.CopyFrom(o.points);
    LineList copy;
    copy.ownsElements = true;
    copy.push_back(new Line()); // replaced
    copy.CopyFrom(o.lines, &newPoints);
    ASSERT_EQ(copy.size(), 4u);
    EXPECT_EQ(copy.points, &newPoints);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NE(copy[i], o.lines[i]);
        EXPECT_EQ(copy[i]->start, newPoints[i]);
        EXPECT_EQ(copy[i]->end, newPoints[(i + 1) % 4]);
    }
    ASSERT_EQ(copy[2]->controlPoints.size(), 1u);
    EXPECT_NE(copy[2]->controlPoints[0], o.lines[2]->controlPoints[0]);
    EXPECT_TRUE(copy.IsClosed());
}

TEST(LineList, SelectionViewsAndDerivedData)
{
    Outline o = Square(true);
    EXPECT_FALSE(o.lines.AreAllSelected());
    o.lines[1]->selected = o.lines[3]->selected = true;
    LineList view;
    // The view holds the same Line objects in list order. It must not own them, or they would be
    // freed while still in the outline's list.
    view.CopySelectedLines(o.lines);
    ASSERT_EQ(view.size(), 2u);
    EXPECT_EQ(view[0], o.lines[1]);
    EXPECT_EQ(view[1], o.lines[3]);
    EXPECT_FALSE(view.ownsElements);
    for (Line* l : o.lines) l->selected = true;
    EXPECT_TRUE(o.lines.AreAllSelected());
    LineList empty;
    // An empty list does not count as fully selected, unlike the usual reading of "all" over
    // nothing.
    EXPECT_FALSE(empty.AreAllSelected());

    o.lines[0]->divisionParameters = {0.5f};
    o.lines[0]->coveringSeamLines = {nullptr};
    o.lines[0]->virtualSeamPointPairs = {nullptr};
    o.lines.ClearDerivedData();
    EXPECT_TRUE(o.lines[0]->divisionParameters.empty());
    EXPECT_TRUE(o.lines[0]->coveringSeamLines.empty());
    EXPECT_TRUE(o.lines[0]->virtualSeamPointPairs.empty());

    VstTest::AssertRecorder recorder;
    // Whether an empty list is closed has no answer, so asking fails one check; the returned value
    // is ignored here.
    empty.IsClosed();
    EXPECT_EQ(recorder.Failures().size(), 1u);
}

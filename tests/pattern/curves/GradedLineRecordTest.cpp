/*
 * Checks that outlines are made from graded line records in two ways and that the second can be
 * undone. AppendFromLineRecords links lines to points already in the shape, a record ending where
 * the next one starts. RebuildFromLineRecords makes the points itself for one size, reuses lines
 * by identity and stores their former ends and control points in a snapshot. It is given a shape
 * whose point list was emptied first, by Rebuilt or by the test itself. Refused input must leave
 * the lines, the points and the snapshot as they were.
 */
#include "pattern/curves/GradedLineRecord.h"
#include "pattern/curves/GradedPointRecord.h"
#include "pattern/shapes/Shape2D.h"
#include "pattern/shapes/ShapeGeometrySnapshot.h"

#include <gtest/gtest.h>

#include <deque>

using namespace Sartorine;

namespace {

// Records and their points, kept alive for the test; point j of the whole
// list sits at (10 j, 0) in size 0 and at (10 j, 1) in size 1.
struct Records {
    // A deque keeps its elements in place on push_back, so the pointers stored in the records stay
    // valid; a vector would move the points as it grows. A copy of Records would still point into
    // the original.
    std::deque<GradedPointRecord> points;
    std::vector<GradedLineRecord> lines;

    void Add(int type, int second, int count)
    {
        GradedLineRecord r;
        r.type = type;
        r.identity.second = second;
        for (int i = 0; i < count; ++i) {
            // The index runs on over all calls: after a record of 2 points, the next one begins at
            // x = 20.
            const float x = 10.0f * static_cast<float>(points.size());
            // The last pair is the base position, (10 j, -1), which differs from both sizes so
            // that a test can tell which one was used.
            points.push_back({{{x, 0}, {x, 1}}, {x, -1}});
            r.points.push_back(&points.back());
        }
        lines.push_back(r);
    }
    std::vector<GradedPointRecord> PointValues() const { return {points.begin(), points.end()}; }
};

} // namespace

TEST(GradedLineRecords, AppendNumbersTheEndsByOutline)
{
    struct Case {
        bool closed;
        unsigned ends[3];
    };
    // Only the last line depends on closed: its end is the first point again, or its own last
    // point 6.
    for (const Case& c : {Case{true, {2, 5, 0}}, Case{false, {2, 5, 6}}}) {
        SCOPED_TRACE(c.closed);
        Records rec;
        rec.Add(Line::STRAIGHT, 1, 2);
        rec.Add(Line::CUBIC_CURVE, 2, 3);
        rec.Add(Line::STRAIGHT, 3, 2);
        Shape2D shape;
        shape.identity.first = 77;
        shape.Points.AppendFromPointRecords(rec.PointValues());
        ASSERT_TRUE(shape.Lines.AppendFromLineRecords(rec.lines, shape.Points, c.closed,
                                                      shape.identity));
        shape.OwnWorkingOutline();
        ASSERT_EQ(shape.Lines.size(), 3u);
        const unsigned starts[3] = {0, 2, 5};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(shape.Lines[i]->start, shape.Points[starts[i]]) << i;
            EXPECT_EQ(shape.Lines[i]->end, shape.Points[c.ends[i]]) << i;
            EXPECT_EQ(shape.Lines[i]->identity.first, 77);
            EXPECT_EQ(shape.Lines[i]->identity.second, i + 1);
        }
        // The cubic's control points copy record points 3 and 4 (both kept
        // on a closed outline and on an open one, where the record is not
        // the last), and mark the outline copies with the curve type.
        const Line& cubic = *shape.Lines[1];
        ASSERT_EQ(cubic.controlPoints.size(), 2u);
        EXPECT_EQ(cubic.controlPoints[0]->position, Vector2(30, -1));
        // An appended control point keeps the positions of both sizes, while its own position is
        // the base one.
        EXPECT_EQ(cubic.controlPoints[1]->sizePositions.size(), 2u);
        EXPECT_EQ(cubic.ownedControlPoints.size(), 2u);
        EXPECT_EQ(shape.Points[3]->kind, Line::CUBIC_CURVE);
        EXPECT_EQ(shape.Points[4]->kind, Line::CUBIC_CURVE);
        EXPECT_EQ(shape.Points[5]->kind, 0);
    }
}

TEST(GradedLineRecords, QuadraticWithOnePointHasNoEnds)
{
    Records rec;
    rec.Add(Line::QUADRATIC_CURVE, 1, 1);
    Shape2D shape;
    shape.Points.AppendFromPointRecords(rec.PointValues());
    // The append still succeeds and makes the line, so a line can exist with null ends.
    ASSERT_TRUE(shape.Lines.AppendFromLineRecords(rec.lines, shape.Points, true, shape.identity));
    shape.OwnWorkingOutline();
    EXPECT_EQ(shape.Lines[0]->type, Line::QUADRATIC_CURVE);
    EXPECT_EQ(shape.Lines[0]->start, nullptr);
    EXPECT_EQ(shape.Lines[0]->end, nullptr);
}

TEST(GradedLineRecords, AppendRefusesRecordsPastThePoints)
{
    Records rec;
    rec.Add(Line::STRAIGHT, 1, 2);
    rec.Add(Line::CUBIC_CURVE, 2, 4);
    Shape2D shape;
    shape.Points.push_back(new Point(Vector2(0, 0)));
    shape.Points.push_back(new Point(Vector2(1, 0)));
    shape.Points.push_back(new Point(Vector2(2, 0)));
    shape.OwnWorkingOutline();
    // The records need 6 points and the shape has 3. The first record alone would fit, but nothing
    // may be linked or marked before the whole list is known to fit.
    EXPECT_FALSE(shape.Lines.AppendFromLineRecords(rec.lines, shape.Points, true, shape.identity));
    EXPECT_TRUE(shape.Lines.empty());
    for (const Point* p : shape.Points) EXPECT_EQ(p->kind, 0);
}

namespace {

// A shape whose lines came from the records; the caller's side of a
// rebuild: the outline points are emptied and kept aside.
struct Rebuilt {
    Shape2D shape;
    PointList oldPoints{true};

    Rebuilt(const Records& rec, bool closed)
    {
        shape.Points.AppendFromPointRecords(rec.PointValues());
        shape.Lines.AppendFromLineRecords(rec.lines, shape.Points, closed, shape.identity);
        shape.OwnWorkingOutline();
        // The pointers are copied before the lists are cleared. Clearing the element vectors
        // deletes no point, so the lines can still refer to their old ends until the rebuild
        // replaces them.
        oldPoints.elements = shape.Points.elements;
        shape.Points.elements.clear();
        shape.OwnedPoints.elements.clear();
    }
};

} // namespace

TEST(GradedLineRecords, RebuildReusesLinesAndKeepsTheirStateForUndo)
{
    Records rec;
    rec.Add(Line::STRAIGHT, 1, 2);
    rec.Add(Line::CUBIC_CURVE, 2, 3);
    rec.Add(Line::STRAIGHT, 3, 2);
    Rebuilt r(rec, false);
    Line* cubic = r.shape.Lines[1];
    const std::vector<Point*> oldControls = cubic->controlPoints.elements;
    Point* oldStart = cubic->start;
    Point* oldEnd = cubic->end;

    // Every record ends with its end point here.
    Records again;
    again.Add(Line::STRAIGHT, 1, 2);
    again.Add(Line::CUBIC_CURVE, 2, 4);
    again.Add(Line::STRAIGHT, 3, 2);
    bool made = false;
    ShapeGeometrySnapshot snapshot;
    ASSERT_TRUE(r.shape.Lines.RebuildFromLineRecords(again.lines, r.shape, false, made, snapshot, 1));
    // All three identities are found among the old lines, so none has to be made.
    EXPECT_FALSE(made);
    ASSERT_EQ(r.shape.Lines.size(), 3u);
    EXPECT_EQ(r.shape.Lines[1], cubic);
    // The first line adds its start and end and the other two only their ends: 2 + 1 + 1 points.
    ASSERT_EQ(r.shape.Points.size(), 4u);
    EXPECT_EQ(r.shape.Points[0]->position, Vector2(0, 1));
    EXPECT_EQ(cubic->start, r.shape.Points[1]);
    EXPECT_EQ(cubic->end, r.shape.Points[2]);
    ASSERT_EQ(cubic->controlPoints.size(), 2u);
    // The record holds points 2 to 5; its first and last become the ends, leaving 3 and 4 as
    // control points. The y of 1 shows that size 1 was taken.
    EXPECT_EQ(cubic->controlPoints[0]->position, Vector2(30, 1));
    EXPECT_FALSE(cubic->samples.empty());

    ASSERT_EQ(snapshot.controlPointBackups.size(), 3u);
    const LineControlPointBackup& state = snapshot.controlPointBackups[1];
    EXPECT_EQ(state.lineNumber, 1);
    EXPECT_EQ(state.previousStart, oldStart);
    EXPECT_EQ(state.previousEnd, oldEnd);
    EXPECT_EQ(state.previousControlPoints.elements, oldControls);
    EXPECT_EQ(state.newControlPoints->elements, cubic->controlPoints.elements);
    // The snapshot's list owns the new control points and the line only borrows them; if both
    // owned them, they would be deleted twice.
    EXPECT_TRUE(state.newControlPoints->ownsElements);
    EXPECT_FALSE(cubic->controlPoints.ownsElements);
}

TEST(GradedLineRecords, RebuildOfOneClosedBezierEndsAtItsStart)
{
    Records rec;
    rec.Add(Line::CUBIC_BEZIER, 5, 4);
    Rebuilt r(rec, true);
    // The line record points into rec.points, so the rebuild sees this change. Only the base
    // positions meet; in size 0 the two points stay at x = 0 and x = 30.
    rec.points.back().basePosition = rec.points.front().basePosition;
    bool made = false;
    ShapeGeometrySnapshot snapshot;
    ASSERT_TRUE(r.shape.Lines.RebuildFromLineRecords(rec.lines, r.shape, true, made, snapshot, 0));
    ASSERT_EQ(r.shape.Points.size(), 1u);
    EXPECT_EQ(r.shape.Lines[0]->start, r.shape.Points[0]);
    EXPECT_EQ(r.shape.Lines[0]->end, r.shape.Points[0]);
    EXPECT_EQ(r.shape.Lines[0]->controlPoints.size(), 2u);
}

TEST(GradedLineRecords, RebuildRefusesAClosedBezierFollowedByLinesItLeavesNoStartFor)
{
    // The closed Bezier adds one point; the last line of the closed outline
    // adds none, so it would start at point 1, which is never made.
    Records rec;
    rec.Add(Line::CUBIC_BEZIER, 5, 4);
    rec.Add(Line::STRAIGHT, 6, 2);
    Rebuilt r(rec, true);
    rec.points[3].basePosition = rec.points[0].basePosition;
    const std::vector<Line*> before = r.shape.Lines.elements;
    const Point* oldStart = before[1]->start;
    bool made = false;
    ShapeGeometrySnapshot snapshot;
    // The refusal has to come before the first change, so lines, ends, points, snapshot and flag
    // are all compared with their state before the call.
    EXPECT_FALSE(r.shape.Lines.RebuildFromLineRecords(rec.lines, r.shape, true, made, snapshot, 0));
    EXPECT_EQ(r.shape.Lines.elements, before);
    EXPECT_EQ(before[1]->start, oldStart);
    EXPECT_TRUE(r.shape.Points.empty());
    EXPECT_TRUE(snapshot.controlPointBackups.empty());
    EXPECT_FALSE(made);
}

TEST(GradedLineRecords, RebuildMakesLinesForNewIdentitiesAndDropsTheRest)
{
    Records rec;
    rec.Add(Line::STRAIGHT, 1, 2);
    rec.Add(Line::STRAIGHT, 2, 2);
    Rebuilt r(rec, true);
    Line* dropped = r.shape.Lines[1];
    Records again;
    again.Add(Line::STRAIGHT, 1, 2);
    again.Add(Line::CUBIC_CURVE, 9, 3);
    bool made = false;
    ShapeGeometrySnapshot snapshot;
    ASSERT_TRUE(r.shape.Lines.RebuildFromLineRecords(again.lines, r.shape, true, made, snapshot, 0));
    EXPECT_TRUE(made);
    ASSERT_EQ(r.shape.Lines.size(), 2u);
    // Only the reused line has a former state to store; the line made for identity 9 has none.
    EXPECT_EQ(snapshot.controlPointBackups.size(), 1u);
    const Line* added = r.shape.Lines[1];
    EXPECT_NE(added, dropped);
    EXPECT_EQ(added->identity.second, 9);
    EXPECT_EQ(added->end, r.shape.Points[0]);
    ASSERT_EQ(added->controlPoints.size(), 1u);
    // Unlike an appended control point, a rebuilt one holds just the position of the requested
    // size.
    EXPECT_TRUE(added->controlPoints[0]->sizePositions.empty());
}

TEST(GradedLineRecords, RebuildRefusesASizeBeyondThePoints)
{
    Records rec;
    rec.Add(Line::STRAIGHT, 1, 2);
    Rebuilt r(rec, false);
    Line* kept = r.shape.Lines[0];
    bool made = false;
    ShapeGeometrySnapshot snapshot;
    // Each point has positions for sizes 0 and 1, so index 2 is out of range.
    EXPECT_FALSE(r.shape.Lines.RebuildFromLineRecords(rec.lines, r.shape, false, made, snapshot, 2));
    EXPECT_EQ(r.shape.Lines[0], kept);
    EXPECT_TRUE(r.shape.Points.empty());
    EXPECT_TRUE(snapshot.controlPointBackups.empty());
}

// The snapshot captured before a graded rebuild puts the outline back: the
// same points, and every reused line with its former ends and controls.
TEST(GradedLineRecords, SnapshotRestoresTheOutlineBeforeTheRebuild)
{
    Records rec;
    rec.Add(Line::STRAIGHT, 1, 2);
    rec.Add(Line::CUBIC_CURVE, 2, 3);
    rec.Add(Line::STRAIGHT, 3, 2);
    Shape2D shape;
    shape.Points.AppendFromPointRecords(rec.PointValues());
    ASSERT_TRUE(shape.Lines.AppendFromLineRecords(rec.lines, shape.Points, false, shape.identity));
    shape.OwnWorkingOutline();
    shape.UpdateGeometry(false);
    const std::vector<Point*> points = shape.Points.elements;
    const Vector2 firstPosition = points[0]->position;
    const std::vector<Line*> lines = shape.Lines.elements;
    struct Ends {
        Point* start;
        Point* end;
        std::vector<Point*> controls;
    };
    // Pointers are kept, not values, because Restore must bring back the same objects.
    std::vector<Ends> ends;
    for (const Line* l : lines) ends.push_back({l->start, l->end, l->controlPoints.elements});

    ShapeGeometrySnapshot snapshot;
    // Capture has to run before the list is cleared, as it is what remembers the points; the
    // rebuild then adds the lines' states to the same snapshot.
    snapshot.Capture(shape);
    shape.Points.elements.clear(); // the rebuild starts from an empty outline
    Records again;
    again.Add(Line::STRAIGHT, 1, 2);
    again.Add(Line::CUBIC_CURVE, 2, 4);
    again.Add(Line::STRAIGHT, 3, 2);
    bool made = false;
    ASSERT_TRUE(shape.Lines.RebuildFromLineRecords(again.lines, shape, false, made, snapshot, 1));
    // Makes sure that the rebuild did change the line, since otherwise the checks after Restore
    // would prove nothing.
    ASSERT_NE(shape.Lines[1]->start, ends[1].start);
    ASSERT_EQ(shape.Lines[1]->controlPoints.size(), 2u);

    snapshot.Restore();
    EXPECT_EQ(shape.Points.elements, points);
    EXPECT_EQ(shape.Lines.elements, lines);
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i]->start, ends[i].start) << i;
        EXPECT_EQ(lines[i]->end, ends[i].end) << i;
        EXPECT_EQ(lines[i]->controlPoints.elements, ends[i].controls) << i;
    }
    EXPECT_EQ(shape.Points[0]->position, firstPosition);
    EXPECT_FALSE(shape.Lines[1]->samples.empty());
    // What the rebuild made stays with the snapshot.
    ASSERT_NE(snapshot.newPoints, nullptr);
    EXPECT_FALSE(snapshot.newPoints->empty());
}

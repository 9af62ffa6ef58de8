/*
 * Checks how PointList finds, selects, grades, mirrors and copies points, and how Point paints
 * itself into a QImage. Lists built with true own the points pushed into them, while the
 * collecting calls turn a list into a non-owning view of points kept elsewhere. A collecting call
 * also replaces what the view held, so one view can serve several checks in a row.
 */
#include "CurveTestSupport.h"

#include "pattern/curves/GradedPointRecord.h"
#include "support/TestSeams.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace Sartorine;
using CurveTest::Translation;
using CurveTest::CountedPoint;

TEST(PointList, FindNearestTakesTheFirstOfEqualDistancesAndNullWhenEmpty)
{
    PointList empty;
    EXPECT_EQ(empty.FindNearest(Vector2(0, 0)), nullptr);

    PointList list(true);
    list.push_back(new Point(Vector2(5, 0)));
    list.push_back(new Point(Vector2(-5, 0)));
    list.push_back(new Point(Vector2(6, 6)));
    // (5, 0) and (-5, 0) both lie 5 from the origin, so list order decides: a later point must be
    // strictly nearer to replace an earlier one.
    EXPECT_EQ(list.FindNearest(Vector2(0, 0)), list[0]);
    EXPECT_EQ(list.FindNearest(Vector2(-4, 0)), list[1]);
    EXPECT_EQ(list.FindNearest(Vector2(6, 5)), list[2]);
}

TEST(PointList, AreAllSelected)
{
    PointList list(true);
    // An empty list answers false, although a plain loop looking for an unselected point would
    // find none and answer true.
    EXPECT_FALSE(list.AreAllSelected());
    list.push_back(new Point(Vector2(), true, 0));
    list.push_back(new Point(Vector2(), true, 0));
    EXPECT_TRUE(list.AreAllSelected());
    list[1]->selected = false;
    EXPECT_FALSE(list.AreAllSelected());
}

TEST(PointList, SelectSizeMovesOnlyPointsGradedBeyondTheSize)
{
    PointList list(true);
    list.push_back(new Point(Vector2(0, 0), {Vector2(1, 1), Vector2(2, 2)}));
    list.push_back(new Point(Vector2(9, 9), {Vector2(3, 3)}));
    list.push_back(new Point(Vector2(7, 7)));
    // Index 1 needs at least two size positions. The second point has one and the third has none,
    // so both keep their place instead of reading past the end of sizePositions.
    list.SelectSize(1);
    EXPECT_EQ(list[0]->position, Vector2(2, 2));
    EXPECT_EQ(list[1]->position, Vector2(9, 9)); // one size only: stays
    EXPECT_EQ(list[2]->position, Vector2(7, 7));
    list.SelectSize(0);
    EXPECT_EQ(list[0]->position, Vector2(1, 1));
    EXPECT_EQ(list[1]->position, Vector2(3, 3));
}

TEST(PointList, AppendMirroredReflectsPositionAndSizesInWorldSpace)
{
    struct Case {
        const char* name;
        Vector2 direction, axisPoint;
        Matrix3 toWorld, fromWorld;
        Vector2 source, expected;
    };
    // The axis is a world-space direction plus a point on it. The direction has to be normalised
    // first: with (3, 3) used raw, twice the projection minus (2, 0) would give (34, 36) instead
    // of (0, 2). A zero direction falls back to the horizontal through the axis point, so y = 2
    // becomes 2 x 5 - 2 = 8.
    const Case cases[] = {
        {"vertical axis x=10", {0, 1}, {10, 0}, Matrix3(), Matrix3(), {4, 7}, {16, 7}},
        {"unnormalised diagonal", {3, 3}, {0, 0}, Matrix3(), Matrix3(), {2, 0}, {0, 2}},
        {"zero direction is horizontal", {0, 0}, {0, 5}, Matrix3(), Matrix3(), {1, 2}, {1, 8}},
        // Shape placed at x + 100: its (4, 7) is world (104, 7), mirrored
        // across world x = 110 to (116, 7), which is (16, 7) in the shape.
        {"through the world matrix", {0, 1}, {110, 0}, Translation(100, 0), Translation(-100, 0),
         {4, 7}, {16, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PointList list(true);
        // The first size equals the base position and so must land on the same expected point; the
        // second shows that the number of sizes is kept.
        Point source(c.source, {c.source, c.source + Vector2(1, 0)});
        list.AppendMirrored(source, c.toWorld, c.fromWorld, c.direction, c.axisPoint, 2, true);
        ASSERT_EQ(list.size(), 1u);
        const Point& p = *list[0];
        EXPECT_NEAR(p.position.x, c.expected.x, 1e-5);
        EXPECT_NEAR(p.position.y, c.expected.y, 1e-5);
        ASSERT_EQ(p.sizePositions.size(), 2u);
        EXPECT_NEAR(p.sizePositions[0].x, c.expected.x, 1e-5);
        EXPECT_NEAR(p.sizePositions[0].y, c.expected.y, 1e-5);
        EXPECT_EQ(p.kind, 2);
        EXPECT_TRUE(p.selected);
    }
}

TEST(PointList, CollectSelectedPointsListsSharedEndPointsOnce)
{
    CurveTest::Outline o({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true);
    o.lines[0]->selected = true; // points 0 and 1
    o.lines[1]->selected = true; // points 1 and 2
    o.points[3]->selected = true;
    PointList view(true);
    view.CollectSelectedPoints(o.lines);
    // The selected lines give points 0, 1, 1 and 2, and the selected point adds 3: five finds but
    // four entries. The view was built as owning and has to give that up, or its destruction would
    // delete points the outline still uses.
    EXPECT_FALSE(view.ownsElements);
    ASSERT_EQ(view.size(), 4u);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(view.Contains(o.points[i])) << i;

    o.lines[0]->selected = o.lines[1]->selected = false;
    view.CollectSelectedPoints(o.lines);
    ASSERT_EQ(view.size(), 1u);
    EXPECT_EQ(view[0], o.points[3]);
}

TEST(PointList, CollectControlPointsByMode)
{
    PointList corners(true);
    for (int i = 0; i < 4; ++i) corners.push_back(new Point(Vector2(10.0f * i, 0)));
    LineList lines;
    lines.ownsElements = true;
    const ElementIdentity id;
    Line* quad = new Line(corners[0], corners[1], {{5, 5}}, Line::QUADRATIC_CURVE, id, id);
    Line* cubic = new Line(corners[1], corners[2], {{13, 4}, {17, 4}}, Line::CUBIC_CURVE, id, id);
    Line* bezier = new Line(corners[2], corners[3], {{23, 4}, {27, 4}}, Line::CUBIC_BEZIER, id, id);
    lines.push_back(quad);
    lines.push_back(cubic);
    lines.push_back(bezier);

    PointList view;
    // Nothing selected: nothing to drag.
    view.CollectControlPoints(lines, 0);
    EXPECT_TRUE(view.empty());

    // A selected end point offers the cubic kinds' points, not the quadratic's.
    corners[2]->selected = true;
    view.CollectControlPoints(lines, 0);
    EXPECT_EQ(view.size(), 4u); // cubic (ends at 2) and bezier (starts at 2)
    // Mode 1 goes by selected lines, so a selected end point alone yields nothing and the four
    // earlier entries are dropped.
    view.CollectControlPoints(lines, 1);
    EXPECT_TRUE(view.empty());

    quad->selected = true;
    bezier->selected = true;
    corners[2]->selected = false;
    view.CollectControlPoints(lines, 1);
    ASSERT_EQ(view.size(), 1u); // mode 1 takes quadratic and CUBIC_CURVE lines only
    EXPECT_EQ(view[0], quad->controlPoints[0]);

    cubic->controlPoints[1]->selected = true;
    bezier->controlPoints[0]->selected = true;
    view.CollectControlPoints(lines, 2);
    // Mode 2 goes by the control point's own flag. The quadratic's point stays out although its
    // line is selected, and the CUBIC_BEZIER point stays out although it is selected itself.
    ASSERT_EQ(view.size(), 1u);
    EXPECT_EQ(view[0], cubic->controlPoints[1]);
    EXPECT_FALSE(view.ownsElements);
}

TEST(PointList, CopyFromDeletesOwnedPointsAndCopiesEveryField)
{
    PointList source(true);
    source.push_back(new Point(Vector2(1, 2), true, 3, {Vector2(4, 5)}));
    PointList target(true);
    target.push_back(new CountedPoint(Vector2()));
    // Reset once the old point exists, so the count shows what CopyFrom deletes: an owning target
    // must free its points, not just drop the pointers.
    CountedPoint::destroyed = 0;
    target.CopyFrom(source);
    EXPECT_EQ(CountedPoint::destroyed, 1);
    ASSERT_EQ(target.size(), 1u);
    // The copy is a separate object; two owning lists sharing one pointer would both delete it.
    EXPECT_NE(target[0], source[0]);
    EXPECT_EQ(target[0]->position, Vector2(1, 2));
    EXPECT_TRUE(target[0]->selected);
    EXPECT_EQ(target[0]->kind, 3);
    ASSERT_EQ(target[0]->sizePositions.size(), 1u);
    EXPECT_EQ(target[0]->sizePositions[0], Vector2(4, 5));
}

TEST(PointList, AppendFromPointRecordsMakesUnselectedCorners)
{
    std::vector<GradedPointRecord> records(2);
    records[0].basePosition = Vector2(1, 1);
    records[0].sizePositions = {Vector2(0, 1), Vector2(2, 1)};
    records[1].basePosition = Vector2(3, 3);
    PointList list(true);
    list.push_back(new Point(Vector2(-1, -1)));
    list.AppendFromPointRecords(std::move(records));
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[1]->position, Vector2(1, 1));
    EXPECT_EQ(list[1]->sizePositions.size(), 2u);
    EXPECT_EQ(list[1]->kind, 0);
    EXPECT_FALSE(list[1]->selected);
    EXPECT_EQ(list[2]->position, Vector2(3, 3));
}

TEST(Point, DrawPainterShowsStateAsRingOrDot)
{
    struct Case {
        const char* name;
        bool selected, highlighted;
        QColor rim, centre;
    };
    const QColor shape(255, 0, 0);
    const QColor blue(46, 170, 241);
    const Case cases[] = {
        {"plain: shape ring, white centre", false, false, shape, Qt::white},
        {"selected: solid dot", true, false, shape, shape},
        {"highlighted: blue ring", false, true, blue, Qt::white},
        {"selected and highlighted: blue ring", true, true, blue, Qt::white},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage image(21, 21, QImage::Format_RGB32);
        image.fill(Qt::black);
        {
            // The inner scope ends the painting before the pixels are read.
            QPainter painter(&image);
            Point p(Vector2(10.5f, 10.5f));
            p.selected = c.selected;
            p.highlighted = c.highlighted;
            p.DrawPainter(painter, Vector3(1.0f, 0.0f, 0.0f));
        }
        // Pixel centres lie at +0.5. Pixel 8 is therefore 2 from the middle, on the edge of the
        // white centre (radius 2), and pixel 13 is 3 away, on the edge of the dot (radius 3).
        EXPECT_EQ(image.pixelColor(10, 10), c.centre);
        // Inside the 6-pixel dot, outside the 4-pixel centre.
        EXPECT_EQ(image.pixelColor(8, 10), c.rim);
        EXPECT_EQ(image.pixelColor(10, 13), QColor(Qt::black)); // outside the dot
    }
}

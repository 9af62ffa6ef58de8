/*
 * Drives the removal of an outline point, whose two neighbouring lines merge into one cubic curve,
 * and the rules around it. The removal tests build an outline, keep raw pointers to the lines and
 * points concerned, call RemovePointJoiningLines, then compare the outline and the two output
 * lists with those pointers. Further tests cover attaching loose points to the nearest line, the
 * rule that decides whether the hovered point may go, and the report of successive points that lie
 * too close. Pointers must be taken before the call, since a removal shifts the positions in
 * Points and Lines.
 */
#include "pattern/curves/Line.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/shapes/Shape2D.h"
#include "support/TestSeams.h"
#include "ShapeTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using namespace Sartorine;

using ShapeTest::ExpectNear;

// There is one kind per point: 0 makes a corner of the outline, 1 a control point of a quadratic
// curve. Control points do not land in Points, so {0, 1, 0, 0} over four positions gives three
// outline points and two lines.
std::unique_ptr<Shape2D> PointRemovalOutline(const std::vector<Vector2>& points, const std::vector<int>& kinds,
                                 bool closed)
{
    auto shape = std::make_unique<Shape2D>();
    shape->InitFromPoints(points, kinds, nullptr, closed, false, false);
    shape->UpdateGeometry(false);
    return shape;
}

std::vector<Vector2> ControlPositions(const Line& line)
{
    std::vector<Vector2> out;
    for (const Point* p : line.controlPoints) out.push_back(p->position);
    return out;
}

// The joined line is the caller's; the old lines and the point stay in the
// shape's owned lists, which delete them.
struct Removal {
    LineList newLines;
    std::vector<Line*> removed;
    // Each test declares its Removal after the shape, so this runs while the shape still exists.
    // After a refused removal newLines is empty and nothing is deleted.
    ~Removal()
    {
        for (Line* l : newLines) delete l;
    }
};

TEST(Shape2DPointRemoval, TwoStraightLinesBecomeOneCurveThroughThePoint)
{
    auto shape = PointRemovalOutline({{0, 0}, {10, 0}, {10, 10}}, {0, 0, 0}, false);
    // After the removal index 1 names another point and the list holds one line, so these three
    // are fetched first.
    Point* middle = shape->Points[1];
    Line* first = shape->Lines.elements[0];
    Line* second = shape->Lines.elements[1];
    Removal r;
    ASSERT_TRUE(shape->RemovePointJoiningLines(middle, r.newLines, r.removed));
    // The order follows the outline: the line that ends in the point, then the line that starts
    // there.
    EXPECT_EQ(r.removed, (std::vector<Line*>{first, second}));
    ASSERT_EQ(r.newLines.size(), 1u);
    ASSERT_EQ(shape->Lines.size(), 1u);
    Line* joined = shape->Lines.elements[0];
    EXPECT_EQ(joined, r.newLines.elements[0]);
    EXPECT_EQ(joined->type, Line::CUBIC_CURVE);
    EXPECT_EQ(joined->start, shape->Points[0]);
    // Points[1] is now the former third point (10, 10), moved down one place, and its stored index
    // must follow from 2 to 1.
    EXPECT_EQ(joined->end, shape->Points[1]);
    // Straight neighbours add no control points of their own, so the removed corner is the only
    // one.
    EXPECT_EQ(ControlPositions(*joined), (std::vector<Vector2>{{10, 0}}));
    EXPECT_EQ(shape->Points.size(), 2u);
    EXPECT_EQ(shape->Points[1]->index, 1u);
    EXPECT_EQ(joined->identity.first, shape->identity.first);
}

TEST(Shape2DPointRemoval, EndsOfAnOpenOutlineStay)
{
    auto shape = PointRemovalOutline({{0, 0}, {10, 0}, {10, 10}}, {0, 0, 0}, false);
    // Points 0 and 2 each touch a single line, so there is no pair to join. Both rounds use the
    // same shape, so a refusal that changed it would also spoil the second round.
    for (unsigned i : {0u, 2u}) {
        Removal r;
        EXPECT_FALSE(shape->RemovePointJoiningLines(shape->Points[i], r.newLines, r.removed)) << i;
        EXPECT_TRUE(r.removed.empty());
        EXPECT_TRUE(r.newLines.empty());
        EXPECT_EQ(shape->Points.size(), 3u);
        EXPECT_EQ(shape->Lines.size(), 2u);
    }
}

TEST(Shape2DPointRemoval, TheFirstPointOfAClosedOutlineJoinsAtTheFront)
{
    auto shape = PointRemovalOutline({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {0, 0, 0, 0}, true);
    Point* first = shape->Points[0];
    Line* last = shape->Lines.elements[3];
    Line* front = shape->Lines.elements[0];
    Line* kept = shape->Lines.elements[1];
    Removal r;
    ASSERT_TRUE(shape->RemovePointJoiningLines(first, r.newLines, r.removed));
    // The line entering the point comes first here as well, although it stands last in the
    // outline's list.
    EXPECT_EQ(r.removed, (std::vector<Line*>{last, front}));
    ASSERT_EQ(shape->Lines.size(), 3u);
    // The joined line takes slot 0 and the last slot disappears, 4 - 2 + 1 = 3 lines, so the
    // untouched line keeps its index 1.
    Line* joined = shape->Lines.elements[0];
    EXPECT_EQ(joined, r.newLines.elements[0]);
    EXPECT_EQ(joined->start->position, Vector2(0, 10));
    EXPECT_EQ(joined->end->position, Vector2(10, 0));
    EXPECT_EQ(shape->Lines.elements[1], kept);
    EXPECT_TRUE(shape->Lines.IsClosed());
}

TEST(Shape2DPointRemoval, CurvedNeighboursLendTheirShapePoints)
{
    // A quadratic curve through (5, 5), then a straight line.
    auto shape = PointRemovalOutline({{0, 0}, {5, 5}, {10, 0}, {20, 0}}, {0, 1, 0, 0}, false);
    ASSERT_EQ(shape->Lines.size(), 2u);
    Line* curve = shape->Lines.elements[0];
    ASSERT_EQ(curve->type, Line::QUADRATIC_CURVE);
    // Computed before the removal, while the curve is still part of the outline. The curved
    // neighbour gives its points at a quarter, half and three quarters, then comes the removed
    // corner; the straight neighbour adds none, which makes four control points.
    const std::vector<Vector2> expected = {curve->GetPointAt(0.25f), curve->GetPointAt(0.5f),
                                           curve->GetPointAt(0.75f), Vector2(10, 0)};
    Line* straight = shape->Lines.elements[1];
    Point* joint = shape->Points[1];
    // Guards the index: (5, 5) is a control point, so Points[1] is the third input position.
    ASSERT_EQ(joint->position, Vector2(10, 0));
    Removal r;
    ASSERT_TRUE(shape->RemovePointJoiningLines(joint, r.newLines, r.removed));
    const std::vector<Vector2> got = ControlPositions(*shape->Lines.elements[0]);
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) ExpectNear(got[i], expected[i]);
}

TEST(Shape2DPointRemoval, NotchesMoveToTheJoinedLine)
{
    auto shape = PointRemovalOutline({{0, 0}, {10, 0}, {20, 0}}, {0, 0, 0}, false);
    Line* first = shape->Lines.elements[0];
    Line* second = shape->Lines.elements[1];
    // An entry names its line and a parameter along it: 0.5 is (5, 0) on the first line and (15,
    // 0) on the second.
    first->attachedParameters.push_back({first, 0.5f});
    second->attachedParameters.push_back({second, 0.5f});
    Point* middle = shape->Points[1];
    Removal r;
    ASSERT_TRUE(shape->RemovePointJoiningLines(middle, r.newLines, r.removed));
    Line* joined = shape->Lines.elements[0];
    ASSERT_EQ(joined->attachedParameters.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        // An entry that still named its old line would refer to a line that is no longer in the
        // outline.
        EXPECT_EQ(joined->attachedParameters[i].line, joined);
        // The check goes through the position, not the parameter, because 0.5 on an old line is a
        // different place on the joined one. The notches must stay where they were, at x = 5 and x
        // = 15, in outline order.
        ExpectNear(joined->GetPointAt(joined->attachedParameters[i].parameter),
                   Vector2(i == 0 ? 5.0f : 15.0f, 0));
    }
}

TEST(Shape2DPointRemoval, AttachedPointsGoToTheNearestLineAndTiesToTheFirst)
{
    auto shape = PointRemovalOutline({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {0, 0, 0, 0}, true);
    // Near the right side; the centre is as near to all four.
    shape->AttachPointsToNearestLines({{9, 4}, {5, 5}}, shape->Lines);
    EXPECT_EQ(shape->Lines.elements[1]->attachedParameters.size(), 1u);
    ASSERT_EQ(shape->Lines.elements[0]->attachedParameters.size(), 1u);
    ExpectNear(shape->Lines.elements[0]->GetPointAt(shape->Lines.elements[0]->attachedParameters[0].parameter),
               Vector2(5, 0));
    ExpectNear(shape->Lines.elements[1]->GetPointAt(shape->Lines.elements[1]->attachedParameters[0].parameter),
               Vector2(10, 4));
    // With no lines to choose from, the call must simply do nothing.
    LineList none;
    shape->AttachPointsToNearestLines({{1, 1}}, none);
    EXPECT_TRUE(shape->Lines.elements[2]->attachedParameters.empty());
}

TEST(Shape2DPointRemoval, OnlyInnerCornersOfOpenInternalLinesCanBeRemoved)
{
    auto open = PointRemovalOutline({{0, 0}, {5, 5}, {10, 0}, {20, 0}}, {0, 1, 0, 0}, false);
    // The kind matters: an end point of this open shape is refused, while an end point of the open
    // pattern further down is accepted.
    open->kind = KindShape2D;
    auto closed = PointRemovalOutline({{0, 0}, {10, 0}, {10, 10}}, {0, 0, 0}, true);
    // This is (5, 5), which shapes the curve but is not in Points, so hovering it must not allow a
    // removal.
    Point* control = open->Lines.elements[0]->controlPoints[0];
    // In the open shape, points 0 and 2 are the ends and point 1 is the only inner corner. A
    // closed outline has no ends, so even its point 0 may go.
    struct Case {
        Shape2D* shape;
        Point* hovered;
        bool expected;
    } cases[] = {
        {open.get(), nullptr, false},
        {open.get(), open->Points[0], false},
        {open.get(), open->Points[2], false},
        {open.get(), open->Points[1], true},
        {open.get(), control, false},
        {closed.get(), closed->Points[0], true},
    };
    for (const Case& c : cases) {
        c.shape->HoveredPoint = c.hovered;
        // In the failure text 99 stands for no hovered point.
        EXPECT_EQ(c.shape->CanRemoveHoveredPoint(), c.expected)
            << (c.hovered ? c.hovered->index : 99) << (c.shape == closed.get() ? " closed" : " open");
        c.shape->HoveredPoint = nullptr;
    }
    // A pattern's open outline may lose its ends to the hover rule.
    Pattern pattern;
    pattern.InitFromPoints({{0, 0}, {10, 0}, {20, 0}}, {0, 0, 0}, nullptr, false, false, false);
    pattern.kind = KindPattern;
    pattern.HoveredPoint = pattern.Points[0];
    EXPECT_TRUE(pattern.CanRemoveHoveredPoint());
    pattern.HoveredPoint = nullptr;
}

TEST(PatternPointChecks, SuccessivePointsCloserThanATenthAreReported)
{
    VstTest::ScriptedMessages messages;
    // The limit is strict: a gap of exactly 0.1 passes. The third case puts the tight points in an
    // inner shape, which must be reported as well.
    struct Case {
        float gap;
        bool inInner;
        bool expected;
    } cases[] = {{0.05f, false, true}, {0.1f, false, false}, {0.05f, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gap);
        // Points 1 and 2 differ in y only and start from 0, so their distance is the gap itself
        // and no rounding blurs the 0.1 case. They are also the two numbers the message names.
        const std::vector<Vector2> tight = {{0, 0}, {50, 0}, {50, c.gap}};
        const std::vector<Vector2> wide = {{0, 0}, {50, 0}, {50, 50}};
        Pattern pattern(c.inInner ? wide : tight);
        // This index appears in the message, also when the close points belong to the inner shape.
        pattern.index = 2;
        Shape2D inner;
        inner.InitFromPointsStraight(c.inInner ? tight : wide, nullptr, true, false, false);
        pattern.innerShapes.push_back(&inner);
        // Messages pile up over the cases, so each case counts from here.
        const size_t shown = messages.Shown().size();
        // With false the answer is the same but nothing is shown; with true a positive answer
        // shows exactly one message.
        EXPECT_EQ(pattern.HasTooClosePoints(false), c.expected);
        EXPECT_EQ(messages.Shown().size(), shown);
        EXPECT_EQ(pattern.HasTooClosePoints(true), c.expected);
        if (c.expected) {
            ASSERT_EQ(messages.Shown().size(), shown + 1);
            EXPECT_EQ(messages.Shown().back().text,
                      "Two successive points are duplicated. Please remove a point. "
                      "(Pattern: 2, Points: 1 and 2)");
        } else {
            EXPECT_EQ(messages.Shown().size(), shown);
        }
        // inner is a local declared after the pattern and so is destroyed before it. It has to
        // leave the list first, or the pattern would be left with a dangling pointer.
        pattern.innerShapes.Clear(false);
    }
}

} // namespace

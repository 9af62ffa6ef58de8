// Building outlines from points and kinds, placement under a reference
// shape, copies, transforms and the bounding boxes of shapes.
#include "pattern/pieces/Pattern.h"
#include "pattern/shapes/Shape2D.h"
#include "scene/ColorScheme.h"
#include "support/TestSeams.h"
#include "ShapeTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Sartorine;

namespace {

class Shapes : public ::testing::Test {
protected:
    // Runs before each test body, so the scheme is filled before a shape is built whose Color is
    // compared with fixed values.
    void SetUp() override { FillColorScheme(); }
};

// Point positions are local to their shape. Comparing in world coordinates keeps a check
// independent of how a constructor splits the placement between matrix and points.
Vector2 PointWorld(const Shape2D& s, const Point* p)
{
    return TransformPoint2D(s.GetWorldMatrix(), p->position);
}

using ShapeTest::ExpectNear;

// Used with kinds 0, 2, 2, 0, 0: the two middle positions on the x axis become control points,
// leaving (0, 0), (30, 0) and (30, 20) as corners.
const std::vector<Vector2> kPentagon = {{0, 0}, {10, 0}, {20, 0}, {30, 0}, {30, 20}};

} // namespace

// Kind 0 makes a corner that stays in Points. A single 1 between corners makes a quadratic line, a
// pair of 2s a cubic one, and those positions move into the line's controlPoints.
TEST_F(Shapes, OutlinesFromPointKinds)
{
    struct Case {
        const char* name;
        std::vector<Vector2> positions;
        std::vector<int> kinds;
        bool closed;
        // Per line: curve type, start and end as indices into the kept
        // points, and the number of control points.
        struct L {
            int type;
            unsigned start, end, controls;
        };
        std::vector<L> lines;
        size_t keptPoints;
    };
    const std::vector<Vector2> square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    // A closed outline gets one more line, from the last corner back to index 0. In the closing
    // quadratic the control follows the last corner and so belongs to that line. A single position
    // gives no line, even when closed.
    const Case cases[] = {
        {"closed square", square, {0, 0, 0, 0}, true, {{0, 0, 1, 0}, {0, 1, 2, 0}, {0, 2, 3, 0}, {0, 3, 0, 0}}, 4},
        {"open square", square, {0, 0, 0, 0}, false, {{0, 0, 1, 0}, {0, 1, 2, 0}, {0, 2, 3, 0}}, 4},
        {"cubic then straight", kPentagon, {0, 2, 2, 0, 0}, true,
         {{Line::CUBIC_CURVE, 0, 1, 2}, {0, 1, 2, 0}, {0, 2, 0, 0}}, 3},
        {"closing quadratic", {{0, 0}, {10, 0}, {5, 8}}, {0, 0, 1}, true,
         {{0, 0, 1, 0}, {Line::QUADRATIC_CURVE, 1, 0, 1}}, 2},
        {"one position", {{3, 3}}, {0}, true, {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shape2D shape(c.positions, c.kinds, nullptr, c.closed, false);
        ASSERT_EQ(shape.Points.size(), c.keptPoints);
        ASSERT_EQ(shape.Lines.size(), c.lines.size());
        for (size_t i = 0; i < c.keptPoints; ++i) {
            // Indices count the kept points, not the given positions: in the cubic case position 3
            // becomes point 1.
            EXPECT_EQ(shape.Points[i]->index, i);
            EXPECT_EQ(shape.Points[i]->kind, 0);
        }
        for (size_t i = 0; i < c.lines.size(); ++i) {
            SCOPED_TRACE(i);
            const Line* line = shape.Lines[i];
            EXPECT_EQ(line->type, c.lines[i].type);
            EXPECT_EQ(line->start, shape.Points[c.lines[i].start]);
            EXPECT_EQ(line->end, shape.Points[c.lines[i].end]);
            EXPECT_EQ(line->controlPoints.size(), c.lines[i].controls);
            EXPECT_EQ(line->index, i);
        }
        // The one-position case is closed but has no lines, so it is left out of this check.
        if (!shape.Lines.empty()) {
            EXPECT_EQ(shape.Lines.IsClosed(), c.closed);
        }
        // Whatever the lines, every given position keeps its world place.
        size_t corner = 0;
        // i walks the given positions while corner advances on kind 0 alone, which pairs each
        // corner with its kept point.
        for (size_t i = 0; i < c.positions.size(); ++i)
            if (c.kinds[i] == 0)
                ExpectNear(PointWorld(shape, shape.Points[corner++]), c.positions[i]);
    }
    // The control points of the cubic are the lines' own, at their places.
    Shape2D cubic(kPentagon, {0, 2, 2, 0, 0}, nullptr, true, false);
    // Control points are stored in the shape's local coordinates too, so they need the same matrix
    // as the corners.
    const Matrix3 w = cubic.GetWorldMatrix();
    ExpectNear(TransformPoint2D(w, cubic.Lines[0]->controlPoints[0]->position), Vector2(10, 0));
    ExpectNear(TransformPoint2D(w, cubic.Lines[0]->controlPoints[1]->position), Vector2(20, 0));
}

TEST_F(Shapes, CentredWithoutAReferenceShape)
{
    // The last three arguments are closed, hole and centred. The points span (10, 10) to (30, 20),
    // so the centre (20, 15) goes into the matrix and the first point becomes (10, 10) - (20, 15)
    // = (-10, -5).
    Shape2D shape({{10, 10}, {30, 10}, {30, 20}}, nullptr, true, false, true);
    EXPECT_EQ(shape.matrix[6], 20);
    EXPECT_EQ(shape.matrix[7], 15);
    EXPECT_EQ(shape.Points[0]->position, Vector2(-10, -5));
    EXPECT_EQ(shape.Points[1]->position, Vector2(10, -5));
    EXPECT_EQ(shape.Points[2]->position, Vector2(10, 5));
    EXPECT_EQ(shape.kind, KindShape2D);
    EXPECT_EQ(shape.Color, Vector3(0.55f, 0.2f, 0.2f));
    EXPECT_EQ(shape.UpdateLevel, 7);
    // The third term is the closing line from (30, 20) back to (10, 10): the root of 20 * 20 + 10
    // * 10.
    EXPECT_FLOAT_EQ(shape.Lines.totalLength, 20 + 10 + std::sqrt(500.0f));

    Shape2D notCentred({{10, 10}, {30, 10}, {30, 20}}, nullptr, true, true, false);
    EXPECT_EQ(notCentred.matrix, Matrix3());
    EXPECT_EQ(notCentred.Points[0]->position, Vector2(10, 10));
    EXPECT_EQ(notCentred.Color, Vector3(0.2f, 0.2f, 0.55f)); // a hole
}

// Built against a rotated, moved reference node, the outline keeps the given
// world positions once attached under it.
TEST_F(Shapes, WorldPositionsKeptUnderTheReferenceShape)
{
    // A quarter turn plus a move: local (x, y) lands at (100 - y, 50 + x). World (40, 0) must
    // therefore be stored as (-50, 60) relative to the frame.
    Shape2D frame;
    frame.matrix[0] = 0;
    frame.matrix[1] = 1;
    frame.matrix[3] = -1;
    frame.matrix[4] = 0;
    frame.matrix[6] = 100;
    frame.matrix[7] = 50;
    const std::vector<Vector2> at = {{0, 0}, {40, 0}, {40, 30}};
    auto* shape = new Shape2D(at, &frame, true, false, true);
    // Passing the frame to the constructor fixes the matrix but does not attach the shape; the
    // world positions hold once it is a child.
    frame.AddChild(shape);
    for (size_t i = 0; i < at.size(); ++i) ExpectNear(PointWorld(*shape, shape->Points[i]), at[i]);
    frame.DeleteChildrenRecursive();
}

TEST_F(Shapes, CopiesAreDeepAndKeepTheWorldPlace)
{
    struct Case {
        const char* name;
        bool mirrorX;
        Vector2 offset;
        bool withFrame;
        // World position expected of the source's world position p; the
        // source's world box runs from (15, 10) to (45, 50).
        Vector2 (*expected)(const Vector2&);
    };
    // The mirror line is the middle of the box in x, (15 + 45) / 2 = 30, so x becomes 2 * 30 - x =
    // 60 - x.
    const Case cases[] = {
        {"plain", false, {0, 0}, false, [](const Vector2& p) { return p; }},
        {"moved", false, {3, -4}, false, [](const Vector2& p) { return p + Vector2(3, -4); }},
        {"mirrored about the box centre", true, {0, 0}, false,
         [](const Vector2& p) { return Vector2(60 - p.x, p.y); }},
        {"under a frame", false, {0, 0}, true, [](const Vector2& p) { return p; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Not centred, so the local points equal the given ones and the matrix written below alone
        // decides the world place.
        auto source = std::make_unique<Shape2D>(std::vector<Vector2>{{0, 0}, {40, 0}, {40, 30}},
                                                nullptr, true, true, false);
        // A rotated local matrix: the copy must follow it.
        source->matrix[0] = 0;
        source->matrix[1] = 1;
        source->matrix[3] = -1;
        source->matrix[4] = 0;
        source->matrix[6] = 45;
        source->matrix[7] = 10;
        source->HidePoints = true;
        source->FoldStrength = 0.3f;
        // A colour that differs from the scheme's, to tell whether the copy takes it over or sets
        // its own.
        source->Color = Vector3(1, 1, 1);
        // A pointer into the source's own lines; the copy has to map it to its own line at the
        // same index.
        source->HoveredLine = source->Lines[2];
        source->UpdateGeometry(true);
        std::vector<Vector2> before;
        // Recorded now because the source is destroyed before the positions are compared.
        for (const Point* p : source->Points) before.push_back(PointWorld(*source, p));

        Shape2D frame;
        frame.matrix[6] = -20;
        frame.matrix[7] = 7;
        auto* copy = new Shape2D(*source, c.mirrorX, c.offset, c.withFrame ? &frame : nullptr, false);
        if (c.withFrame) frame.AddChild(copy);
        source.reset(); // the copy owns its own points and lines
        ASSERT_EQ(copy->Points.size(), 3u);
        ASSERT_EQ(copy->Lines.size(), 3u);
        for (size_t i = 0; i < 3; ++i)
            ExpectNear(PointWorld(*copy, copy->Points[i]), c.expected(before[i]));
        EXPECT_EQ(copy->Lines[0]->start, copy->Points[0]);
        EXPECT_EQ(copy->HoveredLine, copy->Lines[2]);
        EXPECT_TRUE(copy->IsHole);
        EXPECT_TRUE(copy->HidePoints);
        EXPECT_EQ(copy->FoldStrength, 0.3f);
        EXPECT_EQ(copy->Color, Vector3(0.2f, 0.2f, 0.55f)); // by kind again
        EXPECT_EQ(copy->LinkedSourceId, 0);
        // Under the frame the copy goes with the frame's children; without a parent the test
        // deletes it itself. Doing both would free it twice.
        if (c.withFrame) {
            frame.DeleteChildrenRecursive();
        } else {
            delete copy;
        }
    }
    Shape2D source({{0, 0}, {1, 0}, {1, 1}}, nullptr, true, false, true);
    // The last argument asks for a link, which is stored as the source's id; the unlinked copies
    // above hold 0.
    Shape2D linked(source, false, Vector2(), nullptr, true);
    EXPECT_EQ(linked.LinkedSourceId, source.id);
}

TEST_F(Shapes, BoxesOfCurvesChildrenAndPatterns)
{
    // A quadratic curve bounds its box by its control point.
    Shape2D arch({{0, 0}, {10, 30}, {20, 0}}, {0, 1, 0}, nullptr, false, false);
    // The curve itself peaks at half the control point's height, 15, so a height of 30 shows that
    // the control point is counted.
    EXPECT_NEAR(arch.Box.Max.y - arch.Box.Min.y, 30, 1e-4f);

    Shape2D empty;
    empty.UpdateBoundingBox(true);
    EXPECT_TRUE(empty.Box.IsEmpty());
    EXPECT_EQ(empty.GetBoxCentre(), Vector2(0, 0));

    Pattern pattern;
    pattern.InitFromPointsStraight({{0, 0}, {100, 0}, {100, 100}, {0, 100}}, nullptr, true, false,
                                   false);
    pattern.kind = KindPattern;
    auto* inner = new Shape2D({{10, 10}, {20, 10}, {20, 20}}, nullptr, true, false, false);
    pattern.AddChild(inner);
    // The inner shape is entered twice, as a tree child and in innerShapes, and both entries have
    // to be undone at the end.
    pattern.innerShapes.push_back(inner);
    pattern.UpdateBoundingBox(true);
    EXPECT_EQ(pattern.Box.Max, Vector2(100, 100));

    // The inner shape's point leaves the pattern: the pattern's full box
    // grows, its outline box stays that of its own outline.
    inner->Points[1]->position = Vector2(150, 10);
    // Point positions are written directly, so the box changes with this call; called on the inner
    // shape, it also refreshes the pattern above.
    inner->UpdateBoundingBox(true);
    EXPECT_EQ(pattern.Box.Max, Vector2(150, 100));
    EXPECT_EQ(pattern.Box.OutlineMax, Vector2(100, 100));
    EXPECT_EQ(inner->Box.Max, Vector2(150, 20));

    // Under a node that is not a pattern only the shape itself updates.
    Shape2D holder;
    holder.InitFromPointsStraight({{0, 0}, {1, 0}, {1, 1}}, nullptr, true, false, false);
    auto* loose = new Shape2D({{0, 0}, {5, 0}, {5, 5}}, nullptr, true, false, false);
    holder.AddChild(loose);
    holder.UpdateBoundingBox(false);
    loose->Points[1]->position = Vector2(50, 0);
    loose->UpdateBoundingBox(true);
    // The first update of holder took in the child, hence (5, 5) and not its own (1, 1). The
    // child's later point at x = 50 is not passed up.
    EXPECT_EQ(holder.Box.Max, Vector2(5, 5));
    holder.DeleteChildrenRecursive();
    // Emptied before the children are deleted, so the list never holds a pointer to a freed shape.
    pattern.innerShapes.elements.clear();
    pattern.DeleteChildrenRecursive();
}

TEST_F(Shapes, SelectionOfItemsAndOfTheTwin)
{
    Pattern left, right;
    left.LinkTwin(&right);
    // The middle position is a control point, so a has two points and its first line carries one
    // control. b is built alike and sits at the same index under the twin.
    auto* a = new Shape2D({{0, 0}, {1, 0}, {1, 1}}, {0, 1, 0}, nullptr, true, false);
    auto* b = new Shape2D({{0, 0}, {1, 0}, {1, 1}}, {0, 1, 0}, nullptr, true, false);
    left.AddChild(a);
    left.innerShapes.push_back(a);
    right.AddChild(b);
    right.innerShapes.push_back(b);
    EXPECT_FALSE(a->HasSelection(true));
    b->Lines[0]->controlPoints[0]->selected = true; // the twin's control point
    // The argument decides whether the twin's counterpart is asked as well; here nothing on a
    // itself is selected.
    EXPECT_FALSE(a->HasSelection(false));
    EXPECT_TRUE(a->HasSelection(true));
    a->Points[1]->selected = true;
    EXPECT_TRUE(a->HasSelection(false));
    // The lists are cleared first for the same reason as in the box test.
    left.innerShapes.elements.clear();
    right.innerShapes.elements.clear();
    left.DeleteChildrenRecursive();
    right.DeleteChildrenRecursive();
}

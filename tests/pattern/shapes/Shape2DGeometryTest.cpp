// Point moves by mode, the mapping of points from the mirrored twin and the
// line directions at a point.
#include "pattern/pieces/Pattern.h"
#include "pattern/shapes/Shape2D.h"
#include "scene/ColorScheme.h"
#include "support/TestSeams.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Sartorine;

namespace {

class ShapeGeometry : public ::testing::Test {
protected:
    void SetUp() override { FillColorScheme(); }
};

void ExpectNear(const Vector2& a, const Vector2& b)
{
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
}

// An open line a-b, a cubic b-d through c1 and c2, and a line d-e, turned a
// quarter so that world y is local x.
std::unique_ptr<Shape2D> TurnedOutline()
{
    auto shape = std::make_unique<Shape2D>();
    shape->InitFromPoints({{0, 0}, {10, 0}, {12, 5}, {18, 5}, {20, 0}, {30, 0}}, {0, 0, 2, 2, 0, 0},
                          nullptr, false, false, false);
    shape->matrix[0] = 0;
    shape->matrix[1] = 1;
    shape->matrix[3] = -1;
    shape->matrix[4] = 0;
    return shape;
}

} // namespace

TEST_F(ShapeGeometry, MovePointsByMode)
{
    enum Item { A, B, C1, C2, D, E, LineAB, Cubic };
    struct Case {
        const char* name;
        int mode;
        std::vector<Item> selected;
        std::vector<Item> moved;
    };
    const Case cases[] = {
        {"end point drags its curve's controls", 0, {D}, {D, C1, C2}},
        {"a selected line moves both ends", 0, {LineAB}, {A, B}},
        {"selected curve: its controls only", 1, {Cubic}, {C1, C2}},
        {"curve controls need the curve selected", 1, {D}, {}},
        {"selected only: end points before controls", 2, {D, C1}, {D}},
        {"selected only: the control point", 2, {C1}, {C1}},
        {"unknown mode", 3, {D}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Shape2D> shape = TurnedOutline();
        ASSERT_EQ(shape->Lines.size(), 3u);
        Line& cubic = *shape->Lines[1];
        Point* items[6] = {shape->Points[0], shape->Points[1], cubic.controlPoints[0],
                           cubic.controlPoints[1], shape->Points[2], shape->Points[3]};
        for (Item i : c.selected) {
            if (i == LineAB) {
                shape->Lines[0]->selected = true;
            } else if (i == Cubic) {
                cubic.selected = true;
            } else {
                items[i]->selected = true;
            }
        }
        Vector2 before[6];
        for (int i = 0; i < 6; ++i) before[i] = items[i]->position;
        // World (0, 5) is local (5, 0) under the quarter turn.
        shape->MovePoints(Vector2(0, 5), c.mode);
        for (int i = 0; i < 6; ++i) {
            SCOPED_TRACE(i);
            bool moves = false;
            for (Item m : c.moved) moves = moves || m == i;
            ExpectNear(items[i]->position, before[i] + (moves ? Vector2(5, 0) : Vector2(0, 0)));
        }
    }
}

TEST_F(ShapeGeometry, PointsFromTheTwin)
{
    Pattern left, right;
    left.InitFromPointsStraight({{0, 0}, {10, 0}, {10, 10}}, nullptr, true, false, false);
    right.InitFromPointsStraight({{0, 0}, {10, 0}, {10, 10}}, nullptr, true, false, false);
    left.matrix[7] = 50;
    right.matrix[6] = 100;
    right.matrix[0] = -1; // mirrored in x
    left.LinkTwin(&right);
    // (90, 5) is local (10, 5) of the right piece; the same place of the
    // left one is (10, 55).
    ExpectNear(left.MapPointFromTwin(Vector2(90, 5)), Vector2(10, 55));
    ExpectNear(right.MapPointFromTwin(Vector2(10, 55)), Vector2(90, 5));

    Shape2D alone;
    VstTest::AssertRecorder recorder;
    ExpectNear(alone.MapPointFromTwin(Vector2(3, 4)), Vector2(3, 4));
    EXPECT_EQ(recorder.Failures().size(), 1u);
}

// A hover on one twin shows at the same spot of the other: patterns share
// the local position, inner shapes map it through both local matrices.
TEST_F(ShapeGeometry, HoverFollowsTheTwin)
{
    Pattern left, right;
    auto* a = new Shape2D({{0, 0}, {4, 0}, {4, 4}}, nullptr, true, false, false);
    auto* b = new Shape2D({{0, 0}, {4, 0}, {4, 4}}, nullptr, true, false, false);
    left.AddChild(a);
    right.AddChild(b);
    left.innerShapes.push_back(a);
    right.innerShapes.push_back(b);
    left.LinkTwin(&right);
    a->matrix[6] = 10;
    b->matrix[7] = 20;
    b->HoveredPosition = Vector2(1, 2);
    a->SyncTransformFromTwin();
    // (1, 2) under b's matrix is (1, 22); under the inverse of a's, (-9, 22).
    ExpectNear(a->HoveredPosition, Vector2(-9, 22));

    right.HoveredPosition = Vector2(7, 8);
    left.SyncTransformFromTwin();
    ExpectNear(left.HoveredPosition, Vector2(7, 8));

    // Without a twin nothing changes.
    Shape2D alone;
    alone.HoveredPosition = Vector2(3, 3);
    alone.SyncTransformFromTwin();
    ExpectNear(alone.HoveredPosition, Vector2(3, 3));
    left.innerShapes.elements.clear();
    right.innerShapes.elements.clear();
    left.DeleteChildrenRecursive();
    right.DeleteChildrenRecursive();
}

TEST_F(ShapeGeometry, LineDirectionsAtAPoint)
{
    std::unique_ptr<Shape2D> shape = TurnedOutline();
    shape->UpdateGeometry(false);
    const Matrix3 w = shape->GetWorldMatrix();
    auto world = [&](const Vector2& p) { return TransformPoint2D(w, p); };
    Point* b = shape->Points[1];
    Point* d = shape->Points[2];
    const Line& cubic = *shape->Lines[1];
    ASSERT_GE(cubic.samples.size(), 3u);

    std::vector<Line*> lines;
    std::vector<Vector2> directions;
    shape->CollectLineDirectionsAt(b, lines, directions);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], shape->Lines[0]);
    EXPECT_EQ(lines[1], shape->Lines[1]);
    ASSERT_EQ(directions.size(), 2u);
    // Straight: end minus start, whichever end the point is.
    ExpectNear(directions[0], world(b->position) - world(shape->Points[0]->position));
    // Curve starting here: the point minus the second sample.
    ExpectNear(directions[1], world(b->position) - world(cubic.samples[1].position));

    // A second call at the cubic's other end appends the cubic again and the
    // line starting at d, then the directions of every listed line at d.
    shape->CollectLineDirectionsAt(d, lines, directions);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[2], shape->Lines[1]);
    EXPECT_EQ(lines[3], shape->Lines[2]);
    ASSERT_EQ(directions.size(), 6u);
    ExpectNear(directions[2], directions[0]);
    const Vector2 cubicEnd =
        world(d->position) - world(cubic.samples[cubic.samples.size() - 2].position);
    ExpectNear(directions[3], cubicEnd);
    ExpectNear(directions[4], cubicEnd);
    ExpectNear(directions[5], world(shape->Points[3]->position) - world(d->position));

    VstTest::AssertRecorder recorder;
    shape->CollectLineDirectionsAt(nullptr, lines, directions);
    EXPECT_EQ(recorder.Failures().size(), 1u);
    EXPECT_EQ(lines.size(), 4u);
}

// Point moves by mode, the mapping of points from the mirrored twin and the
// line directions at a point.
#include "pattern/pieces/Pattern.h"
#include "pattern/shapes/Shape2D.h"
#include "scene/ColorScheme.h"
#include "support/TestSeams.h"
#include "ShapeTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Sartorine;
using ShapeTest::ExpectNear;
using ShapeTest::TurnedOutline;

namespace {

class ShapeGeometry : public ::testing::Test {
protected:
    void SetUp() override { FillColorScheme(); }
};

// An open line a-b, a cubic b-d through c1 and c2 and a line d-e, all on
// the x axis 10 mm apart (the controls at a third and two thirds of the
// cubic), turned a quarter so that world y is local x.
std::unique_ptr<Shape2D> StraightCubicOutline()
{
    auto shape = std::make_unique<Shape2D>();
    shape->InitFromPoints({{0, 0}, {10, 0}, {20, 0}, {30, 0}, {40, 0}, {50, 0}}, {0, 0, 2, 2, 0, 0},
                          nullptr, false, false, false);
    shape->matrix[0] = 0;
    shape->matrix[1] = 1;
    shape->matrix[3] = -1;
    shape->matrix[4] = 0;
    shape->UpdateGeometry(false);
    return shape;
}

} // namespace

// Every moved point takes the offset; the controls of a curve with one
// moving end bend with it by their place on the curve, and a selected curve
// bent in mode 1 follows the place where it was grabbed.
TEST_F(ShapeGeometry, MovePointsByMode)
{
    enum Item { A, B, C1, C2, D, E, LineAB, Cubic };
    struct Moved {
        Item item;
        float share;
    };
    struct Case {
        const char* name;
        int mode;
        std::vector<Item> selected;
        float grabbedAt; // local x of the hovered position
        std::vector<Moved> moved;
    };
    const float third = 1.0f / 3.0f;
    const Case cases[] = {
        {"end point bends its curve", 0, {D}, 0, {{D, 1}, {C1, third}, {C2, 2 * third}}},
        {"start point bends its curve", 0, {B}, 0, {{B, 1}, {C1, 2 * third}, {C2, third}}},
        {"a selected line moves both ends", 0, {LineAB}, 0, {{A, 1}, {B, 1}}},
        {"a selected curve moves whole", 0, {Cubic}, 0, {{B, 1}, {D, 1}, {C1, 1}, {C2, 1}}},
        {"bent in the middle", 1, {Cubic}, 25, {{C1, 2 * third}, {C2, 2 * third}}},
        {"bent at the first control", 1, {Cubic}, 20, {{C1, 1}, {C2, 0.5f}}},
        {"curve controls need the curve selected", 1, {D}, 0, {}},
        {"selected only: end points before controls", 2, {D, C1}, 0, {{D, 1}}},
        {"selected only: the control point", 2, {C1}, 0, {{C1, 1}}},
        {"unknown mode", 3, {D}, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Shape2D> shape = StraightCubicOutline();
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
        shape->HoveredPosition = Vector2(c.grabbedAt, 0);
        Vector2 before[6];
        for (int i = 0; i < 6; ++i) before[i] = items[i]->position;
        // World (0, 6) is local (6, 0) under the quarter turn.
        shape->MovePoints(Vector2(0, 6), c.mode);
        for (int i = 0; i < 6; ++i) {
            SCOPED_TRACE(i);
            float share = 0;
            for (const Moved& m : c.moved)
                if (m.item == i) share = m.share;
            ExpectNear(items[i]->position, before[i] + Vector2(6 * share, 0));
        }
    }
}

// A linked copy moves by the direct offset what its source moves too, and
// by the offset mirrored across the world's vertical axis what only it
// moves; a curve bends by the mirrored offset when the source's curve has no
// moving end.
TEST_F(ShapeGeometry, MoveOffsetsOfALinkedCopy)
{
    std::unique_ptr<Shape2D> source = StraightCubicOutline();
    std::unique_ptr<Shape2D> copy = StraightCubicOutline();
    copy->LinkedSourceId = source->id;
    const Vector2 d(6, 0);    // local: world (0, 6)
    const Vector2 m(6, 0);    // world (0, 6) reflected is itself
    const Vector2 d2(0, 4);   // local: world (-4, 0)
    const Vector2 m2(0, -4);  // world (4, 0)
    struct Case {
        const char* name;
        bool sourceB, sourceD;
        Vector2 offset, mirrored;
        std::vector<Vector2> expected; // B, D, then C1, C2
    };
    const float third = 1.0f / 3.0f;
    const Case cases[] = {
        {"both move there too", true, true, d2, m2, {d2, d2, d2, d2}},
        {"only B moves there", true, false, d2, m2, {d2, m2, d2, d2}},
        {"nothing moves there", false, false, d2, m2, {m2, m2, m2, m2}},
        {"a mirror-symmetric offset", false, false, d, m, {d, d, d, d}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (Point* p : copy->Points) p->selected = false;
        for (Point* p : source->Points) p->selected = false;
        copy->Points[1]->selected = copy->Points[2]->selected = true;
        source->Points[1]->selected = c.sourceB;
        source->Points[2]->selected = c.sourceD;
        PointList points(false);
        points.CollectSelectedPoints(copy->Lines);
        std::vector<Vector2> offsets;
        copy->ComputeMoveOffsets(points, offsets, c.offset, 0);
        ASSERT_EQ(offsets.size(), 4u);
        ExpectNear(offsets[0], c.expected[0]);
        ExpectNear(offsets[1], c.expected[1]);
        // Both ends move: the controls follow the start fully at the pivot.
        ExpectNear(offsets[2], c.expected[2] * (1.0f - (third - 1e-5f) / (1.0f - 1e-5f)));
        ExpectNear(offsets[3], c.expected[3] * (1.0f - (2 * third - 1e-5f) / (1.0f - 1e-5f)));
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

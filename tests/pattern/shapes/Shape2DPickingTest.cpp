// Picking a shape by its points, control points, lines and area, with
// children and locks.
#include "core/Matrix3.h"
#include "pattern/curves/Line.h"
#include "pattern/shapes/Shape2D.h"
#include "scene/Camera.h"
#include "scene/ColorScheme.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <vector>

using namespace Sartorine;

namespace {

class ShapePicking : public ::testing::Test {
protected:
    void SetUp() override
    {
        FillColorScheme();
        // 100 pixels over 100 units, so one unit per pixel. The positions 30 and 40 units off an
        // outline further down are meant to lie past the margin this gives.
        camera.viewport[2] = 100;
        camera.halfWidth = 100 * 0.5f; // box margin 26 units
    }
    Camera camera;
};

} // namespace

TEST_F(ShapePicking, OutlineItemsByFlags)
{
    // A closed outline whose second line curves through a control point at
    // (60, 20).
    Shape2D shape({{0, 0}, {50, 0}, {60, 20}, {50, 50}, {0, 50}}, {0, 0, 2, 0, 0}, nullptr, true,
                  false);
    shape.UpdateBoundingBox(true);
    // Picks take world positions while points are stored in the shape's own coordinates, so the
    // targets go through the matrix.
    const Matrix3 world = shape.GetWorldMatrix();
    const Vector2 corner = TransformPoint2D(world, shape.Points[1]->position);
    const Vector2 control = TransformPoint2D(world, shape.Lines[1]->controlPoints[0]->position);
    const Vector2 onBottom = (TransformPoint2D(world, shape.Points[0]->position) + corner) * 0.5f;

    struct Case {
        Vector2 at;
        int flags;
        bool whole;
        bool picked;
        Point* hoveredPoint;
        Line* hoveredLine;
    };
    // Flag 1 tests points, 2 control points, 4 lines and 0x10 the area. With whole set the shape
    // is answered but no point is hovered. A control point hit reports its line too. The last row
    // lies 10 units outside the bottom line: within the box margin, but past the tolerance of 2
    // and off the area.
    const std::vector<Case> cases = {
        {corner + Vector2(0.5f, 0), 1, false, true, shape.Points[1], nullptr},
        {corner + Vector2(0.5f, 0), 1, true, true, nullptr, nullptr},
        {control, 1, false, false, nullptr, nullptr},
        {control, 2, false, true, shape.Lines[1]->controlPoints[0], shape.Lines[1]},
        {onBottom + Vector2(0, 0.5f), 4, false, true, nullptr, shape.Lines[0]},
        {onBottom + Vector2(0, 0.5f), 1, false, false, nullptr, nullptr},
        {onBottom + Vector2(0, 10), 0x10, false, true, nullptr, nullptr},
        {onBottom + Vector2(0, -10), 0x10 | 4, false, false, nullptr, nullptr},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        const Case& c = cases[i];
        // One shape serves all rows, so a pick must also clear what the previous one hovered: the
        // second row expects no point right after the first hovered Points[1].
        Transformer* hit = shape.PickShape(c.at, 2.0f, c.whole, c.flags, &camera);
        EXPECT_EQ(hit, c.picked ? &shape : nullptr);
        EXPECT_EQ(shape.HoveredPoint, c.hoveredPoint);
        EXPECT_EQ(shape.HoveredLine, c.hoveredLine);
    }
}

TEST_F(ShapePicking, ChildrenFirstLocksAndTheBoxMargin)
{
    Shape2D parent({{0, 0}, {100, 0}, {100, 100}, {0, 100}}, nullptr, true, false, false);
    auto* lower = new Shape2D({{10, 10}, {40, 10}, {40, 40}, {10, 40}}, nullptr, true, false, false);
    auto* upper = new Shape2D({{20, 20}, {50, 20}, {50, 50}, {20, 50}}, nullptr, true, false, false);
    parent.AddChild(lower);
    // The child added last is the topmost. Both children contain (25, 25), but only the lower one
    // contains (12, 12).
    parent.AddChild(upper);
    parent.UpdateBoundingBox(true);
    const Vector2 overlap = TransformPoint2D(upper->GetWorldMatrix(), Vector2(25, 25));
    const Vector2 lowerOnly = TransformPoint2D(lower->GetWorldMatrix(), Vector2(12, 12));

    EXPECT_EQ(parent.PickShape(overlap, 1.0f, false, 0x10, &camera), upper); // topmost child
    upper->Locked = true;
    EXPECT_EQ(parent.PickShape(overlap, 1.0f, false, 0x10, &camera), lower);
    lower->Locked = true;
    EXPECT_EQ(parent.PickShape(overlap, 1.0f, false, 0x10, &camera), &parent);
    // A locked shape that is no pattern passes nothing on and is never
    // answered itself.
    lower->Locked = false;
    parent.Locked = true;
    EXPECT_EQ(parent.PickShape(lowerOnly, 1.0f, false, 0x10, &camera), nullptr);
    parent.Locked = false;

    // Beyond the box and its margin nothing is asked, children included.
    const Vector2 far = TransformPoint2D(parent.GetWorldMatrix(), Vector2(-30, 50));
    // 30 units left of the box is past the 26-unit margin, so the pick fails although the left
    // line is within the tolerance of 100 and its flag is set.
    EXPECT_EQ(parent.PickShape(far, 100.0f, false, 0x10 | 7, &camera), nullptr);

    // The parent outlives the deletes below, so the children are detached first to leave it no
    // pointers to freed shapes.
    parent.RemoveChild(lower);
    parent.RemoveChild(upper);
    delete lower;
    delete upper;
}

TEST_F(ShapePicking, NearestPointHasNoBoxLimitForTheShapeItself)
{
    Shape2D shape({{0, 0}, {100, 0}, {100, 100}, {0, 100}}, nullptr, true, false, false);
    shape.UpdateBoundingBox(true);
    // 40 units left of the outline: past the box and its 26-unit margin.
    const Vector2 far = TransformPoint2D(shape.GetWorldMatrix(), Vector2(-40, 50));
    float distance = 0.0f;
    // This pick keeps the box limit: 40 units is past the margin of 26, so the distance ends at
    // FLT_MAX despite the tolerance of 100.
    shape.PickNearestShape(far, 100.0f, &distance, &camera);
    EXPECT_EQ(distance, FLT_MAX);
    EXPECT_EQ(shape.PickNearestPoint(far, 100.0f, &distance, &camera), &shape);
    EXPECT_NEAR(distance, 40.0f, 1e-3f);
    EXPECT_EQ(shape.HoveredLine, shape.Lines[3]);
    // Beyond the tolerance it answers itself at FLT_MAX, as the nearest-shape pick does.
    EXPECT_EQ(shape.PickNearestPoint(far, 10.0f, &distance, &camera), &shape);
    // The shape is returned for a miss too, so a caller has to look at the distance, not the
    // pointer, to know whether something was hit.
    EXPECT_EQ(distance, FLT_MAX);
    EXPECT_EQ(shape.HoveredLine, nullptr);
}

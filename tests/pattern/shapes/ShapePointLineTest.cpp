// Transform records replayed forwards and backwards, and geometry snapshots
// captured, moved and released.
#include "core/Matrix3.h"
#include "pattern/shapes/Shape2D.h"
#include "pattern/shapes/ShapeGeometrySnapshot.h"
#include "pattern/shapes/ShapePointLine.h"
#include "scene/ColorScheme.h"
#include "support/TestSeams.h"
#include "ShapeTestSupport.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <memory>
#include <vector>

using namespace Sartorine;
using ShapeTest::ExpectNear;

namespace {

// GoogleTest builds a fresh fixture and calls SetUp before each test body, so the colour scheme is
// filled before the test creates its first shape.
class TransformRecords : public ::testing::Test {
protected:
    void SetUp() override { FillColorScheme(); }
};

// The shared turned outline, also moved, so that local and world offsets
// differ.
std::unique_ptr<Shape2D> TurnedShape()
{
    auto shape = ShapeTest::TurnedOutline();
    // Elements 6 and 7 hold the translation. With the quarter turn, local (10, 0) lands on world
    // (40, 3).
    shape->matrix[6] = 40;
    shape->matrix[7] = -7;
    shape->UpdateGeometry(false);
    return shape;
}

// Reads the matrix and the position at the time of the call, so a "before" value has to be taken
// ahead of Apply.
Vector2 WorldOfPoint(const Shape2D& shape, const Point& p)
{
    return TransformPoint2D(shape.GetWorldMatrix(), p.position);
}

} // namespace

TEST_F(TransformRecords, PointOffsetsApplyInWorldAndUndoExactly)
{
    auto shape = TurnedShape();
    Line* cubic = shape->Lines[1];
    // Lists built without the owning flag only borrow, so the points stay with the shape when
    // these go out of scope.
    PointList moved, controls;
    moved.push_back(shape->Points[0]);
    moved.push_back(shape->Points[1]);
    controls.push_back(cubic->controlPoints[0]);
    std::vector<Vector2> before;
    for (Point* p : {moved[0], moved[1], controls[0]}) before.push_back(p->position);
    const std::vector<Vector2> worldBefore = {WorldOfPoint(*shape, *moved[0]),
                                              WorldOfPoint(*shape, *moved[1]),
                                              WorldOfPoint(*shape, *controls[0])};
    // One world offset per entry, the moved points first and then the controls, so offsets[2]
    // belongs to controls[0]. The last two differ from the value (1, 2) passed beside them, which
    // shows that each point uses its own entry.
    const std::vector<Vector2> offsets = {{1, 2}, {-3, 0.5f}, {0, 4}};

    ShapePointLine record(shape.get(), moved, controls, shape->Lines, offsets, Vector2(1, 2),
                          Vector2());
    EXPECT_FALSE(record.wholeShape);
    record.Apply(false);
    // The turn makes the local change differ from the world one: world (1, 2) is local (2, -1), so
    // this point goes from (0, 0) to (2, -1).
    ExpectNear(WorldOfPoint(*shape, *moved[0]), worldBefore[0] + offsets[0]);
    ExpectNear(WorldOfPoint(*shape, *moved[1]), worldBefore[1] + offsets[1]);
    ExpectNear(WorldOfPoint(*shape, *controls[0]), worldBefore[2] + offsets[2]);
    // The outline was updated: the cubic's samples start at the moved point.
    ASSERT_FALSE(cubic->samples.empty());
    // Both sides are in local coordinates. Points[1] starts the cubic and is now at (10.5, 3), its
    // local (10, 0) changed by world (-3, 0.5).
    ExpectNear(cubic->samples.front().position, moved[1]->position);

    // A copy replays the same; undo returns every point.
    ShapePointLine copy(record);
    copy.Apply(true);
    ExpectNear(moved[0]->position, before[0]);
    ExpectNear(moved[1]->position, before[1]);
    ExpectNear(controls[0]->position, before[2]);
    // This point was in neither list, so it must have stayed put through both replays.
    ExpectNear(shape->Points[2]->position, Vector2(20, 0));
}

TEST_F(TransformRecords, WholeShapeMovesByTheValue)
{
    auto shape = TurnedShape();
    for (Point* p : shape->Points) p->selected = true;
    for (Line* l : shape->Lines) l->selected = true;
    const Vector2 first = WorldOfPoint(*shape, *shape->Points[0]);
    const Vector2 local = shape->Points[0]->position;

    // Empty point lists: the whole shape moves through its matrix.
    ShapePointLine record(shape.get(), PointList(), PointList(), LineList(), {}, Vector2(5, -2),
                          Vector2());
    ASSERT_TRUE(record.wholeShape);
    record.Apply(false);
    ExpectNear(WorldOfPoint(*shape, *shape->Points[0]), first + Vector2(5, -2));
    // Compared exactly, because a move through the matrix leaves the local coordinates untouched.
    EXPECT_EQ(shape->Points[0]->position, local);
    record.Apply(true);
    ExpectNear(WorldOfPoint(*shape, *shape->Points[0]), first);

    // The box starts inverted, so that the first point taken in sets both corners.
    Vector2 minimum(FLT_MAX, FLT_MAX), maximum(-FLT_MAX, -FLT_MAX);
    record.ExtendBoundingBox(minimum, maximum);
    // World x = 40 - local y, world y = local x - 7, over the corner points.
    ExpectNear(minimum, Vector2(40, -7));
    // Local x runs from 0 to 30, giving world y from -7 to 23. The box has no width because the
    // corner points all have local y 0; the cubic's controls at local y 5 would have pulled the
    // minimum x to 35.
    ExpectNear(maximum, Vector2(40, 23));
}

TEST_F(TransformRecords, MissingOffsetFailsTheCheckAndMovesNoFurther)
{
    auto shape = TurnedShape();
    PointList moved;
    moved.push_back(shape->Points[0]);
    moved.push_back(shape->Points[1]);
    const Vector2 second = shape->Points[1]->position;
    ShapePointLine record(shape.get(), moved, PointList(), LineList(), {{1, 0}}, Vector2(),
                          Vector2());
    // Has to exist before Apply, so that the failed check is recorded here and can be counted.
    VstTest::AssertRecorder checks;
    record.Apply(false);
    EXPECT_EQ(checks.Failures().size(), 1u);
    EXPECT_EQ(shape->Points[1]->position, second);

    // Nor does a record without a shape move anything.
    ShapePointLine orphan(nullptr, moved, PointList(), LineList(), {{1, 0}, {1, 0}}, Vector2(),
                          Vector2());
    orphan.Apply(false);
    // The count carries on from the first record. Here there are as many offsets as points, so the
    // missing shape alone accounts for the second failure.
    EXPECT_EQ(checks.Failures().size(), 2u);
}

TEST_F(TransformRecords, SnapshotCapturesTheListsAndMovesItsOwnership)
{
    auto shape = TurnedShape();
    ShapeGeometrySnapshot snapshot;
    EXPECT_EQ(snapshot.shape, nullptr);
    EXPECT_EQ(snapshot.newPoints, nullptr);
    snapshot.Capture(*shape);
    EXPECT_EQ(snapshot.shape, shape.get());
    // The elements are pointers, so equality means the snapshot refers to the shape's own points
    // and not to clones.
    EXPECT_EQ(snapshot.points.elements, shape->Points.elements);
    EXPECT_EQ(snapshot.lines.elements, shape->Lines.elements);
    EXPECT_EQ(snapshot.lines.points, shape->Lines.points);
    EXPECT_EQ(snapshot.lines.totalLength, shape->Lines.totalLength);
    // The working lists borrow; so do their copies.
    EXPECT_FALSE(snapshot.points.ownsElements);
    EXPECT_FALSE(snapshot.lines.ownsElements);
    ASSERT_NE(snapshot.newPoints, nullptr);
    ASSERT_NE(snapshot.newLines, nullptr);
    EXPECT_TRUE(snapshot.newPoints->ownsElements);
    EXPECT_TRUE(snapshot.newLines->ownsElements);
    // The owning list takes over this point, so the test must not delete it. It also marks the
    // list, so that a size of 1 after the move shows the same list arrived.
    snapshot.newPoints->push_back(new Point(Vector2(1, 1)));

    // A pattern's snapshot takes its inner shape's by moving it.
    ShapeGeometrySnapshot parent(shape.get(), shape->Points, shape->Lines,
                                 shape->OuterLineStitches, shape->ThickLines);
    // Building a snapshot from lists leaves the new lists null, whereas Capture creates them.
    EXPECT_EQ(parent.newPoints, nullptr);
    parent.childSnapshots.push_back(std::move(snapshot));
    // Reading the moved-from snapshot is deliberate: it must give up its new lists, or two
    // snapshots would own the same point.
    EXPECT_TRUE(snapshot.points.empty());
    EXPECT_EQ(snapshot.newPoints, nullptr);
    ASSERT_EQ(parent.childSnapshots.size(), 1u);
    EXPECT_EQ(parent.childSnapshots[0].newPoints->size(), 1u);
    EXPECT_EQ(parent.childSnapshots[0].points.elements, shape->Points.elements);

    // Released snapshots leave the shape's own points and lines alive.
    parent.childSnapshots.clear();
    // Clearing destroys the child with its borrowed lists. Had those deleted their elements, this
    // would read freed memory.
    EXPECT_EQ(shape->Points[0]->position, Vector2(0, 0));
    EXPECT_FALSE(shape->Lines[1]->samples.empty());
}

TEST_F(TransformRecords, PointListIndexAndRemoval)
{
    // These points live on the stack, so a list holding them must never delete them.
    Point a(Vector2(0, 0)), b(Vector2(1, 0)), absent(Vector2(2, 0));
    PointList borrowed;
    borrowed.push_back(&a);
    borrowed.push_back(&b);
    EXPECT_EQ(borrowed.IndexOf(&b), 1);
    EXPECT_EQ(borrowed.IndexOf(&absent), -1);
    borrowed.RemoveAt(0);
    ASSERT_EQ(borrowed.size(), 1u);
    // Removal closes the gap, so b moves from index 1 to index 0.
    EXPECT_EQ(borrowed[0], &b);
    EXPECT_EQ(a.position, Vector2(0, 0)); // not owned: still alive

    PointList owning(true);
    owning.push_back(new Point(Vector2(3, 0)));
    owning.push_back(new Point(Vector2(4, 0)));
    owning.RemoveAt(0); // deleted (the leak checker would tell otherwise)
    ASSERT_EQ(owning.size(), 1u);
    EXPECT_EQ(owning[0]->position, Vector2(4, 0));
}

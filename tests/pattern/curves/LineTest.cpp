// Construction, copy and ownership of lines.
#include "CurveTestSupport.h"

#include "support/TestSeams.h"

#include <gtest/gtest.h>

using namespace Sartorine;
using CurveTest::CountedPoint;

namespace {

// The name is the same for each identity made here, so two of them can differ in just the numbers
// and the flag.
ElementIdentity MakeIdentity(int first, int second, bool flag)
{
    ElementIdentity id;
    id.Set(QStringLiteral("line"), first, second);
    id.flag = flag;
    return id;
}

} // namespace

// A curve needs control points to bend. With an empty position list the constructor must fall back
// to a straight line, whatever type was asked for, and must not leave samples behind.
TEST(Line, CurvedTypeWithoutPositionsIsStraight)
{
    Point a(Vector2(0, 0)), b(Vector2(10, 0));
    for (int type : {1, 2, 3, 4}) {
        Line line(&a, &b, {}, type, ElementIdentity(), ElementIdentity());
        EXPECT_EQ(line.type, Line::STRAIGHT) << type;
        EXPECT_TRUE(line.controlPoints.empty());
        EXPECT_TRUE(line.samples.empty());
    }
}

TEST(Line, SetFromPositionsTakesTheFirstNumberOfTheSecondIdentity)
{
    Point a(Vector2(0, 0)), b(Vector2(10, 0));
    // The two identities differ in all three values, so each check below shows where a field came
    // from: 7 from the second identity, 2 and the true flag from the first.
    Line line(&a, &b, {{3, 3}, {6, 3}}, Line::CUBIC_CURVE, MakeIdentity(1, 2, true),
              MakeIdentity(7, 8, false));
    EXPECT_EQ(line.identity.first, 7);
    EXPECT_EQ(line.identity.second, 2);
    EXPECT_TRUE(line.identity.flag);
    ASSERT_EQ(line.controlPoints.size(), 2u);
    EXPECT_EQ(line.controlPoints[1]->index, 1u);
    EXPECT_EQ(line.controlPoints[0]->kind, Line::CUBIC_CURVE);
    // Both lists hold the same two pointers, so just one of them may own. If both did, each point
    // would be deleted twice.
    EXPECT_FALSE(line.controlPoints.ownsElements);
    EXPECT_TRUE(line.ownedControlPoints.ownsElements);
    EXPECT_EQ(line.ownedControlPoints.elements, line.controlPoints.elements);
    EXPECT_FALSE(line.samples.empty()); // the curve was sampled
}

TEST(Line, FromPointListTakesThePointsBetweenOrWrapsPastTheEnd)
{
    PointList list(true);
    // The x of a point equals its place in the list, which lets the cases name the expected
    // control points by x alone. The one size position shows whether sizes are copied too.
    for (int i = 0; i < 6; ++i)
        list.push_back(new Point(Vector2(float(i), float(i * i)), {Vector2(float(i), -1)}));
    struct Case {
        const char* name;
        unsigned from, to;
        int type;
        // Index of the point the line must really end on; it can differ from the index asked for
        // in "to".
        int end;
        std::vector<float> controlXs;
    };
    // From 3 to 0 the run takes points 4 and 5 and closes on point 0. From 4 to 2 it takes point 5
    // and also closes on point 0, not on point 2: once the end lies below the start, the run stops
    // where the list starts again.
    const Case cases[] = {
        {"inner run", 1, 4, Line::CUBIC_CURVE, 4, {2, 3}},
        {"end index 0 wraps", 3, 0, Line::CUBIC_CURVE, 0, {4, 5}},
        {"end below start wraps", 4, 2, Line::QUADRATIC_CURVE, 0, {5}},
        {"neighbours: straight", 1, 2, Line::CUBIC_CURVE, 2, {}},
        {"straight ignores the run", 1, 4, Line::STRAIGHT, 4, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Line line(list, c.from, c.to, c.type, ElementIdentity(), ElementIdentity());
        EXPECT_EQ(line.start, list[c.from]);
        EXPECT_EQ(line.end, list[c.end]);
        ASSERT_EQ(line.controlPoints.size(), c.controlXs.size());
        for (size_t i = 0; i < c.controlXs.size(); ++i) {
            EXPECT_EQ(line.controlPoints[i]->position.x, c.controlXs[i]);
            ASSERT_EQ(line.controlPoints[i]->sizePositions.size(), 1u); // sizes go along
            // The control point must be a new object and not the list's own point. The expected x
            // serves as the list index here.
            EXPECT_NE(line.controlPoints[i], list[size_t(c.controlXs[i])]);
        }
        // This covers the neighbours case as well, where a cubic was requested but no point lies
        // between 1 and 2.
        if (c.controlXs.empty()) {
            EXPECT_EQ(line.type, Line::STRAIGHT);
        }
    }
}

// A reflected outline is walked the other way round, so the copy must swap the control points as
// well as mirror them. The cloth settings must come across unchanged.
TEST(Line, MirroredCopyReversesCubicControlPointsAndMarksItsIdentity)
{
    Point a(Vector2(0, 0)), b(Vector2(30, 0));
    Line source(&a, &b, {{10, 5}, {20, 8}}, Line::CUBIC_CURVE, MakeIdentity(4, 5, false),
                ElementIdentity());
    // The constructor took this number from the second identity, which is a default one, so the 4
    // given to MakeIdentity has to be put back by hand.
    source.identity.first = 4;
    source.elastic = true;
    source.ratio = 0.5f;
    source.strength = 7.0f;
    source.seamTaping = true;
    // Unfold across the y axis: mirrored start (0,0) and end (-30,0).
    Point ma(Vector2(0, 0)), mb(Vector2(-30, 0));
    // The default matrices move nothing, so any difference in position comes from the mirror axis,
    // given as a point and a direction.
    Line copy(Matrix3(), Matrix3(), source, &ma, &mb, Vector2(0, 0), Vector2(0, -1));
    EXPECT_EQ(copy.type, Line::CUBIC_CURVE);
    // The source's flag is false; the true value is set by the mirrored copy itself.
    EXPECT_TRUE(copy.identity.flag);
    EXPECT_EQ(copy.identity.first, 4);
    EXPECT_EQ(copy.identity.second, 5);
    EXPECT_TRUE(copy.elastic);
    EXPECT_EQ(copy.ratio, 0.5f);
    EXPECT_EQ(copy.strength, 7.0f);
    EXPECT_TRUE(copy.seamTaping);
    ASSERT_EQ(copy.controlPoints.size(), 2u);
    // Source point 1 at (20, 8) mirrors to (-20, 8) and becomes point 0; source point 0 at (10, 5)
    // becomes point 1.
    EXPECT_EQ(copy.controlPoints[0]->position, Vector2(-20, 8));
    EXPECT_EQ(copy.controlPoints[1]->position, Vector2(-10, 5));
    EXPECT_EQ(copy.controlPoints[0]->kind, 2);
    // The index follows the new order, not the place the point had in the source.
    EXPECT_EQ(copy.controlPoints[1]->index, 1u);
    EXPECT_EQ(copy.ownedControlPoints.elements, copy.controlPoints.elements);

    // A single control point has nothing to swap with, so it is just mirrored: (15, 9) becomes
    // (-15, 9).
    Line quad(&a, &b, {{15, 9}}, Line::QUADRATIC_CURVE, ElementIdentity(), ElementIdentity());
    Line quadCopy(Matrix3(), Matrix3(), quad, &ma, &mb, Vector2(0, 0), Vector2(0, -1));
    ASSERT_EQ(quadCopy.controlPoints.size(), 1u);
    EXPECT_EQ(quadCopy.controlPoints[0]->position, Vector2(-15, 9));
    EXPECT_EQ(quadCopy.controlPoints[0]->kind, 1);
}

TEST(Line, ResetRestoresClothDefaults)
{
    Point a(Vector2(0, 0)), b(Vector2(10, 0));
    Line line(&a, &b, ElementIdentity());
    // The values set here differ from those expected after the reset, so a field that Reset forgot
    // would show.
    line.ratio = 0.1f;
    line.strength = 3.0f;
    line.elastic = true;
    line.meshVertices = {1, 2};
    line.meshVertexFlags = {true, false};
    line.listStart = 0.25f;
    line.Reset();
    EXPECT_EQ(line.ratio, 0.8f);
    EXPECT_EQ(line.strength, 1000000.0f);
    EXPECT_FALSE(line.elastic);
    // Reset drops the pointer and leaves the point alone; a and b belong to the test.
    EXPECT_EQ(line.start, nullptr);
    EXPECT_TRUE(line.meshVertices.empty());
    EXPECT_TRUE(line.meshVertexFlags.empty()); // kept in step with the vertices
    EXPECT_EQ(line.listStart, 0.25f);          // the list's business
}

TEST(Line, DestructionDeletesOnlyTheControlPointsTheLineMade)
{
    // The counter is shared by all counted points, so it must start from zero here.
    CountedPoint::destroyed = 0;
    // If the line deleted one of these three, the count would no longer be 0 after the inner
    // block, and the deletes below would free it twice.
    auto* a = new CountedPoint(Vector2(0, 0));
    auto* b = new CountedPoint(Vector2(10, 0));
    auto* handed = new CountedPoint(Vector2(5, 5));
    {
        Line line(a, b, {{2, 2}, {8, 2}}, Line::CUBIC_CURVE, ElementIdentity(), ElementIdentity());
        // The made points stay owned after being swapped out for another.
        line.ConvertToQuadratic(handed);
        EXPECT_EQ(line.type, Line::QUADRATIC_CURVE);
        ASSERT_EQ(line.controlPoints.size(), 1u);
        EXPECT_EQ(line.controlPoints[0], handed);
        // The two points made by the constructor remain; the one handed in is used but not taken
        // over.
        EXPECT_EQ(line.ownedControlPoints.size(), 2u);
        EXPECT_FALSE(line.samples.empty());
    }
    EXPECT_EQ(CountedPoint::destroyed, 0); // made points are plain Points
    delete handed;
    delete a;
    delete b;
    // The test's own three deletes prove that the counter works, so the 0 above means something.
    EXPECT_EQ(CountedPoint::destroyed, 3);
}

TEST(Line, ResettingTheShapeKeepsEarlierControlPointsUntilTheLineDies)
{
    // A second SetFromPositions must neither leak the first points nor free
    // them while the line lives.
    Point a(Vector2(0, 0)), b(Vector2(10, 0));
    Line line(&a, &b, {{5, 5}}, Line::QUADRATIC_CURVE, ElementIdentity(), ElementIdentity());
    // This pointer is read again after the shape has changed, which is valid only while the line
    // still owns the point.
    Point* first = line.controlPoints[0];
    line.SetFromPositions(&a, &b, {{5, -5}}, Line::QUADRATIC_CURVE, ElementIdentity(),
                          ElementIdentity());
    EXPECT_TRUE(line.ownedControlPoints.Contains(first));
    EXPECT_TRUE(line.ownedControlPoints.Contains(line.controlPoints[0]));
    EXPECT_EQ(first->position, Vector2(5, 5));
}

TEST(Line, CopyAssignmentCopiesPointsAndPinsButNotMeshData)
{
    Point a(Vector2(0, 0)), b(Vector2(10, 0));
    Line source(&a, &b, {{5, 5}}, Line::QUADRATIC_CURVE, MakeIdentity(1, 2, true),
                ElementIdentity());
    source.listStart = 0.2f;
    source.listEnd = 0.4f;
    source.selected = true;
    source.index = 3;
    // The entry names the source line itself. A plain copy would keep pointing at the source, so
    // the assignment has to redirect it to the copy.
    source.attachedParameters.push_back({&source, 0.3f});
    source.meshVertices = {1, 2, 3};
    source.meshVertexFlags = {true, true, true};
    source.divisionParameters = {0.5f};
    // A local pin, which the source lists but must not own.
    Pin pin(0.5f, 7, 9, 11);
    source.pins.push_back(&pin);

    Line copy;
    copy = source;
    EXPECT_EQ(copy.start, &a);
    EXPECT_EQ(copy.end, &b);
    EXPECT_EQ(copy.type, Line::QUADRATIC_CURVE);
    EXPECT_EQ(copy.listEnd, 0.4f);
    EXPECT_EQ(copy.index, 3u);
    EXPECT_TRUE(copy.selected);
    EXPECT_TRUE(copy.identity.Matches(source.identity));
    ASSERT_EQ(copy.controlPoints.size(), 1u);
    // The copy makes control points of its own, so either line can be destroyed without breaking
    // the other.
    EXPECT_NE(copy.controlPoints[0], source.controlPoints[0]);
    EXPECT_EQ(copy.controlPoints[0]->position, Vector2(5, 5));
    EXPECT_TRUE(copy.ownedControlPoints.Contains(copy.controlPoints[0]));
    ASSERT_EQ(copy.attachedParameters.size(), 1u);
    EXPECT_EQ(copy.attachedParameters[0].line, &copy);
    ASSERT_EQ(copy.pins.size(), 1u);
    EXPECT_NE(copy.pins[0], &pin);
    // The values of the pin are carried over, though the pin object is a new one owned by the
    // copy.
    EXPECT_EQ(copy.pins[0]->vertex, 7);
    EXPECT_EQ(copy.pins[0]->groupSerial, 9);
    EXPECT_TRUE(copy.ownedPins.Contains(copy.pins[0]));
    // Mesh vertices and division parameters stay behind, while the curve samples are expected in
    // the same number as in the source.
    EXPECT_TRUE(copy.meshVertices.empty());
    EXPECT_TRUE(copy.divisionParameters.empty());
    EXPECT_EQ(copy.samples.size(), source.samples.size());

    // An assignment that emptied its own lists before reading the other line would lose the
    // control point here, because both are the same object.
    const Line& alias = copy;
    copy = alias; // self-assignment changes nothing
    EXPECT_EQ(copy.controlPoints.size(), 1u);
    // Locals die in reverse order, so the pin goes before the source. Clearing the list keeps the
    // source from holding a dead pointer while it is destroyed.
    source.pins.elements.clear();
}

TEST(Line, SelectionOfTheLineOrAnyOfItsPoints)
{
    Point a(Vector2(0, 0)), b(Vector2(10, 0));
    Line line(&a, &b, {{5, 5}}, Line::QUADRATIC_CURVE, ElementIdentity(), ElementIdentity());
    EXPECT_FALSE(line.HasSelection());
    // Selecting an end point is enough, although the line's own flag stays false.
    b.selected = true;
    EXPECT_TRUE(line.HasSelection());
    b.selected = false;
    line.selected = true;
    // The selection moves from the line to its control point, so HasSelection below is true
    // through that point.
    line.SetCurveEditActive();
    EXPECT_TRUE(line.curveEditActive);
    EXPECT_FALSE(line.selected);
    EXPECT_TRUE(line.controlPoints[0]->selected);
    EXPECT_TRUE(line.HasSelection());
    // Points count from the start, through the control points, to the end. With one control point
    // the end is 2, and 3 is past it and gives null.
    EXPECT_EQ(line.GetPointByIndex(0), &a);
    EXPECT_EQ(line.GetPointByIndex(1), line.controlPoints[0]);
    EXPECT_EQ(line.GetPointByIndex(2), &b);
    EXPECT_EQ(line.GetPointByIndex(3), nullptr);
}

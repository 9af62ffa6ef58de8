#include "pattern/curves/Segment.h"
#include "pattern/curves/VirtualSeamPoint.h"
#include "pattern/shapes/Shape2D.h"
#include "support/TestSeams.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace Sartorine;

namespace {

// A closed square outline of 100 mm sides (400 mm around), lines of a
// quarter of the list each.
struct SquareShape : Shape2D {
    SquareShape()
    {
        const Vector2 corners[4] = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
        for (const Vector2& c : corners) Points.push_back(new Point(c));
        Points.UpdateIndices();
        for (int i = 0; i < 4; ++i)
            Lines.push_back(new Line(Points[i], Points[(i + 1) % 4], ElementIdentity()));
        Lines.UpdateIndices();
        Lines.UpdateParameters(Matrix3());
        OwnWorkingOutline();
    }
};

void AddBoundaryPoint(Segment& s, UBP* p, float parameter)
{
    s.boundaryPoints.push_back(new UBPOnSegment{p, parameter});
}

} // namespace

TEST(Segment, LengthPointCountAndPointsByListParameter)
{
    SquareShape shape;
    EXPECT_FLOAT_EQ(shape.Lines.totalLength, 400);
    Segment s(0.25f, 0.5f, true, &shape, &shape, nullptr, false, false, 0.1f);
    EXPECT_FLOAT_EQ(s.GetLength(), 100);
    EXPECT_EQ(s.pointCount, 10u);
    EXPECT_EQ(s.line, shape.Lines[1]);
    EXPECT_EQ(s.set, nullptr);
    // Point 0 at list parameter 0.25 + 0.25 / 11: on the second side.
    const Vector2 p0 = s.GetPointAt(0);
    EXPECT_NEAR(p0.x, 100, 1e-4);
    EXPECT_NEAR(p0.y, 100.0f / 11.0f, 1e-3);
    const Vector2 p9 = s.GetPointAt(9);
    EXPECT_NEAR(p9.y, 1000.0f / 11.0f, 1e-3);
    EXPECT_FLOAT_EQ(s.GetMinPointSpacing(false), 100.0f / 11.0f);
}

TEST(Segment, UnitRangeKeepsZeroToOneAndFindsItsLineAtThePassedMiddle)
{
    SquareShape shape;
    Segment s(0.5f, 0.7f, false, &shape, &shape, nullptr, true, true, 0.1f);
    EXPECT_EQ(s.start, 0.0f);
    EXPECT_EQ(s.end, 1.0f);
    EXPECT_EQ(s.pointCount, 0u);
    EXPECT_EQ(s.line, shape.Lines[2]);
    EXPECT_FALSE(s.forward);
    EXPECT_TRUE(s.excluded);
}

// A segment over a corner: its middle line does not hold every mesh point,
// yet every point lies on the outline.
TEST(Segment, PointsPastACornerLieOnTheNextLine)
{
    SquareShape shape;
    Segment s(0.125f, 0.375f, true, &shape, &shape, nullptr, false, false, 0.1f);
    ASSERT_EQ(s.line, shape.Lines[0]);
    ASSERT_EQ(s.pointCount, 10u);
    const Vector2 p9 = s.GetPointAt(9); // list 0.125 + 10 / 11 x 0.25, on the second side
    EXPECT_NEAR(p9.x, 100, 1e-3);
    EXPECT_NEAR(p9.y, 400 * (0.125f + 2.5f / 11) - 100, 1e-2);
}

TEST(Segment, PreconditionsFailTheInternalCheck)
{
    SquareShape shape;
    VstTest::AssertRecorder recorder;
    Segment reversed(0.5f, 0.25f, true, &shape, &shape, nullptr, false, false, 0.1f);
    EXPECT_EQ(recorder.Failures().size(), 1u);
    EXPECT_EQ(reversed.start, 0.0f);
    EXPECT_EQ(reversed.end, 1.0f);

    Segment noShape(0.0f, 0.5f, nullptr, true, nullptr, nullptr);
    EXPECT_EQ(noShape.GetLength(), 0.0f);
    EXPECT_EQ(noShape.GetPointIndex(0), 0);
    EXPECT_EQ(noShape.GetFirstPointParameter(), 0.0f);
    EXPECT_EQ(recorder.Failures().size(), 4u);
}

TEST(Segment, CopyTakesRangeLineAndShapeOnly)
{
    SquareShape shape;
    Segment s(0.25f, 0.5f, true, &shape, &shape, nullptr, false, true, 0.1f);
    s.pointIndices = {1, 2};
    UBP p;
    AddBoundaryPoint(s, &p, 0.25f);
    Segment copy(s);
    EXPECT_EQ(copy.start, 0.25f);
    EXPECT_EQ(copy.end, 0.5f);
    EXPECT_EQ(copy.line, s.line);
    EXPECT_EQ(copy.shape, &shape);
    EXPECT_EQ(copy.pointCount, 0u);
    EXPECT_FALSE(copy.excluded);
    EXPECT_TRUE(copy.pointIndices.empty());
    EXPECT_TRUE(copy.boundaryPoints.empty());
}

// Positions and spacing come from the representatives of the boundary
// points; a parameter shared by two pairs takes the later pair.
TEST(Segment, PositionsBetweenBoundaryPoints)
{
    SquareShape shape;
    Segment s(0.0f, 1.0f, nullptr, true, &shape, &shape);
    UBP a, b, c, root;
    a.position = {0, 0};
    b.position = {10, 0};
    c.position = {10, 30};
    root.position = {10, 4};
    b.parent = &root;
    AddBoundaryPoint(s, &a, 0.0f);
    AddBoundaryPoint(s, &b, 0.5f);
    AddBoundaryPoint(s, &c, 1.0f);

    struct Case {
        float p;
        Vector2 expected;
    };
    for (const Case& k : {Case{0.25f, {5, 2}}, Case{0.5f, {10, 4}}, Case{0.75f, {10, 17}}}) {
        SCOPED_TRACE(k.p);
        const Vector2 q = s.GetPositionAt(k.p);
        EXPECT_NEAR(q.x, k.expected.x, 1e-4);
        EXPECT_NEAR(q.y, k.expected.y, 1e-4);
    }
    EXPECT_FLOAT_EQ(s.GetMinPointSpacing(true), std::sqrt(116.0f));
    EXPECT_EQ(s.GetFirstPointParameter(), 0.0f);
    EXPECT_EQ(s.GetLastPointParameter(), 1.0f);

    VstTest::AssertRecorder recorder;
    s.GetPositionAt(1.5f);
    EXPECT_EQ(recorder.Failures().size(), 1u);
}

namespace {

// The square with a segment per side, each with its two corner points.
struct SewnSquare {
    SquareShape shape;
    UBP corners[4];
    std::vector<std::unique_ptr<Segment>> segments;

    SewnSquare()
    {
        for (int i = 0; i < 4; ++i) {
            corners[i].position = shape.Points[i]->position;
            corners[i].owner = &shape;
            corners[i].neighbours.push_back(&corners[(i + 1) % 4]);
            corners[(i + 1) % 4].neighbours.push_back(&corners[i]);
        }
        for (int i = 0; i < 4; ++i) {
            auto s = std::make_unique<Segment>(0.25f * i, 0.25f * (i + 1), shape.Lines[i], true,
                                               &shape, &shape);
            AddBoundaryPoint(*s, &corners[i], s->start);
            AddBoundaryPoint(*s, &corners[(i + 1) % 4], s->end);
            shape.Lines[i]->segments.push_back(s.get());
            segments.push_back(std::move(s));
        }
    }
};

} // namespace

TEST(VirtualSeamPoint, BoundaryPointAtSegmentEndsOnly)
{
    SewnSquare sq;
    Line* side = sq.shape.Lines[1];
    struct Case {
        float local;
        UBP* expected;
    };
    const Case cases[] = {
        {0.0f, &sq.corners[1]},
        {1.0f, &sq.corners[2]},
        {0.5f, nullptr},
        // 1e-6 of list parameter away from the end: ordinary input that
        // finds no point, without a failed check.
        {1.0f - 4e-6f, nullptr},
    };
    VstTest::AssertRecorder recorder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.local);
        VirtualSeamPoint v{0, c.local, side};
        EXPECT_EQ(v.GetBoundaryPoint(), c.expected);
    }
    EXPECT_TRUE(recorder.Failures().empty());

    VirtualSeamPoint none{0, 0.5f, nullptr};
    EXPECT_EQ(none.GetBoundaryPoint(), nullptr);
    EXPECT_EQ(recorder.Failures().size(), 1u);
}

TEST(VirtualSeamPointPair, MergesUnlessAnEdgeJoinsThePoints)
{
    SewnSquare sq;
    // Ends of one outline edge: left alone.
    VirtualSeamPointPair adjacent{{0, 0.0f, sq.shape.Lines[0]}, {0, 1.0f, sq.shape.Lines[0]}};
    adjacent.Merge();
    EXPECT_EQ(sq.corners[0].FindRoot(), &sq.corners[0]);
    EXPECT_EQ(sq.corners[1].FindRoot(), &sq.corners[1]);

    // Opposite corners: merged into one class.
    VirtualSeamPointPair across{{0, 0.0f, sq.shape.Lines[0]}, {0, 0.0f, sq.shape.Lines[2]}};
    across.Merge();
    EXPECT_EQ(sq.corners[0].FindRoot(), sq.corners[2].FindRoot());

    // A place off every segment end merges nothing and does not fail.
    VstTest::AssertRecorder recorder;
    VirtualSeamPointPair off{{0, 0.5f, sq.shape.Lines[1]}, {0, 0.0f, sq.shape.Lines[3]}};
    off.Merge();
    EXPECT_EQ(sq.corners[3].FindRoot(), &sq.corners[3]);
    EXPECT_TRUE(recorder.Failures().empty());

    // On a pattern both places lie on the pattern: left apart.
    sq.shape.kind = KindPattern;
    VirtualSeamPointPair onPattern{{0, 0.0f, sq.shape.Lines[1]}, {0, 0.0f, sq.shape.Lines[3]}};
    onPattern.Merge();
    EXPECT_EQ(sq.corners[1].FindRoot(), &sq.corners[1]);
    EXPECT_EQ(sq.corners[3].FindRoot(), &sq.corners[3]);
}

TEST(UBP, MergeKeepsPatternAndHolePointsApartAndOnTop)
{
    Shape2D pattern, hole, inner;
    pattern.kind = KindPattern;
    hole.IsHole = true;
    struct Case {
        const char* name;
        Shape2D* self;
        Shape2D* other;
        int root; // 0 this point, 1 the other, -1 not merged
    };
    const Case cases[] = {
        {"inner into pattern", &inner, &pattern, 1},
        {"pattern into inner", &pattern, &inner, 0},
        {"hole into inner", &hole, &inner, 0},
        {"inner into hole", &inner, &hole, 1},
        {"two inner shapes", &inner, &inner, 0},
        {"two patterns", &pattern, &pattern, -1},
        {"pattern and hole", &pattern, &hole, -1},
        {"no owners", nullptr, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UBP a, b;
        a.owner = c.self;
        b.owner = c.other;
        a.MergeWith(&b);
        if (c.root < 0) {
            EXPECT_EQ(a.FindRoot(), &a);
            EXPECT_EQ(b.FindRoot(), &b);
        } else {
            UBP* expected = c.root == 0 ? &a : &b;
            EXPECT_EQ(a.FindRoot(), expected);
            EXPECT_EQ(b.FindRoot(), expected);
        }
    }

    // A pattern point is refused even when the other's class already holds
    // an inner-shape point.
    UBP p, q, x;
    p.owner = &pattern;
    q.owner = &pattern;
    x.owner = &inner;
    x.MergeWith(&q);
    ASSERT_EQ(x.FindRoot(), &q);
    p.MergeWith(&q);
    EXPECT_EQ(p.FindRoot(), &p);
    EXPECT_EQ(q.FindRoot(), &q);
}

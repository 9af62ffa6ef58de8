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

void AddEntry(Segment& s, UBP* p, float parameter)
{
    auto* e = new UBPOnSegment;
    e->Point = p;
    e->ListParameter = parameter;
    s.Entries.push_back(e);
}

} // namespace

TEST(Segment, LengthPointCountAndPointsByListParameter)
{
    SquareShape shape;
    EXPECT_FLOAT_EQ(shape.Lines.totalLength, 400);
    Segment s(0.25f, 0.5f, true, nullptr, &shape, false, true, 0.1f);
    EXPECT_FLOAT_EQ(s.GetLength(), 100);
    EXPECT_EQ(s.PointCount, 10u);
    EXPECT_EQ(s.MidLine, shape.Lines[1]);
    EXPECT_EQ(s.ContainingSet, nullptr);
    EXPECT_TRUE(s.SegmentFlag);
    // Point 0 at list parameter 0.25 + 0.25 / 11: on the second side.
    const Vector2 p0 = s.GetPointAt(0);
    EXPECT_NEAR(p0.x, 100, 1e-4);
    EXPECT_NEAR(p0.y, 100.0f / 11.0f, 1e-3);
    const Vector2 p9 = s.GetPointAt(9);
    EXPECT_NEAR(p9.y, 1000.0f / 11.0f, 1e-3);
    EXPECT_FLOAT_EQ(s.GetMinPointSpacing(false), 100.0f / 11.0f);
}

TEST(Segment, PointModeKeepsZeroToOneAndFindsItsLineAtThePassedMiddle)
{
    SquareShape shape;
    Segment s(0.5f, 0.7f, false, nullptr, &shape, true, false, 0.1f);
    EXPECT_EQ(s.StartListParameter, 0.0f);
    EXPECT_EQ(s.EndListParameter, 1.0f);
    EXPECT_EQ(s.PointCount, 0u);
    EXPECT_EQ(s.MidLine, shape.Lines[2]);
    EXPECT_FALSE(s.Orientation);
}

// A segment over a corner: its middle line does not hold every mesh point,
// yet every point lies on the outline.
TEST(Segment, PointsPastACornerLieOnTheNextLine)
{
    SquareShape shape;
    Segment s(0.125f, 0.375f, true, nullptr, &shape, false, false, 0.1f);
    ASSERT_EQ(s.MidLine, shape.Lines[0]);
    ASSERT_EQ(s.PointCount, 10u);
    const Vector2 p9 = s.GetPointAt(9); // list 0.125 + 10 / 11 x 0.25, on the second side
    EXPECT_NEAR(p9.x, 100, 1e-3);
    EXPECT_NEAR(p9.y, 400 * (0.125f + 2.5f / 11) - 100, 1e-2);
}

TEST(Segment, PreconditionsFailTheInternalCheck)
{
    SquareShape shape;
    VstTest::AssertRecorder recorder;
    Segment reversed(0.5f, 0.25f, true, nullptr, &shape, false, false, 0.1f);
    EXPECT_TRUE(recorder.Failed("Segment", 43));
    EXPECT_EQ(reversed.StartListParameter, 0.0f);
    EXPECT_EQ(reversed.EndListParameter, 1.0f);

    Segment noShape(0.0f, 0.5f, true, nullptr, nullptr, false, false, 0.0f);
    EXPECT_TRUE(recorder.Failed("Segment", 173));
    EXPECT_EQ(noShape.GetPointIndex(0), 0);
    EXPECT_TRUE(recorder.Failed("Segment", 159));
    EXPECT_EQ(noShape.GetFirstPoint(), 0.0f);
    EXPECT_EQ(noShape.GetLastPoint(), 0.0f);
    EXPECT_TRUE(recorder.Failed("Segment", 184));
    EXPECT_TRUE(recorder.Failed("Segment", 201));
}

// Positions and spacing come from the representatives of the entries; a
// parameter shared by two pairs takes the later pair.
TEST(Segment, PositionsBetweenEntries)
{
    SquareShape shape;
    Segment s(0.0f, 1.0f, true, nullptr, &shape, true, false, 0.0f);
    UBP a({0, 0}, &shape), b({10, 0}, &shape), c({10, 30}, &shape), root({10, 4}, &shape);
    b.Parent = &root;
    AddEntry(s, &a, 0.0f);
    AddEntry(s, &b, 0.5f);
    AddEntry(s, &c, 1.0f);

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
    EXPECT_EQ(s.GetFirstPoint(), 0.0f);
    EXPECT_EQ(s.GetLastPoint(), 1.0f);

    VstTest::AssertRecorder recorder;
    s.GetPositionAt(1.5f);
    EXPECT_EQ(recorder.Failures().size(), 1u);
}

namespace {

// The square with a segment per side, each with its two corner points,
// placed next to each other.
struct SewnSquare {
    SquareShape shape;
    std::vector<std::unique_ptr<UBP>> corners;
    std::vector<std::unique_ptr<Segment>> segments;

    SewnSquare()
    {
        for (int i = 0; i < 4; ++i)
            corners.push_back(std::make_unique<UBP>(shape.Points[i]->position, &shape));
        for (int i = 0; i < 4; ++i) {
            auto s = std::make_unique<Segment>(0.25f * i, 0.25f * (i + 1), true, nullptr, &shape,
                                               false, false, 0.0f);
            AddEntry(*s, corners[i].get(), s->StartListParameter);
            AddEntry(*s, corners[(i + 1) % 4].get(), s->EndListParameter);
            shape.Lines[i]->segments.push_back(s.get());
            segments.push_back(std::move(s));
        }
        for (int i = 0; i < 4; ++i) {
            corners[i]->NextNeighbour = corners[(i + 1) % 4].get();
            corners[(i + 1) % 4]->PreviousNeighbour = corners[i].get();
        }
    }
    UBP* Corner(int i) { return corners[i].get(); }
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
        {0.0f, sq.Corner(1)},
        {1.0f, sq.Corner(2)},
        {0.5f, nullptr},
        // 1e-6 of list parameter away from the end: ordinary input that
        // finds no point, without a failed check.
        {1.0f - 4e-6f, nullptr},
    };
    VstTest::AssertRecorder recorder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.local);
        VirtualSeamPoint v{nullptr, c.local, side};
        EXPECT_EQ(v.GetBoundaryPoint(), c.expected);
    }
    EXPECT_TRUE(recorder.Failures().empty());

    VirtualSeamPoint none{nullptr, 0.5f, nullptr};
    EXPECT_EQ(none.GetBoundaryPoint(), nullptr);
    EXPECT_EQ(recorder.Failures().size(), 1u);
}

TEST(VirtualSeamPointPair, MergesUnlessThePointsAreNeighbours)
{
    SewnSquare sq;
    // Ends of one outline edge: left alone.
    VirtualSeamPointPair adjacent{{0, 0.0f, sq.shape.Lines[0]}, {0, 1.0f, sq.shape.Lines[0]}};
    adjacent.Merge();
    EXPECT_EQ(sq.Corner(0)->FindRoot(), sq.Corner(0));
    EXPECT_EQ(sq.Corner(1)->FindRoot(), sq.Corner(1));

    // Opposite corners: merged into one class under the second.
    VirtualSeamPointPair across{{0, 0.0f, sq.shape.Lines[0]}, {0, 0.0f, sq.shape.Lines[2]}};
    across.Merge();
    EXPECT_EQ(sq.Corner(0)->FindRoot(), sq.Corner(2));

    // A place off every segment end merges nothing and does not fail.
    VstTest::AssertRecorder recorder;
    VirtualSeamPointPair off{{0, 0.5f, sq.shape.Lines[1]}, {0, 0.0f, sq.shape.Lines[3]}};
    off.Merge();
    EXPECT_EQ(sq.Corner(3)->FindRoot(), sq.Corner(3));
    EXPECT_TRUE(recorder.Failures().empty());
}

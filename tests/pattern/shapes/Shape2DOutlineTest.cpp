// Outlines from outline records (codes and line identities) and mirror
// images of shapes across an axis.
#include "pattern/pieces/Pattern.h"
#include "pattern/shapes/Shape2D.h"
#include "scene/ColorScheme.h"
#include "ShapeTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Sartorine;

namespace {

class Outlines : public ::testing::Test {
protected:
    void SetUp() override { FillColorScheme(); }
};

Vector2 World(const Shape2D& s, const Point* p)
{
    return TransformPoint2D(s.GetWorldMatrix(), p->position);
}

using ShapeTest::ExpectNear;

std::vector<ElementIdentity> Identities(int n)
{
    std::vector<ElementIdentity> out(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) out[size_t(i)].Set(QStringLiteral("L%1").arg(i), 7, i + 1);
    return out;
}

// Twice the signed area of the world outline through the corner points.
float SignedArea(const Shape2D& s)
{
    float a = 0;
    for (size_t i = 0; i < s.Points.size(); ++i) {
        const Vector2 p = World(s, s.Points[i]);
        const Vector2 q = World(s, s.Points[(i + 1) % s.Points.size()]);
        a += p.x * q.y - q.x * p.y;
    }
    return a;
}

} // namespace

TEST_F(Outlines, FromOutlineRecordsByCode)
{
    const std::vector<Vector2> six = {{0, 0}, {10, 0}, {20, 0}, {30, 0}, {30, 20}, {0, 20}};
    struct Case {
        const char* name;
        std::vector<Vector2> positions;
        std::vector<int> codes;
        // Per line: curve type, kept start and end point, control points.
        struct L {
            int type;
            unsigned start, end, controls;
        };
        std::vector<L> lines;
    };
    const Case cases[] = {
        {"corners", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {0, 0, 0, 0},
         {{0, 0, 1, 0}, {0, 1, 2, 0}, {0, 2, 3, 0}, {0, 3, 0, 0}}},
        // A curve starts at code 3 and runs on over the 2s.
        {"bezier over codes 3 2 2", six, {0, 3, 2, 2, 0, 0},
         {{Line::CUBIC_BEZIER, 0, 1, 3}, {0, 1, 2, 0}, {0, 2, 0, 0}}},
        // Code 1 does not continue a curve: two quadratics in a row would
        // start at a control point, so one quadratic is followed by corners.
        {"quadratic", {{0, 0}, {10, 5}, {20, 0}, {20, 20}}, {0, 1, 0, 0},
         {{Line::QUADRATIC_CURVE, 0, 1, 1}, {0, 1, 2, 0}, {0, 2, 0, 0}}},
        {"code 4 is a curve type too", {{0, 0}, {10, 5}, {20, 0}, {20, 20}}, {0, 4, 0, 0},
         {{Line::CIRCULAR_ARC, 0, 1, 1}, {0, 1, 2, 0}, {0, 2, 0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<ElementIdentity> ids = Identities(int(c.lines.size()));
        Shape2D shape(c.positions, c.codes, nullptr, true, true, ids);
        ASSERT_EQ(shape.Lines.size(), c.lines.size());
        EXPECT_TRUE(shape.IsHole);
        for (size_t i = 0; i < c.lines.size(); ++i) {
            SCOPED_TRACE(i);
            const Line& line = *shape.Lines[i];
            EXPECT_EQ(line.type, c.lines[i].type);
            EXPECT_EQ(line.start, shape.Points[c.lines[i].start]);
            EXPECT_EQ(line.end, shape.Points[c.lines[i].end]);
            EXPECT_EQ(line.controlPoints.size(), c.lines[i].controls);
            EXPECT_TRUE(line.identity.Matches(ids[i]));
            EXPECT_EQ(line.identity.second, int(i) + 1);
        }
        EXPECT_EQ(shape.OwnedLines.elements, shape.Lines.elements);
        // Always centred without a reference shape.
        const Vector2 centre = shape.GetBoxCentre();
        ExpectNear(centre, Vector2(shape.matrix[6], shape.matrix[7]));
    }
}

// Exchange files that name more or fewer identities than the codes make
// lines are refused, and the shape keeps what it had.
TEST_F(Outlines, OutlineRecordsThatDoNotHoldTogetherChangeNothing)
{
    const std::vector<Vector2> triangle = {{0, 0}, {10, 0}, {10, 10}};
    Shape2D shape(triangle, {0, 0, 0}, nullptr, true, false, Identities(3));
    shape.name = QStringLiteral("Back");
    const std::vector<Point*> points = shape.Points.elements;
    const std::vector<Line*> lines = shape.Lines.elements;
    const Matrix3 matrix = shape.matrix;
    for (int count : {2, 4, 0}) {
        SCOPED_TRACE(count);
        EXPECT_FALSE(shape.InitFromOutlineRecords({{0, 0}, {5, 0}, {5, 5}}, {0, 0, 0}, nullptr,
                                                  true, true, Identities(count), true));
        EXPECT_EQ(shape.Points.elements, points);
        EXPECT_EQ(shape.Lines.elements, lines);
        EXPECT_EQ(shape.OwnedLines.elements, lines);
        EXPECT_EQ(shape.matrix, matrix);
        EXPECT_FALSE(shape.IsHole);
    }
    // The in-place rebuild keeps the identity.
    shape.kind = KindPattern;
    EXPECT_TRUE(shape.InitFromOutlineRecords({{0, 0}, {5, 0}, {5, 5}, {0, 5}}, {0, 0, 0, 0},
                                             nullptr, true, false, Identities(4), true));
    EXPECT_EQ(shape.name, QStringLiteral("Back"));
    EXPECT_EQ(shape.kind, KindPattern);
    EXPECT_EQ(shape.Lines.size(), 4u);
    EXPECT_EQ(shape.Color, Vector3(0.2f, 0.2f, 0.2f));
}

TEST_F(Outlines, MirrorAcrossAnAxis)
{
    const std::vector<Vector2> at = {{2, 1}, {6, 1}, {6, 4}};
    struct Case {
        const char* name;
        Vector2 a, b;
        std::vector<Vector2> expected;
    };
    const Case cases[] = {
        {"x axis", {0, 0}, {1, 0}, {{2, -1}, {6, -1}, {6, -4}}},
        {"vertical axis", {0, 0}, {0, 5}, {{-2, 1}, {-6, 1}, {-6, 4}}},
        {"slanted axis y = x", {0, 0}, {3, 3}, {{1, 2}, {1, 6}, {4, 6}}},
        // Coinciding axis points: the x direction through them.
        {"degenerate axis", {3, 3}, {3, 3}, {{2, 5}, {6, 5}, {6, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shape2D source(at, nullptr, true, false, true);
        source.identity.second = 42;
        source.FoldStrength = 2.0f;
        source.Locked = true;
        Shape2D mirror(source, c.a, c.b, nullptr);
        ASSERT_EQ(mirror.Points.size(), 3u);
        for (size_t i = 0; i < 3; ++i) ExpectNear(World(mirror, mirror.Points[i]), c.expected[i]);
        // Same point order, so the outline turns the other way round.
        EXPECT_LT(SignedArea(mirror) * SignedArea(source), 0.0f);
        EXPECT_EQ(mirror.MirrorSourceNumber, 42);
        EXPECT_EQ(mirror.FoldStrength, 2.0f);
        EXPECT_TRUE(mirror.Locked);
        EXPECT_EQ(mirror.OwnedPoints.elements, mirror.Points.elements);
    }
}

TEST_F(Outlines, MirrorKeepsCurvesSizesAndLineIdentities)
{
    Pattern pattern;
    // An open internal line with a cubic in the middle, graded to one size.
    auto* source = new Shape2D({{0, 0}, {10, 0}, {12, 5}, {18, 5}, {20, 0}, {30, 0}},
                               {0, 0, 2, 2, 0, 0}, nullptr, false, false);
    pattern.AddChild(source);
    // Local coordinates: the shape is centred on its box.
    source->Points[0]->sizePositions = {Vector2(1, 2) -
                                        Vector2(source->matrix[6], source->matrix[7])};
    for (size_t i = 0; i < source->Lines.size(); ++i) {
        source->Lines[i]->identity.Set(QStringLiteral("line"), 3, int(i) + 10);
        source->Lines[i]->elastic = true;
        source->Lines[i]->ratio = 0.5f;
    }
    ASSERT_EQ(source->Lines.size(), 3u);
    Shape2D mirror(*source, Vector2(0, 0), Vector2(1, 0), nullptr);
    ASSERT_EQ(mirror.Lines.size(), 3u);
    EXPECT_FALSE(mirror.Lines.IsClosed());
    const Line& cubic = *mirror.Lines[1];
    EXPECT_EQ(cubic.type, Line::CUBIC_CURVE);
    ASSERT_EQ(cubic.controlPoints.size(), 2u);
    const Matrix3 w = mirror.GetWorldMatrix();
    ExpectNear(TransformPoint2D(w, cubic.controlPoints[0]->position), Vector2(12, -5));
    ExpectNear(TransformPoint2D(w, cubic.controlPoints[1]->position), Vector2(18, -5));
    // The last corner of the open outline is there too.
    ExpectNear(World(mirror, mirror.Lines[2]->end), Vector2(30, 0));
    // Size positions are mirrored with the points.
    ASSERT_EQ(mirror.Points[0]->sizePositions.size(), 1u);
    ExpectNear(TransformPoint2D(w, mirror.Points[0]->sizePositions[0]), Vector2(1, -2));
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(mirror.Lines[i]->identity.second, int(i) + 10);
        EXPECT_TRUE(mirror.Lines[i]->elastic); // the source lies in a pattern
        EXPECT_EQ(mirror.Lines[i]->ratio, 0.5f);
    }
    pattern.DeleteChildrenRecursive();
}

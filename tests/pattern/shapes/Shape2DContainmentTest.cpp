/*
 * Checks the answers a shape gives about points, outlines, polylines and paths being inside or
 * outside it. ContainsPoint and IsInsideSegments take points in the shape's own coordinates,
 * whereas polylines, boundary points and comparisons of two shapes work in world coordinates;
 * matrix entries 6 and 7 move some shapes so that the two cannot be confused. ContainsPoint is
 * asked of plain outlines, while IsInsideSegments and IsPathOutside are asked after the shape has
 * been cut into segments and given its boundary points.
 */
#include "pattern/shapes/SegmentedOutline.h"

#include "pattern/pieces/Pattern.h"
#include "scene/Camera.h"
#include "support/TestSeams.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Sartorine;
using namespace VstTest;

namespace {

// A path of boundary points on a shape of its own, outside any segment list.
struct Path {
    Shape2D inner;
    // The entries hold raw pointers, so each point is allocated on its own; growing the vector
    // then moves the unique_ptrs and not the points.
    std::vector<std::unique_ptr<UBP>> points;
    Segment segment{0.0f, 1.0f, true, nullptr, nullptr, true, false, 0.0f};

    // owner: the pattern for a point on its outline, else the inner shape.
    void Add(const Vector2& p, Shape2D* owner = nullptr)
    {
        points.push_back(std::make_unique<UBP>(p, owner ? owner : &inner));
        AddPoint(points.back().get());
    }
    void AddPoint(UBP* point)
    {
        auto* e = new UBPOnSegment;
        e->Point = point;
        segment.Entries.push_back(e);
    }
};

} // namespace

// Edges at a smaller x on the point's level are counted, and an odd count means inside. At (10, 5)
// the left edge counts and the right one, at the same x, does not, giving 1; at (15, 5) both
// count, giving 2. An edge takes in its lower end but not its upper, hence y = 0 is inside and y =
// 10 outside.
TEST(Shape2DContainment, ContainsPointByCrossingParity)
{
    Shape2D square;
    MakeStraightOutline(square, Square(0, 0, 10), true);
    struct Case {
        Vector2 p;
        bool inside;
    };
    const Case cases[] = {
        {{5, 5}, true},   {{5, 0}, true},    // level with the lower edge: counted once
        {{5, 10}, false}, {{0, 5}, false},   // on the left edge's abscissa: not counted
        {{10, 5}, true},  {{15, 5}, false},  {{-1, 5}, false}, {{5, -0.01f}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(square.ContainsPoint(c.p), c.inside) << c.p.x << ", " << c.p.y;

    Shape2D open;
    MakeStraightOutline(open, Square(0, 0, 10), false);
    EXPECT_FALSE(open.ContainsPoint({5, 5}));
    Shape2D empty;
    EXPECT_FALSE(empty.ContainsPoint({5, 5}));
}

// The second case sits at x = 1030 to 1050 in the world, inside the pattern's 1000 to 1100,
// although its own corners start at (0, 0).
TEST(Shape2DContainment, OutlinesCrossingAndShapesOutside)
{
    Shape2D pattern;
    MakeStraightOutline(pattern, Square(0, 0, 100), true);
    pattern.matrix[6] = 1000.0f; // both shapes placed by their matrices
    struct Case {
        const char* name;
        std::vector<Vector2> corners;
        Vector2 offset;
        bool crosses;
        bool outside;
    };
    const Case cases[] = {
        {"inside", Square(20, 20, 20), {1000, 0}, false, false},
        {"inside by its matrix", Square(0, 0, 20), {1030, 30}, false, false},
        {"apart", Square(200, 0, 20), {1000, 0}, false, true},
        // Only the first point is tested: a shape around the pattern counts as outside.
        {"enclosing", Square(-50, -50, 300), {1000, 0}, false, true},
        // The first point lies outside, yet the outlines cross.
        {"crossing", {{120, 40}, {120, 60}, {90, 60}, {90, 40}}, {1000, 0}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shape2D other;
        MakeStraightOutline(other, c.corners, true, true);
        other.matrix[6] = c.offset.x;
        other.matrix[7] = c.offset.y;
        EXPECT_EQ(pattern.IntersectsShape(other), c.crosses);
        EXPECT_EQ(other.IntersectsShape(pattern), c.crosses);
        EXPECT_EQ(pattern.IsShapeOutside(other), c.outside);
    }
}

// The shape covers y = 500 to 600 in the world. A polyline touches it by a point or a midpoint
// inside, or by a point close to a line: 0.05 off touches, 0.1 off does not.
TEST(Shape2DContainment, PolylinesTouchingAShape)
{
    Shape2D shape;
    MakeStraightOutline(shape, Square(0, 0, 100), true);
    shape.matrix[7] = 500.0f; // the polyline comes in world coordinates
    struct Case {
        const char* name;
        std::vector<Vector2> points;
        bool touches;
    };
    const Case cases[] = {
        {"a point inside", {{300, 0}, {50, 550}}, true},
        {"a midpoint inside", {{-10, 550}, {110, 550}}, true},
        {"near a line", {{50, 499.95f}}, true},
        {"0.1 from a line", {{50, 499.9f}}, false},
        {"near the chord's end", {{100.05f, 500}}, true},
        {"far", {{300, 300}, {400, 300}}, false},
        {"nothing", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(shape.TouchesPolyline(c.points), c.touches);
    }
}

TEST(Shape2DContainment, CurvesTouchAsTheirChords)
{
    // A quadratic bulge below the square's lower side.
    Shape2D shape;
    shape.InitFromPoints({{0, 0}, {50, -40}, {100, 0}, {100, 100}, {0, 100}}, {0, 1, 0, 0, 0},
                         nullptr, true, false, false);
    shape.UpdateGeometry(false);
    const Line& curve = *shape.Lines[0];
    ASSERT_TRUE(curve.IsCurved());
    ASSERT_GE(curve.samples.size(), 3u);
    Vector2 lowest = curve.samples[0].position;
    for (const Point& s : curve.samples)
        if (s.position.y < lowest.y) lowest = s.position;
    // The control point at y = -40 pulls the curve down to about half that, -20, so the lowest
    // sample must be well below the chord at y = 0.
    ASSERT_LT(lowest.y, -5.0f);
    EXPECT_FALSE(shape.ContainsPoint({lowest.x, lowest.y - 0.05f}));
    EXPECT_TRUE(shape.ContainsPoint({lowest.x, lowest.y + 1.0f}));
    // A point 0.05 from a straight line would touch, but nearness is measured to the chord between
    // the curve's ends, and that is far above this point.
    EXPECT_FALSE(shape.TouchesPolyline({{lowest.x, lowest.y - 0.05f}}));
}

// A free end decides by its own position, and one inside is enough. With both ends on the outline
// the second point decides; if the path has just the two ends, the middle of the chord does, here
// (1050, 50) inside or (1050, -50) outside.
TEST(Shape2DContainment, PathsOutsideAPattern)
{
    Pattern pattern;
    MakeStraightOutline(pattern, Square(0, 0, 100), true);
    pattern.matrix[6] = 1000.0f; // the points are world positions
    CutIntoSegments(pattern, {0, 0, 0, 0});
    pattern.BuildBoundaryPoints();
    UBP* corner0 = pattern.Segments[0]->Entries[0]->Point;
    UBP* corner1 = pattern.Segments[0]->Entries[1]->Point;
    ASSERT_TRUE(corner0->OnPatternOrHole);

    struct Case {
        const char* name;
        std::vector<std::pair<Vector2, bool>> points; // position, on the pattern's outline
        bool outside;
    };
    const Case cases[] = {
        {"a single point", {{{1050, 50}, false}}, true},
        {"free ends inside", {{{1020, 50}, false}, {{1080, 50}, false}}, false},
        {"one free end inside", {{{1150, 50}, false}, {{1080, 50}, false}}, false},
        {"free ends outside", {{{1150, 50}, false}, {{1180, 50}, false}}, true},
        {"boundary start, free end inside", {{{1000, 50}, true}, {{1050, 50}, false}}, false},
        {"boundary start, free end outside", {{{1100, 50}, true}, {{1150, 50}, false}}, true},
        {"boundary ends, second point inside",
         {{{1000, 50}, true}, {{1050, 50}, false}, {{1100, 50}, true}}, false},
        {"boundary ends, second point outside",
         {{{1000, 50}, true}, {{1050, 150}, false}, {{1100, 50}, true}}, true},
        {"boundary ends, chord inside", {{{1000, 50}, true}, {{1100, 50}, true}}, false},
        {"boundary ends, chord outside", {{{1000, -50}, true}, {{1100, -50}, true}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Path path;
        for (const auto& [p, onOutline] : c.points) path.Add(p, onOutline ? &pattern : nullptr);
        EXPECT_EQ(pattern.IsPathOutside(path.segment), c.outside);
    }

    // The pattern's own two-entry segment: its midpoint counts as inside,
    // yet the path runs along the outline.
    EXPECT_TRUE(pattern.IsInsideSegments({50, 0}));
    // Entered from corner1 to corner0, against the order of the segment's entries, so the match
    // must not depend on direction.
    Path along;
    along.AddPoint(corner1);
    along.AddPoint(corner0);
    EXPECT_TRUE(pattern.IsPathOutside(along.segment));
    Path empty;
    EXPECT_TRUE(pattern.IsPathOutside(empty.segment));
}

// After the merge the lower side runs through (0, 0), (50, -100) and (100, 0). At x = 50 the point
// y = -50 lies above it and is inside; at x = 10 the side is at -20, so y = -50 is below it and
// outside.
TEST(Shape2DContainment, InsideSegmentsFollowsTheRepresentatives)
{
    Shape2D shape;
    MakeStraightOutline(shape, Square(0, 0, 100), true);
    CutIntoSegments(shape, {1, 0, 0, 0});
    UBPList pool;
    shape.BuildBoundaryPoints(pool);
    EXPECT_TRUE(shape.IsInsideSegments({50, 10}));
    // The middle of the lower side merged into a point far below it: the
    // polyline now dips down there.
    Shape2D other;
    UBP far(Vector2(50, -100), &other);
    shape.Segments[0]->Entries[1]->Point->Union(&far);
    EXPECT_TRUE(shape.IsInsideSegments({50, -50}));
    EXPECT_TRUE(shape.IsInsideSegments({50, 10}));
    EXPECT_FALSE(shape.IsInsideSegments({10, -50}));
}

// The limits -104, 204 and 324 around a box of 0 to 100 mean a margin of 104 to the left, right
// and below, and 224 above. At two millimetres a unit that is 52 and 112 units.
TEST(Shape2DContainment, NearTheBoundingBox)
{
    Shape2D shape;
    MakeStraightOutline(shape, Square(0, 0, 100), true);
    shape.UpdateBoundingBox(true);
    Camera camera;
    camera.halfWidth = 200.0f;
    camera.viewport[2] = 100; // two millimetres a box unit
    struct Case {
        Vector2 p;
        bool near;
    };
    const Case cases[] = {
        {{-104, 50}, true}, {{-104.5f, 50}, false}, {{204, 50}, true},   {{204.5f, 50}, false},
        {{50, -104}, true}, {{50, -104.5f}, false}, {{50, 324}, true},   {{50, 324.5f}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shape.IsNearBoundingBox(c.p, camera), c.near) << c.p.x << ", " << c.p.y;
}

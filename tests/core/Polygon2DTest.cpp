/*
 * Checks the convexity and containment tests of Polygon2D and the collecting of overlap points
 * between a convex polygon and a triangle. Shapes are given in both windings where the direction
 * must not matter. Points just inside and just outside the 0.001 tolerance pin down how edges are
 * treated.
 */
#include "core/Polygon2D.h"

#include <gtest/gtest.h>

namespace {

using Sartorine::CollectTriangleOverlap;
using Sartorine::OverlapPoint;
using Sartorine::Polygon2D;
using Sartorine::Vector2;

TEST(Polygon2D, ConvexityOfShapesAndWindings)
{
    // A convex shape needs at least one real turn and no turns in opposite directions. The extra
    // point on the square's edge turns by zero and is ignored, while the arrow head turns by 4, 1,
    // -2 and 1, the negative one at (1, 1).
    struct Case {
        const char* name;
        std::vector<Vector2> points;
        bool convex;
    };
    const Case cases[] = {
        {"empty", {}, false},
        {"one point", {{1, 1}}, false},
        {"two points", {{0, 0}, {1, 0}}, false},
        {"collinear", {{0, 0}, {1, 0}, {2, 0}, {3, 0}}, false},
        {"coincident", {{2, 2}, {2, 2}, {2, 2}}, false},
        {"triangle ccw", {{0, 0}, {1, 0}, {0, 1}}, true},
        {"triangle cw", {{0, 0}, {0, 1}, {1, 0}}, true},
        {"square ccw", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, true},
        {"square cw", {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, true},
        {"square with a point on an edge", {{0, 0}, {0.5f, 0}, {1, 0}, {1, 1}, {0, 1}}, true},
        {"arrow head", {{0, 0}, {2, 1}, {0, 2}, {1, 1}}, false},
        {"bow tie", {{0, 0}, {1, 1}, {1, 0}, {0, 1}}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(Polygon2D(c.points).IsConvex(), c.convex) << c.name;
}

TEST(Polygon2D, ContainmentInsideOutsideAndNearEdges)
{
    const Polygon2D ccw({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    const Polygon2D cw({{0, 0}, {0, 10}, {10, 10}, {10, 0}});
    struct Case {
        const char* name;
        Vector2 q;
        bool inside;
    };
    // The tolerance is bracketed from both sides: 0.0005 beyond an edge still counts as inside,
    // 0.01 does not.
    const Case cases[] = {
        {"centre", {5, 5}, true},
        {"corner", {0, 0}, true},
        {"on an edge", {5, 0}, true},
        {"just outside, within 0.001", {5, -0.0005f}, true},
        {"outside by 0.01", {5, -0.01f}, false},
        {"far outside", {20, 5}, false},
        {"beyond a corner diagonally", {10.01f, 10.01f}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ccw.ContainsPoint(c.q), c.inside) << "ccw " << c.name;
        EXPECT_EQ(cw.ContainsPoint(c.q), c.inside) << "cw " << c.name;
    }
}

TEST(Polygon2D, PolygonsThatAreNotConvexContainNothing)
{
    // The point asked for is a corner of the shape, yet the answer is false because a shape
    // without area is not convex.
    EXPECT_FALSE(Polygon2D({{0, 0}, {10, 0}, {20, 0}}).ContainsPoint({10, 0}));
    EXPECT_FALSE(Polygon2D({{0, 0}, {2, 1}, {0, 2}, {1, 1}}).ContainsPoint({0.5f, 1.0f}));
    EXPECT_FALSE(Polygon2D({{0, 0}, {4, 0}}).ContainsPoint({2, 0}));
}

// The overlap of a 10 mm square and a triangle: what is collected near,
// across and apart from it (the box test in front must not lose a corner
// that touches within the tolerance).
TEST(Polygon2D, TriangleOverlapCollectsCornersAndCrossings)
{
    const Vector2 square[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    struct Case {
        const char* name;
        Vector2 t[3];
        bool whollyInside;
        size_t count;
    };
    const Case cases[] = {
        {"inside", {{1, 1}, {5, 1}, {1, 5}}, true, 3},
        {"far apart", {{30, 30}, {40, 30}, {30, 40}}, false, 0},
        {"just apart", {{10.01f, 5}, {20, 5}, {20, 6}}, false, 0},
        {"a corner within 0.001 of the edge", {{10.0005f, 5}, {20, 5}, {20, 6}}, false, 1},
        // Two corners of the square in the triangle, and its two edges
        // crossed twice each.
        {"across a corner", {{5, 5}, {15, 5}, {5, 15}}, false, 1 + 1 + 4},
        {"square inside the triangle", {{-10, -10}, {40, -10}, {-10, 40}}, false, 4},
    };
    for (const Case& c : cases) {
        // Room for the 3 triangle corners, the 4 square corners and one crossing for each of the 3
        // * 4 edge pairs, 19 in all.
        OverlapPoint out[3 + 4 * 4];
        // Starting at 99 shows that the count is written even when nothing overlaps.
        size_t count = 99;
        // Points found twice are counted twice. In the case across a corner, (5, 5) and (10, 10)
        // are the contained corners, and the crossings are (10, 5), (5, 10) and (10, 10) once for
        // each square edge that ends there, which makes 6.
        EXPECT_EQ(CollectTriangleOverlap(square, 4, c.t, out, count), c.whollyInside) << c.name;
        EXPECT_EQ(count, c.count) << c.name;
    }
}

} // namespace

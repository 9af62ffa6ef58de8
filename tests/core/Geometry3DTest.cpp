/*
 * Pins down the numeric edges of the 3D geometry helpers: length thresholds, signs, tolerances and
 * what comes back for degenerate input. Most tests build small figures in axis-aligned planes, so
 * the expected values can be worked out by hand, and tables of named cases print the name when a
 * check fails. Several helpers answer through reference parameters or change their operands in
 * place, so the order of calls inside a test matters. Output variables are often preset to -9, a
 * value none of the expected results has, so a result that was never written shows up.
 */
#include "core/Geometry3D.h"
#include "support/VectorNear.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

using namespace Sartorine;

namespace {

using VstTest::ExpectNear;

} // namespace

TEST(NormalizeVec3, ZeroLengthThresholdIsInclusive)
{
    // A length of exactly 1e-5 still counts as a direction and is scaled to a unit vector; the
    // returned value is the length before scaling. At 9e-6 the direction is given up and the
    // vector becomes (1, 0, 0), so a caller gets a unit vector in both cases.
    Vector3 v(0, 1e-5f, 0);
    EXPECT_FLOAT_EQ(NormalizeVec3(v), 1e-5f);
    EXPECT_EQ(v, Vector3(0, 1, 0));
    Vector3 w(0, 9e-6f, 0);
    NormalizeVec3(w);
    EXPECT_EQ(w, Vector3(1, 0, 0));
}

TEST(Vector3GetSignedAngle, SignFollowsAxisAndNormalisesBoth)
{
    const float halfPi = 1.5707964f;
    Vector3 a(2, 0, 0), b(0, 3, 0);
    // a cross b points along +z, so an axis that agrees with the cross product gives the negative
    // quarter turn and the opposite axis the positive one.
    EXPECT_NEAR(a.GetSignedAngle(b, {0, 0, 1}), -halfPi, 1e-6f);
    // The call above has rewritten both operands as unit vectors, which is why a and b cannot be
    // const. The later calls in this test start from these shortened vectors.
    EXPECT_EQ(a, Vector3(1, 0, 0));
    EXPECT_EQ(b, Vector3(0, 1, 0));
    EXPECT_NEAR(a.GetSignedAngle(b, {0, 0, -1}), halfPi, 1e-6f);
    // Perpendicular axis: the dot is 0, which counts as the negative side.
    EXPECT_NEAR(a.GetSignedAngle(b, {1, 0, 0}), -halfPi, 1e-6f);
}

TEST(Vector3GetAngleAtVertex, ReportsThreeSixtyMinusAngle)
{
    // b is the vertex and the angle lies between the directions from b to a and from b to c. In
    // the 45 degree row these are (1, 0, 0) and (1, 1, 0), so the result is 360 - 45 = 315.
    // Swapping a and c changes nothing, and coincident directions give 0 rather than 360.
    struct Case { const char* name; Vector3 a, b, c; float degrees; };
    const Case cases[] = {
        {"straight", {-1, 0, 0}, {0, 0, 0}, {3, 0, 0}, 180},
        {"right", {1, 0, 0}, {0, 0, 0}, {0, 0, 2}, 270},
        {"right, other order", {0, 0, 2}, {0, 0, 0}, {1, 0, 0}, 270},
        {"45 degrees", {1, 1, 5}, {0, 1, 5}, {1, 2, 5}, 315},
        {"coincident directions", {0, 2, 0}, {0, 0, 0}, {0, 5, 0}, 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.a.GetAngleAtVertex(c.b, c.c), c.degrees, 1e-3f) << c.name;
}

TEST(TrianglePoints, CrossAndPointOnTriangle)
{
    const Vector3 a(1, 1, 1), b(3, 1, 1), c(1, 3, 1);
    // The edges (2, 0, 0) and (0, 2, 0) give (0, 0, 4), so the cross product is left unnormalised
    // and its length is twice the triangle's area.
    EXPECT_EQ(ComputeTriangleCross(a, b, c), Vector3(0, 0, 4));
    // The point is a + 0.25 * (b - a) + 0.5 * (c - a) = (1.5, 2, 1), then moved 3 along the unit
    // normal (0, 0, 1) to z = 4. If the normal were not normalised first, the offset would be 12.
    ExpectNear(GetPointOnTriangle(a, b, c, 0.25f, 0.5f, 3), {1.5f, 2, 4}, 1e-5f);
    // Degenerate triangle: the offset goes along (1, 0, 0).
    ExpectNear(GetPointOnTriangle(a, b, {5, 1, 1}, 0.5f, 0, 2), {4, 1, 1}, 1e-5f);
}

TEST(Vector3GetBarycentricInside, NoToleranceAtEdges)
{
    const Vector3 a(0, 0, 0), b(2, 0, 0), c(0, 2, 0);
    // u weighs the edge from a to b and v the edge from a to c. For p = (0.5, 1, 0) that gives u =
    // 0.5 / 2 and v = 1 / 2. In the rejected rows u and v are fillers that are not compared.
    struct Case { const char* name; Vector3 p; bool inside; float u, v; };
    const Case cases[] = {
        {"inside", {0.5f, 1, 0}, true, 0.25f, 0.5f},
        {"projected onto the plane", {0.5f, 0.5f, 7}, true, 0.25f, 0.25f},
        {"vertex", {0, 0, 0}, true, 0, 0},
        {"beyond hypotenuse", {1.001f, 1, 0}, false, 0, 0},
        {"negative u", {-0.001f, 1, 0}, false, 0, 0},
        {"negative v", {1, -0.001f, 0}, false, 0, 0},
    };
    for (const Case& k : cases) {
        float u = -9, v = -9;
        EXPECT_EQ(a.GetBarycentricInside(b, c, k.p, u, v), k.inside) << k.name;
        if (k.inside) {
            EXPECT_NEAR(u, k.u, 1e-6f) << k.name;
            EXPECT_NEAR(v, k.v, 1e-6f) << k.name;
        }
    }
    float u, v;
    // Both triangles are too thin to solve for u and v. In the second, p is the corner b itself,
    // where u = 1 and v = 0 would fit, so the refusal comes from the shape of the triangle and not
    // from the place of the point.
    EXPECT_FALSE(a.GetBarycentricInside({1e-7f, 0, 0}, c, {0, 0.5f, 0}, u, v));
    EXPECT_FALSE(a.GetBarycentricInside({1, 0, 0}, {2, 0.01f, 0}, {1, 0, 0}, u, v));
}

TEST(Vector3IntersectRayTriangle, TolerancesAndRejections)
{
    const Vector3 a(0, 0, 0), b(1, 0, 0), c(0, 1, 0);
    struct Case {
        const char* name;
        // These two corners shadow the outer b and c so that a row can shrink the triangle; the
        // corner a stays at the origin in all rows.
        Vector3 b, c;
        Vector3 origin, dir;
        bool hit;
    };
    // The edge rows bracket the tolerance on u, v and u + v: 0.005 outside is still a hit and 0.02
    // is not. The last two rows bracket the size limit on the cross product, 0.09 * 0.09 = 0.0081
    // against 0.11 * 0.11 = 0.0121.
    const Case cases[] = {
        {"straight down", b, c, {0.25f, 0.25f, 5}, {0, 0, -2}, true},
        {"from below", b, c, {0.25f, 0.25f, -5}, {0, 0, 1}, true},
        {"0.005 outside an edge", b, c, {-0.005f, 0.5f, 1}, {0, 0, -1}, true},
        {"0.02 outside an edge", b, c, {-0.02f, 0.5f, 1}, {0, 0, -1}, false},
        {"0.005 past the hypotenuse", b, c, {0.5f, 0.505f, 1}, {0, 0, -1}, true},
        {"0.02 past the hypotenuse", b, c, {0.5f, 0.52f, 1}, {0, 0, -1}, false},
        {"pointing away", b, c, {0.25f, 0.25f, 5}, {0, 0, 1}, false},
        {"parallel to the plane", b, c, {0.25f, 0.25f, 5}, {1, 0, 0}, false},
        {"grazing", b, c, {0.25f, 0.25f, 5}, {1, 0, -1e-6f}, false},
        // Cross product 0.0081: rejected though the ray passes through it.
        {"too small", {0.09f, 0, 0}, {0, 0.09f, 0}, {0.01f, 0.01f, 1}, {0, 0, -1}, false},
        {"just large enough", {0.11f, 0, 0}, {0, 0.11f, 0}, {0.011f, 0.011f, 1}, {0, 0, -1}, true},
    };
    for (const Case& k : cases) {
        float u = -9, v = -9, t = -9;
        EXPECT_EQ(a.IntersectRayTriangle(k.b, k.c, k.origin, k.dir, u, v, t), k.hit) << k.name;
        if (k.hit) {
            // The hit point is rebuilt from t. Because the legs of each triangle lie on the x and
            // y axes, u and v must equal the hit's x and y divided by the leg lengths, which
            // checks the three outputs against each other.
            const Vector3 h = k.origin + k.dir * t;
            EXPECT_NEAR(h.z, 0.0f, 1e-5f) << k.name;
            EXPECT_NEAR(u, h.x / k.b.x, 1e-5f) << k.name;
            EXPECT_NEAR(v, h.y / k.c.y, 1e-5f) << k.name;
        }
    }
    // t is in units of the direction and reported when behind the origin.
    float u, v, t = 0;
    ASSERT_TRUE(a.IntersectRayTriangle(b, c, {0.25f, 0.25f, 5}, {0, 0, -2}, u, v, t));
    // The direction has length 2, so 5 - 2 * 2.5 = 0 reaches the plane at t = 2.5, not at the
    // distance 5.
    EXPECT_FLOAT_EQ(t, 2.5f);
    EXPECT_FALSE(a.IntersectRayTriangle(b, c, {0.25f, 0.25f, 5}, {0, 0, 1}, u, v, t));
    EXPECT_FLOAT_EQ(t, -5.0f);
}

TEST(ClosestParametersOfLines3D, SkewAndParallelLines)
{
    float s = 0, t = 0;
    // The points are (s, 0, 0) and (2, 1 + t, 3). They are closest when s = 2 and t = -1, leaving
    // the distance of 3 along z.
    ClosestParametersOfLines3D({0, 0, 0}, {1, 0, 0}, {2, 1, 3}, {0, 1, 0}, s, t);
    EXPECT_FLOAT_EQ(s, 2);
    EXPECT_FLOAT_EQ(t, -1);

    // A cosine of 0.999995 is an angle of about 0.18 degrees. Lines this close to parallel already
    // count as parallel, and both parameters then become FLT_MAX, which a caller must test for
    // before using them.
    const float c = 0.999995f;
    const float sn = std::sqrt(1 - c * c);
    struct Case { Vector3 d1; };
    const Case parallel[] = {{{1, 0, 0}}, {{-1, 0, 0}}, {{c, sn, 0}}};
    for (const Case& k : parallel) {
        ClosestParametersOfLines3D({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, k.d1, s, t);
        EXPECT_EQ(s, FLT_MAX);
        EXPECT_EQ(t, FLT_MAX);
    }
}

TEST(DistancePointToLine3D, DistanceAndFootParameter)
{
    float s = 0;
    EXPECT_FLOAT_EQ(DistancePointToLine3D({3, 4, 0}, {0, 0, 0}, {1, 0, 0}, s), 4);
    EXPECT_FLOAT_EQ(s, 3);
    // s is measured from the line's own start point: the foot lies at x = -2 and the line starts
    // at x = 1, so s = -3.
    EXPECT_FLOAT_EQ(DistancePointToLine3D({-2, 0, 5}, {1, 0, 0}, {1, 0, 0}, s), 5);
    EXPECT_FLOAT_EQ(s, -3);
}

TEST(DistanceLineToSegment3D, EachBranch)
{
    const float r2 = std::sqrt(2.0f);
    // s runs along the endless line and t along the segment, 0 at a and 1 at b. When the nearest
    // spot would lie beyond an end, t stays at that end and the distance is taken from there: from
    // (5, 1, 1) to the x axis it is the square root of 1 + 1.
    struct Case {
        const char* name;
        Vector3 a, b;
        float distance, s, t;
    };
    // The line is the x axis.
    const Case cases[] = {
        {"passes over the middle", {5, 1, -1}, {5, 1, 1}, 1, 5, 0.5f},
        {"closest before A", {5, 1, 1}, {5, 1, 3}, r2, 5, 0},
        {"closest past B", {5, 1, -3}, {5, 1, -1}, r2, 5, 1},
        {"parallel measures from B", {0, 1, 0}, {4, 1, 0}, 1, 4, 1},
        {"zero length", {2, 3, 0}, {2, 3, 0}, 3, 2, 0},
    };
    for (const Case& k : cases) {
        float s = -9, t = -9;
        EXPECT_NEAR(DistanceLineToSegment3D({0, 0, 0}, {1, 0, 0}, k.a, k.b, s, t), k.distance, 1e-5f)
            << k.name;
        EXPECT_NEAR(s, k.s, 1e-5f) << k.name;
        EXPECT_NEAR(t, k.t, 1e-6f) << k.name;
    }
}

/*
 * Pins down the exact results of the 2D vector and geometry functions, above all at their limits:
 * zero lengths, parallel lines, end points and flat triangles. Most tests run a table of cases
 * through one function and name the failing case or its input. Several functions change their
 * arguments or answer through reference parameters, so the loops work on copies or preset values
 * that no right answer has. The tolerances and fallback directions are part of the expected
 * behaviour, and changing one in the library shows up here.
 */
#include "core/Geometry2D.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Sartorine;

namespace {

constexpr float kEps = 1e-5f;

// Compares each coordinate on its own with an absolute tolerance, so it suits the small values
// used here and not large coordinates.
void ExpectNear2D(const Vector2& got, const Vector2& want, float eps = kEps)
{
    EXPECT_NEAR(got.x, want.x, eps);
    EXPECT_NEAR(got.y, want.y, eps);
}

} // namespace

// At a length of 1e-5 or less the vector becomes (1, 0), but the returned length is still the real
// one. Twice that length is normalised as usual.
TEST(NormalizeVector2D, ZeroLengthThresholdIsExclusive)
{
    struct Case { Vector2 in; Vector2 out; float length; };
    const Case cases[] = {
        {{3, 4}, {0.6f, 0.8f}, 5},
        {{0, 1e-5f}, {1, 0}, 1e-5f},  // exactly the threshold: fallback
        {{0, 2e-5f}, {0, 1}, 2e-5f},
        {{0, 0}, {1, 0}, 0},
    };
    for (const Case& c : cases) {
        // The function overwrites its argument, so it gets a copy and the input stays available
        // for the failure text.
        Vector2 v = c.in;
        EXPECT_FLOAT_EQ(NormalizeVector2D(v), c.length) << c.in.x << "," << c.in.y;
        ExpectNear2D(v, c.out);
    }
}

TEST(GetAngleDegrees2D, QuadrantsAndDegenerateDirections)
{
    struct Case { float x, y, degrees; };
    const Case cases[] = {
        {1, 0, 0},       {0, 1, 90},     {-1, 0, 180},   {0, -1, 270},
        {1, 1, 45},      {-1, 1, 135},   {-1, -1, 225},  {1, -1, 315},
        {5, 0, 0},       {0, 0, 0},
        {0, 1e-5f, 0},   // length 1e-5 counts as zero
        {0, 2e-5f, 90},
        // Never 360: in float acos(1) is 0 here and the 360 wraps to 0.
        {1, -0.000001f, 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(GetAngleDegrees2D(c.x, c.y), c.degrees, 1e-3f) << c.x << "," << c.y;

    // A direction just below the x axis gives nearly a full turn: atan(0.001) is about 0.057
    // degrees, so the result is about 359.943.
    const float nearFull = GetAngleDegrees2D(1, -0.001f);
    EXPECT_GT(nearFull, 359.9f);
    EXPECT_LT(nearFull, 360.0f);
}

// The order matters: from (1, 0) to (0, -1) is 270 degrees, and the other way round is 90.
TEST(GetAngleBetween2D, CounterClockwiseFromFirstToSecondAndNormalises)
{
    struct Case { Vector2 a, b; float degrees; };
    const Case cases[] = {
        {{1, 0}, {0, -1}, 270},
        {{0, -1}, {1, 0}, 90},
        {{2, 0}, {0, 3}, 90},
        {{0, 1}, {0, 1}, 0},
        {{-1, 0}, {1, 0}, 180},
    };
    for (const Case& c : cases) {
        // Both arguments are normalised in place, as the length checks below show, so (2, 0) comes
        // back as (1, 0).
        Vector2 a = c.a, b = c.b;
        EXPECT_NEAR(GetAngleBetween2D(a, b), c.degrees, 1e-3f);
        EXPECT_NEAR(a.Length(), 1.0f, 1e-6f);
        EXPECT_NEAR(b.Length(), 1.0f, 1e-6f);
    }
    // Vertex form: angle from B->A to B->C.
    EXPECT_NEAR(Vector2(1, 0).GetAngleAtVertex({0, 0}, {0, 1}), 90, 1e-3f);
    // From (1, 1) the directions are (1, 0) and (0, -1), which is 270 degrees counter-clockwise.
    EXPECT_NEAR(Vector2(2, 1).GetAngleAtVertex({1, 1}, {1, 0}), 270, 1e-3f);
}

TEST(ClosestPointOnSegment2D, ClampsToEndsAndHandlesZeroLength)
{
    struct Case { Vector2 a, b, p, point; float t; };
    // t is the position along the segment, limited to 0 to 1: for (1, 3) above a segment of length
    // 4 it is 1 / 4. With zero length the point (5, 0) lies 3 to the right of (2, 2) and gives 1,
    // while (2, 9) lies 0 to the right and gives 0.
    const Case cases[] = {
        {{0, 0}, {4, 0}, {1, 3}, {1, 0}, 0.25f},
        {{0, 0}, {4, 0}, {-2, 1}, {0, 0}, 0},
        {{0, 0}, {4, 0}, {7, -1}, {4, 0}, 1},
        // Zero length: direction (1, 0), so a point to the right reports the end.
        {{2, 2}, {2, 2}, {5, 0}, {2, 2}, 1},
        {{2, 2}, {2, 2}, {2, 9}, {2, 2}, 0},
    };
    for (const Case& c : cases) {
        // No valid result is -1, so a t that was not written is noticed.
        float t = -1;
        ExpectNear2D(ClosestPointOnSegment2D(c.a, c.b, c.p, t), c.point);
        EXPECT_FLOAT_EQ(t, c.t);
    }
    // The closest point is the end (4, 0), and the offset (3, 4) has length 5.
    EXPECT_FLOAT_EQ(DistancePointToSegment2D({0, 0}, {4, 0}, {7, 4}), 5);
}

TEST(DistanceSegmentToSegment2D, UsesEndDistancesOnly)
{
    // The end (3, 1) lies 1 above the other segment, and swapping the segments must not change the
    // result.
    EXPECT_FLOAT_EQ(DistanceSegmentToSegment2D({0, 0}, {4, 0}, {1, 2}, {3, 1}), 1);
    EXPECT_FLOAT_EQ(DistanceSegmentToSegment2D({1, 2}, {3, 1}, {0, 0}, {4, 0}), 1);
    // Crossing segments are not detected: the result is an end distance, not 0.
    EXPECT_NEAR(DistanceSegmentToSegment2D({0, 0}, {2, 2}, {0, 2}, {2, 0}), std::sqrt(2.0f),
                1e-6f);
}

TEST(IntersectLines2D, ParametersAndBothParallelTests)
{
    float s = 0, u = 0;
    // The first line reaches x = 1 after a quarter of its 4 units, and the second rises from -1 to
    // 0 after a quarter of its 4 units.
    ASSERT_TRUE(IntersectLines2D({0, 0}, {4, 0}, {1, -1}, {1, 3}, s, u));
    EXPECT_FLOAT_EQ(s, 0.25f);
    EXPECT_FLOAT_EQ(u, 0.25f);

    // Lines, not segments: parameters outside [0, 1] are reported.
    ASSERT_TRUE(IntersectLines2D({0, 0}, {1, 0}, {3, 1}, {3, 2}, s, u));
    EXPECT_FLOAT_EQ(s, 3);
    EXPECT_FLOAT_EQ(u, -1);

    struct Case { const char* name; Vector2 a, b, c, d; };
    // Two tests are needed to reject all of these. The nearly parallel pair has a raw cross
    // product of 5, but only 5e-6 between unit directions. The tiny pair has 1 between unit
    // directions, but a raw product of 4e-6.
    const Case rejected[] = {
        {"parallel", {0, 0}, {1, 0}, {0, 1}, {2, 1}},
        {"collinear", {0, 0}, {1, 0}, {2, 0}, {3, 0}},
        // Unit directions almost parallel though the raw cross product is 5.
        {"nearly parallel", {0, 0}, {1000, 0}, {0, 1}, {1000, 1.005f}},
        // Perpendicular but so short that the raw cross product is 4e-6.
        {"tiny", {0, 0}, {0.002f, 0}, {0, 0}, {0, 0.002f}},
    };
    for (const Case& c : rejected) EXPECT_FALSE(IntersectLines2D(c.a, c.b, c.c, c.d, s, u)) << c.name;
}

TEST(Vector2IntersectSegments, InclusiveToleranceWindow)
{
    struct Case { const char* name; Vector2 c, d; bool hit; };
    // All cases are tested against the segment from (0, 0) to (1, 0). A little overshoot still
    // counts, so x = 1.000005 hits and 1.0001 misses. Overlapping segments on one line give no
    // hit, since they have no single crossing point.
    const Case cases[] = {
        {"cross", {0.5f, -1}, {0.5f, 1}, true},
        {"meet at end points", {1, 0}, {1, 1}, true},
        {"inside tolerance", {1.000005f, -1}, {1.000005f, 1}, true},
        {"beyond tolerance", {1.0001f, -1}, {1.0001f, 1}, false},
        {"before start", {-0.001f, -1}, {-0.001f, 1}, false},
        {"other segment too short", {0.5f, 0.1f}, {0.5f, 1}, false},
        {"collinear overlap", {0.5f, 0}, {2, 0}, false},
    };
    for (const Case& c : cases) {
        Vector2 p(-9, -9);
        EXPECT_EQ(Vector2(0, 0).IntersectSegments({1, 0}, c.c, c.d, p), c.hit) << c.name;
        // The second segment is vertical in all the hits, so the crossing has its x and lies on
        // the x axis.
        if (c.hit) ExpectNear2D(p, {c.c.x, 0});
    }
}

TEST(IsPointInPolygon2D, EvenOddWithHalfOpenEdges)
{
    const std::vector<Vector2> square = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};
    const std::vector<Vector2> concave = {{0, 0}, {4, 0}, {4, 4}, {2, 1}, {0, 4}};
    struct Case { const char* name; const std::vector<Vector2>* poly; Vector2 p; bool inside; };
    // The answers fit counting the edges to the left of the point, where an odd number means
    // inside. The notch point (2, 3) has two such edges, at x = 0 and 0.67. The arm point (3.5, 3)
    // has a third at 3.33. For points on the border, the bottom edge belongs to the square and the
    // top edge does not.
    const Case cases[] = {
        {"centre", &square, {1, 1}, true},
        {"right of it", &square, {3, 1}, false},
        {"left of it", &square, {-1, 1}, false},
        {"on bottom edge", &square, {1, 0}, true},
        {"on top edge", &square, {1, 2}, false},
        {"lower-left vertex", &square, {0, 0}, false},
        {"lower-right vertex", &square, {2, 0}, true},
        {"concave notch", &concave, {2, 3}, false},
        {"concave arm", &concave, {3.5f, 3}, true},
    };
    for (const Case& c : cases) EXPECT_EQ(IsPointInPolygon2D(*c.poly, c.p), c.inside) << c.name;
    EXPECT_FALSE(IsPointInPolygon2D({}, {0, 0}));
}

TEST(CrossesToTheLeft2D, HorizontalAndEndPointRules)
{
    struct Case { Vector2 a, b, p; bool crosses; };
    // Counting the lower end but not the upper one makes a ray through a shared vertex count once:
    // at y = 1 the edge from 1 to 3 counts and the edge from -1 to 1 does not. The direction of
    // the edge makes no difference.
    const Case cases[] = {
        {{0, 0}, {0, 2}, {1, 1}, true},
        {{0, 2}, {0, 0}, {1, 1}, true},
        {{0, 0}, {0, 2}, {-1, 1}, false},
        {{0, 1}, {5, 1}, {9, 1}, false},  // horizontal edge on the ray
        {{0, 1}, {0, 3}, {1, 1}, true},   // lower end on the ray counts as below
        {{0, -1}, {0, 1}, {1, 1}, false}, // upper end on the ray is not above
    };
    for (const Case& c : cases) EXPECT_EQ(CrossesToTheLeft2D(c.a, c.b, c.p), c.crosses);
}

TEST(Vector2GetBarycentric, WeightsAndDegenerateTriangles)
{
    float wA = 0, wB = 0, wC = 0;
    const Vector2 a(0, 0), b(2, 0), c(1, 2);
    // The point is mixed from known weights, which gives (1.1, 1), and the function has to find
    // the same weights again.
    ASSERT_TRUE(a.GetBarycentric(b, c, a * 0.2f + b * 0.3f + c * 0.5f, wA, wB, wC));
    EXPECT_NEAR(wA, 0.2f, 1e-6f);
    EXPECT_NEAR(wB, 0.3f, 1e-6f);
    EXPECT_NEAR(wC, 0.5f, 1e-6f);
    // Outside points get negative weights, not a refusal.
    ASSERT_TRUE(a.GetBarycentric(b, c, {3, 0}, wA, wB, wC));
    EXPECT_NEAR(wB, 1.5f, 1e-6f);
    EXPECT_NEAR(wC, 0.0f, 1e-6f);

    struct Case { const char* name; Vector2 b, c; bool ok; };
    // Refusal depends on the length of the two sides from the first corner and on the angle
    // between them. For (2, 0.01) the squared sine is (0.01 / 2)^2 = 2.5e-5, which is too flat;
    // for (1, 0.02) it is 4e-4, which is enough.
    const Case cases[] = {
        {"short AB", {5e-7f, 0}, {0, 1}, false},
        {"short AC", {1, 0}, {0, 5e-7f}, false},
        {"too flat", {1, 0}, {2, 0.01f}, false},  // 1 - cos^2 = 2.5e-5
        {"flat but accepted", {1, 0}, {1, 0.02f}, true},  // 1 - cos^2 = 4e-4
    };
    for (const Case& k : cases)
        EXPECT_EQ(Vector2(0, 0).GetBarycentric(k.b, k.c, {0.5f, 0.005f}, wA, wB, wC), k.ok) << k.name;
}

TEST(Vector2GetCircleCurvature, SignedByTurnDirection)
{
    struct Case { const char* name; Vector2 a, b, c; float curvature; };
    // The curvature is one over the radius of the circle through the three points, so radius 4
    // gives 0.25. It is positive for a counter-clockwise turn. Points with no such circle give 0
    // instead of an error.
    const Case cases[] = {
        {"unit circle ccw", {1, 0}, {0, 1}, {-1, 0}, 1},
        {"unit circle cw", {-1, 0}, {0, 1}, {1, 0}, -1},
        {"radius 4", {4, 0}, {0, 4}, {-4, 0}, 0.25f},
        {"collinear", {0, 0}, {1, 1}, {2, 2}, 0},
        {"coincident", {1, 1}, {1, 1}, {2, 0}, 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.a.GetCircleCurvature(c.b, c.c), c.curvature, 1e-5f) << c.name;
}

TEST(FindRightAngleCorner2D, ObtuseKeepsCornerAcuteMovesToThalesCircle)
{
    // Obtuse at P0: unchanged.
    const Vector2 p0(0, 0.1f);
    // The directions from P0 to the two ends have the dot product -1 + 0.01 = -0.99, so the angle
    // is obtuse and the point must come back exactly as it was.
    EXPECT_EQ(FindRightAngleCorner2D(p0, {-1, 0}, {1, 0}), p0);

    struct Case { Vector2 p0, expected; };
    // The ends are the diameter of a circle of radius 1 round the origin. The corner moves onto it
    // on its own side, so (0, 5) goes to (0, 1) and (0, -5) to (0, -1).
    const Case cases[] = {
        {{0, 5}, {0, 1}},
        {{0, -5}, {0, -1}},
    };
    for (const Case& c : cases) {
        const Vector2 q = FindRightAngleCorner2D(c.p0, {-1, 0}, {1, 0});
        ExpectNear2D(q, c.expected);
        // A right angle at the result means a zero dot product: for (0, 1) it is (-1, -1) with (1,
        // -1), which is -1 + 1.
        EXPECT_NEAR((Vector2(-1, 0) - q).Dot(Vector2(1, 0) - q), 0.0f, 1e-5f);
    }
}

// The coplanarity cubic of moving primitives and its earliest-root search.
#include "cloth/solver/MovingTriangle.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Sartorine;

namespace {

// A static triangle in the plane z = 0 and a point moving from p to p + dp.
MovingTriangle PointThroughStaticTriangle(const Vector3& p, const Vector3& dp)
{
    MovingTriangle m;
    m.x0 = {0, 0, 0};
    m.x1 = {4, 0, 0};
    m.x2 = {0, 4, 0};
    m.p = p;
    m.dp = dp;
    m.SetCoplanarityCubic();
    return m;
}

} // namespace

TEST(MovingTriangle, CrossingInsideAndOutsideTheTriangle)
{
    const struct {
        const char* name;
        Vector3 p, dp;
        bool contact;
        Vector3 expected; // (u, v, time)
    } cases[] = {
        {"inside at half the step", {1, 1, 1}, {0, 0, -2}, true, {0.25f, 0.25f, 0.5f}},
        {"inside, moving sideways", {0, 0, 3}, {2, 1, -4}, true, {0.375f, 0.1875f, 0.75f}},
        {"through the plane outside", {5, 5, 1}, {0, 0, -2}, false, {}},
        {"never reaches the plane", {1, 1, 3}, {0, 0, -2}, false, {}},
    };
    for (const auto& c : cases) {
        const MovingTriangle m = PointThroughStaticTriangle(c.p, c.dp);
        Vector3 found;
        ASSERT_EQ(m.FindContact(0.0, 1.00001, 0.0, found), c.contact) << c.name;
        if (!c.contact) continue;
        EXPECT_NEAR(found.x, c.expected.x, 1e-5f) << c.name;
        EXPECT_NEAR(found.y, c.expected.y, 1e-5f) << c.name;
        EXPECT_NEAR(found.z, c.expected.z, 1e-6f) << c.name;
    }
}

TEST(MovingTriangle, OnlyTheFirstCoplanarTimeIsTried)
{
    // The triangle tips over about its x axis while the point rests: the
    // point is in the plane at the start (outside the triangle) and again
    // later (inside). Only the first time counts.
    MovingTriangle m;
    m.x0 = {0, 0, 0};
    m.x1 = {4, 0, 0};
    m.x2 = {0, 4, 0};
    m.dx2 = {0, -4, 4}; // corner 2 swings from (0, 4, 0) to (0, 0, 4)
    m.p = {1, -1, 0};   // below the x axis: in the plane at t = 0, outside
    m.SetCoplanarityCubic();
    Vector3 found;
    EXPECT_FALSE(m.FindContact(0.0, 1.00001, 0.0, found));

    // The same motion without the early root finds the later one.
    m.p = {1, 1, 1};
    m.SetCoplanarityCubic();
    ASSERT_TRUE(m.FindContact(0.0, 1.00001, 0.0, found));
    EXPECT_NEAR(found.z, 0.5f, 1e-5f);
}

TEST(MovingTriangle, SearchBoundsAndDegenerateCubics)
{
    MovingTriangle m;
    float t = -1.0f;
    // Positive everywhere on [0, 1]: rejected by the first bounds.
    m.SetCoefficients(1.0, 2.0, 3.0, 0.5);
    EXPECT_FALSE(m.FindEarliestRoot(0.0, 1.0, t));
    EXPECT_TRUE(m.nonNegative[0] && m.nonNegative[1] && m.nonNegative[2]);
    // Identically zero: the start of the interval.
    m.SetCoefficients(0.0, 0.0, 0.0, 0.0);
    ASSERT_TRUE(m.FindEarliestRoot(0.25, 1.0, t));
    EXPECT_EQ(t, 0.25f);
    // -0.0 counts as negative.
    m.SetCoefficients(-0.0, 1.0, -2.0, 0.0);
    EXPECT_TRUE(m.negative[0]);
    EXPECT_TRUE(m.nonNegative[1]);
    EXPECT_TRUE(m.negative[2]);
    // Two roots, 0.2 and 0.7: the earlier one, within the tolerance.
    m.SetCoefficients(0.0, 1.0, -0.9, 0.14);
    ASSERT_TRUE(m.FindEarliestRoot(0.0, 1.0, t));
    EXPECT_NEAR(t, 0.2f, 2e-6f);
    // A coarse tolerance stops early, at or below the root.
    m.tolerance = 0.1;
    ASSERT_TRUE(m.FindEarliestRoot(0.0, 1.0, t));
    EXPECT_LE(t, 0.2f + 1e-6f);
    EXPECT_GT(t, 0.1f - 1e-6f);
}

TEST(MovingTriangle, PointMovingInThePlaneIsFoundAtTheStart)
{
    const MovingTriangle m = PointThroughStaticTriangle({1, 1, 0}, {1, 0, 0});
    EXPECT_EQ(m.a3, 0.0);
    EXPECT_EQ(m.a0, 0.0);
    Vector3 found;
    ASSERT_TRUE(m.FindContact(0.0, 1.00001, 0.0, found));
    EXPECT_EQ(found.z, 0.0f);
    EXPECT_NEAR(found.x, 0.25f, 1e-6f);
}

TEST(MovingEdge, CrossingEdgesMeetWhenCoplanar)
{
    // Edge a-b along x at z = 1 falls to z = -1; edge c-e along y at z = 0.
    MovingEdge m;
    m.x0 = {-2, 0, 1};
    m.x1 = {2, 0, 1};
    m.dx0 = m.dx1 = {0, 0, -2};
    m.x2 = {0.5f, -2, 0};
    m.p = {0.5f, 2, 0};
    m.SetEdgeCoplanarityCubic();
    float t = 0;
    ASSERT_TRUE(m.FindEarliestRoot(0.0, 1.00001, t));
    EXPECT_NEAR(t, 0.5f, 1e-6f);
}

TEST(MovingTriangle, APointLeavingThePlaneMeetsNothingAtTheStart)
{
    // The point starts a hair above a triangle and rises faster than the
    // plane under it: the cubic is positive on the whole step. An interval
    // Newton step narrowed to under the tolerance at the start used to be
    // taken for a root there without its own bounds.
    MovingTriangle m;
    m.x0 = {0, 0, 0};
    m.x1 = {10, 0, 0};
    m.x2 = {0, 10, 0};
    m.dx0 = {-0.5f, 0, 0};
    m.dx1 = {-1.5f, 1, 1.5f};
    m.p = {2, 3, 1e-6f};
    m.dp = {0.5f, -0.5f, 1};
    m.SetCoplanarityCubic();
    ASSERT_GT(m.a0, 0.0);
    Vector3 found;
    EXPECT_FALSE(m.FindContact(0.0, 1.00001, 0.0, found)) << "time " << found.z;

    // Cubics with no root on [0, 1] whose Newton range closes in on 0.
    const double noRoot[][4] = {
        {-0.45665671226544668, -0.18592990748450638, 56.946653146839182, 1.549320751316713e-4},
        {0.78772373052700917, 0.39028030963693555, -39.73969434028475, -7.6134346808651799e-3},
        {0.072349028046480371, -1.070582350173231, 10.364825691033348, 7.1098452441598837e-6},
    };
    for (const auto& k : noRoot) {
        m.SetCoefficients(k[0], k[1], k[2], k[3]);
        float t = -1.0f;
        EXPECT_FALSE(m.FindEarliestRoot(0.0, 1.0, t)) << k[3] << " gave " << t;
    }
    // A root just inside the start is still found there.
    m.SetCoefficients(-0.45665671226544668, -0.18592990748450638, 56.946653146839182, -1e-5);
    float t = -1.0f;
    ASSERT_TRUE(m.FindEarliestRoot(0.0, 1.0, t));
    EXPECT_NEAR(t, 1e-5 / 56.946653146839182, 1e-6);
}

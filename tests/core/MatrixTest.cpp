/*
 * Checks the 3x3 and 4x4 matrices and the quaternions against each other and against hand-worked
 * points. Test transforms are built from an axis, an angle, a scale and a translation, and the
 * results are compared entry by entry within a tolerance. Together the tests fix the conventions:
 * points are column vectors, storage runs by columns, positive angles turn counter-clockwise about
 * the axis, and a quaternion and its negative stand for the same rotation.
 */
#include "core/Matrix3.h"
#include "core/Matrix4.h"
#include "core/Quaternion.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Sartorine;

namespace {

const float kPi = 3.1415927f;

// The axis is taken by value because NormalizeVec3 changes its argument. A quaternion holds the
// sine and cosine of half the angle, hence the division by 360 and not 180: 90 degrees give h = pi
// / 4 and w = 0.7071.
Quaternion AxisAngle(Vector3 axis, float degrees)
{
    NormalizeVec3(axis);
    const float h = degrees * kPi / 360.0f;
    const float s = std::sin(h);
    return Quaternion(axis.x * s, axis.y * s, axis.z * s, std::cos(h));
}

// Rotation, then positive scale, then translation (M = T R S).
Matrix4 MakeTRS(const Quaternion& q, const Vector3& scale, const Vector3& t)
{
    // Each column of the rotation is multiplied by one scale factor, which is the product R S and
    // so scales before turning. The bottom row is not written and keeps what a new Matrix4 holds,
    // 0, 0, 0, 1.
    const Matrix3 r = q.ToMatrix3();
    Matrix4 m;
    for (int c = 0; c < 3; ++c)
        for (int row = 0; row < 3; ++row) m(row, c) = r(row, c) * scale[c];
    m.SetTranslation(t);
    return m;
}

void ExpectEntriesNear(const Matrix4& got, const Matrix4& want, float eps = 1e-5f)
{
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(got[i], want[i], eps) << "index " << i;
}

void ExpectEntriesNear(const Matrix3& got, const Matrix3& want, float eps = 1e-5f)
{
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(got[i], want[i], eps) << "index " << i;
}

void ExpectEntriesNear(const Vector3& got, const Vector3& want, float eps = 1e-5f)
{
    EXPECT_NEAR(got.x, want.x, eps);
    EXPECT_NEAR(got.y, want.y, eps);
    EXPECT_NEAR(got.z, want.z, eps);
}

// Same rotation: q and -q are both accepted.
void ExpectSameRotation(const Quaternion& got, const Quaternion& want)
{
    // Unit quaternions have a dot product of 1 when equal and -1 when opposite, so the absolute
    // value accepts both signs.
    EXPECT_NEAR(std::fabs(got.Dot(want)), 1.0f, 1e-5f)
        << got.x << " " << got.y << " " << got.z << " " << got.w;
}

} // namespace

TEST(Matrix4, MultiplyOrderAndTransformPoint)
{
    const Matrix4 translate = Matrix4::Translation({1, 2, 3});
    const Matrix4 rotate = MakeTRS(AxisAngle({0, 0, 1}, 90), {1, 1, 1}, {0, 0, 0});
    // translate x rotate applies the rotation first.
    ExpectEntriesNear(translate.Multiply(rotate).TransformPoint({1, 0, 0}), {1, 3, 3});
    // Here the point is moved first, to (2, 2, 3), and the quarter turn about z then takes it to
    // (-2, 2, 3).
    ExpectEntriesNear(rotate.Multiply(translate).TransformPoint({1, 0, 0}), {-2, 2, 3});
    // Column-major storage: the translation lands at 12, 13, 14.
    EXPECT_FLOAT_EQ(translate.Multiply(rotate)[13], 2);
}

TEST(Matrix4, TransformPointDividesByWUnlessNearZero)
{
    // A new matrix is the identity, so changing the last row alone leaves x, y and z as they are
    // and affects just w. For z = -2, w is 2 and (2, 4, -2) becomes (1, 2, -1).
    Matrix4 m;
    m(3, 2) = -1;  // w = -z
    m(3, 3) = 0;
    ExpectEntriesNear(m.TransformPoint({2, 4, -2}), {1, 2, -1});
    // w = 0: undivided rather than infinite.
    ExpectEntriesNear(m.TransformPoint({2, 4, 0}), {2, 4, 0});
    // w is -5e-6 here, not zero but still too small to divide by, so the point must come back as
    // it went in.
    ExpectEntriesNear(m.TransformPoint({2, 4, 5e-6f}), {2, 4, 5e-6f});
}

TEST(Matrix3, MultiplyIsRowByColumn)
{
    // Both start as the identity, so a single extra entry in each is enough to tell the two orders
    // apart: ab(0, 0) = 1 * 1 + 2 * 3 = 7, while in ba the 7 appears at (1, 1).
    Matrix3 a, b;
    a(0, 1) = 2;
    b(1, 0) = 3;
    const Matrix3 ab = a.Multiply(b);
    EXPECT_FLOAT_EQ(ab(0, 0), 7);
    EXPECT_FLOAT_EQ(ab(0, 1), 2);
    EXPECT_FLOAT_EQ(ab(1, 0), 3);
    EXPECT_FLOAT_EQ(ab(1, 1), 1);
    const Matrix3 ba = b.Multiply(a);
    EXPECT_FLOAT_EQ(ba(0, 0), 1);
    EXPECT_FLOAT_EQ(ba(1, 1), 7);
}

TEST(MatrixInverse, GeneralAndRigidInversesGiveIdentity)
{
    Matrix4 general = MakeTRS(AxisAngle({1, 2, 3}, 40), {2, 0.5f, 3}, {4, -5, 6});
    general(3, 0) = 0.1f;  // projective row too
    general(3, 2) = -0.2f;
    // Both orders are tried, since the inverse has to cancel the matrix from the left and from the
    // right.
    ExpectEntriesNear(general.Multiply(InvertMatrix4(general)), Matrix4::Identity(), 1e-5f);
    ExpectEntriesNear(InvertMatrix4(general).Multiply(general), Matrix4::Identity(), 1e-5f);

    // The scale must be 1 here: a rigid inverse relies on the rotation part being orthonormal. The
    // looser tolerance allows for rounding, which grows with translations of 20 and 30.
    const Matrix4 rigid = MakeTRS(AxisAngle({-1, 0.5f, 2}, 130), {1, 1, 1}, {10, 20, -30});
    const Matrix4 inv = InvertRigidMatrix4(rigid);
    ExpectEntriesNear(inv.Multiply(rigid), Matrix4::Identity(), 1e-4f);
    ExpectEntriesNear(inv, InvertMatrix4(rigid), 1e-4f);

    Matrix3 m3;
    // The determinant is 29, far enough from zero for a well-behaved inverse.
    const float values[9] = {2, 1, 0, -1, 3, 2, 0.5f, 0, 4};
    for (int i = 0; i < 9; ++i) m3[i] = values[i];
    ExpectEntriesNear(m3.Multiply(InvertMatrix3(m3)), Matrix3::Identity());
}

TEST(Quaternion, ToMatrix3Convention)
{
    // 90 degrees about z takes x to y.
    const Matrix3 r = AxisAngle({0, 0, 1}, 90).ToMatrix3();
    // The first column is the image of the x axis, so the 1 at (1, 0) says that x goes to y, and
    // the -1 at (0, 1) that y goes to -x.
    EXPECT_NEAR(r(0, 0), 0, 1e-6f);
    EXPECT_NEAR(r(1, 0), 1, 1e-6f);
    EXPECT_NEAR(r(0, 1), -1, 1e-6f);
    EXPECT_NEAR(r(2, 2), 1, 1e-6f);
}

TEST(Quaternion, FromMatrix3RoundTripThroughEveryBranch)
{
    struct Case { const char* name; Vector3 axis; float degrees; };
    // The trace is 1 + 2 * cos(angle): 2 at 60 degrees, but about -0.97 at 170 and -1 at a half
    // turn, where w is 0 and cannot be divided by. The conversion then has to start from x, y or
    // z, so each of them is made the largest once.
    const Case cases[] = {
        {"identity", {0, 0, 1}, 0},
        {"positive trace", {1, 2, 3}, 60},
        {"half turn about x", {1, 0, 0}, 180},
        {"half turn about y", {0, 1, 0}, 180},
        {"half turn about z", {0, 0, 1}, 180},
        {"large, x dominant", {3, 1, 0.5f}, 170},
        {"large, y dominant", {0.5f, 3, 1}, 170},
        {"large, z dominant", {1, 0.5f, 3}, 170},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Quaternion q = AxisAngle(c.axis, c.degrees);
        const Quaternion back = Quaternion::FromMatrix3(q.ToMatrix3());
        ExpectSameRotation(back, q);
        ExpectEntriesNear(back.ToMatrix3(), q.ToMatrix3());
    }
}

TEST(Quaternion, SlerpEndsAndMidpoint)
{
    const Quaternion q0 = AxisAngle({0, 0, 1}, 0);
    const Quaternion q1 = AxisAngle({0, 0, 1}, 90);
    struct Case { float t; float degrees; };
    const Case cases[] = {{0, 0}, {1, 90}, {0.5f, 45}, {0.25f, 22.5f}};
    for (const Case& c : cases) {
        const Quaternion q = Quaternion::Slerp(c.t, q0, q1);
        ExpectSameRotation(q, AxisAngle({0, 0, 1}, c.degrees));
    }
    // Equal inputs: q0 itself, not 0/0.
    const Quaternion same = Quaternion::Slerp(0.3f, q1, q1);
    // The angle between equal inputs has a sine of zero, which the usual weights would divide by.
    // The exact comparison shows that the input comes back untouched.
    EXPECT_EQ(same.z, q1.z);
    EXPECT_EQ(same.w, q1.w);
}

TEST(Matrix4, GetRotationIgnoresScale)
{
    const Quaternion q = AxisAngle({1, -2, 0.5f}, 75);
    ExpectSameRotation(MakeTRS(q, {2, 3, 4}, {1, 2, 3}).GetRotation(), q);
}

TEST(Matrix4, InterpolateEndsAndShortArc)
{
    struct Case {
        const char* name;
        Quaternion q0, q1;
        Vector3 s0, s1, t0, t1;
    };
    const Case cases[] = {
        {"positive dot", AxisAngle({1, 1, 0}, 20), AxisAngle({0, 1, 1}, 80), {1, 2, 3},
         {2, 2, 1}, {0, 0, 0}, {10, -4, 2}},
        // 10 and 200 degrees about z: their quaternions have a negative dot.
        {"negative dot", AxisAngle({0, 0, 1}, 10), AxisAngle({0, 0, 1}, 200), {1, 1, 1},
         {3, 3, 3}, {1, 2, 3}, {-1, 0, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Matrix4 m0 = MakeTRS(c.q0, c.s0, c.t0);
        const Matrix4 m1 = MakeTRS(c.q1, c.s1, c.t1);
        // The ends must give back the rotation, the scale and the translation of each matrix, also
        // when one quaternion has to change sign for the short way.
        ExpectEntriesNear(m0.Interpolate(m1, 0), m0, 1e-5f);
        ExpectEntriesNear(m0.Interpolate(m1, 1), m1, 1e-5f);
    }
    // This guards the test itself: the half angles are 5 and 100 degrees, so the dot is cos(95),
    // about -0.087. Were it positive, the short-way case would not be exercised.
    EXPECT_LT(AxisAngle({0, 0, 1}, 10).Dot(AxisAngle({0, 0, 1}, 200)), 0);
    // Halfway from 10 to 200 degrees the short way is -75, not 105.
    const Matrix4 m0 = MakeTRS(AxisAngle({0, 0, 1}, 10), {1, 1, 1}, {0, 0, 0});
    const Matrix4 m1 = MakeTRS(AxisAngle({0, 0, 1}, 200), {3, 3, 3}, {4, 6, 8});
    const Matrix4 mid = m0.Interpolate(m1, 0.5f);
    // Going from 10 to 200 the short way is -170 degrees, and half of it ends at 10 - 85 = -75. At
    // the midpoint the scale is 2 and the translation (2, 3, 4), which gives the expected point
    // below.
    const float a = -75 * kPi / 180;
    ExpectEntriesNear(mid.TransformPoint({1, 0, 0}),
                      Vector3(2 * std::cos(a) + 2, 2 * std::sin(a) + 3, 4), 1e-4f);
    // Indices 3, 7, 11 and 15 are the bottom row. They are compared exactly because an affine
    // result must leave w at 1 without rounding.
    EXPECT_EQ(mid[3], 0);
    EXPECT_EQ(mid[7], 0);
    EXPECT_EQ(mid[11], 0);
    EXPECT_EQ(mid[15], 1);
}

TEST(MakeLookAtMatrix, OrthonormalFrameAlsoWithParallelUp)
{
    struct Case { const char* name; Vector3 eye, target, up; };
    // When up runs along the view, its cross product with the view direction vanishes and cannot
    // give a side axis. The last three rows require a full frame even then.
    const Case cases[] = {
        {"ordinary", {0, 0, 10}, {0, 0, 0}, {0, 1, 0}},
        {"tilted up", {3, 4, 5}, {1, -1, 0}, {0.2f, 1, 0}},
        {"up along the view", {0, 10, 0}, {0, 0, 0}, {0, 1, 0}},
        {"up against the view", {0, 10, 0}, {0, 0, 0}, {0, -3, 0}},
        {"up nearly along the view", {1, 10, 0}, {1, 0, 0}, {0.000001f, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Matrix4 m = MakeLookAtMatrix(c.eye, c.target, c.up);
        // The first three columns are the camera's axes in world space and the fourth is the eye,
        // so the matrix takes camera coordinates to world coordinates and not the other way round.
        const Vector3 x(m(0, 0), m(1, 0), m(2, 0));
        const Vector3 u(m(0, 1), m(1, 1), m(2, 1));
        const Vector3 z(m(0, 2), m(1, 2), m(2, 2));
        EXPECT_NEAR(x.Length(), 1, 1e-5f);
        EXPECT_NEAR(u.Length(), 1, 1e-5f);
        EXPECT_NEAR(z.Length(), 1, 1e-5f);
        EXPECT_NEAR(x.Dot(u), 0, 1e-5f);
        EXPECT_NEAR(x.Dot(z), 0, 1e-5f);
        EXPECT_NEAR(u.Dot(z), 0, 1e-5f);
        ExpectEntriesNear(x.Cross(u), z); // right-handed
        Vector3 back = c.eye - c.target;
        NormalizeVec3(back);
        ExpectEntriesNear(z, back); // the camera looks along -z
        ExpectEntriesNear(Vector3(m(0, 3), m(1, 3), m(2, 3)), c.eye);
        EXPECT_EQ(m[3], 0);
        EXPECT_EQ(m[15], 1);
        // The frame's up axis must not point away from the requested one. The small negative
        // margin is for the parallel cases, where the two are perpendicular and rounding may fall
        // on either side of 0.
        EXPECT_GE(u.Dot(c.up), -1e-5f);
    }
    const Matrix4 plain = MakeLookAtMatrix({0, 0, 10}, {0, 0, 0}, {0, 1, 0});
    ExpectEntriesNear(Vector3(plain(0, 0), plain(1, 0), plain(2, 0)), {1, 0, 0});
    ExpectEntriesNear(Vector3(plain(0, 1), plain(1, 1), plain(2, 1)), {0, 1, 0});
}

// Sampling of the five curve types and the parameter operations on them.
#include "CurveTestSupport.h"

#include "support/TestSeams.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Sartorine;

namespace {

// A curve ready for use: the constructor gives it the list range 0 to 1 and builds its parameter
// table. The points are declared before the line because the line takes their addresses, so a
// copied fixture would still refer to the points of the first one.
struct CurveFixture {
    Point start, end;
    Line line;

    CurveFixture(Vector2 s, Vector2 e, std::vector<Vector2> controls, int type)
        : start(s), end(e), line(&start, &end, controls, type, ElementIdentity(), ElementIdentity())
    {
        line.listStart = 0.0f;
        line.listEnd = 1.0f;
        line.BuildParameterTable(Matrix3());
    }
};

Vector2 OnCircle(float radius, float degrees)
{
    const float a = degrees * 3.14159265f / 180.0f;
    return Vector2(radius * std::cos(a), radius * std::sin(a));
}

Matrix3 Scale(float s)
{
    Matrix3 m;
    m.m[0] = s;
    m.m[4] = s;
    return m;
}

} // namespace

TEST(CurveSampling, PieceSampleCount)
{
    // expected counts samples, one more than the chords between them. Straight pieces have no
    // polygon error, so their counts follow the length alone: 2 at 60 mm, 20 at 1010 mm, 30 at
    // 2000 mm. Ends at (0, 0) and (0.5, 0.5) are 0.71 mm apart, which gives 2 however far the
    // control points swing out.
    struct Case {
        const char* name;
        Vector2 p0, p1, p2, p3;
        unsigned expected;
    };
    // A 0.2 rad piece of a circle of radius 100: the polygon error falls
    // under 0.1 mm^2 first at 8 chords, the bisection answers 9 samples.
    const Case cases[] = {
        {"ends under 1 mm apart", {0, 0}, {50, 80}, {-40, 30}, {0.5f, 0.5f}, 2},
        {"straight 1010 mm", {0, 0}, {330, 0}, {660, 0}, {1010, 0}, 20},
        {"straight 2000 mm", {0, 0}, {600, 0}, {1300, 0}, {2000, 0}, 30},
        {"straight 60 mm", {0, 0}, {20, 0}, {40, 0}, {60, 0}, 2},
        {"arc 0.2 rad of radius 100", OnCircle(100, 0), OnCircle(100, 3.8197186f),
         OnCircle(100, 7.6394373f), OnCircle(100, 11.459156f), 9},
        {"half circle", OnCircle(100, 0), OnCircle(100, 60), OnCircle(100, 120),
         OnCircle(100, 180), 30},
        // A damaged record's coordinate: the length is NaN, the count the least.
        {"NaN control point", {0, 0}, {std::numeric_limits<float>::quiet_NaN(), 0}, {40, 0},
         {60, 0}, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ComputePieceSampleCount(c.p0, c.p1, c.p2, c.p3), c.expected) << c.name;
}

TEST(CurveSampling, QuadraticSampleCountsAndEnds)
{
    struct Case {
        const char* name;
        Vector2 start, control, end;
        size_t samples;
    };
    // The ends (0, 0) and (0.3, 0.4) lie 0.5 mm apart, so the control point far outside them adds
    // no samples.
    const Case cases[] = {
        {"end points under 1 mm apart", {0, 0}, {40, 40}, {0.3f, 0.4f}, 2},
        {"nearly straight 1000 mm", {0, 0}, {500, 0.0001f}, {1000, 0}, 20},
        {"straight 2000 mm", {0, 0}, {1000, 0}, {2000, 0}, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CurveFixture f(c.start, c.end, {c.control}, Line::QUADRATIC_CURVE);
        ASSERT_EQ(f.line.samples.size(), c.samples);
        EXPECT_EQ(f.line.samples.front().position, c.start);
        EXPECT_EQ(f.line.samples.back().position, c.end);
    }
}

TEST(CurveSampling, CubicSplinePassesThroughItsKnots)
{
    // Control points of this type are knots on the curve itself. Two of them with the two ends
    // make three pieces, hence at least four samples.
    CurveFixture f({0, 0}, {300, 0}, {{100, 80}, {200, -60}}, Line::CUBIC_CURVE);
    const auto& s = f.line.samples;
    ASSERT_GE(s.size(), 4u);
    EXPECT_EQ(s.front().position, Vector2(0, 0));
    EXPECT_NEAR(s.back().position.x, 300, 1e-3);
    for (Vector2 knot : {Vector2(100, 80), Vector2(200, -60)}) {
        float best = 1e9f;
        for (const Point& p : s) best = std::min(best, (p.position - knot).Length());
        EXPECT_LT(best, 1e-3) << knot.x;
    }
}

TEST(CurveSampling, CubicSplineOfSymmetricKnotsIsSymmetric)
{
    // Equal chords: the natural spline is mirror-symmetric about x = 150.
    CurveFixture f({0, 0}, {300, 0}, {{100, 50}, {200, 50}}, Line::CUBIC_CURVE);
    const auto& s = f.line.samples;
    for (size_t i = 0; i < s.size(); ++i) {
        // Sample i and its partner from the other end lie equally far from x = 150, so their x add
        // up to 300. Pairing by index also requires equal sample counts in the first and last
        // piece.
        const Vector2 a = s[i].position, b = s[s.size() - 1 - i].position;
        EXPECT_NEAR(a.x + b.x, 300, 1e-2) << i;
        EXPECT_NEAR(a.y, b.y, 1e-2) << i;
    }
}

TEST(CurveSampling, CubicSplineWhoseLastControlPointIsTheEndUsesOneKnotLess)
{
    CurveFixture onEnd({0, 0}, {300, 0}, {{100, 80}, {300, 0}}, Line::CUBIC_CURVE);
    const auto& s = onEnd.line.samples;
    ASSERT_GE(s.size(), 3u);
    EXPECT_NEAR((s.back().position - Vector2(300, 0)).Length(), 0, 1e-3);
    // No zero-length piece repeating the end.
    EXPECT_GT((s[s.size() - 2].position - Vector2(300, 0)).Length(), 1.0f);

    // Without its only control point the spline has two knots left; it then gets no samples and is
    // measured as the chord.
    CurveFixture twoKnots({0, 0}, {300, 0}, {{300, 0}}, Line::CUBIC_CURVE);
    EXPECT_TRUE(twoKnots.line.samples.empty());
    EXPECT_FLOAT_EQ(twoKnots.line.GetLength(Matrix3()), 300);
}

TEST(CurveSampling, CubicSplineWithARepeatedKnotStaysFinite)
{
    // The equal knots are a chord of length 0 apart; dividing by it would yield infinity or NaN
    // and could spoil the entire curve.
    CurveFixture f({0, 0}, {300, 0}, {{100, 80}, {100, 80}, {200, -60}}, Line::CUBIC_CURVE);
    ASSERT_FALSE(f.line.samples.empty());
    for (const Point& p : f.line.samples) {
        EXPECT_TRUE(std::isfinite(p.position.x));
        EXPECT_TRUE(std::isfinite(p.position.y));
    }
    EXPECT_TRUE(std::isfinite(f.line.GetLength(Matrix3())));
}

TEST(CurveSampling, CubicBezierPieces)
{
    // Two collinear pieces of 1010 mm: 20 samples each, sharing point 3.
    CurveFixture two({0, 0}, {2020, 0},
                     {{330, 0}, {680, 0}, {1010, 0}, {1340, 0}, {1690, 0}},
                     Line::CUBIC_BEZIER);
    // Five control points and the two ends are 7 points, 3 per piece plus the first. 20 + 20
    // samples less the shared one make 39, and the shared one has index 19.
    ASSERT_EQ(two.line.samples.size(), 39u);
    EXPECT_EQ(two.line.samples[19].position, Vector2(1010, 0));
    EXPECT_EQ(two.line.samples.back().position, Vector2(2020, 0));

    // One control point: one piece whose fourth point is the start again.
    CurveFixture loop({0, 0}, {100, 0}, {{50, 80}}, Line::CUBIC_BEZIER);
    ASSERT_GE(loop.line.samples.size(), 2u);
    EXPECT_EQ(loop.line.samples.front().position, Vector2(0, 0));
    EXPECT_EQ(loop.line.samples.back().position, Vector2(0, 0));

    // No control points: no samples, measured as the chord.
    Point a(Vector2(0, 0)), b(Vector2(30, 40));
    Line none(&a, &b, ElementIdentity());
    none.type = Line::CUBIC_BEZIER;
    // Stale entries, put in so that the test can see UpdateCurve clear them.
    none.sampleParameters = {0, 1};
    none.UpdateCurve();
    EXPECT_TRUE(none.samples.empty());
    EXPECT_TRUE(none.sampleParameters.empty());
    EXPECT_FLOAT_EQ(none.GetLength(Matrix3()), 50);
}

TEST(CurveSampling, CircularArcSweepsAndSampleCounts)
{
    struct Case {
        const char* name;
        Vector2 s, c, e;
        size_t samples;  // one per 2 mm of arc, plus the end
        float length;    // the arc's length
        Vector2 middleSide; // a direction the middle sample lies towards
    };
    const float pi = 3.14159265f;
    // The counts round down half the arc length and add one for the end: 314.16 / 2 gives 157 + 1,
    // 471.24 / 2 gives 235 + 1, 104.72 / 2 gives 52 + 1.
    const Case cases[] = {
        {"half circle counter-clockwise", {100, 0}, {0, 100}, {-100, 0}, 158, pi * 100, {0, 1}},
        {"half circle clockwise", {-100, 0}, {0, 100}, {100, 0}, 158, pi * 100, {0, 1}},
        {"three quarters counter-clockwise", {100, 0}, {-100, 0}, {0, -100}, 236, 1.5f * pi * 100,
         {-1, 0}},
        {"three quarters clockwise", {0, -100}, {-100, 0}, {100, 0}, 236, 1.5f * pi * 100,
         {-1, 0}},
        {"across angle 0", OnCircle(100, -30), OnCircle(100, 0), OnCircle(100, 30), 53,
         pi * 100 / 3, {1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CurveFixture f(c.s, c.e, {c.c}, Line::CIRCULAR_ARC);
        const auto& s = f.line.samples;
        ASSERT_EQ(s.size(), c.samples);
        EXPECT_NEAR(s.front().position.x, c.s.x, 1e-3);
        EXPECT_NEAR(s.front().position.y, c.s.y, 1e-3);
        EXPECT_EQ(s.back().position, c.e);
        for (const Point& p : s) EXPECT_NEAR(p.position.Length(), 100, 1e-2);
        EXPECT_NEAR(f.line.GetLength(Matrix3()), c.length, 0.1);
        // Tells the arc from the other way round the circle. For three quarters the middle lies at
        // 135 degrees, x = -70.7, and the product is 70.7; on the remaining quarter it would be
        // -70.7.
        EXPECT_GT(s[s.size() / 2].position.Dot(c.middleSide), 50);
    }
}

TEST(CurveSampling, ArcDegenerateCases)
{
    // Collinear: the samples are left as they were.
    CurveFixture collinear({0, 0}, {100, 0}, {{50, 0}}, Line::CIRCULAR_ARC);
    EXPECT_TRUE(collinear.line.samples.empty());
    CurveFixture arc({100, 0}, {-100, 0}, {{0, 100}}, Line::CIRCULAR_ARC);
    const size_t before = arc.line.samples.size();
    // Moves the middle point onto the diameter between the ends, so the three are collinear and
    // the 158 samples of the half circle stay.
    arc.line.controlPoints[0]->position = Vector2(0, 0);
    arc.line.UpdateCurve();
    EXPECT_EQ(arc.line.samples.size(), before);

    // Under 2 mm of arc: no samples; measured, evaluated and queried as the chord.
    CurveFixture tiny({0, 0}, {1.5f, 0}, {{0.75f, 0.1f}}, Line::CIRCULAR_ARC);
    EXPECT_TRUE(tiny.line.samples.empty());
    EXPECT_FLOAT_EQ(tiny.line.GetLength(Matrix3()), 1.5f);
    EXPECT_EQ(tiny.line.GetPointAt(0.5f), Vector2(0.75f, 0));
    Vector2 q;
    float t = -1;
    tiny.line.FindNearestPoint(Vector2(1.2f, 3), q, t);
    // The foot of (1.2, 3) on the chord lies at x = 1.2, and 1.2 / 1.5 is 0.8.
    EXPECT_FLOAT_EQ(t, 0.8f);
}

TEST(CurveParameters, TableIsNormalisedAndIndependentOfScale)
{
    CurveFixture f({0, 0}, {300, 0}, {{100, 80}, {200, -60}}, Line::CUBIC_CURVE);
    const std::vector<float> table = f.line.sampleParameters;
    ASSERT_EQ(table.size(), f.line.samples.size());
    EXPECT_EQ(table.front(), 0.0f);
    EXPECT_EQ(table.back(), 1.0f);
    for (size_t i = 1; i < table.size(); ++i) EXPECT_GE(table[i], table[i - 1]);
    const float length = f.line.GetLength(Matrix3());
    EXPECT_NEAR(f.line.GetLength(Scale(2)), 2 * length, 1e-3 * length);
    f.line.BuildParameterTable(Scale(2));
    // Entries are fractions of the total length, so a uniform scale cancels out.
    for (size_t i = 0; i < table.size(); ++i) EXPECT_NEAR(f.line.sampleParameters[i], table[i], 1e-5);
}

TEST(CurveParameters, PointAtRoundTripsThroughNearestPointForEveryType)
{
    struct Case {
        const char* name;
        Vector2 s, e;
        std::vector<Vector2> controls;
        int type;
    };
    // None of these curves crosses itself; at a crossing the nearest point could belong to another
    // parameter and the round trip would fail.
    const Case cases[] = {
        {"straight", {0, 0}, {100, 50}, {}, Line::STRAIGHT},
        {"quadratic", {0, 0}, {200, 0}, {{100, 120}}, Line::QUADRATIC_CURVE},
        {"cubic spline", {0, 0}, {300, 0}, {{100, 80}, {200, -60}}, Line::CUBIC_CURVE},
        {"cubic bezier", {0, 0}, {300, 0}, {{50, 150}, {250, 150}}, Line::CUBIC_BEZIER},
        {"arc", {100, 0}, {-100, 0}, {{0, 100}}, Line::CIRCULAR_ARC},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CurveFixture f(c.s, c.e, c.controls, c.type);
        EXPECT_NEAR((f.line.GetPointAt(0) - c.s).Length(), 0, 1e-3);
        EXPECT_NEAR((f.line.GetPointAt(1) - c.e).Length(), 0, 1e-3);
        for (float t : {0.1f, 0.37f, 0.5f, 0.81f}) {
            const Vector2 p = f.line.GetPointAt(t);
            Vector2 q;
            float back = -1;
            f.line.FindNearestPoint(p, q, back);
            EXPECT_NEAR(back, t, 1e-4) << t;
            EXPECT_NEAR((q - p).Length(), 0, 1e-3) << t;
        }
    }
}

TEST(CurveParameters, PointAtOfOneSampleInterpolatesTheEnds)
{
    Point a(Vector2(0, 0)), b(Vector2(10, 0));
    Line line(&a, &b, ElementIdentity());
    line.type = Line::QUADRATIC_CURVE;
    // The sample lies off the chord, which shows where each result comes from: the point at 0.5 is
    // (5, 0), taken from the ends, whereas the length uses the samples, and a single one has no
    // chord to measure.
    CurveTest::SetSamples(line, {{5, 5}}, {1});
    EXPECT_EQ(line.GetPointAt(0.5f), Vector2(5, 0));
    EXPECT_EQ(line.GetLength(Matrix3()), 0.0f);
}

TEST(CurveParameters, PointAtExtrapolatesBeyondTheEnds)
{
    Point a(Vector2(0, 0)), b(Vector2(20, 0));
    Line line(&a, &b, ElementIdentity());
    line.type = Line::CUBIC_CURVE;
    CurveTest::SetSamples(line, {{0, 0}, {10, 0}, {10, 10}}, {0, 0.5f, 1});
    // The first piece runs 10 in x over 0.5 of parameter, so -0.5 continues it to x = -10. At 1.5
    // the last piece, 10 in y over 0.5, continues to y = 20.
    EXPECT_EQ(line.GetPointAt(-0.5f), Vector2(-10, 0));
    EXPECT_EQ(line.GetPointAt(1.5f), Vector2(10, 20));
}

TEST(CurveParameters, FindSampleSegmentMatchesAWalkOfTheTable)
{
    CurveFixture f({0, 0}, {300, 0}, {{100, 80}, {200, -60}}, Line::CUBIC_CURVE);
    const auto& p = f.line.sampleParameters;
    for (int k = -2; k <= 1002; ++k) {
        const float t = k / 1000.0f;
        unsigned expected = 0;
        // At 1 and beyond the answer is the last sample, which starts no piece, so a caller must
        // not read the entry after it. At 0 and below the answer is piece 0.
        if (t >= 1) {
            expected = unsigned(p.size() - 1);
        } else if (t > 0) {
            while (!(t < p[expected + 1])) ++expected;
        }
        ASSERT_EQ(f.line.FindSampleSegment(t), expected) << t;
    }
    // Exactly on an inner entry: the piece that starts there.
    EXPECT_EQ(f.line.FindSampleSegment(p[3]), 3u);
}

TEST(CurveParameters, FindSampleSegmentFailsTheCheckWithoutAnswer)
{
    Point a(Vector2(0, 0)), b(Vector2(10, 0));
    Line straight(&a, &b, ElementIdentity());
    CurveFixture f({0, 0}, {200, 0}, {{100, 100}}, Line::QUADRATIC_CURVE);
    struct Case {
        const char* name;
        const Line& line;
        float t;
    };
    const Case cases[] = {
        {"straight line", straight, 0.5f},
        {"not a number", f.line, std::nanf("")},
    };
    for (const Case& c : cases) {
        // A new recorder for each case, so that the failures are counted per call. The straight
        // line has no table to search, and no comparison with NaN holds, so neither case has a
        // piece to return.
        VstTest::AssertRecorder recorder;
        EXPECT_EQ(c.line.FindSampleSegment(c.t), 0u) << c.name;
        EXPECT_EQ(recorder.Failures().size(), 1u) << c.name;
    }
}

TEST(CurveParameters, ListAndLocalParameters)
{
    Point a(Vector2(0, 0)), b(Vector2(10, 0));
    Line line(&a, &b, ElementIdentity());
    line.listStart = 0.1f;
    line.listEnd = 0.7f;
    // 0 and 1 must give the stored bounds exactly, since 0.1 + (0.7 - 0.1) can differ from 0.7 by
    // rounding. In between, 0.1 + 0.5 * 0.6 is 0.4.
    EXPECT_EQ(line.ToListParameter(0), 0.1f);
    EXPECT_EQ(line.ToListParameter(1), 0.7f);
    EXPECT_NEAR(line.ToListParameter(0.5f), 0.4f, 1e-7);
    EXPECT_NEAR(line.FromListParameter(0.4f), 0.5f, 1e-6);
    EXPECT_EQ(line.FromListParameter(0.1f), 0.0f);

    struct Range {
        float a, b;
        // second selects the range to compare with: 0.1 to 0.7 or 0.5 to 0.6. So 0.2 to 0.3 is
        // covered in the first and not in the second.
        bool second, covered;
    };
    line.secondListStart = 0.5f;
    line.secondListEnd = 0.6f;
    for (const Range& r : {Range{0.1f, 0.7f, false, true}, Range{0.2f, 0.3f, false, true},
                           Range{0.0f, 0.3f, false, false}, Range{0.5f, 0.8f, false, false},
                           Range{0.5f, 0.6f, true, true}, Range{0.2f, 0.3f, true, false}})
        EXPECT_EQ(line.ContainsRange(r.a, r.b, r.second), r.covered) << r.a << " " << r.b;

    // Each of the next three calls fails one check: 0.8 lies beyond listEnd, the range 0.3 to 0.3
    // is empty, and listEnd = 0 lies below listStart. That change comes last because it would
    // alter the range that the other two calls work with.
    VstTest::AssertRecorder recorder;
    line.FromListParameter(0.8f);
    line.ContainsRange(0.3f, 0.3f, false);
    line.listEnd = 0.0f;
    line.ToListParameter(0.5f);
    EXPECT_EQ(recorder.Failures().size(), 3u);
    EXPECT_TRUE(recorder.Failed("Line", 1433));
    EXPECT_TRUE(recorder.Failed("Line", 310));

    // A line of no length: its start.
    Line empty(&a, &a, ElementIdentity());
    // With equal bounds, dividing by their difference would be 0 / 0.
    empty.listStart = empty.listEnd = 0.5f;
    EXPECT_EQ(empty.FromListParameter(0.5f), 0.0f);
}

// Picking, containment, overlap and control-point queries of lines.
#include "CurveTestSupport.h"

#include "support/TestSeams.h"

#include <gtest/gtest.h>

using namespace Sartorine;
using CurveTest::Translation;
using CurveTest::Outline;
using CurveTest::SetSamples;

namespace {

// A curved line over the given polyline, parameters by length.
struct Polyline {
    // The line is built from the addresses of start and end, so these are declared first and
    // constructed before it.
    Point start, end;
    Line line;
    // The list of samples must not be empty, as its first and last entries become the end points.
    Polyline(const std::vector<Vector2>& samples, int type = Line::CUBIC_CURVE)
        : start(samples.front()), end(samples.back()), line(&start, &end, ElementIdentity())
    {
        // The type is set directly and no control points are given, so the samples stay exactly as
        // passed in. The table is built last because it measures those samples.
        line.type = type;
        SetSamples(line, samples, {});
        line.BuildParameterTable(Matrix3());
    }
};

} // namespace

// The path is 20 long and (5, 5) is 5 away from both pieces, so the first piece wins with 5/20 =
// 0.25. For (12, 6) the foot lies 10 + 6 along, giving 0.8.
TEST(LineQuery, FindNearestPointTakesTheEarlierOfEqualPieces)
{
    Polyline corner({{0, 0}, {10, 0}, {10, 10}});
    Vector2 q;
    float t = -1;
    corner.line.FindNearestPoint(Vector2(5, 5), q, t);
    EXPECT_EQ(q, Vector2(5, 0));
    EXPECT_FLOAT_EQ(t, 0.25f);
    corner.line.FindNearestPoint(Vector2(12, 6), q, t);
    EXPECT_EQ(q, Vector2(10, 6));
    EXPECT_FLOAT_EQ(t, 0.8f);

    Point a(Vector2(0, 0)), b(Vector2(10, 0));
    Line straight(&a, &b, ElementIdentity());
    // The foot of the perpendicular would lie before the start, so the result is held at the end
    // point.
    straight.FindNearestPoint(Vector2(-3, 4), q, t);
    EXPECT_EQ(q, Vector2(0, 0));
    EXPECT_EQ(t, 0.0f);
}

// The two control points at x = 100 and x = 200 divide the curve into spans 0, 1 and 2. Points
// beyond either end belong to the first or last span.
TEST(LineQuery, FindCurvePointIndex)
{
    Point a(Vector2(0, 0)), b(Vector2(300, 0));
    Line line(&a, &b, {{100, 0}, {200, 0}}, Line::CUBIC_CURVE, ElementIdentity(), ElementIdentity());
    line.BuildParameterTable(Matrix3());
    struct Case {
        Vector2 point;
        unsigned span;
    };
    for (const Case& c : {Case{{-5, 1}, 0}, Case{{0, 0}, 0}, Case{{50, 3}, 0}, Case{{150, -3}, 1},
                          Case{{250, 3}, 2}, Case{{310, 0}, 2}})
        EXPECT_EQ(line.FindCurvePointIndex(c.point), c.span) << c.point.x;

    Line straight(&a, &b, ElementIdentity());
    VstTest::AssertRecorder recorder;
    // A straight line has no such spans: the call still returns 0 but fails a check.
    EXPECT_EQ(straight.FindCurvePointIndex(Vector2(1, 1)), 0u);
    EXPECT_EQ(recorder.Failures().size(), 1u);
}

// The top side is a curve with its peak at 0.25 * 10 + 0.5 * 30 + 0.25 * 10 = 20. At x = 1 it
// reaches only 13.6, so (1, 19) is outside although it lies within the bulge's bounding box.
TEST(LineQuery, RayCrossingsGiveEvenOddContainment)
{
    Outline square({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true);
    // Bulge the top side upwards into a quadratic reaching y = 20.
    square.lines[2]->SetFromPositions(square.points[2], square.points[3], {{5, 30}},
                                      Line::QUADRATIC_CURVE, ElementIdentity(), ElementIdentity());
    struct Case {
        Vector2 point;
        bool inside;
    };
    for (const Case& c : {Case{{5, 5}, true}, Case{{5, 15}, true}, Case{{1, 19}, false},
                          Case{{-1, 5}, false}, Case{{11, 5}, false}, Case{{5, 25}, false}}) {
        unsigned crossings = 0;
        // The count of one side says nothing alone; a point is inside when the sum over all sides
        // is odd.
        for (const Line* l : square.lines) crossings += l->CountRayCrossings(c.point);
        EXPECT_EQ(crossings % 2 == 1, c.inside) << c.point.x << "," << c.point.y;
    }
}

// A common end Point is not an intersection, whereas two separate Points at nearly the same place
// are: touch differs from p1 by 0.000005 and still counts.
TEST(LineQuery, IntersectsLine)
{
    Outline closed({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true);
    Point p0(Vector2(0, 0)), p1(Vector2(10, 0)), p2(Vector2(5, -5)), p3(Vector2(5, 5));
    Point q0(Vector2(20, 0)), q1(Vector2(30, 0)), touch(Vector2(10.000005f, 0));
    Line a(&p0, &p1, ElementIdentity());
    Line crossing(&p2, &p3, ElementIdentity());
    Line apart(&q0, &q1, ElementIdentity());
    Line overlapShared(&p0, &p3, ElementIdentity()); // shares p0
    Line collinearShared(&p1, &p2, ElementIdentity());
    Point mid(Vector2(5, 0));
    Line along(&mid, &p1, ElementIdentity()); // shares p1, overlaps a along its length
    Line touching(&touch, &q0, ElementIdentity());

    // A curve from p0 that runs back over the start of a.
    Polyline curve({{0, 0}, {3, 3}, {6, 3}, {10, 10}});
    // The helper gave the curve its own start Point at (0, 0). It is replaced by p0, so that the
    // curve and line a share the object and not just the place.
    curve.line.start = &p0;
    Polyline crossingCurve({{5, -5}, {6, 0}, {5, 5}});

    // Each transform applies to its own line before the test. Moving a by 20 puts it exactly on
    // the line from (20, 0) to (30, 0). Two straight lines sharing an end give false even when
    // they overlap along their length.
    struct Case {
        const char* name;
        const Line& first;
        const Line& second;
        Matrix3 firstT, secondT;
        bool expected;
    };
    const Case cases[] = {
        {"straight lines crossing", a, crossing, Matrix3(), Matrix3(), true},
        {"apart", a, apart, Matrix3(), Matrix3(), false},
        {"moved onto each other", a, apart, Translation(20, 0), Matrix3(), true},
        {"straight sharing an end", a, overlapShared, Matrix3(), Matrix3(), false},
        {"straight sharing an end, overlapping", a, along, Matrix3(), Matrix3(), false},
        {"touching within 1e-5", a, touching, Matrix3(), Matrix3(), true},
        {"curve sharing its start with a straight", curve.line, a, Matrix3(), Matrix3(), false},
        {"straight sharing its start with a curve", a, curve.line, Matrix3(), Matrix3(), false},
        {"curve crossing a straight", crossingCurve.line, a, Matrix3(), Matrix3(), true},
        {"neighbour sides of a closed outline", *closed.lines[0], *closed.lines[1], Matrix3(),
         Matrix3(), false},
        {"last and first side", *closed.lines[3], *closed.lines[0], Matrix3(), Matrix3(), false},
    };
    for (const Case& c : cases) EXPECT_EQ(c.first.IntersectsLine(c.second, c.firstT, c.secondT), c.expected) << c.name;

    // Curved neighbours sharing a corner do not meet there, but do elsewhere.
    Point s(Vector2(0, 0)), m(Vector2(10, 0)), e(Vector2(20, 0));
    Line left(&s, &m, {{5, 4}}, Line::QUADRATIC_CURVE, ElementIdentity(), ElementIdentity());
    Line right(&m, &e, {{15, 4}}, Line::QUADRATIC_CURVE, ElementIdentity(), ElementIdentity());
    EXPECT_FALSE(left.IntersectsLine(right, Matrix3(), Matrix3()));
    // The control point at x = -10 pulls this curve back to about x = 2 before it turns towards
    // (20, 0), so it crosses left away from the shared corner.
    Line over(&m, &e, {{-10, 4}}, Line::QUADRATIC_CURVE, ElementIdentity(), ElementIdentity());
    EXPECT_TRUE(left.IntersectsLine(over, Matrix3(), Matrix3()));
}

TEST(LineQuery, ThinPolyline)
{
    struct Case {
        const char* name;
        std::vector<Vector2> points;
        std::vector<Vector2> kept;
    };
    // The expected result uses fine.back() and not a typed (1, 0), so both sides of the comparison
    // carry the same rounding.
    std::vector<Vector2> fine;
    for (int i = 0; i <= 10; ++i) fine.push_back(Vector2(0.1f * i, 0));
    // Points too close together are dropped but both ends stay: in the last case (1.2, 0) goes,
    // being 0.2 after its neighbour, and the end at 2.2 remains.
    const Case cases[] = {
        {"1 mm apart", {{0, 0}, {1, 0}, {2, 0}}, {{0, 0}, {1, 0}, {2, 0}}},
        {"0.1 mm apart over 1 mm", fine, {{0, 0}, fine.back()}},
        {"short run inside", {{0, 0}, {1, 0}, {1.2f, 0}, {2.2f, 0}}, {{0, 0}, {1, 0}, {2.2f, 0}}},
    };
    for (const Case& c : cases) {
        std::vector<Vector2> out;
        ThinPolyline(c.points, out);
        EXPECT_EQ(out, c.kept) << c.name;
    }
    VstTest::AssertRecorder recorder;
    std::vector<Vector2> out;
    // Two points leave nothing to thin. The call fails a check and the output stays empty, so the
    // caller gets no copy of the input.
    ThinPolyline({{0, 0}, {1, 1}}, out);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(recorder.Failures().size(), 1u);
}

TEST(LineEdit, MeshSegments)
{
    Point a(Vector2(0, 0)), b(Vector2(1, 0));
    Line line(&a, &b, ElementIdentity());
    line.meshVertices = {4, 5, 6};
    uint32_t first = 0, second = 0;
    // Segment i joins the vertices at positions i and i + 1, so three vertices give segments 0 and
    // 1, and 2 is already past the end. An empty list needs care, as its unsigned size minus one
    // would wrap round to a huge number.
    ASSERT_TRUE(line.GetMeshSegment(1, first, second));
    EXPECT_EQ(first, 5u);
    EXPECT_EQ(second, 6u);
    VstTest::AssertRecorder recorder;
    EXPECT_FALSE(line.GetMeshSegment(2, first, second));
    line.meshVertices.clear();
    EXPECT_FALSE(line.GetMeshSegment(0, first, second));
    EXPECT_EQ(recorder.Failures().size(), 2u);
}

TEST(LineEdit, DeletingTheLastControlPointMakesTheLineStraight)
{
    Point a(Vector2(0, 0)), b(Vector2(10, 0));
    Line quad(&a, &b, {{5, 5}}, Line::QUADRATIC_CURVE, ElementIdentity(), ElementIdentity());
    // Deletion takes the point out of controlPoints, but the line keeps it in ownedControlPoints,
    // so this pointer can still be compared afterwards.
    Point* cp = quad.controlPoints[0];
    quad.DeleteSelectedControlPoint(); // none selected: nothing happens
    EXPECT_EQ(quad.type, Line::QUADRATIC_CURVE);
    // With this state set, the same delete call does act. It removes the only control point, makes
    // the line straight and clears the flags of the curve editing that no longer applies.
    quad.SetCurveEditActive();
    quad.controlPointPicked = quad.controlPointMarked = true;
    quad.DeleteSelectedControlPoint();
    EXPECT_EQ(quad.type, Line::STRAIGHT);
    EXPECT_TRUE(quad.controlPoints.empty());
    EXPECT_FALSE(quad.controlPointPicked || quad.controlPointMarked || quad.selected ||
                 quad.curveEditActive);
    EXPECT_TRUE(quad.ownedControlPoints.Contains(cp)); // freed with the line

    Line cubic(&a, &b, {{1, 1}, {2, 2}, {3, 3}, {4, 4}}, Line::CUBIC_CURVE, ElementIdentity(),
               ElementIdentity());
    Point* keep0 = cubic.controlPoints[0];
    Point* keep2 = cubic.controlPoints[2];
    // Indices refer to the list as it was before the call and may come in either order. Below, {0,
    // 1} empties a list of two, where index 1 would be past the end once entry 0 had gone.
    cubic.DeleteControlPoints({3, 1});
    EXPECT_EQ(cubic.controlPoints.elements, (std::vector<Point*>{keep0, keep2}));
    EXPECT_EQ(cubic.type, Line::CUBIC_CURVE);
    cubic.DeleteControlPoints({0, 1});
    EXPECT_EQ(cubic.type, Line::STRAIGHT);
}

TEST(LineEdit, IsStraightWithinATenthOfTheChord)
{
    struct Case {
        float offset;
        bool straight;
    };
    // The limit is a distance, not a share of the chord: on a chord of 100, an offset of 0.2
    // already makes the line curved, while 0.09 to either side passes.
    for (const Case& c : {Case{0.05f, true}, Case{0.2f, false}, Case{-0.09f, true}}) {
        Polyline p({{0, 0}, {25, c.offset}, {50, -c.offset}, {100, 0}});
        EXPECT_EQ(p.line.IsStraight(), c.straight) << c.offset;
    }
    // Past the ends counts from the end points.
    Polyline beyond({{0, 0}, {-0.3f, 0}, {100, 0}});
    // The sample at x = -0.3 lies exactly on the chord's extension, so sideways distance alone
    // would be 0; measured from the start point it is 0.3.
    EXPECT_FALSE(beyond.line.IsStraight());
    Point a(Vector2(0, 0)), b(Vector2(10, 0));
    Line bare(&a, &b, ElementIdentity());
    bare.type = Line::CUBIC_BEZIER; // curved without samples
    EXPECT_TRUE(bare.IsStraight());
}

TEST(LineEdit, ProximityOfParametersToPoints)
{
    Point a(Vector2(0, 0)), b(Vector2(100, 0));
    // The control point lies on the chord, so the curve runs straight and a parameter t is found
    // at x = 100 * t.
    Line line(&a, &b, {{50, 0}}, Line::CUBIC_CURVE, ElementIdentity(), ElementIdentity());
    line.BuildParameterTable(Matrix3());
    EXPECT_TRUE(line.IsParameterNearEnd(Matrix3(), 0.005f));
    EXPECT_TRUE(line.IsParameterNearEnd(Matrix3(), 0.995f));
    EXPECT_FALSE(line.IsParameterNearEnd(Matrix3(), 0.5f));
    // The middle is far from both ends, but the control point at x = 50 counts here too; 0.3 is 20
    // from it and 30 from the start.
    EXPECT_TRUE(line.IsParameterNearAnyPoint(Matrix3(), 0.5f));
    EXPECT_FALSE(line.IsParameterNearAnyPoint(Matrix3(), 0.3f));
    // Measured in the transformed space: scaled by 100, 0.005 is 50 mm away.
    Matrix3 scale;
    scale.m[0] = scale.m[4] = 100;
    EXPECT_FALSE(line.IsParameterNearEnd(scale, 0.005f));
}

TEST(LineEdit, BoundsUseEndAndControlPointsOnly)
{
    Point a(Vector2(0, 0)), b(Vector2(100, 0));
    Line line(&a, &b, {{50, 80}}, Line::QUADRATIC_CURVE, ElementIdentity(), ElementIdentity());
    Vector2 min, max;
    // The points are moved first and enclosed afterwards. The box may be larger than the curve: it
    // reaches y = 85, while the moved curve stops at 45.
    line.GetBounds(Translation(5, 5), min, max);
    EXPECT_EQ(min, Vector2(5, 5));
    EXPECT_EQ(max, Vector2(105, 85)); // the curve itself peaks at 40
}

TEST(LineEdit, GuidePointsAndReferencePoints)
{
    Point a(Vector2(0, 0)), b(Vector2(100, 0));
    Line cubic(&a, &b, {{30, 10}, {60, -10}}, Line::CUBIC_CURVE, ElementIdentity(), ElementIdentity());
    std::vector<Vector2> guides;
    // For this type the guide points are the control points themselves.
    cubic.CollectGuidePoints(guides);
    EXPECT_EQ(guides, (std::vector<Vector2>{{30, 10}, {60, -10}}));

    Line bezier(&a, &b, {{10, 30}, {20, 30}, {30, 0}, {40, -30}, {60, -30}}, Line::CUBIC_BEZIER,
                ElementIdentity(), ElementIdentity());
    bezier.BuildParameterTable(Matrix3());
    // Emptied so that the count of 3 below comes from the Bezier line alone. Five control points
    // give three guides here, the middle one lying on the curve at 0.5.
    guides.clear();
    bezier.CollectGuidePoints(guides);
    ASSERT_EQ(guides.size(), 3u);
    EXPECT_EQ(guides[1], bezier.GetPointAt(0.5f));

    Line straight(&a, &b, ElementIdentity());
    // On a straight line the reference is an end point away from t: the far end at t = 0, the
    // start at 0.5.
    EXPECT_EQ(straight.GetReferencePointAt(0), Vector2(100, 0));
    EXPECT_EQ(straight.GetReferencePointAt(0.5f), Vector2(0, 0));

    // A sampled curve answers with the next sample instead. The samples sit at 0, 1/3, 2/3 and 1,
    // so 0.4 gives the one at 2/3; the ends return themselves.
    Polyline p({{0, 0}, {10, 0}, {20, 0}, {30, 0}});
    EXPECT_EQ(p.line.GetReferencePointAt(0), Vector2(0, 0));
    EXPECT_EQ(p.line.GetReferencePointAt(1), Vector2(30, 0));
    EXPECT_EQ(p.line.GetReferencePointAt(0.4f), Vector2(20, 0));
    EXPECT_EQ(p.line.GetReferencePointAt(1.0f / 3.0f), Vector2(20, 0)); // strictly after t
}

TEST(LineEdit, AttachedPointsAndSelectedControlPoints)
{
    Point a(Vector2(0, 0)), b(Vector2(100, 0));
    Line line(&a, &b, ElementIdentity());
    // An entry without a line still yields a point, (0, 0), so results keep the order and number
    // of the entries. They are appended after what the vector already holds.
    line.attachedParameters = {{&line, 0.25f}, {nullptr, 0.5f}};
    std::vector<Vector2> out{{-1, -1}};
    line.EvaluateAttachedPoints(out);
    EXPECT_EQ(out, (std::vector<Vector2>{{-1, -1}, {25, 0}, {0, 0}}));

    EXPECT_FALSE(line.HasSelectedControlPoint());
    Line quad(&a, &b, {{50, 50}}, Line::QUADRATIC_CURVE, ElementIdentity(), ElementIdentity());
    EXPECT_FALSE(quad.HasSelectedControlPoint());
    // Selection is read from the control point itself, not from the line's own selected flag.
    quad.controlPoints[0]->selected = true;
    EXPECT_TRUE(quad.HasSelectedControlPoint());
}

TEST(LineEdit, SetCubicFromPositions)
{
    Point a(Vector2(0, 0)), b(Vector2(100, 0));
    Line line(&a, &b, {{50, 50}}, Line::QUADRATIC_CURVE, ElementIdentity(), ElementIdentity());
    // An empty list of positions turns the curve into a straight line and removes its control
    // points and samples.
    line.SetCubicFromPositions(&a, &b, {}, Matrix3());
    EXPECT_EQ(line.type, Line::STRAIGHT);
    EXPECT_TRUE(line.controlPoints.empty());
    EXPECT_TRUE(line.samples.empty());

    // The transform is applied to the given positions before they are stored, so (60, 10) becomes
    // (60, 15).
    line.SetCubicFromPositions(&a, &b, {{30, 10}, {60, 10}}, Translation(0, 5));
    EXPECT_EQ(line.type, Line::CUBIC_CURVE);
    ASSERT_EQ(line.controlPoints.size(), 2u);
    EXPECT_EQ(line.controlPoints[1]->position, Vector2(60, 15));
    EXPECT_EQ(line.controlPoints[1]->kind, 2);
    EXPECT_EQ(line.controlPoints[1]->index, 1u);
    EXPECT_TRUE(line.ownedControlPoints.Contains(line.controlPoints[1]));
    EXPECT_FALSE(line.samples.empty());

    // With a list passed in, ownership of the new control points goes to that list. It is declared
    // before the line and therefore outlives it, so the line's pointers never outlast the points.
    PointList holder(true);
    Line held(&a, &b, ElementIdentity());
    held.SetCubicFromPositions(&a, &b, {{30, 10}}, Matrix3(), &holder);
    ASSERT_EQ(holder.size(), 1u);
    EXPECT_EQ(holder[0], held.controlPoints[0]);
    EXPECT_TRUE(held.ownedControlPoints.empty()); // the list owns them
}

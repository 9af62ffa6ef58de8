// Mesh parameters of a line and the cloth properties it writes into springs.
#include "cloth/solver/DeforSartorSpring.h"
#include "pattern/curves/Line.h"

#include "support/TestSeams.h"

#include <gtest/gtest.h>

using namespace Sartorine;

namespace {

// Mesh vertices 0..3 along a bent path; 2D pieces of lengths 10, 10, 20.
struct MeshedLine {
    Line line;
    std::vector<Vector3> positions3D{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {10, 10, 20}};
    std::vector<Vector2> positions2D{{0, 0}, {10, 0}, {10, 10}, {10, 30}};
    std::vector<DeforSartorSpring> springs = std::vector<DeforSartorSpring>(3);
    // The vertices must be set before the table is built, since it follows them through the
    // positions. There is one spring fewer than vertices: spring i belongs to the piece from
    // vertex i to i + 1.
    MeshedLine()
    {
        line.meshVertices = {0, 1, 2, 3};
        line.meshVertexFlags = {false, false, false, false};
        line.springIndices = {0, 1, 2};
        line.BuildMeshParameterTable(positions3D);
        // A rest length of 100 matches no piece, so a spring that no setter has touched can be
        // told from one that was written.
        for (DeforSartorSpring& s : springs) {
            s.restLength = 100.0f;
            s.lineRatio = 1.0f;
        }
    }
};

} // namespace

// The pieces measure 10, 10 and 20 of 40 in all, so the vertices lie at 0, 10/40, 20/40 and 1.
TEST(LineMesh, ParameterTableRunsByLengthIn3D)
{
    MeshedLine m;
    ASSERT_EQ(m.line.meshVertexParameters.size(), 4u);
    EXPECT_FLOAT_EQ(m.line.meshVertexParameters[0], 0.0f);
    EXPECT_FLOAT_EQ(m.line.meshVertexParameters[1], 0.25f);
    EXPECT_FLOAT_EQ(m.line.meshVertexParameters[2], 0.5f);
    EXPECT_FLOAT_EQ(m.line.meshVertexParameters[3], 1.0f);

    // The result is the last vertex whose parameter is not above t, held within the table. At t =
    // 1 that is 3, the last vertex, which starts no piece; code that needs a pair of vertices has
    // to step back by one.
    struct Case {
        float t;
        unsigned segment;
    } cases[] = {{-1.0f, 0}, {0.0f, 0}, {0.1f, 0}, {0.25f, 1}, {0.6f, 2}, {1.0f, 3}, {2.0f, 3}};
    for (const Case& c : cases) EXPECT_EQ(m.line.FindMeshSegment(c.t), c.segment) << c.t;
}

TEST(LineMesh, MeshPointAtEndsNamesEndVertices)
{
    MeshedLine m;
    // Reversing the vertices puts the 20 long piece first, so the table must be rebuilt and
    // becomes 0, 0.5, 0.75, 1.
    m.line.meshVertices = {3, 2, 1, 0};
    m.line.BuildMeshParameterTable(m.positions3D);
    struct Case {
        float t;
        Vector3 point;
        uint32_t first, second;
    } cases[] = {
        {0.0f, {10, 10, 20}, 3, 2},
        {-0.5f, {10, 10, 20}, 3, 2},
        {1.0f, {0, 0, 0}, 1, 0},
        {1.5f, {0, 0, 0}, 1, 0},
        {0.25f, {10, 10, 10}, 3, 2},
        {0.625f, {10, 5, 0}, 2, 1},
    };
    // For 0.625 the piece from 0.5 to 0.75 is half passed, giving (10, 5, 0) between vertices 2
    // and 1. Values outside 0 to 1 stop at the ends, and the two vertices named are still a real
    // piece.
    for (const Case& c : cases) {
        uint32_t a = 99, b = 99;
        const Vector3 p = m.line.GetMeshPointAt(c.t, m.positions3D, a, b);
        EXPECT_EQ(p, c.point) << c.t;
        EXPECT_EQ(a, c.first) << c.t;
        EXPECT_EQ(b, c.second) << c.t;
    }
}

TEST(LineMesh, CollapsedLineStillHasARisingTable)
{
    // Every mesh vertex at one point: no length to divide by.
    MeshedLine m;
    const std::vector<Vector3> together(4, Vector3(5, 5, 5));
    VstTest::AssertRecorder recorder;
    // The parameters are spread evenly by count instead, a third per piece, so they keep rising
    // and a search has one answer: 0.5 lies between 1/3 and 2/3, hence vertices 1 and 2.
    m.line.BuildMeshParameterTable(together);
    ASSERT_EQ(m.line.meshVertexParameters.size(), 4u);
    EXPECT_FLOAT_EQ(m.line.meshVertexParameters[0], 0.0f);
    EXPECT_FLOAT_EQ(m.line.meshVertexParameters[1], 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(m.line.meshVertexParameters[3], 1.0f);
    EXPECT_EQ(m.line.FindMeshSegment(0.5f), 1u);
    uint32_t a = 99, b = 99;
    EXPECT_EQ(m.line.GetMeshPointAt(0.5f, together, a, b), Vector3(5, 5, 5));
    EXPECT_EQ(a, 1u);
    EXPECT_EQ(b, 2u);
    EXPECT_TRUE(recorder.Failures().empty());
}

TEST(LineMesh, BadTablesFailTheCheck)
{
    MeshedLine m;
    VstTest::AssertRecorder recorder;
    // The table is now one entry short of the vertices. The recorder adds up failures, so the
    // expected count grows by one with each bad call.
    m.line.meshVertexParameters.pop_back();
    uint32_t a = 0, b = 0;
    m.line.GetMeshPointAt(0.5f, m.positions3D, a, b);
    EXPECT_EQ(recorder.Failures().size(), 1u);
    m.line.meshVertexParameters = {0.0f};
    EXPECT_EQ(m.line.FindMeshSegment(0.5f), 0u);
    EXPECT_EQ(recorder.Failures().size(), 2u);
    m.line.meshVertexParameters.clear();
    EXPECT_EQ(m.line.FindMeshSegment(0.5f), 0u);
    EXPECT_EQ(recorder.Failures().size(), 3u);
}

// Distance is measured on the 2D positions, while t comes from the table built in 3D. For (12, 20)
// the foot is halfway along the last piece: 0.5 + 0.5 * 0.5 = 0.75.
TEST(LineMesh, NearestMeshPointTakesFirstOfEqualPieces)
{
    MeshedLine m;
    Vector2 nearest;
    float t = -1.0f;
    // Equally far from the first two pieces: the first wins.
    m.line.FindNearestMeshPoint(Vector2(15, -5), m.positions2D, nearest, t);
    EXPECT_EQ(nearest, Vector2(10, 0));
    EXPECT_FLOAT_EQ(t, 0.25f);
    m.line.FindNearestMeshPoint(Vector2(12, 20), m.positions2D, nearest, t);
    EXPECT_EQ(nearest, Vector2(10, 20));
    EXPECT_FLOAT_EQ(t, 0.75f);

    // One vertex makes no piece, so there is nothing to measure against and both outputs keep
    // their values.
    m.line.meshVertices = {0};
    m.line.meshVertexParameters = {0.0f};
    nearest = Vector2(7, 7);
    t = 0.3f;
    m.line.FindNearestMeshPoint(Vector2(0, 0), m.positions2D, nearest, t);
    EXPECT_EQ(nearest, Vector2(7, 7));
    EXPECT_FLOAT_EQ(t, 0.3f);
}

// While taping is on, springs get ratio 1, the 2D length of their piece and a fixed stiffness. The
// line still stores its own ratio and strength, so they can be applied later.
TEST(LineMesh, SeamTapingOverridesRatioAndStrength)
{
    MeshedLine m;
    m.line.SetElastic(true, &m.springs);
    m.line.SetSeamTaping(m.positions2D, true, &m.springs);
    m.line.SetRatio(m.positions2D, 0.5f, &m.springs);
    m.line.SetStrength(m.positions2D, 42.0f, &m.springs);
    const float lengths[3] = {10, 10, 20};
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(m.springs[i].elastic);
        EXPECT_TRUE(m.springs[i].lineSpring);
        EXPECT_FLOAT_EQ(m.springs[i].lineRatio, 1.0f);
        EXPECT_FLOAT_EQ(m.springs[i].restLength, lengths[i]);
        EXPECT_FLOAT_EQ(m.springs[i].lineStiffness, 10000000.0f);
    }
    EXPECT_FLOAT_EQ(m.line.ratio, 0.5f);
    EXPECT_FLOAT_EQ(m.line.strength, 42.0f);

    // Taping off: after a reset the line's own values reach the springs.
    m.line.SetSeamTaping(m.positions2D, false, &m.springs);
    // The reset raises the rest length to the largest float, so the target that SetRatio offers
    // next is the shorter one and is taken.
    m.line.ResetElasticSprings(&m.springs);
    m.line.SetRatio(m.positions2D, 0.5f, &m.springs);
    m.line.SetStrength(m.positions2D, 42.0f, &m.springs);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(m.springs[i].lineSpring);
        EXPECT_FLOAT_EQ(m.springs[i].lineRatio, 0.5f);
        EXPECT_FLOAT_EQ(m.springs[i].restLength, lengths[i]);
        EXPECT_FLOAT_EQ(m.springs[i].lineStiffness, 42.0f);
    }
}

// A line that is neither elastic nor taped stores new values but writes none to the springs, not
// even on a reset. The stiffness expected here is the one a new spring starts with.
TEST(LineMesh, NonElasticUntapedLineLeavesSprings)
{
    MeshedLine m;
    m.line.SetElastic(false, &m.springs);
    m.line.SetSeamTaping(m.positions2D, false, &m.springs);
    m.line.SetRatio(m.positions2D, 0.5f, &m.springs);
    m.line.SetStrength(m.positions2D, 42.0f, &m.springs);
    m.line.ResetElasticSprings(&m.springs);
    for (const DeforSartorSpring& s : m.springs) {
        EXPECT_FALSE(s.elastic);
        EXPECT_FLOAT_EQ(s.lineRatio, 1.0f);
        EXPECT_FLOAT_EQ(s.restLength, 100.0f);
        EXPECT_FLOAT_EQ(s.lineStiffness, 1000000.0f);
    }
    // A marked spring keeps its mark when the line turns non-elastic.
    m.line.SetElastic(true, &m.springs);
    m.line.SetElastic(false, &m.springs);
    EXPECT_TRUE(m.springs[0].elastic);
    EXPECT_FALSE(m.line.elastic);
}

TEST(LineMesh, SharedSpringKeepsShorterTarget)
{
    MeshedLine a;
    // This second line has neither points nor a parameter table; setting ratio and strength needs
    // just its vertices, spring indices and elastic flag.
    Line b;
    b.meshVertices = {0, 1};
    b.springIndices = {0};
    b.elastic = true;
    a.line.SetElastic(true, &a.springs);
    a.line.SetRatio(a.positions2D, 0.5f, &a.springs); // target 5 on spring 0
    b.SetRatio(a.positions2D, 0.8f, &a.springs);      // target 8: refused
    // The target is rest length times ratio, and a shared spring takes a new one only if it is
    // shorter: 10 * 0.8 = 8 loses to 10 * 0.5 = 5.
    EXPECT_FLOAT_EQ(a.springs[0].lineRatio, 0.5f);
    b.SetRatio(a.positions2D, 0.3f, &a.springs); // target 3: taken
    EXPECT_FLOAT_EQ(a.springs[0].lineRatio, 0.3f);
    EXPECT_FLOAT_EQ(a.springs[0].restLength, 10.0f);
    // The strength follows only the line whose target the spring holds.
    a.line.SetStrength(a.positions2D, 7.0f, &a.springs);
    // Spring 0 now holds the target 3 set by b, while a's own is 5, so a's strength is refused
    // there but reaches spring 1.
    EXPECT_FLOAT_EQ(a.springs[0].lineStiffness, 1000000.0f);
    EXPECT_FLOAT_EQ(a.springs[1].lineStiffness, 7.0f);
    b.SetStrength(a.positions2D, 9.0f, &a.springs);
    EXPECT_FLOAT_EQ(a.springs[0].lineStiffness, 9.0f);
}

// Without a spring array the setters still record the values on the line itself.
TEST(LineMesh, NullSpringsChangeOnlyTheLine)
{
    MeshedLine m;
    m.line.SetElastic(true, nullptr);
    m.line.SetSeamTaping(m.positions2D, true, nullptr);
    m.line.SetRatio(m.positions2D, 0.4f, nullptr);
    m.line.SetStrength(m.positions2D, 5.0f, nullptr);
    EXPECT_TRUE(m.line.elastic);
    EXPECT_TRUE(m.line.seamTaping);
    EXPECT_FLOAT_EQ(m.line.ratio, 0.4f);
    EXPECT_FLOAT_EQ(m.line.strength, 5.0f);
}

TEST(LineMesh, SpringIndicesPastTheArrayAreSkipped)
{
    // As a damaged file can leave them: the middle piece names spring 7 of 3.
    MeshedLine m;
    m.line.springIndices = {0, 7, 2};
    m.line.SetElastic(true, &m.springs);
    m.line.SetSeamTaping(m.positions2D, true, &m.springs);
    m.line.SetStrength(m.positions2D, 42.0f, &m.springs);
    m.line.ResetElasticSprings(&m.springs);
    ASSERT_EQ(m.springs.size(), 3u);
    EXPECT_TRUE(m.springs[0].elastic);
    EXPECT_FALSE(m.springs[1].elastic);
    // Resetting a taped line leaves lineSpring set; the other test sees it false once taping is
    // off.
    EXPECT_TRUE(m.springs[2].lineSpring);
    EXPECT_FALSE(m.springs[1].lineSpring);
    EXPECT_FLOAT_EQ(m.springs[1].restLength, 100.0f);
    // The valid neighbours are still processed after the bad index: spring 0 shows the reset
    // value, while spring 1, named by no piece, keeps its 100.
    EXPECT_FLOAT_EQ(m.springs[0].restLength, 3.4028235e38f);
}

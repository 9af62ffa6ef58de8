#include "SeamTestSupport.h"

#include "pattern/pieces/PatternList.h"
#include "pattern/pieces/PipingPattern.h"
#include "pattern/seams/ParametricLineGroup.h"
#include "support/OneLayerRenderShape.h"
#include "support/VectorNear.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace Sartorine;
using VstTest::Garment;

namespace {

// A square of four 100 mm lines meshed by its corners and centre (vertex 4),
// line k over the corners k and k + 1, placed in 3D at the corners given.
void MeshSquare(Pattern& p, const std::vector<Vector3>& corners)
{
    p.Mesh2D::positions = {{0, 0}, {100, 0}, {100, 100}, {0, 100}, {50, 50}};
    p.Mesh2D::vertexCount = 5;
    p.Mesh2D::triangles = {0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0, 4};
    p.Mesh2D::triangleCount = 4;
    p.Mesh3D::vertices.reset(new Vector3[5]);
    p.Mesh3D::vertexCount = 5;
    Vector3 centre;
    for (uint32_t i = 0; i < 4; ++i) {
        p.Mesh3D::vertices[i] = corners[i];
        centre += corners[i] * 0.25f;
    }
    p.Mesh3D::vertices[4] = centre;
    for (uint32_t k = 0; k < 4; ++k) {
        p.Lines[k]->meshVertices = {k, (k + 1) % 4};
        p.Lines[k]->meshVertexParameters = {0.0f, 1.0f};
    }
    p.BuildVertexTriangleLists();
    p.secondJoinTable.assign(5, {});
}

// Two squares: `a` flat in z = 0, `b` standing on a's first line, that line
// sewn to b's first line run the other way (a0 to b1, a1 to b0).
struct SewnSquares {
    Garment garment;
    Pattern& a = garment.AddPattern();
    Pattern* b = nullptr;
    std::unique_ptr<VstTest::OneLayerRenderShape> renderA, renderB;
    PatternList patterns;

    explicit SewnSquares(bool bIsStrip = false)
    {
        if (bIsStrip) {
            garment.patterns.push_back(std::make_unique<PipingPattern>());
            b = garment.patterns.back().get();
            VstTest::MakeOutline(*b, true, 200.0f);
            garment.editor.AddChild(b);
        } else {
            b = &garment.AddPattern();
        }
        MeshSquare(a, {{0, 0, 0}, {100, 0, 0}, {100, 100, 0}, {0, 100, 0}});
        MeshSquare(*b, {{100, 0, 0}, {0, 0, 0}, {0, 0, 100}, {100, 0, 100}});
        renderA = std::make_unique<VstTest::OneLayerRenderShape>(a);
        renderB = std::make_unique<VstTest::OneLayerRenderShape>(*b);
        patterns.push_back(&a);
        patterns.push_back(b);
    }

    void Sew()
    {
        // The smaller pair of each group lists the group; the other member
        // names it.
        a.secondJoinTable[0] = {{0, 0}, {1, 1}};
        b->secondJoinTable[1] = {{0, 0}};
        a.secondJoinTable[1] = {{0, 1}, {1, 0}};
        b->secondJoinTable[0] = {{0, 1}};
    }
};

ParametricLine* GroupStretch(Pattern& p, int startLine, float startT, int endLine, float endT)
{
    auto* s = new ParametricLine;
    s->Set(&p, p.Lines[startLine], p.Lines[endLine], startT, endT, true);
    return s;
}

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

} // namespace

TEST(ParametricLineGroup, FractionsAndFramesAlongTwoStretches)
{
    SewnSquares g;
    ParametricLineGroup group;
    // 100 mm over line 0, then 300 mm over lines 1 to 3.
    group.Stretches = {GroupStretch(g.a, 0, 0, 0, 1), GroupStretch(g.a, 1, 0, 3, 1)};
    group.UpdateFractions();
    ASSERT_EQ(group.Fractions.size(), 3u);
    EXPECT_FLOAT_EQ(group.Fractions[1], 0.25f);
    EXPECT_EQ(group.Fractions[2], 1.0f);
    EXPECT_EQ(group.FindLineIndex(0.25f), 0u);
    EXPECT_EQ(group.FindLineIndex(0.2500001f), 1u);

    struct Case {
        float x;
        Vector3 position, side, tangent;
        bool checkDirections;
    };
    // On the unsewn outline the side lies in the square and points out
    // across the edge. A stretch's ends are corners, which the next line
    // holds as well: there the frame is still the stretch's own line's.
    const Case cases[] = {
        {-1.0f, {0, 0, 0}, {0, -1, 0}, {1, 0, 0}, true},
        {0.0f, {0, 0, 0}, {0, -1, 0}, {1, 0, 0}, true},
        {0.125f, {50, 0, 0}, {0, -1, 0}, {1, 0, 0}, true},
        {0.25f, {100, 0, 0}, {0, -1, 0}, {1, 0, 0}, true},
        {0.2500001f, {100, 0, 0}, {1, 0, 0}, {0, 1, 0}, true},
        {0.375f, {100, 50, 0}, {1, 0, 0}, {0, 1, 0}, true},
        {0.625f, {50, 100, 0}, {0, 1, 0}, {-1, 0, 0}, true},
        {1.0f, {0, 0, 0}, {-1, 0, 0}, {0, -1, 0}, true},
        {2.0f, {0, 0, 0}, {-1, 0, 0}, {0, -1, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        Vector3 position, side, tangent;
        ASSERT_TRUE(group.GetFrameAt(g.patterns, c.x, position, side, tangent));
        VstTest::ExpectNear(position, c.position, 1e-3f, "position");
        if (!c.checkDirections) continue;
        VstTest::ExpectNear(side, c.side, 1e-5f, "side");
        VstTest::ExpectNear(tangent, c.tangent, 1e-5f, "tangent");
    }

    // Line 1 alone: both its ends are corners that lines 0 and 2 hold too.
    ParametricLineGroup side;
    side.Stretches = {GroupStretch(g.a, 1, 0, 1, 1)};
    side.UpdateFractions();
    for (float x : {0.0f, 0.5f, 1.0f}) {
        SCOPED_TRACE(x);
        Vector3 position, out, tangent;
        ASSERT_TRUE(side.GetFrameAt(g.patterns, x, position, out, tangent));
        VstTest::ExpectNear(position, Vector3(100, 100 * x, 0), 1e-3f, "position");
        VstTest::ExpectNear(out, Vector3(1, 0, 0), 1e-5f, "side");
        VstTest::ExpectNear(tangent, Vector3(0, 1, 0), 1e-5f, "tangent");
    }
}

TEST(ParametricLineGroup, SideAcrossASeamIsTheMeanNormalOfTheSewnPatterns)
{
    const float h = std::sqrt(0.5f);
    struct Case {
        const char* name;
        bool strip, sewn;
        Vector3 side;
    };
    const Case cases[] = {
        {"sewn to a pattern: both triangles counted", false, true, {0, h, h}},
        {"not sewn: in the surface", false, false, {0, -1, 0}},
        // The strip's triangle is never counted: one is left.
        {"sewn to a strip: in the surface", true, true, {0, -1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SewnSquares g(c.strip);
        if (c.sewn) g.Sew();
        ParametricLineGroup group;
        group.Stretches = {GroupStretch(g.a, 0, 0, 0, 1)};
        group.UpdateFractions();
        Vector3 position, side, tangent;
        ASSERT_TRUE(group.GetFrameAt(g.patterns, 0.5f, position, side, tangent));
        VstTest::ExpectNear(position, {50, 0, 0}, 1e-3f, "position");
        VstTest::ExpectNear(side, c.side, 1e-5f, "side");
        VstTest::ExpectNear(tangent, {1, 0, 0}, 1e-5f, "tangent");
    }
}

TEST(ParametricLineGroup, GroupWithoutLengthGivesNoFrame)
{
    SewnSquares g;
    ParametricLineGroup group;
    // Ends on no line: invalid, no length.
    auto* empty = new ParametricLine;
    empty->OwnerShape = &g.a;
    group.Stretches = {empty};
    group.UpdateFractions();
    ASSERT_EQ(group.Fractions.size(), 2u);
    for (float x : {0.0f, 0.5f, 1.0f}) {
        Vector3 position(7, 7, 7), side(7, 7, 7), tangent(7, 7, 7);
        EXPECT_FALSE(group.GetFrameAt(g.patterns, x, position, side, tangent)) << x;
        EXPECT_TRUE(Finite(position) && Finite(side) && Finite(tangent));
        EXPECT_EQ(position.x, 7.0f);
    }
    ParametricLineGroup none;
    Vector3 position, side, tangent;
    EXPECT_FALSE(none.GetFrameAt(g.patterns, 0.5f, position, side, tangent));
}

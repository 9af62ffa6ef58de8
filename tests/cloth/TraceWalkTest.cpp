// The superimpose walk over hand-meshed grids: where a trace point walked
// from a corner of one pattern toward a target lands (triangle, weights,
// kind), across a seam into the sewn pattern, stopped at the border, never
// into the pattern being laid nor a selected one; and the layout steps.
#include "cloth/ClothController.h"
#include "cloth/TracePoint.h"
#include "support/TestSeams.h"
#include "SmallGarment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace VstTest {
namespace {

class TraceWalkTest : public SmallGarment {
protected:
    // a: 2 x 2 cells of 10 mm from the origin; b the same from (20, 0),
    // sewn along a's right column to b's left one, so that one plane holds
    // both flat meshes; c apart, unsewn.
    void SetUp() override
    {
        SmallGarment::SetUp();
        a = Grid(2, 2);
        b = Grid(2, 2, 10.0f, Vector2(20.0f, 0.0f));
        c = Grid(1, 1, 10.0f, Vector2(100.0f, 0.0f));
        Sew(a, {2, 5, 8}, b, {0, 3, 6});
        for (Pattern* p : cloth->patterns) {
            p->BuildEdgeTable(p->edgeTable, p->edgeTriangles, false);
            p->BuildTriangleNeighbours();
            p->BuildVertexTriangleLists();
        }
        cloth->RebuildSeamJoinSets();
    }

    // On a's vertex 0, in its first triangle (0, 1, 4).
    TracePoint Start() const
    {
        TracePoint s;
        s.kind = 1;
        s.pattern = a;
        s.triangle = 0;
        const int corners[3] = {0, 1, 4};
        for (int k = 0; k < 3; ++k) {
            s.corners[k] = corners[k];
            s.cornerPoints[k] = a->positions[size_t(corners[k])];
        }
        s.planePoint = s.cornerPoints[0];
        s.cornerIndex = 0;
        s.group = 3;
        return s;
    }

    // The point the target's weights name on its pattern's own flat mesh.
    static Vector2 FlatPoint(const TracePoint& t)
    {
        const Vector2 p0 = t.pattern->positions[size_t(t.corners[0])];
        const Vector2 p1 = t.pattern->positions[size_t(t.corners[1])];
        const Vector2 p2 = t.pattern->positions[size_t(t.corners[2])];
        return p0 + (p1 - p0) * t.weights[0] + (p2 - p0) * t.weights[1];
    }

    Pattern* a = nullptr;
    Pattern* b = nullptr;
    Pattern* c = nullptr;
};

TEST_F(TraceWalkTest, TargetsLandInTheTriangleThatHoldsThem)
{
    enum Who { A, B };
    struct Case {
        const char* name;
        Vector2 target;
        Who pattern;
        int kind;
        int cornerIndex, edgeIndex; // -2: not checked
        bool placedIsB, bSelected;
    };
    const Case cases[] = {
        {"inside the start triangle", {7, 3}, A, 1, -1, -1, false, false},
        {"within 0.001 of a corner", {10.0005f, 0}, A, 1, 1, -1, false, false},
        {"on an edge of the start triangle", {5, 0}, A, 1, -1, 0, false, false},
        {"inside a triangle further on", {15, 12}, A, 1, -1, -1, false, false},
        {"on a far corner", {20, 20}, A, 1, -2, -1, false, false},
        {"across the seam", {27, 3}, B, 1, -1, -1, false, false},
        {"past the sewn pattern's border", {50, 5}, B, 2, -1, -1, false, false},
        {"past the border with no seam", {-5, 5}, A, 2, -1, -1, false, false},
        {"never into the pattern being laid", {27, 3}, A, 2, -1, -1, true, false},
        {"never into a selected pattern", {27, 3}, A, 2, -1, -1, false, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        b->selectedParticles.clear();
        if (k.bSelected) b->selectedParticles.insert(0);
        TracePoint target;
        target.planePoint = k.target;
        cloth->TraceToPoint(k.placedIsB ? b : c, Start(), target);
        EXPECT_EQ(target.kind, k.kind);
        ASSERT_EQ(target.pattern, k.pattern == A ? a : b);
        EXPECT_EQ(target.group, 3);
        if (k.cornerIndex != -2) EXPECT_EQ(target.cornerIndex, k.cornerIndex);
        EXPECT_EQ(target.edgeIndex, k.edgeIndex);
        // The weights name the target on the pattern's own mesh, which the
        // plane holds unmoved; off the surface they reach outside the triangle.
        const Vector2 at = FlatPoint(target);
        EXPECT_NEAR(at.x, k.target.x, 2e-3f);
        EXPECT_NEAR(at.y, k.target.y, 2e-3f);
        const float u = target.weights[0], v = target.weights[1];
        const bool inside = u >= -1e-6f && v >= -1e-6f && u + v <= 1.0f + 1e-6f;
        EXPECT_EQ(inside, k.kind == 1);
    }
    b->selectedParticles.clear();
}

TEST_F(TraceWalkTest, SnappedTargetsTakeTheCornerOrEdgePoint)
{
    TracePoint target;
    target.planePoint = Vector2(10.0005f, 0.0f);
    ASSERT_TRUE(Start().TryFinishAt(target));
    EXPECT_EQ(target.planePoint.x, 10.0f);
    EXPECT_EQ(target.weights[0], 1.0f);
    EXPECT_EQ(target.weights[1], 0.0f);

    target = TracePoint();
    target.planePoint = Vector2(5.0f, 0.0005f);
    ASSERT_TRUE(Start().TryFinishAt(target));
    EXPECT_EQ(target.edgeIndex, 0);
    EXPECT_NEAR(target.planePoint.y, 0.0f, 1e-7f);
    EXPECT_NEAR(target.weights[0], 0.5f, 1e-6f);

    target = TracePoint();
    target.planePoint = Vector2(3.0f, 5.0f); // outside, left of the diagonal
    EXPECT_FALSE(Start().TryFinishAt(target));
    EXPECT_EQ(target.kind, 0);
}

TEST_F(TraceWalkTest, LayoutStepsUnfoldTheThirdVertex)
{
    std::vector<TracePoint> traces(a->positions.size());
    // Vertices 0 and 1 of triangle (0, 1, 4) laid along the plane's y axis.
    traces[0].kind = traces[1].kind = 1;
    traces[0].group = traces[1].group = 0;
    traces[0].planePoint = Vector2(0.0f, 0.0f);
    traces[1].planePoint = Vector2(0.0f, 10.0f);
    ASSERT_EQ(cloth->LayOutThirdVertex(a, 0, 0, 1, true, traces), 4);
    EXPECT_NEAR(traces[4].planePoint.x, -10.0f, 1e-5f); // left of 0 -> 1
    EXPECT_NEAR(traces[4].planePoint.y, 10.0f, 1e-5f);
    EXPECT_EQ(traces[4].kind, 0);
    traces[4] = TracePoint();
    ASSERT_EQ(cloth->LayOutThirdVertex(a, 0, 0, 1, false, traces), 4);
    EXPECT_NEAR(traces[4].planePoint.x, 10.0f, 1e-5f);

    // Coinciding ends lay out along (1, 0).
    traces[4] = TracePoint();
    traces[1].planePoint = Vector2(0.0f, 0.0f);
    ASSERT_EQ(cloth->LayOutThirdVertex(a, 0, 0, 1, true, traces), 4);
    EXPECT_NEAR(traces[4].planePoint.x, 10.0f, 1e-5f);
    EXPECT_NEAR(traces[4].planePoint.y, 10.0f, 1e-5f);

    // A vertex with a kind is left alone.
    traces[4].kind = 1;
    EXPECT_EQ(cloth->LayOutThirdVertex(a, 0, 0, 1, true, traces), -1);

    // Across (0, 4) into (0, 4, 3): ends of different seams give nothing.
    traces[4].group = 1;
    traces[3].planePoint = Vector2(7.0f, 7.0f);
    EXPECT_EQ(cloth->LayOutAcrossEdge(a, 0, 0, 4, true, traces), -1);
    EXPECT_EQ(traces[3].planePoint.x, 7.0f);
    traces[4].group = 0;
    EXPECT_EQ(cloth->LayOutAcrossEdge(a, 0, 0, 4, true, traces), 3);
}

TEST_F(TraceWalkTest, ExtrapolationExtendsTheGivenTriangle)
{
    std::vector<TracePoint> traces(a->positions.size());
    for (uint32_t v = 0; v < a->Mesh3D::vertexCount; ++v)
        a->Mesh3D::vertices[v] = Vector3(a->positions[v].x, 0.0f, -a->positions[v].y);
    a->Mesh3D::vertices[3] = Vector3(99.0f, 99.0f, 99.0f);
    traces[0].kind = traces[4].kind = 2;
    // From (0, 1, 4) across (0, 4): vertex 3 at flat (0, 10).
    ASSERT_EQ(cloth->ExtrapolateAcrossEdge(a, 0, 0, 4, traces), 3);
    EXPECT_EQ(traces[3].kind, 2);
    EXPECT_NEAR(a->Mesh3D::vertices[3].x, 0.0f, 1e-4f);
    EXPECT_NEAR(a->Mesh3D::vertices[3].z, -10.0f, 1e-4f);
    // Once placed, or with an end on the surface, nothing.
    EXPECT_EQ(cloth->ExtrapolateAcrossEdge(a, 0, 0, 4, traces), -1);
    traces[3].kind = 0;
    traces[4].kind = 1;
    EXPECT_EQ(cloth->ExtrapolateAcrossEdge(a, 0, 0, 4, traces), -1);
}

} // namespace
} // namespace VstTest

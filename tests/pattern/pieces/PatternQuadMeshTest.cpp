#include "meshing/QuadDominantMesh.h"
#include "meshing/QuadStructures.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/pieces/PatternMeshBuild.h"
#include "support/DocumentFixture.h"
#include "support/PatternMeshing.h"

#include <gtest/gtest.h>

#include <omp.h>

#include <atomic>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

namespace {

using namespace Sartorine;

class PatternQuadMesh : public VstTest::Document {
protected:
    void SetUp() override
    {
        VstTest::Document::SetUp();
        fabric = NewFabric("PatternQuadMeshFabric");
    }
    void TearDown() override
    {
        SetQuadRemeshProbe(nullptr);
        VstTest::Document::TearDown();
    }
    Pattern* NewPiece(const std::vector<Vector2>& outline, float distance, bool quad,
                      bool listed = true)
    {
        auto* p = new Pattern(outline);
        p->SetFabric(fabric);
        p->particleDistance = distance;
        p->quadMode = quad;
        gLibrary.patterns.push_back(p);
        if (listed) editor.patterns.push_back(p);
        return p;
    }
    void AddHole(Pattern* p, const std::vector<Vector2>& points)
    {
        FabricShape2D* s = AddInnerShape(p, fabric);
        s->InitFromPointsStraight(points, p, true, true, false);
    }
    void Prepare(Pattern* p) { VstTest::PrepareForMeshing(*p, sets); }
    // The fed points as the mesher numbers them: their positions in order.
    static std::vector<Vector2> FedPoints(const Pattern& p)
    {
        std::vector<Vector2> fed;
        for (UBP* u : p.boundaryPoints)
            if (u->FindRoot() == u && u->InUse) fed.push_back(u->Position);
        return fed;
    }

    Fabric* fabric = nullptr;
    SegmentSetList sets;
};

const std::vector<Vector2> kQuadRectangle{{0, 0}, {200, 0}, {200, 120}, {0, 120}};
const std::vector<Vector2> kQuadHole{{70, 40}, {130, 40}, {130, 80}, {70, 80}};

uint32_t TriangleFaces(const Pattern& p)
{
    uint32_t n = 0;
    for (uint32_t f = 0; f < p.quadCount; ++f) n += p.quads[4 * f + 3] == p.quads[4 * f + 2];
    return n;
}

TEST_F(PatternQuadMesh, AQuadModePieceIsMeshedQuadDominantAndATriangleOneIsNot)
{
    Pattern* quad = NewPiece(kQuadRectangle, 10.0f, true);
    Pattern* plain = NewPiece(kQuadRectangle, 10.0f, false);
    for (Pattern* p : {quad, plain}) {
        AddHole(p, kQuadHole);
        Prepare(p);
        p->BuildMesh(false, false);
    }
    EXPECT_EQ(plain->quadCount, 0u);
    EXPECT_TRUE(plain->quads.empty());
    ASSERT_GT(quad->quadCount, 0u);
    EXPECT_TRUE(quad->quadMode);
    EXPECT_GE(double(quad->quadCount - TriangleFaces(*quad)), 0.7 * quad->quadCount);
    EXPECT_EQ(quad->Mesh2D::triangleCount, 2 * quad->quadCount - TriangleFaces(*quad));
    EXPECT_EQ(quad->triangles.size(), 3 * size_t(quad->Mesh2D::triangleCount));
    EXPECT_EQ(quad->quadSides.size(), 8 * size_t(quad->quadCount));
    ASSERT_EQ(quad->positions.size(), quad->Mesh2D::vertexCount);
    EXPECT_EQ(quad->Mesh3D::vertexCount, quad->Mesh2D::vertexCount);
    // The fed points keep their numbers and places: the seams, lines and
    // stitches name them.
    const std::vector<Vector2> fed = FedPoints(*quad);
    ASSERT_EQ(fed, FedPoints(*plain));
    for (size_t v = 0; v < fed.size(); ++v) {
        EXPECT_EQ(quad->positions[v].x, fed[v].x) << v;
        EXPECT_EQ(quad->positions[v].y, fed[v].y) << v;
    }
    // The faces cover the piece: the same area as the triangulation.
    const auto area = [](const Pattern& p) {
        double sum = 0.0;
        for (uint32_t t = 0; t < p.Mesh2D::triangleCount; ++t) {
            const Vector2 a = p.positions[p.triangles[3 * t]],
                          b = p.positions[p.triangles[3 * t + 1]],
                          c = p.positions[p.triangles[3 * t + 2]];
            const double s = 0.5 * ((double(b.x) - a.x) * (double(c.y) - a.y) -
                                    (double(c.x) - a.x) * (double(b.y) - a.y));
            EXPECT_GT(s, 0.0);
            sum += s;
        }
        return sum;
    };
    EXPECT_NEAR(area(*quad), area(*plain), 1e-4 * area(*plain));
}

void FailForPointCount(uint32_t pointCount);
std::atomic<uint32_t> gFailingPointCount{0};
void FailForPointCount(uint32_t pointCount)
{
    if (pointCount == gFailingPointCount.load()) FailQuadCheck("QuadRemeshProbe", 1);
}

TEST_F(PatternQuadMesh, APieceTheRemesherGivesUpOnKeepsItsTrianglesAndTheOthersAreMeshed)
{
    // Alone first: side by side, the earlier pieces are meshed again too.
    for (const bool sideBySide : {false, true}) {
        SCOPED_TRACE(sideBySide ? "side by side" : "alone");
        Pattern* first = NewPiece(kQuadRectangle, 20.0f, true);
        Pattern* failing = NewPiece({{0, 0}, {150, 0}, {150, 90}, {0, 90}}, 10.0f, true);
        Pattern* reference = NewPiece({{0, 0}, {150, 0}, {150, 90}, {0, 90}}, 10.0f, false, false);
        Pattern* last = NewPiece(kQuadRectangle, 12.0f, true);
        for (Pattern* p : {first, failing, reference, last}) Prepare(p);
        reference->BuildMesh(false, false);
        // The triangulation's point count of the failing piece alone.
        gFailingPointCount = reference->Mesh2D::vertexCount;
        SetQuadRemeshProbe(&FailForPointCount);
        if (sideBySide) {
            const int team = omp_get_max_threads();
            omp_set_num_threads(3);
            BuildPatternMeshes(editor.patterns, false, false);
            omp_set_num_threads(team);
        } else {
            for (Pattern* p : {first, failing, last}) p->BuildMesh(false, false);
        }
        SetQuadRemeshProbe(nullptr);
        EXPECT_EQ(failing->quadCount, 0u);
        EXPECT_TRUE(failing->quads.empty());
        EXPECT_EQ(failing->triangles, reference->triangles);
        EXPECT_EQ(failing->positions, reference->positions);
        EXPECT_EQ(failing->Mesh3D::vertexCount, reference->Mesh2D::vertexCount);
        EXPECT_TRUE(failing->quadMode);
        for (Pattern* p : {first, last}) EXPECT_GT(p->quadCount, 0u);
    }
}

TEST_F(PatternQuadMesh, OneThreadAndSeveralGiveTheSameMeshesBitForBit)
{
    const float distances[] = {20.0f, 12.0f, 9.0f, 15.0f, 11.0f};
    std::vector<Pattern*> pieces;
    for (size_t k = 0; k < 5; ++k) {
        Pattern* p = NewPiece(kQuadRectangle, distances[k], true);
        if (k % 2) AddHole(p, kQuadHole);
        Prepare(p);
        pieces.push_back(p);
    }
    struct Snapshot {
        std::vector<Vector2> positions;
        std::vector<uint32_t> triangles, quads;
    };
    const auto take = [&]() {
        std::vector<Snapshot> all;
        for (Pattern* p : pieces) all.push_back({p->positions, p->triangles, p->quads});
        return all;
    };
    const int team = omp_get_max_threads();
    omp_set_num_threads(1);
    BuildPatternMeshes(editor.patterns, false, false);
    const std::vector<Snapshot> alone = take();
    omp_set_num_threads(4);
    BuildPatternMeshes(editor.patterns, false, false);
    omp_set_num_threads(team);
    const std::vector<Snapshot> together = take();
    ASSERT_EQ(alone.size(), together.size());
    for (size_t k = 0; k < alone.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_GT(alone[k].quads.size(), 0u);
        ASSERT_EQ(alone[k].positions.size(), together[k].positions.size());
        EXPECT_EQ(0, std::memcmp(alone[k].positions.data(), together[k].positions.data(),
                                 alone[k].positions.size() * sizeof(Vector2)));
        EXPECT_EQ(alone[k].triangles, together[k].triangles);
        EXPECT_EQ(alone[k].quads, together[k].quads);
    }
}

} // namespace

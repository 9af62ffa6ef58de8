// The simulation data build of small hand-meshed garments: two 1 x 1 grids
// A (x 0..10) and B (x 10..20) whose facing sides can be sewn. Each grid has
// vertices 0 (0, 0), 1 (10, 0), 2 (0, 10), 3 (10, 10) and triangles
// (0, 1, 3), (0, 3, 2) in its own place.
#include "ClothControllerFixture.h"

#include "core/Mesh.h"
#include "sewing/Tack.h"
#include "sewing/TackOnAvatar.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

using namespace Sartorine;

namespace {

class GarmentBuild : public VstTest::ClothGarment {
protected:
    void SetUp() override
    {
        ClothGarment::SetUp();
        a = Grid(1, 1, 10, {0, 0});
        b = Grid(1, 1, 10, {10, 0});
    }
    std::map<std::pair<int, int>, int> Map(std::initializer_list<std::pair<const std::pair<int, int>, int>> l)
    {
        return std::map<std::pair<int, int>, int>(l);
    }
    const DeforSartorSpring& Spring(int32_t index) { return cloth->springs[size_t(index)]; }

    Pattern* a = nullptr;
    Pattern* b = nullptr;
};

TEST_F(GarmentBuild, SewnSeamSharesParticlesButKeepsBothRestVertices)
{
    SeamLinePair* seam = Sew(a, {1, 3}, b, {0, 2}, true);
    Build();
    ASSERT_TRUE(cloth->HasSimulationData());
    EXPECT_EQ(cloth->patterns.vertexMap,
              Map({{{0, 0}, 0}, {{0, 1}, 1}, {{0, 2}, 2}, {{0, 3}, 3},
                   {{1, 0}, 1}, {{1, 1}, 4}, {{1, 2}, 3}, {{1, 3}, 5}}));
    EXPECT_EQ(cloth->patterns.triangleMap, Map({{{0, 0}, 0}, {{0, 1}, 1}, {{1, 0}, 2}, {{1, 1}, 3}}));
    EXPECT_EQ(cloth->clothVertexCount, 6);
    EXPECT_EQ(cloth->vertexCount, 6u);
    EXPECT_EQ(cloth->indices, (std::vector<uint32_t>{0, 1, 3, 0, 3, 2, 1, 4, 5, 1, 5, 3}));
    EXPECT_EQ(cloth->positions[4], Vector3(20, 0, 0));
    // No spring from a sewn seam; a wing at each pattern's inner side and
    // one across the seam.
    EXPECT_TRUE(seam->springIndices.empty());
    EXPECT_EQ(cloth->bendingWingCount, 3u);
    // Eight rest vertices, each pattern its own flat corners.
    std::vector<Vector3> rest(8);
    std::vector<uint32_t> restTriangles(12);
    std::vector<float> grain(8, -1.0f);
    cloth->BuildRestMesh(rest.data(), restTriangles.data(), grain.data());
    EXPECT_EQ(rest[1], Vector3(10, 0, 1));
    EXPECT_EQ(rest[4], Vector3(10, 0, 1));
    EXPECT_EQ(restTriangles, (std::vector<uint32_t>{0, 1, 3, 0, 3, 2, 4, 5, 7, 4, 7, 6}));
    EXPECT_EQ(grain, std::vector<float>(8, 0.0f));
    // The flat per-pattern arrays say what the maps say.
    const std::vector<int32_t>* second = cloth->patterns.GetParticleArray(1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(*second, (std::vector<int32_t>{1, 4, 3, 5}));
    EXPECT_EQ(SolverTriangle(1, 1), 3);
    // The build leaves no edge tables or collapses behind.
    EXPECT_TRUE(a->edgeTriangles.empty());
    EXPECT_TRUE(a->mergeTable.empty());
}

TEST_F(GarmentBuild, OpenSeamBecomesZeroLengthSpringsNamedByThePair)
{
    Pattern* c = Grid(1, 1, 10, {0, 10});
    SeamLinePair* open = Sew(a, {1, 3}, b, {0, 2}, false);
    // An outline sewn onto a hole-less inner place: a layered spring.
    SeamLinePair* layered = Sew(a, {2}, c, {0}, false);
    FabricShape2D* inner = AddInnerShape(c, fabric);
    layered->secondLine.OwnerShape = inner;
    Build();
    EXPECT_EQ(cloth->clothVertexCount, 12);
    const int32_t S = int32_t(cloth->springCount);
    EXPECT_EQ(open->springIndices, (std::vector<int32_t>{S - 3, S - 2}));
    EXPECT_EQ(layered->springIndices, (std::vector<int32_t>{S - 1}));
    struct Expected {
        int32_t spring;
        uint32_t first, second;
        int kind;
        float rest;
    } expected[] = {{S - 3, 1, 4, 3, 0.0f}, {S - 2, 3, 6, 3, 0.0f}, {S - 1, 2, 8, 5, 1.0f}};
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.spring);
        EXPECT_EQ(Spring(e.spring).vertexA, e.first);
        EXPECT_EQ(Spring(e.spring).vertexB, e.second);
        EXPECT_EQ(Spring(e.spring).kind, e.kind);
        EXPECT_FLOAT_EQ(Spring(e.spring).restLength, e.rest);
    }
}

TEST_F(GarmentBuild, InactivePatternGivesOnlyItsSeamNeighboursAndHoldsThem)
{
    b->active = false;
    b->vertices[0] = Vector3(10, 0, 7);
    SeamLinePair* seam = Sew(a, {1, 3}, b, {0, 2}, false);
    Build();
    // B's triangle at the seam (its second, the only one on side 0-2) and
    // its corners follow A's particles; B's vertex 1 is not simulated.
    EXPECT_EQ(cloth->patterns.vertexMap,
              Map({{{0, 0}, 0}, {{0, 1}, 1}, {{0, 2}, 2}, {{0, 3}, 3},
                   {{1, 0}, 4}, {{1, 2}, 6}, {{1, 3}, 5}}));
    EXPECT_EQ(cloth->patterns.triangleMap, Map({{{0, 0}, 0}, {{0, 1}, 1}, {{1, 1}, 2}}));
    EXPECT_EQ(cloth->clothVertexCount, 7);
    EXPECT_EQ(cloth->clothTriangleCount, 3);
    EXPECT_EQ(cloth->positions[4], Vector3(10, 0, 7));
    EXPECT_EQ(seam->springIndices.size(), 2u);
    EXPECT_EQ(b->vertexFlagsB, std::vector<uint8_t>(4, 1));
    EXPECT_EQ(a->vertexFlagsB, std::vector<uint8_t>(4, 0));
    // The inactive pattern's particles are held where they are.
    for (int v : {0, 2, 3}) EXPECT_EQ(cloth->constraintKinds[size_t(Particle(1, v))], DeforSartor::FixedConstraint);
    EXPECT_EQ(cloth->constraintKinds[1], 0);
}

TEST_F(GarmentBuild, SewnToAnInactivePatternTheParticleTakesItsPlace)
{
    b->active = false;
    b->vertices[0] = Vector3(10, 0, 7);
    Sew(a, {1, 3}, b, {0, 2}, true);
    Build();
    EXPECT_EQ(Particle(0, 1), Particle(1, 0));
    EXPECT_EQ(cloth->positions[size_t(Particle(0, 1))], Vector3(10, 0, 7));
    EXPECT_EQ(a->vertices[1], Vector3(10, 0, 7));
}

TEST_F(GarmentBuild, FrozenPatternIsFixedGeometryAfterTheSimulatedCloth)
{
    b->active = false;
    b->frozen = true;
    Build();
    EXPECT_EQ(cloth->clothVertexCount, 4);
    EXPECT_EQ(cloth->vertexCount, 8u);
    EXPECT_EQ(cloth->clothTriangleCount, 2);
    EXPECT_EQ(cloth->triangleCount, 4u);
    for (int v = 0; v < 4; ++v) EXPECT_EQ(Particle(1, v), 4 + v);
    EXPECT_EQ(SolverTriangle(1, 0), 2);
    for (uint32_t v = 4; v < 8; ++v) EXPECT_EQ(cloth->constraintKinds[v], DeforSartor::FixedConstraint);
    EXPECT_EQ(cloth->constraintKinds[0], 0);
}

TEST_F(GarmentBuild, NothingIsBuiltWithoutAnActiveOrFrozenPattern)
{
    a->active = b->active = false;
    Build();
    EXPECT_FALSE(cloth->HasSimulationData());
    EXPECT_TRUE(cloth->patterns.vertexMap.empty());
    EXPECT_TRUE(cloth->patterns.triangleMap.empty());
}

// Sewn to itself across a triangle side: one particle at the first member,
// and the triangles whose corners now meet are skipped in the numbering.
TEST_F(GarmentBuild, PatternSewnToItselfTakesOneParticleAndDropsCollapsedTriangles)
{
    Sew(a, {0}, a, {3}, true);
    Build();
    EXPECT_EQ(Particle(0, 0), 0);
    EXPECT_EQ(Particle(0, 3), 0);
    EXPECT_EQ(Particle(0, 2), 2);
    EXPECT_EQ(Particle(1, 0), 3);
    EXPECT_EQ(cloth->patterns.triangleMap, Map({{{1, 0}, 0}, {{1, 1}, 1}}));
}

// A pair whose two lists differ, read from a file or left by an edit, is
// left out of the sewing: no join, no spring, nothing read past either list.
TEST_F(GarmentBuild, UnequalSeamListsAreLeftOutOfTheSewing)
{
    for (bool sewn : {true, false}) {
        SCOPED_TRACE(sewn);
        cloth.reset();
        SeamLinePair* pair = Sew(a, {1, 3}, b, {0, 2}, sewn);
        SeamLinePair* empty = Sew(a, {0}, b, {2}, sewn);
        NewController();
        pair->secondLine.MeshVertexIndices = {0};
        empty->firstLine.MeshVertexIndices.clear();
        Build();
        EXPECT_TRUE(cloth->HasSimulationData());
        EXPECT_EQ(cloth->clothVertexCount, 8);
        EXPECT_TRUE(pair->springIndices.empty());
        EXPECT_TRUE(empty->springIndices.empty());
        for (const DeforSartorSpring& spring : cloth->springs) EXPECT_NE(spring.kind, 3);
        editor.seamLinePairs.Remove(pair);
        editor.seamLinePairs.Remove(empty);
        --pair->referenceCount;
        --empty->referenceCount;
    }
}

ParametricPoint On(Pattern* p, int triangle, float w0, float w1, float w2)
{
    ParametricPoint q;
    q.pattern = p;
    q.triangle = triangle;
    q.weights[0] = w0;
    q.weights[1] = w1;
    q.weights[2] = w2;
    return q;
}

// Tacks between patterns and to a collider: made only where both ends are
// simulated and the collider is still the mesh the point was made on.
TEST_F(GarmentBuild, TacksJoinSimulatedTrianglesAndValidColliderPoints)
{
    Pattern* off = Grid(1, 1, 10, {30, 0});
    off->active = false;
    auto* tack = new Tack(On(a, 1, 0.2f, 0.3f, 0.5f), On(b, 0, 1, 0, 0));
    // A second line on a deactivated pattern, and a first list longer than
    // the second: neither counts, nothing is read past the shorter list.
    tack->firstEnds.push_back(On(a, 0, 1, 0, 0));
    tack->secondEnds.push_back(On(off, 0, 1, 0, 0));
    tack->firstEnds.push_back(On(a, 0, 1, 0, 0));
    editor.bastings.push_back(tack);

    const Vector3 p[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const uint32_t i[3] = {0, 1, 2};
    Mesh body, other;
    body.Setup(3, p, 1, i);
    other.Setup(3, p, 1, i);
    auto* onAvatar = new TackOnAvatar;
    SolidParametricPoint good;
    good.triangle = 0;
    good.weights[1] = 0.25f;
    good.collider = 1;
    good.colliderTriangleCount = 1;
    good.colliderVertexCount = 3;
    SolidParametricPoint stale = good;
    stale.colliderVertexCount = 4;
    onAvatar->avatarEnds = {good, stale};
    onAvatar->clothEnds = {On(b, 1, 0, 1, 0), On(b, 0, 1, 0, 0)};
    editor.bastings.push_back(onAvatar);

    Build({&other, &body});
    ASSERT_EQ(cloth->tackSprings.size(), 1u);
    const TackSpring& t = cloth->tackSprings[0];
    EXPECT_EQ(t.first.triangle, uint32_t(SolverTriangle(0, 1)));
    EXPECT_FLOAT_EQ(t.first.weights[2], 0.5f);
    EXPECT_EQ(t.second.triangle, uint32_t(SolverTriangle(1, 0)));
    ASSERT_EQ(cloth->solidTackSprings.size(), 1u);
    const SolidTackSpring& s = cloth->solidTackSprings[0];
    EXPECT_EQ(s.collider, 1);
    EXPECT_EQ(s.solidPoint.triangle, 0u);
    EXPECT_FLOAT_EQ(s.solidPoint.weights[1], 0.25f);
    EXPECT_EQ(s.clothPoint.triangle, uint32_t(SolverTriangle(1, 1)));
    EXPECT_FLOAT_EQ(s.clothPoint.weights[1], 1.0f);
    cloth.reset();
    for (Basting* basting : editor.bastings) delete basting;
    editor.bastings.clear();
}

TEST_F(GarmentBuild, ResetDropsTheDataAndTheJoins)
{
    Sew(a, {1, 3}, b, {0, 2}, true);
    Build();
    ASSERT_TRUE(cloth->HasSimulationData());
    cloth->ResetSimulationData();
    EXPECT_FALSE(cloth->HasSimulationData());
    EXPECT_EQ(Particle(0, 1), -1);
    EXPECT_EQ(SolverTriangle(0, 0), -1);
    EXPECT_TRUE(a->firstJoinTable.empty());
    EXPECT_EQ(cloth->vertexCount, 0u);
}

} // namespace

// The patterns' 3D vertices pushed into the particles and copied back, the
// seam join sets, the pinned member of a sewn group, the picked point and
// the playback of cached frames in mesh and representative order.
#include "cloth/ClothController.h"
#include "graphics/MatShape.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/pieces/PrintTexture.h"
#include "scene/Transformer3D.h"
#include "support/TestSeams.h"
#include "SmallGarment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <vector>

using namespace Sartorine;

namespace {

using Pair = ClothController::VertexPair;
using Set = std::set<Pair>;

bool SameBits(const Vector3& a, const Vector3& b) { return std::memcmp(&a, &b, sizeof(Vector3)) == 0; }

class Sync : public VstTest::SmallGarment {
protected:
    // Every particle in motion and held by a sticking contact.
    void SetMotion()
    {
        cloth->velocities.assign(cloth->vertexCount, Vector3(1, 1, 1));
        cloth->constraintKinds.assign(cloth->vertexCount, DeforSartor::StickingConstraint);
    }
    const Set& SeamSet(const Pair& x) { return cloth->patterns[size_t(x.first)]->secondJoinTable[x.second]; }
};

TEST_F(Sync, OnlyMovedVerticesResetTheirParticles)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (bool clear : {true, false}) {
        SCOPED_TRACE(clear ? "constraints cleared" : "constraints kept");
        cloth.reset(new ClothController);
        Pattern* p = Grid(1, 1);
        cloth->BuildSimulationData({});
        ASSERT_TRUE(cloth->HasSimulationData());
        SetMotion();
        const int moved = Particle(0, 1), notANumber = Particle(0, 2), signedZero = Particle(0, 3),
                  same = Particle(0, 0);
        p->vertices[1] = Vector3(3, 4, 5);
        p->vertices[2].z = nan;
        // -0 equals 0 as a float: not moved, and its bits stay.
        cloth->positions[size_t(signedZero)].z = -0.0f;
        cloth->SyncPatternVerticesToCloth(0, clear, false);

        EXPECT_EQ(cloth->positions[size_t(moved)], Vector3(3, 4, 5));
        EXPECT_TRUE(std::isnan(cloth->positions[size_t(notANumber)].z));
        EXPECT_TRUE(std::signbit(cloth->positions[size_t(signedZero)].z));
        for (int i : {moved, notANumber}) {
            EXPECT_EQ(cloth->velocities[size_t(i)], Vector3());
            EXPECT_EQ(cloth->constraintKinds[size_t(i)], clear ? 0 : DeforSartor::StickingConstraint);
        }
        EXPECT_TRUE(SameBits(cloth->previousPositions[size_t(moved)], Vector3(3, 4, 5)));
        for (int i : {same, signedZero}) {
            EXPECT_EQ(cloth->velocities[size_t(i)], Vector3(1, 1, 1));
            EXPECT_EQ(cloth->constraintKinds[size_t(i)], DeforSartor::StickingConstraint);
        }
        cloth.reset();
    }
}

TEST_F(Sync, NothingIsPushedWithoutSimulationData)
{
    Pattern* p = Grid(1, 1);
    p->vertices[0] = Vector3(7, 7, 7);
    cloth->SyncPatternVerticesToCloth(0, true, true);
    cloth->SyncAllPatternVerticesToCloth();
    EXPECT_TRUE(cloth->positions.empty());
}

// Vertices joined within one pattern share a particle: the push must give
// what one pass in vertex order gives, each vertex compared with what the
// one before it left, also when the passes run in parallel.
TEST_F(Sync, SharedParticlesFollowTheVertexOrder)
{
    const uint32_t side = 70; // (side + 1)^2 vertices: past the parallel threshold
    Pattern* p = Grid(side, side, 1.0f);
    cloth->BuildSimulationData({});
    const uint32_t n = p->Mesh3D::vertexCount;
    std::map<std::pair<int, int>, std::pair<int, int>> joins;
    for (uint32_t k = 1; k + 1 < n; k += 97) joins[{0, int(k + 1)}] = {0, int(k)};
    joins[{0, 300}] = {0, 5};
    joins[{0, 4000}] = {0, 5}; // a group of three
    Number(joins);
    ASSERT_TRUE(cloth->HasSimulationData());

    std::mt19937 random(7);
    std::vector<Vector3> expected;
    std::vector<bool> reset;
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        SetMotion();
        for (uint32_t k = 0; k < n; ++k) {
            // Each vertex moves, stays or goes back to where its particle is.
            const uint32_t choice = random() % 3;
            const Vector3 at = cloth->positions[size_t(Particle(0, int(k)))];
            if (choice == 0) p->vertices[k] = Vector3(float(random() % 50), float(round), 1.0f);
            if (choice == 1) p->vertices[k] = at;
        }
        // The one-pass rule, on copies.
        expected.assign(cloth->positions.begin(), cloth->positions.end());
        reset.assign(expected.size(), false);
        for (uint32_t k = 0; k < n; ++k) {
            Vector3& to = expected[size_t(Particle(0, int(k)))];
            const Vector3& from = p->vertices[k];
            if (!(from.x == to.x && from.y == to.y && from.z == to.z)) {
                to = from;
                reset[size_t(Particle(0, int(k)))] = true;
            }
        }
        cloth->SyncPatternVerticesToCloth(0, true, false);
        size_t wrong = 0;
        for (size_t i = 0; i < expected.size(); ++i) {
            const bool stopped = cloth->velocities[i] == Vector3();
            if (!SameBits(cloth->positions[i], expected[i]) || stopped != reset[i]) ++wrong;
        }
        EXPECT_EQ(wrong, 0u);
        // A vertex put back after its partner moved wins over the partner.
        p->vertices[5] = Vector3(-1, -1, -1);
        p->vertices[300] = cloth->positions[size_t(Particle(0, 5))];
        p->vertices[4000] = p->vertices[300];
        cloth->SyncPatternVerticesToCloth(0, true, false);
        EXPECT_TRUE(SameBits(cloth->positions[size_t(Particle(0, 5))], p->vertices[4000]));
    }
}

TEST_F(Sync, CollisionNormalsAreRefreshedOnlyWhenAskedAndStopped)
{
    struct Case {
        const char* name;
        bool refresh, simulating, refreshed;
    } cases[] = {
        {"asked while stopped", true, false, true},
        {"asked while simulating", true, true, false},
        {"not asked", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cloth.reset(new ClothController);
        Pattern* p = Grid(1, 1);
        cloth->BuildSimulationData({});
        ASSERT_FALSE(cloth->faceNormals.empty());
        const Vector3 marker(0, 0, 7);
        for (Vector3& f : cloth->faceNormals) f = marker;
        cloth->running = c.simulating;
        p->vertices[1].z = 10.0f;
        cloth->SyncPatternVerticesToCloth(0, true, c.refresh);
        bool anyRefreshed = false;
        for (const Vector3& f : cloth->faceNormals) anyRefreshed = anyRefreshed || !(f == marker);
        EXPECT_EQ(anyRefreshed, c.refreshed);
        cloth.reset();
    }
}

TEST_F(Sync, SyncAllClearsConstraintsAndRefreshesTheClothNormals)
{
    Pattern* p = Grid(1, 1);
    Grid(1, 1, 10.0f, Vector2(20, 0));
    cloth->BuildSimulationData({});
    SetMotion();
    cloth->running = false;
    for (uint32_t k = 0; k < 4; ++k) p->vertices[k] = Vector3(0, p->vertices[k].y, p->vertices[k].x);
    cloth->SyncAllPatternVerticesToCloth();
    EXPECT_EQ(cloth->constraintKinds[size_t(Particle(0, 1))], 0);
    EXPECT_EQ(cloth->constraintKinds[size_t(Particle(1, 1))], DeforSartor::StickingConstraint);
    // Turned into the plane x = 0: its vertex normals point along x.
    EXPECT_NEAR(std::fabs(cloth->vertexNormals[size_t(Particle(0, 0))].x), 1.0f, 1e-6f);
}

TEST_F(Sync, CopyBackReadsOnlyParticlesOfTheCloth)
{
    Pattern* a = Grid(1, 1);
    Pattern* b = Grid(1, 1, 10.0f, Vector2(20, 0));
    b->active = false; // copied whatever its state
    const Vector3 cloth3[3] = {{1, 1, 1}, {2, 2, 2}, {3, 3, 3}};
    const uint32_t triangle[3] = {0, 1, 2};
    cloth->Setup(3, cloth3, 1, triangle);
    const Vector3 keptA = a->vertices[2], keptA3 = a->vertices[3], keptB = b->vertices[1];
    // A file's indices: in range, past the cloth, negative; B's list is short.
    a->legacyParticleTable = {2, 0, 3, -1};
    b->legacyParticleTable = {1};
    cloth->CopyParticlePositionsToPatterns();
    EXPECT_EQ(a->vertices[0], Vector3(3, 3, 3));
    EXPECT_EQ(a->vertices[1], Vector3(1, 1, 1));
    EXPECT_EQ(a->vertices[2], keptA);
    EXPECT_EQ(a->vertices[3], keptA3);
    EXPECT_EQ(b->vertices[0], Vector3(2, 2, 2));
    EXPECT_EQ(b->vertices[1], keptB);
}

TEST_F(Sync, SeamJoinSetsKeepTheSmallestPairAsRepresentative)
{
    Pattern* a = Grid(3, 3);
    Pattern* b = Grid(3, 3, 10.0f, Vector2(40, 0));
    SeamLinePair* pair = Sew(b, {5}, a, {9});
    // Neither flag is consulted.
    pair->sewn = false;
    pair->activate = false;
    Sew(a, {4}, a, {4}); // the same vertex on both sides
    cloth->RebuildSeamJoinSets();
    EXPECT_EQ(a->GetJoinedVertexRepresentative({1, 5}), Pair(1, 5)); // not b's set
    EXPECT_EQ(b->GetJoinedVertexRepresentative({1, 5}), Pair(0, 9));
    EXPECT_EQ(SeamSet({0, 9}), (Set{{0, 9}, {1, 5}}));
    EXPECT_EQ(SeamSet({1, 5}), (Set{{0, 9}}));
    EXPECT_TRUE(SeamSet({0, 4}).empty());

    cloth->JoinSeamVertices({0, 9}, {0, 2});
    EXPECT_EQ(SeamSet({0, 2}), (Set{{0, 2}, {0, 9}, {1, 5}}));
    EXPECT_EQ(SeamSet({0, 9}), (Set{{0, 2}}));
    EXPECT_EQ(SeamSet({1, 5}), (Set{{0, 2}}));
    cloth->JoinSeamVertices({1, 5}, {0, 2}); // already one group
    EXPECT_EQ(SeamSet({0, 2}).size(), 3u);
    // The particle joins are a different structure.
    EXPECT_TRUE(a->firstJoinTable.empty() || a->firstJoinTable[9].empty());

    // A rebuild starts from empty sets.
    cloth->seamLinePairs.Clear(false);
    cloth->RebuildSeamJoinSets();
    EXPECT_TRUE(SeamSet({0, 2}).empty());
    EXPECT_EQ(b->GetJoinedVertexRepresentative({1, 5}), Pair(1, 5));
}

TEST_F(Sync, PinnedMemberOfASewnGroup)
{
    Pattern* a = Grid(1, 1);
    Pattern* b = Grid(1, 1, 10.0f, Vector2(20, 0));
    cloth->BuildSimulationData({});
    Number({{{1, 0}, {0, 1}}}); // b's 0 shares a's 1
    Pair found{-1, 0};
    EXPECT_FALSE(cloth->FindPinnedJoinedVertex({0, 1}, found));
    EXPECT_FALSE(cloth->IsParticleFixed({1, 0}));
    b->pinnedMarks[0] = 1;
    // The pin test covers the whole group, so the group's first member in
    // set order answers, whichever member carries the pin.
    for (Pair query : {Pair(0, 1), Pair(1, 0)}) {
        SCOPED_TRACE(query.first);
        found = {-1, 0};
        EXPECT_TRUE(cloth->FindPinnedJoinedVertex(query, found));
        EXPECT_EQ(found, Pair(0, 1));
    }
    EXPECT_TRUE(cloth->IsParticleFixed({0, 1})); // unpinned, welded to a pinned one
    EXPECT_FALSE(cloth->IsParticleFixed({0, 2}));
    EXPECT_FALSE(cloth->IsParticleFixed({-1, 0}));
    // A pinned vertex without a group has no pinned member to offer.
    a->pinnedMarks[3] = 1;
    EXPECT_TRUE(cloth->IsParticleFixed({0, 3}));
    EXPECT_FALSE(cloth->FindPinnedJoinedVertex({0, 3}, found));

    VstTest::AssertRecorder recorder;
    a->pinnedMarks.clear();
    EXPECT_FALSE(cloth->IsParticleFixed({1, 0}));
    EXPECT_TRUE(recorder.Failed("ClothController", 10872));
}

TEST_F(Sync, PickedPoint)
{
    Pattern* p = Grid(1, 1);
    p->vertices[3] = Vector3(10, 10, 8);
    Vector3 out(5, 5, 5);
    EXPECT_FALSE(cloth->GetPickedPoint(out));
    EXPECT_EQ(out, Vector3());

    // Triangle 0 is (0, 1, 3) of the grid.
    cloth->pickedPattern = 0;
    cloth->pickedTriangle = 0;
    cloth->pickWeightU = 0.25f;
    cloth->pickWeightV = 0.5f;
    EXPECT_TRUE(cloth->GetPickedPoint(out));
    EXPECT_EQ(out, Vector3(7.5f, 5.0f, 4.0f));

    cloth->pickedTriangle = 2; // past the mesh
    EXPECT_FALSE(cloth->GetPickedPoint(out));
    EXPECT_EQ(out, Vector3());

    VstTest::AssertRecorder recorder;
    cloth->pickedPattern = 1;
    cloth->pickedTriangle = 0;
    EXPECT_FALSE(cloth->GetPickedPoint(out));
    EXPECT_TRUE(recorder.Failed("ClothController", 5535));
}

TEST_F(Sync, PrintsBehindARenderShape)
{
    Pattern* first = AddPattern(fabric);
    Pattern* second = AddPattern(fabric);
    AddPattern(fabric, false); // not in the editor: never searched
    MatShape garment, elsewhere, printShape, otherPrint;
    auto print = [&](Pattern* p, MatShape& shape) {
        auto* item = new PrintTexture;
        item->renderShapeId = shape.id;
        p->printTextures->push_back(item);
        return item;
    };
    print(first, printShape);
    PrintTexture* early = print(second, printShape);
    print(second, otherPrint);
    PrintTexture* last = print(second, printShape);
    Transformer3D node;
    node.AddSceneObject(&garment);
    cloth->renderNode = &node;

    EXPECT_EQ(cloth->FindPatternOfPrintShape(&garment, &printShape), second); // the last match
    EXPECT_EQ(cloth->FindPatternItemByShape(&garment, &printShape), last);
    EXPECT_NE(early, last);
    EXPECT_EQ(cloth->FindPatternItemByShape(&garment, &otherPrint), second->printTextures->at(1));
    EXPECT_EQ(cloth->FindPatternOfPrintShape(&elsewhere, &printShape), nullptr);
    EXPECT_EQ(cloth->FindPatternOfPrintShape(&garment, &elsewhere), nullptr);
    EXPECT_EQ(cloth->FindPatternItemByShape(&garment, nullptr), nullptr);

    cloth->renderNode = nullptr;
    node.ReleaseAttachments();
}

// Two 2 x 2 grids sewn along a's right side (1, 3) to b's left side (0, 2):
// the playback numbering is a 0..3, b 1 and 3 for the sewn vertices, then
// b's 1 and 3 as 4 and 5.
class Playback : public VstTest::SmallGarment {
protected:
    void SetUp() override
    {
        SmallGarment::SetUp();
        a = Grid(1, 1);
        b = Grid(1, 1, 10.0f, Vector2(10, 0));
        seam = Sew(a, {1, 3}, b, {0, 2});
        cloth->BuildSimulationData({});
        for (uint32_t r = 0; r < 6; ++r) {
            first[r] = Vector3(float(r), 0, 0);
            second[r] = Vector3(float(r), 8, 0);
        }
    }
    Pattern* a = nullptr;
    Pattern* b = nullptr;
    SeamLinePair* seam = nullptr;
    Vector3 first[6], second[6];
};

TEST_F(Playback, FramesInRepresentativeOrder)
{
    ASSERT_TRUE(cloth->HasSimulationData());
    const uint32_t indexOfB[4] = {1, 4, 3, 5};
    for (float t : {0.0f, 1.0f, 0.5f}) {
        SCOPED_TRACE(t);
        cloth->ApplyAnimationFrame(false, 6, first, second, t);
        for (uint32_t v = 0; v < 4; ++v) {
            EXPECT_EQ(a->vertices[v], Vector3(float(v), 8 * t, 0));
            EXPECT_EQ(b->vertices[v], Vector3(float(indexOfB[v]), 8 * t, 0));
        }
        EXPECT_EQ(cloth->positions[size_t(Particle(1, 3))], b->vertices[3]);
    }
    // Representatives at or past the frame's count keep their place.
    cloth->ApplyAnimationFrame(false, 5, second, first, 1.0f);
    EXPECT_EQ(b->vertices[1], Vector3(4, 0, 0));
    EXPECT_EQ(b->vertices[3], Vector3(5, 4, 0));

    // The numbering is kept once built: unsewing changes nothing here.
    seam->sewn = false;
    cloth->ApplyAnimationFrame(false, 6, first, second, 0.0f);
    EXPECT_EQ(b->vertices[0], Vector3(1, 0, 0));
}

TEST_F(Playback, FramesInMeshOrder)
{
    cloth->ApplyAnimationFrame(true, 6, first, second, 1.0f);
    EXPECT_EQ(a->vertices[3], Vector3(3, 8, 0));
    EXPECT_EQ(b->vertices[1], Vector3(5, 8, 0));
    EXPECT_EQ(b->vertices[3], Vector3(20, 10, 0)); // past the frame: kept
    EXPECT_EQ(cloth->positions[size_t(Particle(1, 1))], Vector3(5, 8, 0));
}

} // namespace

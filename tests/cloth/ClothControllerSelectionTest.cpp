// Picks, held particles, the particle selection and the look-ups, on two
// 2 x 2 grids of 10 mm cells sewn along a's right edge (2, 5, 8) to b's left
// edge (0, 3, 6), built and with their render shapes.
#include "ClothControllerFixture.h"

#include "core/HeldKeys.h"
#include "document/Library.h"
#include "graphics/MatShape.h"
#include "pattern/curves/Line.h"
#include "scene/Transformer3D.h"
#include "sewing/Pin.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

using namespace Sartorine;

namespace {

using VertexPair = ClothController::VertexPair;

// The fixture welds pattern 0 (a) to pattern 1 (b) and gives the tests two views of the same
// garment: the flags each pattern keeps per vertex, and the constraint kinds the solver keeps per
// particle. Tests set the 3D tool and the held keys, call the controller, then compare both views
// with the selection sets and the recorded pick. The tool, the keys and the current controller are
// global state, so teardown puts them back before the base class takes the garment down.
class Selection : public VstTest::ClothGarment {
protected:
    void SetUp() override
    {
        ClothGarment::SetUp();
        savedTool = gLibrary.actionMode3D;
        a = Grid(2, 2, 10.0f, Vector2(0, 0));
        b = Grid(2, 2, 10.0f, Vector2(30, 0));
        // The two lists pair up by position: 2 with 0, 5 with 3 and 8 with 6. Each pair ends up as
        // one particle, which the release test asserts for (0, 2) and (1, 0).
        Sew(a, {2, 5, 8}, b, {0, 3, 6}, true);
        NewController();
        cloth->displayMode = 1;
        Build();
        ASSERT_TRUE(cloth->HasSimulationData());
        cloth->RebuildRenderShapes(true);
        gLibrary.currentClothController = cloth.get();
    }
    void TearDown() override
    {
        HeldKeys.Clear();
        gLibrary.actionMode3D = savedTool;
        gLibrary.currentClothController = nullptr;
        if (cloth) {
            delete cloth->renderNode;
            cloth->renderNode = nullptr;
        }
        ClothGarment::TearDown();
    }
    MatMesh* MeshOf(Pattern* p) { return p->GetMatShape(0); }
    // Reads the flag of this one vertex. Welded vertices have separate flags, so one can be held
    // while its partner is not.
    bool Held(Pattern* p, uint32_t v) const { return p->vertexFlagsA.at(v) != 0; }
    // Reads the solver's side, indexed by particle, so two welded vertices give the same answer.
    // It needs simulation data. In these tests 12 is read while a particle is held or pinned and 0
    // once it is free.
    int Kind(int pattern, int vertex) const { return cloth->constraintKinds.at(size_t(Particle(pattern, vertex))); }

    int savedTool = 0;
    Pattern* a = nullptr;
    Pattern* b = nullptr;
};

TEST_F(Selection, PickHoldsByToolAndWKey)
{
    struct Case {
        int tool;
        bool w;
        bool releases;      // the particle held before is let go
        bool holdsPicked;   // the picked particle (0, 4)
        bool holdsSelected; // a's selected particle 0
    } cases[] = {
        {7, false, true, true, false},   {13, false, true, true, true}, {14, false, true, true, true},
        {15, false, false, false, false}, {16, false, false, false, false}, {7, true, false, false, false},
        {13, true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("tool " + std::to_string(c.tool) + (c.w ? " with W" : ""));
        // Some cases leave (1, 4) held, so each pass first drops what the previous one held and
        // selected.
        cloth->ReleaseHeldParticles();
        cloth->ClearClothSelection();
        // Written straight into the set, so vertex 0 is selected without going through a pick.
        // Only tools 13 and 14 without W are expected to hold it along with the picked vertex.
        a->selectedParticles = {0};
        cloth->HoldParticle({1, 4}); // b's middle, not sewn
        ASSERT_EQ(Kind(1, 4), 12);
        gLibrary.actionMode3D = c.tool;
        HeldKeys.Set(87, c.w);
        cloth->SetPickedParticle(MeshOf(a), 3, 0.25f, 0.5f, 4);

        EXPECT_EQ(cloth->pickedPattern, 0);
        EXPECT_EQ(cloth->pickedTriangle, 3);
        EXPECT_EQ(cloth->pickedParticle, std::make_pair(0, 4));
        EXPECT_EQ(a->pickedFace, 3);
        EXPECT_FLOAT_EQ(a->pickedPoint[1], 0.5f);
        // With tools 15 and 16, or with W down, the earlier hold on (1, 4) must survive the new
        // pick, both in b's flag and in the solver's kind.
        EXPECT_EQ(Held(b, 4), !c.releases);
        EXPECT_EQ(Kind(1, 4), c.releases ? 0 : 12);
        EXPECT_EQ(Held(a, 4), c.holdsPicked);
        EXPECT_EQ(Kind(0, 4), c.holdsPicked ? 12 : 0);
        EXPECT_EQ(Held(a, 0), c.holdsSelected);
        // The pick never selects by itself.
        EXPECT_EQ(a->selectedParticles, (std::set<uint32_t>{0}));
    }
}

TEST_F(Selection, NegativePickClearsThePickButKeepsTheWeights)
{
    cloth->SetPickedParticle(MeshOf(b), 1, 0.25f, 0.5f, 3);
    ASSERT_EQ(cloth->pickedPattern, 1);
    for (auto [triangle, vertex] : {std::make_pair(-1, 3), std::make_pair(1, -1)}) {
        // A valid pick comes first in each pass, so the -1 values below can only come from the
        // negative argument. One negative index is enough, whether triangle or vertex, and the
        // weights stay at 0.25 and 0.5 instead of taking 0.9.
        cloth->SetPickedParticle(MeshOf(b), 1, 0.25f, 0.5f, 3);
        cloth->SetPickedParticle(MeshOf(b), triangle, 0.9f, 0.9f, vertex);
        EXPECT_EQ(cloth->pickedPattern, -1);
        EXPECT_EQ(cloth->pickedTriangle, -1);
        EXPECT_EQ(cloth->pickedParticle, std::make_pair(-1, -1));
        EXPECT_FLOAT_EQ(cloth->pickWeightU, 0.25f);
        EXPECT_FLOAT_EQ(cloth->pickWeightV, 0.5f);
    }
}

TEST_F(Selection, ThickRenderMeshFoldsTheSecondTriangleBlock)
{
    cloth->displayMode = 0;
    cloth->RebuildRenderShapes(true);
    MatMesh* mesh = MeshOf(a);
    ASSERT_NE(mesh, nullptr);
    // A 2 x 2 grid has two triangles per cell, so n is 8.
    const int n = int(a->GetTriangleCount());
    gLibrary.actionMode3D = 15;
    mesh->pickedVertex = 4;
    // Triangle 10 folds to 10 - 8 = 2. Triangle 17 lies past both blocks of 8, and the expected 2
    // is what the pass before it recorded, so the order of these cases matters.
    for (auto [picked, recorded] : {std::make_pair(1, 1), std::make_pair(n + 2, 2), std::make_pair(2 * n + 1, 2)}) {
        SCOPED_TRACE(picked);
        mesh->pickedTriangle = picked;
        mesh->PickClothParticle();
        EXPECT_EQ(cloth->pickedTriangle, recorded);
    }
}

TEST_F(Selection, SelectParticleReplacesOnlyItsPatternsSetOutsideTheAreaTools)
{
    struct Case {
        int tool;
        std::set<uint32_t> a, b;
    } cases[] = {{7, {2}, {3}}, {13, {1, 2}, {3}}, {16, {1, 2}, {3}}};
    // With tool 7, picking (0, 2) replaces {1} in a by {2}, and the later pick in b leaves a's set
    // alone. With 13 and 16 the picks in a add up to {1, 2}.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        cloth->ClearClothSelection();
        gLibrary.actionMode3D = c.tool;
        cloth->SelectParticle({0, 1});
        cloth->SelectParticle({0, 2});
        cloth->SelectParticle({1, 3});
        EXPECT_EQ(a->selectedParticles, c.a);
        EXPECT_EQ(b->selectedParticles, c.b);
        EXPECT_EQ(cloth->pickedParticle, std::make_pair(1, 3));
        EXPECT_TRUE(cloth->HasSelectedParticles());
    }
    cloth->DeselectParticle({1, 3});
    EXPECT_TRUE(b->selectedParticles.empty());
    cloth->Deselect();
    EXPECT_FALSE(cloth->HasSelectedParticles());
    EXPECT_EQ(cloth->pickedPattern, -1);
}

TEST_F(Selection, PinnedParticlesAreNeverMarkedAndFilterByPinned)
{
    a->SetPinnedFlag(1, true);
    b->selectedParticles = {8};
    // Vertex 1 is pinned and drops out, leaving {2} in a, while b's earlier {8} gives way to {4}.
    cloth->SelectParticles({{0, 1}, {0, 2}, {1, 4}});
    EXPECT_EQ(a->selectedParticles, (std::set<uint32_t>{2}));
    EXPECT_EQ(b->selectedParticles, (std::set<uint32_t>{4}));

    // (1, 0) is sewn to the unpinned (0, 2); pinning it fixes both.
    b->SetPinnedFlag(0, true);
    std::set<VertexPair> set{{0, 1}, {0, 2}, {0, 3}, {1, 0}};
    // The filter changes the set it is given, so each direction gets its own copy.
    std::set<VertexPair> fixed = set, loose = set;
    cloth->FilterParticlesByPinned(true, fixed);
    cloth->FilterParticlesByPinned(false, loose);
    EXPECT_EQ(fixed, (std::set<VertexPair>{{0, 1}, {0, 2}, {1, 0}}));
    EXPECT_EQ(loose, (std::set<VertexPair>{{0, 3}}));
    std::set<VertexPair> none{{0, 3}, {0, 4}};
    // When nothing in the set is fixed, asking for the pinned ones must empty it, not leave it as
    // it was.
    cloth->FilterParticlesByPinned(true, none);
    EXPECT_TRUE(none.empty());
}

TEST_F(Selection, KeepByPinnedReadsEachParticlesOwnPin)
{
    // (1, 0) is welded to (0, 2): the solver holds both once it is pinned,
    // but only (1, 0) carries the pin.
    a->SetPinnedFlag(1, true);
    b->SetPinnedFlag(0, true);
    const std::set<VertexPair> all{{0, 1}, {0, 2}, {0, 3}, {1, 0}, {7, 0}};
    struct Case {
        bool pinned;
        std::set<VertexPair> kept;
    } cases[] = {
        {true, {{0, 1}, {1, 0}}},
        {false, {{0, 2}, {0, 3}, {7, 0}}}, // a pattern index not listed holds no pin
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pinned);
        std::set<VertexPair> set = all;
        cloth->KeepParticlesByPinned(c.pinned, set);
        EXPECT_EQ(set, c.kept);
    }
    std::set<VertexPair> empty;
    cloth->KeepParticlesByPinned(true, empty);
    EXPECT_TRUE(empty.empty());
}

TEST_F(Selection, ReleaseFreesOnlyWhatNothingElseHolds)
{
    ASSERT_EQ(Particle(0, 2), Particle(1, 0)); // welded by the seam
    struct Case {
        const char* name;
        bool pinPartner;
        bool holdPartner;
        int kindAfter;
    } cases[] = {{"alone", false, false, 0}, {"partner pinned", true, false, 12}, {"both held", false, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The flag is written in each pass, also as false, so the pin of the second case does not
        // carry over into the third.
        b->SetPinnedFlag(0, c.pinPartner);
        cloth->ApplyPinConstraints();
        cloth->HoldParticle({0, 2});
        if (c.holdPartner) cloth->HoldParticle({1, 0});
        EXPECT_EQ(Kind(0, 2), 12);
        cloth->ReleaseHeldParticles();
        EXPECT_FALSE(Held(a, 2));
        EXPECT_FALSE(Held(b, 0));
        // In the second case the pin on (1, 0) still holds the shared particle, so it stays at 12.
        // In the third both holds are dropped together, and neither may keep the particle fixed on
        // account of the other.
        EXPECT_EQ(Kind(0, 2), c.kindAfter);
    }
    // Without simulation data only the flags change.
    cloth->ResetSimulationData();
    cloth->HoldParticle({0, 4});
    EXPECT_TRUE(Held(a, 4));
    cloth->ReleaseHeldParticles();
    EXPECT_FALSE(Held(a, 4));
}

TEST_F(Selection, LookUpsOnTheSewnPair)
{
    // Listed in the library but belonging to no pattern, so a look-up must give -1 for it just as
    // for null.
    auto* foreign = new MatShape;
    gLibrary.matShapes.push_back(foreign);
    MatShape* bShape = b->GetRenderShape();
    EXPECT_EQ(cloth->IndexOfPattern(b), 1);
    EXPECT_EQ(cloth->IndexOfPattern(nullptr), -1);
    EXPECT_EQ(cloth->IndexOfPatternByMatMesh(MeshOf(b)), 1);
    EXPECT_EQ(cloth->IndexOfPatternByMatMesh(nullptr), -1);
    EXPECT_EQ(cloth->FindPatternByMatMesh(MeshOf(a)), a);
    EXPECT_EQ(cloth->IndexOfPatternByMatShape(bShape), 1);
    EXPECT_EQ(cloth->IndexOfPatternByMatShape(foreign), -1);
    EXPECT_EQ(cloth->IndexOfPatternByMatShape(nullptr), -1);
    EXPECT_EQ(cloth->FindPatternByMatShape(bShape), b);
    std::vector<Pattern*> found;
    cloth->CollectPatternsOfMatShapes({foreign, bShape, a->GetRenderShape()}, found);
    // The result follows the order of the query, not that of the garment: b comes before a, and
    // the foreign shape is skipped.
    EXPECT_EQ(found, (std::vector<Pattern*>{b, a}));
    EXPECT_TRUE(cloth->AreSewnTogether(a, b));
    EXPECT_TRUE(cloth->AreSewnTogether(b, a));
    EXPECT_FALSE(cloth->AreSewnTogether(a, a));

    // These pins live on the stack while the lists hold pointers to them, so they must be taken
    // out again before the test ends.
    Pin own, onLine;
    own.vertex = 4;
    own.groupSerial = 7;
    onLine.vertex = 1;
    onLine.groupSerial = 7;
    b->pins.push_back(&own);
    auto* line = new Line;
    b->Lines.push_back(line);
    line->pins.push_back(&onLine);
    EXPECT_EQ(cloth->FindPinAtParticle({1, 1}), &onLine);
    EXPECT_EQ(cloth->FindPinAtParticle({1, 4}), &own);
    EXPECT_EQ(cloth->FindPinAtParticle({0, 4}), nullptr);
    std::vector<Pin*> group;
    cloth->CollectPinsOfGroup(1, 7, group);
    EXPECT_EQ(group, (std::vector<Pin*>{&own, &onLine}));
    std::vector<std::set<uint32_t>> pinned;
    // Neither vertex asked for is pinned; they only name pattern 1, whose pins are then all
    // collected, its own and its line's. The result has one set per pattern of the garment, empty
    // for those not named.
    cloth->CollectPinnedVerticesOfPatterns({{1, 0}, {1, 8}}, pinned);
    ASSERT_EQ(pinned.size(), 2u);
    EXPECT_TRUE(pinned[0].empty());
    EXPECT_EQ(pinned[1], (std::set<uint32_t>{1, 4}));
    b->pins.Remove(&own);
    line->pins.Remove(&onLine);
    // Read before the removal, because a list that owns its elements frees the line itself and the
    // test must not delete it again. The line's own pin is removed earlier, while the line surely
    // still exists.
    const bool owned = b->Lines.ownsElements;
    b->Lines.Remove(line);
    if (!owned) delete line;

    // The mean of the two centroids (10, 10, 0) and (40, 10, 0), selection
    // or not.
    a->Select();
    // Only a is selected here; a mean over the selection alone would give x = 10 instead of (10 +
    // 40) / 2 = 25.
    const Vector3 c = cloth->GetPosition();
    EXPECT_FLOAT_EQ(c.x, 25.0f);
    EXPECT_FLOAT_EQ(c.y, 10.0f);
    std::vector<Pattern*> selected;
    cloth->CollectSelectedPatterns(selected);
    EXPECT_EQ(selected, (std::vector<Pattern*>{a}));
    // With no patterns there is nothing to average, and the position must be zero, not the NaN of
    // a division by zero.
    ClothController empty;
    const Vector3 origin = empty.GetPosition();
    EXPECT_EQ(origin.x, 0.0f);
    EXPECT_EQ(origin.z, 0.0f);
}

} // namespace

// Stepping the garment and its pre-stage state: the library's step and the
// view's multi-step, the copy of solved positions into the patterns, the
// simulate switch with its undo snapshot, the pre-stage predicates, the
// folding save and restore, and the restores from snapshots. Small hand-made
// grids: A (x 0..10) and B (x 10..20) share the side x = 10.
#include "ClothControllerFixture.h"
#include "support/DrapeTicks.h"
#include "support/TickingView.h"
#include "scene/SimulationProperties.h"

#include "undo/UnReChangeClothShape.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <utility>
#include <vector>

using namespace Sartorine;

namespace {

class Stepping : public VstTest::ClothGarment {
protected:
    void SetUp() override
    {
        ClothGarment::SetUp();
        a = Grid(1, 1, 10, {0, 0});
        b = Grid(1, 1, 10, {10, 0});
    }
    void TearDown() override
    {
        // The store's list owns what it holds; the fixture owns the garment.
        auto& listed = gLibrary.controllers.elements;
        listed.erase(std::remove(listed.begin(), listed.end(), cloth.get()), listed.end());
        gLibrary.currentClothController = nullptr;
        ClothGarment::TearDown();
    }
    // The garment as the view holds it: current, listed, built.
    ClothController& Current(bool build = true)
    {
        NewController();
        gLibrary.currentClothController = cloth.get();
        gLibrary.controllers.push_back(cloth.get());
        if (build) cloth->BuildSimulationData();
        return *cloth;
    }
    static std::vector<Vector3> Positions(const Pattern* p)
    {
        return std::vector<Vector3>(p->vertices.get(), p->vertices.get() + p->Mesh3D::vertexCount);
    }
    void SetFold(Pattern* p, float value) { AddInnerShape(p, fabric)->FoldAngleSine = value; }

    Pattern* a = nullptr;
    Pattern* b = nullptr;
};

TEST_F(Stepping, StepWithoutSimulationDataIsDoneAtOnce)
{
    ClothController& c = Current(false);
    c.running = true;
    c.timeStep = 0.02f;
    DeforSartorProperties properties = gLibrary.simulationProperties.solver;
    properties.airDamping = 7.0f;
    EXPECT_TRUE(c.Step(0.005f, &properties));
    EXPECT_EQ(c.timeStep, 0.02f);
    EXPECT_NE(c.airDamping, 7.0f);
    EXPECT_FALSE(a->draped);
}

TEST_F(Stepping, StepWhileNotSimulatingOnlyTakesTheSettings)
{
    ClothController& c = Current();
    ASSERT_TRUE(c.HasSimulationData());
    ASSERT_FALSE(c.running);
    const std::vector<Vector3> before = Positions(a);
    c.positions[0] = Vector3(1, 2, 3);
    DeforSartorProperties properties = gLibrary.simulationProperties.solver;
    properties.airDamping = 7.0f;
    EXPECT_FALSE(c.Step(0.005f, &properties));
    EXPECT_EQ(c.timeStep, 0.005f);
    EXPECT_EQ(c.airDamping, 7.0f);
    EXPECT_EQ(c.positions[0], Vector3(1, 2, 3)); // the solver did not step
    EXPECT_EQ(Positions(a), before);
    EXPECT_FALSE(a->draped);
}

TEST_F(Stepping, SimulatingStepMovesThePatternsWithTheSolver)
{
    ClothController& c = Current();
    c.running = true;
    c.PrepareCollision();
    EXPECT_TRUE(c.Step(0.01f, nullptr));
    EXPECT_TRUE(a->draped && b->draped);
    // Gravity pulled every particle; each pattern vertex shows its particle.
    for (int p : {0, 1})
        for (int v = 0; v < 4; ++v) {
            const Vector3 at = cloth->patterns[size_t(p)]->vertices[size_t(v)];
            EXPECT_EQ(at, c.positions[size_t(Particle(p, v))]) << p << " " << v;
            EXPECT_LT(at.y, float(10 * (v / 2)));
        }
}

TEST_F(Stepping, StepNOfNoStepsStillPreparesMarksAndCopiesBack)
{
    ClothController& c = Current();
    ASSERT_FALSE(c.built);
    c.positions[size_t(Particle(0, 3))] = Vector3(4, 5, 6);
    c.StepN(2, 0, 0.01f, nullptr);
    EXPECT_TRUE(c.built);
    EXPECT_EQ(c.timeStep, 0.01f);
    EXPECT_TRUE(a->draped && b->draped);
    EXPECT_EQ(a->vertices[3], Vector3(4, 5, 6));
    EXPECT_FALSE(c.running); // the flag is not consulted
}

// An active, a frozen and a deactivated pattern sewn to the active one (its
// seam triangles are simulated): the first two take their particles, the
// third keeps its place. The big grid runs the copy on several threads.
TEST_F(Stepping, CopyBackWritesWhatTheMapWalkWritesAndSparesDeactivated)
{
    Pattern* big = Grid(64, 64, 5, {0, 30});
    Pattern* off = Grid(1, 1, 10, {20, 0});
    b->frozen = true;
    b->active = false;
    off->active = false;
    Sew(off, {0, 2}, a, {0, 2}, false);
    Sew(a, {1, 3}, b, {0, 2}, false);
    ClothController& c = Current();
    ASSERT_TRUE(c.HasSimulationData());
    ASSERT_GE(Particle(3, 0), 0);
    for (size_t i = 0; i < c.positions.size(); ++i) c.positions[i] = Vector3(float(i), -1.0f, 0.5f);

    std::map<std::pair<int, int>, Vector3> expected;
    for (const auto& [key, i] : c.patterns.vertexMap) {
        const Pattern* p = c.patterns[size_t(key.first)];
        expected[key] = (p->active || p->frozen) ? c.positions[size_t(i)] : p->vertices[size_t(key.second)];
    }
    const std::vector<Vector3> offBefore = Positions(off);
    c.CopySimulatedPositionsToPatterns(c.patterns);
    for (const auto& [key, at] : expected)
        ASSERT_EQ(c.patterns[size_t(key.first)]->vertices[size_t(key.second)], at)
            << key.first << " " << key.second;
    EXPECT_EQ(Positions(off), offBefore);
    EXPECT_EQ(big->vertices[4224], c.positions[size_t(Particle(2, 4224))]);
}

TEST_F(Stepping, SwitchingOnRecordsOneSnapshotAndOffWithoutSavedStatesKeepsTheData)
{
    ClothController& c = Current();
    // The controller's run switch, as the store's play and stop reach it,
    // is the same switch: one snapshot for both calls.
    Controller& asController = c;
    asController.SetRunning(true);
    c.SetSimulating(true);
    EXPECT_TRUE(c.running);
    ASSERT_EQ(editor.undoStack.size(), 1u);
    EXPECT_NE(dynamic_cast<UnReChangeClothShape*>(editor.undoStack[0]), nullptr);
    c.SetSimulating(false);
    EXPECT_FALSE(c.running);
    EXPECT_TRUE(c.HasSimulationData());
    EXPECT_EQ(editor.undoStack.size(), 1u);
}

TEST_F(Stepping, FoldedInnerShapesAndWaitingSeamsCallForPreStages)
{
    Current(false);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(cloth->HasFoldedInnerShape(2)); // one past the patterns
    EXPECT_FALSE(cloth->NeedsPreStages());
    SetFold(a, 0.0f);
    EXPECT_FALSE(cloth->HasFoldedInnerShape(0));
    EXPECT_FALSE(cloth->NeedsPreStages());
    SetFold(a, nan);
    EXPECT_TRUE(cloth->HasFoldedInnerShape(0));
    EXPECT_TRUE(cloth->HasUndrapedFoldedPattern());
    EXPECT_TRUE(cloth->NeedsPreStages());
    a->draped = 1;
    EXPECT_FALSE(cloth->HasUndrapedFoldedPattern());
    EXPECT_FALSE(cloth->NeedsPreStages());
    a->draped = 0;
    a->active = false; // only active patterns fold
    EXPECT_FALSE(cloth->NeedsPreStages());
    EXPECT_TRUE(cloth->HasUndrapedFoldedPattern());
}

TEST_F(Stepping, SeamWaitingToBeSewnCallsForPreStagesUnlessItsSidesDiffer)
{
    SeamLinePair* uneven = Sew(a, {1, 3}, b, {0, 2}, false);
    SeamLinePair* even = Sew(a, {1, 3}, b, {0, 2}, false);
    even->activate = false;
    Current(false);
    uneven->secondLine.MeshVertexIndices = {0};
    // The uneven pair is left out of the sewing; it is no reason to stop.
    EXPECT_FALSE(cloth->NeedsPreStages());
    EXPECT_TRUE(cloth->HasSeamsToReenable());
    even->activate = true;
    EXPECT_TRUE(cloth->NeedsPreStages());
    even->sewn = true;
    uneven->sewn = true;
    EXPECT_FALSE(cloth->NeedsPreStages());
    EXPECT_FALSE(cloth->HasSeamsToReenable());
}

TEST_F(Stepping, FoldingFreezesTheSettledPatternsAndOpensTheFreshFoldedOnesUntilRestored)
{
    Pattern* c3 = Grid(1, 1, 10, {20, 0});
    Pattern* off = Grid(1, 1, 10, {30, 0});
    off->active = false;
    SetFold(b, 0.5f);
    a->draped = 1;
    SeamLinePair* ab = Sew(a, {1, 3}, b, {0, 2}, false);
    SeamLinePair* ac = Sew(a, {0}, c3, {0}, false);
    ClothController& c = Current();
    c.BeginFolding();
    EXPECT_TRUE(a->frozen && !a->active);     // draped
    EXPECT_TRUE(c3->frozen && !c3->active);   // fresh but flat
    EXPECT_TRUE(b->active && !b->frozen);     // fresh and folded: moves
    EXPECT_FALSE(off->active || off->frozen); // untouched
    EXPECT_FALSE(ab->activate);
    EXPECT_TRUE(ac->activate);
    ASSERT_EQ(c.savedPatternActive, (std::vector<uint8_t>{1, 1, 1, 0}));

    c.RestoreSavedActivation();
    EXPECT_TRUE(a->active && !a->frozen);
    EXPECT_TRUE(c3->active && !c3->frozen);
    EXPECT_TRUE(b->active);
    EXPECT_FALSE(off->active || off->frozen);
    EXPECT_TRUE(ab->activate && ac->activate);
    EXPECT_TRUE(c.savedPatternActive.empty() && c.savedSeamActivation.empty());
    EXPECT_FALSE(c.HasSimulationData());
}

TEST_F(Stepping, SavedActivationOfAnotherGarmentShapeIsIgnored)
{
    SetFold(b, 0.5f);
    a->draped = 1;
    Sew(a, {1, 3}, b, {0, 2}, false);
    ClothController& c = Current();
    struct Case {
        const char* name;
        size_t active, frozen, seams;
    };
    for (const Case& k : {Case{"pattern added", 3, 3, 1}, Case{"frozen list short", 2, 1, 1},
                          Case{"seam removed", 2, 2, 0}}) {
        SCOPED_TRACE(k.name);
        a->SetFrozen(true);
        c.savedPatternActive.assign(k.active, 1);
        c.savedPatternFrozen.assign(k.frozen, 0);
        c.savedSeamActivation.assign(k.seams, 1);
        c.RestoreSavedActivation();
        EXPECT_TRUE(a->frozen);
        EXPECT_TRUE(c.HasSimulationData());
        EXPECT_EQ(c.savedPatternActive.size(), k.active);
    }
}

// Percents of the view's pre-stage ticks; a garment whose draped patterns
// are folded and whose seam waits still folds for ten ticks, freezing nothing
// and without gravity.
class PreStages : public Stepping, public ::testing::WithParamInterface<bool> {};

TEST_P(PreStages, RunFoldingThenDrapingTicksThenSew)
{
    const bool folded = GetParam();
    if (folded) {
        SetFold(a, 0.5f);
        a->draped = b->draped = 1;
    }
    Sew(a, {1, 3}, b, {0, 2}, false);
    Current(false);
    VstTest::ViewSteps driver(*cloth);
    const unsigned folding = folded ? 10u : 0u;
    driver.Tick();
    // The mean height of the garment's vertices: internal forces keep it.
    const auto meanHeight = [&] {
        float sum = 0.0f;
        for (const Pattern* p : {a, b})
            for (int v = 0; v < 4; ++v) sum += p->vertices[size_t(v)].y;
        return sum / 8.0f;
    };
    float heightAfterFolding = 0.0f;
    for (int tick = 0; driver.Running(); ++tick) {
        ASSERT_LT(tick, 100);
        if (cloth->HasSimulationData()) {
            // The grid is 10 mm: a fall of a metre bounds every speed.
            ASSERT_TRUE(VstTest::SoundTick(tick, cloth->positions.data(), cloth->velocities.data(),
                                           size_t(cloth->clothVertexCount),
                                           std::sqrt(2.0f * 9800.0f * 1000.0f)));
        }
        if (driver.Stage() == folding) heightAfterFolding = meanHeight();
        if (driver.Stage() <= folding) {
            EXPECT_FALSE(a->frozen || b->frozen);
        }
        driver.Tick();
    }
    const auto& p = driver.Progress();
    ASSERT_EQ(p.size(), folded ? 50u : 40u);
    EXPECT_EQ(p.front().text, folded ? QStringLiteral("Folding") : QStringLiteral("Draping"));
    EXPECT_EQ(p[0].percent, 0u);
    EXPECT_EQ(p[1].percent, 2u);
    EXPECT_EQ(p[2].percent, folded ? 4u : 5u);
    EXPECT_EQ(p[3].percent, folded ? 6u : 7u);
    EXPECT_EQ(p.back().percent, folded ? 98u : 97u);
    EXPECT_EQ(p.back().text, QStringLiteral("Draping"));
    if (folded) {
        // No gravity while folding: the fold line turns part of the pattern
        // up, so the mean height may rise, but nothing pulls it down.
        EXPECT_GE(heightAfterFolding, 4.95f);
    }
    EXPECT_LT(meanHeight(), 4.0f);                             // draping falls
    EXPECT_TRUE(cloth->seamLinePairs[0]->sewn);
}

INSTANTIATE_TEST_SUITE_P(Garments, PreStages, ::testing::Values(false, true));

TEST_F(Stepping, RestoreStopsAtTheFirstPatternWhoseMeshChanged)
{
    ClothController& c = Current(false);
    const PatternList list = c.patterns;
    const std::vector<int> counts{4, 4};
    const std::vector<std::vector<float>> xyz{std::vector<float>(12, 1.0f), std::vector<float>(12, 2.0f)};
    const std::vector<Vector3> bBefore = Positions(b);
    // b's mesh was rebuilt with a different vertex count.
    c.RestorePatternPositions(list, {4, 5}, xyz);
    EXPECT_EQ(a->vertices[3], Vector3(1, 1, 1));
    EXPECT_EQ(Positions(b), bBefore);

    a->vertices[3] = Vector3();
    Pattern* stray = Grid(1, 1, 10, {40, 0}); // not in the garment
    PatternList withStray = list;
    withStray.push_back(stray);
    c.RestoreClothShape(withStray, {4, 4, 4}, {xyz[0], xyz[1], xyz[1]}, {1, 1, 1},
                        {Matrix4(), Matrix4(), Matrix4()}, {Arrangement(), Arrangement(), Arrangement()});
    EXPECT_EQ(a->vertices[3], Vector3());
    EXPECT_FALSE(a->draped);

    c.RestoreClothShape(list, counts, xyz, {1, 0}, {Matrix4(), Matrix4()}, {Arrangement(), Arrangement()});
    EXPECT_EQ(a->vertices[3], Vector3(1, 1, 1));
    EXPECT_EQ(b->vertices[0], Vector3(2, 2, 2));
    EXPECT_TRUE(a->draped);
}

TEST_F(Stepping, RestoringTheShapeWhileSimulatingStopsTheParticles)
{
    ClothController& c = Current();
    c.running = true;
    c.PrepareCollision();
    c.Step(0.01f, nullptr);
    const PatternList list = c.patterns;
    std::vector<std::vector<float>> xyz{std::vector<float>(12, 1.0f), std::vector<float>(12, 2.0f)};
    c.RestoreClothShape(list, {4, 4}, xyz, {0, 0}, {Matrix4(), Matrix4()}, {Arrangement(), Arrangement()});
    for (int v = 0; v < 4; ++v) {
        const size_t i = size_t(Particle(0, v));
        EXPECT_EQ(c.positions[i], Vector3(1, 1, 1));
        EXPECT_EQ(c.velocities[i], Vector3());
        EXPECT_EQ(c.previousPositions[i], Vector3(1, 1, 1));
    }
}

TEST_F(Stepping, UndoingTheSnapshotSwapsTheShapeAndStopsTheRun)
{
    SeamLinePair* seam = Sew(a, {1, 3}, b, {0, 2}, false);
    ClothController& c = Current();
    const std::vector<Vector3> start = Positions(a);
    c.SetSimulating(true);
    ASSERT_EQ(editor.undoStack.size(), 1u);
    UnReFunction* record = editor.undoStack[0];
    a->vertices[2] = Vector3(7, 7, 7);
    a->draped = 1;
    a->placement.m[12] = 5.0f;
    seam->sewn = true;
    const std::vector<Vector3> moved = Positions(a);
    record->Undo(&editor);
    EXPECT_EQ(Positions(a), start);
    EXPECT_FALSE(a->draped);
    EXPECT_EQ(a->placement.m[12], 0.0f);
    EXPECT_FALSE(seam->sewn);
    EXPECT_FALSE(c.running);
    record->Redo(&editor);
    EXPECT_EQ(Positions(a), moved);
    EXPECT_TRUE(a->draped && seam->sewn);
    EXPECT_FALSE(c.running);

    // After a remesh of b the record changes nothing.
    auto* bigger = new Vector3[5]();
    b->vertices.reset(bigger);
    b->Mesh3D::vertexCount = 5;
    record->Undo(&editor);
    EXPECT_EQ(Positions(a), moved);
    EXPECT_TRUE(seam->sewn);
}

} // namespace

// The headless drape of a sewn garment through the program's own classes,
// on the two rectangles above the sphere (SphereDrape.h). The garment is
// driven as the 3D view drives it: simulating on, the pre-stages, then
// ordinary ticks through the library's step.
#include "SphereDrape.h"
#include "support/DrapeTicks.h"
#include "support/TickingView.h"
#include "scene/SimulationProperties.h"

#include "editor/UnReFunction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace Sartorine;
using VstTest::ClothDropScene;

namespace {

class Drape : public VstTest::SphereDrape {};

TEST_F(Drape, SewnGarmentDrapesOverTheSphereAndOneUndoTakesItBack)
{
    BuildSewnGarment();
    ASSERT_GE(leftSide.size(), 10u);
    ASSERT_EQ(leftSide.size(), rightSide.size());
    ASSERT_TRUE(seam->activate);
    // The new garment, owned by the store as the view leaves it.
    ASSERT_EQ(gLibrary.currentClothController, garment);
    ASSERT_TRUE(garment->HasRenderShapes());

    const std::vector<Vector3> start[2] = {Positions(left), Positions(right)};
    garment->SetSimulating(true);
    ASSERT_EQ(editor.undoStack.size(), 1u);

    // Free fall from the garment's plane to the sphere's equator bounds
    // every particle's speed, with room for the one-tick overshoot of a
    // solve cut off at its iteration count (one vertex 15 % over at one
    // tick; none with the solve run to convergence).
    const float speedBound = 1.25f * std::sqrt(2.0f * 9800.0f * kHeight);
    auto sound = [&](int tick) {
        return VstTest::SoundTick(tick, garment->positions.data(), garment->velocities.data(),
                                  size_t(garment->clothVertexCount), speedBound);
    };
    VstTest::ViewSteps view(*garment);
    view.Tick();
    for (int k = 0; view.Running(); ++k) {
        ASSERT_LT(k, 100);
        ASSERT_TRUE(sound(k));
        view.Tick();
    }
    EXPECT_EQ(view.Progress().size(), 40u); // draping only: nothing is folded
    EXPECT_TRUE(seam->sewn);

    // The first ordinary tick builds the sewn cloth: one particle per seam
    // vertex pair, and both sides where it is.
    view.Tick();
    ASSERT_TRUE(garment->HasSimulationData());
    for (size_t k = 0; k < leftSide.size(); ++k) {
        const int i = ParticleOf(0, leftSide[k]);
        ASSERT_GE(i, 0);
        EXPECT_EQ(ParticleOf(1, rightSide[k]), i) << k;
        EXPECT_EQ(left->vertices[leftSide[k]], right->vertices[rightSide[k]]) << k;
    }

    // Ordinary ticks until two seconds have passed; the mean speed of the
    // last ten says whether it came to rest.
    const float landing = std::sqrt(2.0f * 9800.0f * (kHeight - ClothDropScene::kRadius));
    const int ticks = 60, tail = 10;
    double tailSpeed = 0.0;
    for (int k = 0; k < ticks; ++k) {
        view.Tick();
        ASSERT_TRUE(sound(k));
        if (k >= ticks - tail)
            tailSpeed +=
                VstTest::MeanSpeed(garment->velocities.data(), size_t(garment->clothVertexCount)) /
                tail;
    }
    EXPECT_LT(tailSpeed, 0.01 * landing);
    for (const Pattern* p : {left, right})
        for (uint32_t v = 0; v < p->Mesh3D::vertexCount; ++v) {
            ASSERT_TRUE(VstTest::IsFinite(p->vertices[v])) << v;
            // The sphere's polygons lie inside it; offset and thickness keep
            // the cloth out.
            EXPECT_GE(p->vertices[v].Length(), ClothDropScene::kRadius) << v;
        }
    // The seam lies along the top of the sphere, its middle on the top: within
    // some 6 degrees of it (the two sides' symmetry breaks by the solve's own
    // rounding, a few millimetres either way).
    for (uint32_t v : leftSide) EXPECT_LT(std::fabs(left->vertices[v].x), 15.0f) << v;
    const Vector3 middle = left->vertices[leftSide[leftSide.size() / 2]];
    EXPECT_GT(middle.y, ClothDropScene::kRadius);
    EXPECT_LT(middle.y, ClothDropScene::kRadius + 20.0f);
    EXPECT_LT(left->vertices[0].y, kHeight - 100.0f); // the rest hangs down

    // One undo: every pattern where it was before the run, simulation off.
    editor.undoStack[size_t(editor.currentUndoIndex)]->Undo(&editor);
    EXPECT_EQ(Positions(left), start[0]);
    EXPECT_EQ(Positions(right), start[1]);
    EXPECT_FALSE(garment->running);
    EXPECT_FALSE(seam->sewn);
}

// Both rectangles meshed quad-dominant: the cloth is built on the triangles
// of that mesh, with the seam in place, and drapes as the triangle mesh does.
TEST_F(Drape, QuadDominantPatternsSewAndDrape)
{
    quadMode = true;
    BuildSewnGarment();
    for (const Pattern* p : {left, right}) {
        ASSERT_GT(p->quadCount, 0u);
        ASSERT_EQ(p->Mesh3D::vertexCount, p->Mesh2D::vertexCount);
    }
    ASSERT_GE(leftSide.size(), 10u);
    ASSERT_EQ(leftSide.size(), rightSide.size());
    garment->SetSimulating(true);
    const float speedBound = 1.25f * std::sqrt(2.0f * 9800.0f * kHeight);
    auto sound = [&](int tick) {
        return VstTest::SoundTick(tick, garment->positions.data(), garment->velocities.data(),
                                  size_t(garment->clothVertexCount), speedBound);
    };
    VstTest::ViewSteps view(*garment);
    view.Tick();
    for (int k = 0; view.Running(); ++k) {
        ASSERT_LT(k, 100);
        ASSERT_TRUE(sound(k));
        view.Tick();
    }
    EXPECT_TRUE(seam->sewn);
    view.Tick();
    ASSERT_TRUE(garment->HasSimulationData());
    // One particle per vertex, the sewn pairs sharing theirs.
    EXPECT_EQ(garment->clothVertexCount,
              int(left->Mesh2D::vertexCount + right->Mesh2D::vertexCount - leftSide.size()));
    for (size_t k = 0; k < leftSide.size(); ++k) {
        const int i = ParticleOf(0, leftSide[k]);
        ASSERT_GE(i, 0);
        EXPECT_EQ(ParticleOf(1, rightSide[k]), i) << k;
    }
    for (int k = 0; k < 60; ++k) {
        view.Tick();
        ASSERT_TRUE(sound(k));
    }
    for (const Pattern* p : {left, right}) {
        for (uint32_t v = 0; v < p->Mesh3D::vertexCount; ++v) {
            ASSERT_TRUE(VstTest::IsFinite(p->vertices[v])) << v;
            EXPECT_GE(p->vertices[v].Length(), ClothDropScene::kRadius) << v;
        }
        // No triangle stretched far beyond its flat sides: a mesh whose
        // input points moved, or whose faces overlap, tears here.
        for (uint32_t t = 0; t < p->Mesh2D::triangleCount; ++t)
            for (int k = 0; k < 3; ++k) {
                const uint32_t a = p->triangles[3 * t + k], b = p->triangles[3 * t + (k + 1) % 3];
                const float flat = (p->positions[a] - p->positions[b]).Length();
                const float draped = (p->vertices[a] - p->vertices[b]).Length();
                EXPECT_LE(draped, 1.5f * flat) << "triangle " << t;
            }
    }
    // The seam closed: its two sides on one another.
    for (size_t k = 0; k < leftSide.size(); ++k)
        EXPECT_EQ(left->vertices[leftSide[k]], right->vertices[rightSide[k]]) << k;
}

// The same garment drawn as the pattern window leaves it: outlines and one
// seam between their facing sides, segmented, sewn and meshed by the sync's
// seam validation, then sewn by the new garment.
TEST_F(Drape, GarmentBuiltByTheSeamValidationSewsAndDrapes)
{
    Pattern* sides[2] = {};
    for (int k = 0; k < 2; ++k) {
        const float x0 = k == 0 ? -0.5f * kGap - kWidth : 0.5f * kGap;
        auto* p = new Pattern(std::vector<Vector2>{{x0, 0}, {x0 + kWidth, 0}, {x0 + kWidth, kDepth}, {x0, kDepth}});
        p->SetFabric(fabric);
        p->particleDistance = kDistance;
        gLibrary.patterns.push_back(p);
        editor.patterns.push_back(p);
        ++p->referenceCount;
        sides[k] = p;
    }
    auto* seam = new SeamLinePair;
    const Vector3 colour(1, 0, 0);
    // The left pattern's right side upward, the right one's left side downward.
    Line* up = sides[0]->Lines[1];
    Line* down = sides[1]->Lines[3];
    seam->firstLine.SetWithColor(sides[0], colour, up, up, 0.0f, 1.0f, true);
    seam->secondLine.SetWithColor(sides[1], colour, down, down, 1.0f, 0.0f, false);
    gLibrary.seamLinePairs.push_back(seam);
    editor.seamLinePairs.push_back(seam);
    ++seam->referenceCount;

    ASSERT_TRUE(editor.ValidateAndBuildSeams());
    for (int k = 0; k < 2; ++k) Lay(sides[k], k == 0 ? -0.5f * kGap - kWidth : 0.5f * kGap);
    NewGarmentOnSphere();
    const std::vector<uint32_t>& first = seam->firstLine.MeshVertexIndices;
    const std::vector<uint32_t>& second = seam->secondLine.MeshVertexIndices;
    ASSERT_GE(first.size(), kDepth / kDistance);
    ASSERT_EQ(first.size(), second.size());

    garment->SetSimulating(true);
    VstTest::ViewSteps view(*garment);
    view.RunPreStages();
    ASSERT_FALSE(view.Running());
    EXPECT_TRUE(seam->sewn);
    for (int k = 0; k < 20; ++k) view.Tick();
    ASSERT_TRUE(garment->HasSimulationData());
    for (size_t k = 0; k < first.size(); ++k) {
        const int i = ParticleOf(0, first[k]);
        ASSERT_GE(i, 0);
        EXPECT_EQ(ParticleOf(1, second[k]), i) << k;
    }
    for (const Pattern* p : sides)
        for (uint32_t v = 0; v < p->Mesh3D::vertexCount; ++v)
            ASSERT_TRUE(VstTest::IsFinite(p->vertices[v])) << v;
}

} // namespace

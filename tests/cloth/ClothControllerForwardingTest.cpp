// The moves of the 3D tools on the garment: selected particles (else the
// picked one unless pinned) or whole selected patterns, welded members that
// follow or hold, the solver taking the moved positions, and the release of
// held particles when a drag ends.
#include "ClothControllerFixture.h"
#include "support/VectorNear.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Sartorine;

namespace {

using VstTest::ExpectNear;

// A (2 x 1 cells, 6 vertices) and B (1 x 1, 4 vertices) sewn along A's right
// side (2, 5) and B's left side (0, 2): the welded pairs (A2, B0), (A5, B2).
class Moves : public VstTest::ClothGarment {
protected:
    void SetUp() override
    {
        ClothGarment::SetUp();
        a = Grid(2, 1, 10.0f, Vector2(0, 0));
        b = Grid(1, 1, 10.0f, Vector2(20, 0));
        seam = Sew(a, {2, 5}, b, {0, 2}, true);
        Build();
        gLibrary.currentClothController = cloth.get();
    }
    void TearDown() override
    {
        gLibrary.currentClothController = nullptr;
        ClothGarment::TearDown();
    }
    Vector3 SolverAt(int pattern, int vertex) const
    {
        return cloth->positions[size_t(Particle(pattern, vertex))];
    }

    Pattern* a = nullptr;
    Pattern* b = nullptr;
    SeamLinePair* seam = nullptr;
};

TEST_F(Moves, SelectedParticlesMoveWithTheirWeldedPartnersAndTheSolverFollows)
{
    ASSERT_EQ(Particle(0, 2), Particle(1, 0));
    a->selectedParticles = {0, 2};
    a->Translate(Vector3(0, 0, 7), true);
    ExpectNear(a->vertices[0], Vector3(0, 0, 7));
    ExpectNear(a->vertices[2], Vector3(20, 0, 7));
    ExpectNear(b->vertices[0], Vector3(20, 0, 7)); // welded, moved once
    ExpectNear(a->vertices[1], Vector3(10, 0, 0));
    ExpectNear(SolverAt(0, 0), Vector3(0, 0, 7));
    ExpectNear(SolverAt(1, 0), Vector3(20, 0, 7));

    // Nothing selected: the picked particle, unless it is pinned.
    a->selectedParticles.clear();
    cloth->pickedParticle = {0, 1};
    a->Translate(Vector3(0, 0, 1), true);
    ExpectNear(a->vertices[1], Vector3(10, 0, 1));
    a->SetPinnedFlag(1, true);
    a->Translate(Vector3(0, 0, 1), true);
    ExpectNear(a->vertices[1], Vector3(10, 0, 1));
}

TEST_F(Moves, AParticleWeldedToAPinnedOneStaysUnlessPinnedItself)
{
    b->SetPinnedFlag(0, true);
    cloth->ApplyPinConstraints();
    a->selectedParticles = {2};
    a->Translate(Vector3(0, 0, 5), true);
    ExpectNear(a->vertices[2], Vector3(20, 0, 0));
    b->selectedParticles = {0};
    a->selectedParticles.clear();
    b->Translate(Vector3(0, 0, 5), true);
    ExpectNear(b->vertices[0], Vector3(20, 0, 5));
    ExpectNear(a->vertices[2], Vector3(20, 0, 5));
}

TEST_F(Moves, SelectedParticlesTurnAboutTheCentreWithTheirPartners)
{
    a->selectedParticles = {2};
    a->RotateAboutCenter(Vector3(0, 0, 1), float(M_PI) / 2.0f, Vector3(10, 0, 0), true);
    ExpectNear(a->vertices[2], Vector3(10, 10, 0));
    ExpectNear(b->vertices[0], Vector3(10, 10, 0));
    ExpectNear(SolverAt(1, 0), Vector3(10, 10, 0));
}

TEST_F(Moves, WholePatternsMoveWithTheirPlacementAndOpenTheSeamsToTheRest)
{
    a->Select();
    cloth->Translate(Vector3(0, 5, 0));
    ExpectNear(a->vertices[4], Vector3(10, 15, 0));
    ExpectNear(b->vertices[1], Vector3(30, 0, 0));
    EXPECT_FALSE(seam->sewn);
    // Undraped, no arrangement point: the placement takes the move itself.
    ExpectNear(a->placement.TransformPoint(Vector3()), Vector3(0, 5, 0));
    ExpectNear(b->placement.TransformPoint(Vector3()), Vector3());

    a->draped = 1;
    const Matrix4 kept = a->placement;
    cloth->RotateSelection(Vector3(0, 0, 1), float(M_PI), Vector3(0, 5, 0), false);
    ExpectNear(a->vertices[0], Vector3(0, 5, 0));
    ExpectNear(a->vertices[2], Vector3(-20, 5, 0));
    EXPECT_EQ(a->placement, kept);
}

TEST_F(Moves, ADragEndReleasesHeldParticlesThatNothingElseFixes)
{
    const int free = Particle(0, 1), pinned = Particle(0, 3);
    a->SetPinnedFlag(3, true);
    for (int v : {1, 3}) a->vertexFlagsA[size_t(v)] = 1;
    cloth->ApplyPinConstraints();
    ASSERT_EQ(cloth->constraintKinds[size_t(free)], DeforSartor::FixedConstraint);
    ASSERT_EQ(cloth->constraintKinds[size_t(pinned)], DeforSartor::FixedConstraint);
    a->SyncFromController();
    EXPECT_EQ(a->vertexFlagsA[1], 0);
    EXPECT_EQ(a->vertexFlagsA[3], 0);
    EXPECT_EQ(cloth->constraintKinds[size_t(free)], 0);
    EXPECT_EQ(cloth->constraintKinds[size_t(pinned)], DeforSartor::FixedConstraint);

    // A pattern without held flags is a program fault.
    b->vertexFlagsA.clear();
    VstTest::AssertRecorder recorder;
    cloth->ReleaseHeldParticles();
    EXPECT_EQ(recorder.Failures().size(), 1u);
}

} // namespace

// The moves of the 3D tools on the garment: selected particles (else the
// picked one unless pinned) or whole selected patterns, welded members that
// follow or hold, the solver taking the moved positions, and the release of
// held particles when a drag ends.
#include "ClothControllerFixture.h"
#include "support/VectorNear.h"

#include "sewing/ButtonHead.h"
#include "sewing/ButtonStyleBase.h"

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

// A (2 x 1 cells) with a button head (a pattern of four particles) on its
// first triangle, placed there; the head comes after its host in the list.
class HeadMoves : public VstTest::ClothGarment {
protected:
    void SetUp() override
    {
        ClothGarment::SetUp();
        a = Grid(2, 1, 10.0f, Vector2(0, 0));
        head = GridOf<ButtonHead>(1, 1, 4.0f, Vector2(100, 0));
        auto* style = new ButtonHeadStyle;
        gLibrary.buttonHeadStyles.push_back(style);
        style->Mesh3D::CopyFrom(static_cast<const Mesh3D&>(*head));
        style->heightOffset = 3.0f;
        head->SetStyle(style);
        ParametricPoint at;
        const float third[3] = {1.0f / 3, 1.0f / 3, 1.0f / 3};
        at.Set(a, 0, third);
        head->attachments.emplace_back(at, 0);
        Build();
        gLibrary.currentClothController = cloth.get();
        head->PlaceOnPattern(false);
    }
    void TearDown() override
    {
        gLibrary.currentClothController = nullptr;
        ClothGarment::TearDown();
    }
    Vector3 HostPoint() const { return head->attachments.front().mainPoint.Position3D(); }
    std::vector<Vector3> HeadVertices() const
    {
        return std::vector<Vector3>(head->Mesh3D::vertices.get(),
                                    head->Mesh3D::vertices.get() + head->Mesh3D::vertexCount);
    }
    // The head sits where it sat, shifted as its host point was, and the
    // solver holds it there.
    void ExpectHeadShiftedBy(const std::vector<Vector3>& before, const Vector3& shift)
    {
        ASSERT_EQ(head->Mesh3D::vertexCount, before.size());
        for (size_t k = 0; k < before.size(); ++k) {
            SCOPED_TRACE(k);
            ExpectNear(head->Mesh3D::vertices[k], before[k] + shift, 1e-4f);
            ExpectNear(cloth->positions[size_t(Particle(1, int(k)))], head->Mesh3D::vertices[k], 1e-4f);
        }
    }

    Pattern* a = nullptr;
    ButtonHead* head = nullptr;
};

TEST_F(HeadMoves, AHeadIsPlacedAgainOnItsPatternAfterEveryWholePatternMove)
{
    ASSERT_EQ(head->Mesh3D::vertexCount, 4u);
    std::vector<Vector3> before = HeadVertices();
    Vector3 host = HostPoint();

    // Moved with its host, though not selected itself.
    a->Select();
    cloth->Translate(Vector3(0, 5, 2));
    EXPECT_FALSE(head->IsSelected());
    ExpectHeadShiftedBy(before, HostPoint() - host);
    ExpectNear(HostPoint() - host, Vector3(0, 5, 2), 1e-5f);

    // Turned about the host's normal: the same head at the turned point.
    before = HeadVertices();
    host = HostPoint();
    cloth->RotateSelection(Vector3(0, 0, 1), float(M_PI) / 2.0f, Vector3(0, 0, 0), false);
    ExpectHeadShiftedBy(before, HostPoint() - host);
    ExpectNear(HostPoint(), Vector3(-host.y, host.x, host.z), 1e-4f);

    // The undo record moves the patterns it kept, not the selection.
    a->Deselect();
    before = HeadVertices();
    host = HostPoint();
    cloth->TranslatePatterns(Vector3(-1, 0, 0), {a});
    ExpectHeadShiftedBy(before, Vector3(-1, 0, 0));

    // A head moved without its host stays on the host.
    head->Select();
    before = HeadVertices();
    cloth->Translate(Vector3(0, 0, 9));
    ExpectHeadShiftedBy(before, Vector3());
}

} // namespace

// The cloth controller's part of the stepping: what a step does without
// simulation data or while not simulating, the collision preparation, the
// vertex count of the garment and the playback of recorded frames.
#include "cloth/ClothController.h"
#include "cloth/solver/SkinMesh.h"
#include "core/GroundTriangle.h"
#include "pattern/pieces/Pattern.h"
#include "support/TwoPatternGarment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Sartorine;

namespace {

class RecordingCollider : public Mesh {
public:
    void RebuildCollisionStructures(bool force) override { rebuilds.push_back(force); }
    std::vector<bool> rebuilds;
};

// A garment of two patterns (2 and 1 vertices) whose three vertices are the
// particles 0, 1 and 2 of the cloth mesh.
class Garment : public VstTest::TwoPatternGarment {
protected:
    void BuildParticles()
    {
        const Vector3 p[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        const uint32_t i[3] = {0, 1, 2};
        cloth.Setup(3, p, 1, i);
        cloth.constraintKinds = {0, DeforSartor::FixedConstraint, 4};
        cloth.vertices.resize(3);
        cloth.previousVelocities.assign(3, Vector3(1, 1, 1));
        cloth.previousDisplacements.assign(3, Vector3(1, 1, 1));
        cloth.velocities.assign(3, Vector3(1, 1, 1));
        cloth.patterns.vertexMap = {{{0, 0}, 0}, {{0, 1}, 1}, {{1, 0}, 2}};
        cloth.patterns.triangleMap = {{{0, 0}, 0}};
    }
};

TEST_F(Garment, VertexCountCountsPatternVertices)
{
    EXPECT_EQ(cloth.GetVertexCount(), 3u);
    ClothController empty;
    EXPECT_EQ(empty.GetVertexCount(), 0u);
}

TEST_F(Garment, StepWithoutSimulationDataDoesNothing)
{
    DeforSartorProperties record;
    record.airDamping = 9.0f;
    cloth.running = true;
    EXPECT_TRUE(cloth.Step(0.5f, &record));
    EXPECT_FLOAT_EQ(cloth.timeStep, 0.033333335f);
    EXPECT_FLOAT_EQ(cloth.airDamping, 1.0f);
    // Particles alone are not enough: the maps must be filled too.
    const Vector3 particle;
    cloth.Setup(1, &particle, 0, nullptr);
    EXPECT_FALSE(cloth.HasSimulationData());
}

TEST_F(Garment, StepWhileNotSimulatingTakesTheRecordAndTheStep)
{
    BuildParticles();
    GroundTriangle ground;
    cloth.colliders.push_back(&ground);
    DeforSartorProperties record;
    record.airDamping = 9.0f;
    record.groundHeight = 12.0f;
    record.groundCollision = false;
    EXPECT_FALSE(cloth.Step(0.5f, &record));
    EXPECT_FLOAT_EQ(cloth.timeStep, 0.5f);
    EXPECT_FLOAT_EQ(cloth.airDamping, 9.0f);
    EXPECT_FLOAT_EQ(ground.height, 12.0f);
    EXPECT_FALSE(ground.enabled);
    EXPECT_EQ(ground.GetVertexPosition(1), Vector3(1, 12, 0));
    // No record: only the step is stored.
    EXPECT_FALSE(cloth.Step(0.25f, nullptr));
    EXPECT_FLOAT_EQ(cloth.timeStep, 0.25f);
    EXPECT_FLOAT_EQ(cloth.airDamping, 9.0f);
}

TEST_F(Garment, FirstCollisionPreparationForcesTheColliders)
{
    RecordingCollider a, b;
    cloth.colliders = {&a, nullptr, &b};
    cloth.PrepareCollision();
    cloth.PrepareCollision();
    EXPECT_EQ(a.rebuilds, (std::vector<bool>{true, false}));
    EXPECT_EQ(b.rebuilds, (std::vector<bool>{true, false}));
    EXPECT_TRUE(cloth.built);
}

// The first preparation of a run sets the contact state from the colliders:
// a free vertex resting on the skin sticks to it (static friction holds it
// until a step finds the pull too strong; one that moves slides), a sliding
// vertex that touches nothing is released, a held one keeps its kind.
// Later preparations leave the state to the steps.
TEST_F(Garment, FirstCollisionPreparationSetsTheContactState)
{
    BuildParticles();
    cloth.constraintKinds = {0, DeforSartor::SlidingConstraint, DeforSartor::StickingConstraint};
    cloth.constraintNormals.assign(3, Vector3());
    // A skin triangle facing the cloth (z = 0), its surface (3 mm out along
    // the normal) 0.5 mm below it; vertex 1 is moved away from it.
    cloth.positions[1] = cloth.previousPositions[1] = Vector3(1, 0, 50);
    cloth.velocities[0] = Vector3();
    const Vector3 p[3] = {{-10, -10, -3.5f}, {10, -10, -3.5f}, {0, 10, -3.5f}};
    const uint32_t i[3] = {0, 1, 2};
    SkinMesh skin;
    skin.Initialize(3, p, 1, i);
    cloth.colliders = {&skin};

    cloth.PrepareCollision();
    EXPECT_EQ(cloth.constraintKinds,
              (std::vector<int32_t>{DeforSartor::StickingConstraint, 0,
                                    DeforSartor::StickingConstraint}));
    EXPECT_EQ(cloth.vertices[0].solid, &skin);
    EXPECT_TRUE(cloth.vertices[0].onSolidTriangle);
    EXPECT_EQ(cloth.constraintNormals[0], Vector3(0, 0, 1));
    EXPECT_EQ(cloth.vertices[1].solid, nullptr);

    cloth.constraintKinds[1] = DeforSartor::SlidingConstraint;
    cloth.PrepareCollision();
    EXPECT_EQ(cloth.constraintKinds[1], DeforSartor::SlidingConstraint);

    // A run prepared afresh while the vertex moves: it slides.
    cloth.built = false;
    cloth.constraintKinds[0] = 0;
    cloth.velocities[0] = Vector3(0, 5, 0);
    cloth.PrepareCollision();
    EXPECT_EQ(cloth.constraintKinds[0], DeforSartor::SlidingConstraint);
    EXPECT_EQ(cloth.vertices[0].solid, &skin);
}

TEST_F(Garment, AnimationFramesMoveThePatternsAndTheParticlesFollow)
{
    BuildParticles();
    const Vector3 a[3] = {{0, 0, 0}, {2, 0, 0}, {4, 0, 0}};
    const Vector3 b[3] = {{0, 10, 0}, {2, 10, 0}, {4, 10, 0}};
    struct Case {
        float t;
        float y;
    } cases[] = {{0.0f, 0.0f}, {1.0f, 10.0f}, {0.25f, 2.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        cloth.ApplyAnimationFrame(true, 3, a, b, c.t);
        EXPECT_EQ(cloth.patterns[0]->vertices[1], Vector3(2, c.y, 0));
        EXPECT_EQ(cloth.patterns[1]->vertices[0], Vector3(4, c.y, 0));
        EXPECT_EQ(cloth.positions[2], Vector3(4, c.y, 0));
        EXPECT_EQ(cloth.previousPositions[2], cloth.positions[2]);
    }
    // The solver stops: no velocity is left, the fixed vertex stays fixed.
    EXPECT_EQ(cloth.velocities[0], Vector3());
    EXPECT_EQ(cloth.previousVelocities[1], Vector3());
    EXPECT_EQ(cloth.constraintKinds, (std::vector<int32_t>{0, DeforSartor::FixedConstraint, 0}));

    // A frame shorter than the garment leaves the rest where it is.
    cloth.ApplyAnimationFrame(true, 2, b, a, 0.0f);
    EXPECT_EQ(cloth.patterns[1]->vertices[0], Vector3(4, 2.5f, 0));
    EXPECT_EQ(cloth.patterns[0]->vertices[1], Vector3(2, 10, 0));
}

// Playback hands each frame's situation to the garment, which stops the
// solver's motion so the next simulated step starts from rest; a fixed vertex
// stays fixed, a vertex held by another constraint is let go.
TEST_F(Garment, AnimationFrameStopsTheSolverMotion)
{
    BuildParticles();
    cloth.positions[1] = Vector3(5, 6, 7);
    cloth.SetAnimationFrame(0.0333, 2, 1.5f);
    EXPECT_EQ(cloth.animationSituation, 2);
    EXPECT_EQ(cloth.animationDistance, 1.5f);
    for (int v = 0; v < 3; ++v) {
        SCOPED_TRACE(v);
        EXPECT_EQ(cloth.velocities[v], Vector3());
        EXPECT_EQ(cloth.previousVelocities[v], Vector3());
        EXPECT_EQ(cloth.previousPositions[v], cloth.positions[v]);
        EXPECT_EQ(cloth.previousDisplacements[v], Vector3());
    }
    EXPECT_EQ(cloth.previousPositions[1], Vector3(5, 6, 7));
    EXPECT_EQ(cloth.constraintKinds, (std::vector<int32_t>{0, DeforSartor::FixedConstraint, 0}));
}

} // namespace

// Patterns in a built simulation: every push reaches the pattern's own solver
// triangles and only while the simulation is built and the pattern takes
// part; the fabric setters and a fabric swap push at once; the buckling
// limit, the masses, the grain directions, the states with their draw modes,
// strengthening and the bending rest folds.
#include "cloth/ClothController.h"
#include "graphics/MatShape.h"
#include "pattern/pieces/Fabric.h"
#include "pattern/pieces/Pattern.h"
#include "support/DocumentFixture.h"
#include "support/PatternGrid.h"
#include "support/TestSeams.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace Sartorine;

namespace {

using VstTest::MakePatternGrid;

// Two patterns A (8 triangles) and B (4) cut from one fabric, listed by the
// editor and by the current cloth controller.
class BuiltGarment : public VstTest::DocumentWithFrame<> {
protected:
    void SetUp() override
    {
        DocumentWithFrame::SetUp();
        fabric = NewFabric("Cotton");
        a = AddPattern(fabric);
        b = AddPattern(fabric);
        MakePatternGrid(*a, 2, 2, 10.0f, Vector2(0, 0));
        MakePatternGrid(*b, 2, 1, 10.0f, Vector2(100, 0));
        controller = std::make_unique<ClothController>();
        controller->patterns.push_back(a);
        controller->patterns.push_back(b);
        // As a controller made from a garment links its patterns.
        a->clothController = b->clothController = controller.get();
        gLibrary.currentClothController = controller.get();
    }
    void TearDown() override
    {
        gLibrary.currentClothController = nullptr;
        controller->patterns.Clear(false);
        controller.reset();
        renders.clear();
        DocumentWithFrame::TearDown();
    }

    void Build() { controller->BuildSimulationData(std::vector<Mesh*>()); }

    // The solver triangles of the pattern, from the triangle table.
    std::vector<uint32_t> SolverTrianglesOf(const Pattern* p) const
    {
        const int index = controller->IndexOfPattern(p);
        std::vector<uint32_t> out;
        for (const auto& [key, s] : controller->patterns.triangleMap)
            if (key.first == index) out.push_back(uint32_t(s));
        return out;
    }

    MatShape* RenderFor(Pattern* p)
    {
        renders.push_back(std::make_unique<Render>());
        Render& r = *renders.back();
        r.shape.meshes.push_back(new MatMesh(&r.shape, nullptr, &r.placeholder));
        p->renderShapeId = r.shape.id;
        return &r.shape;
    }
    struct Render {
        Material placeholder;
        MatShape shape;
    };

    Fabric* fabric = nullptr;
    Pattern* a = nullptr;
    Pattern* b = nullptr;
    std::unique_ptr<ClothController> controller;
    std::vector<std::unique_ptr<Render>> renders;
};

using Reader = std::function<float(const ClothController&, uint32_t)>;

Reader Field(float DeforSartorTriangle::*field)
{
    return [field](const ClothController& c, uint32_t s) { return c.triangles[s].*field; };
}

struct PushCase {
    std::string name;
    std::function<void(Pattern&, float)> push;
    Reader read;
    float value;
    float expected;
};

std::vector<PushCase> PushCases()
{
    using T = DeforSartorTriangle;
    auto apply = [](void (Pattern::*f)(float, GarmentLink*)) {
        return [f](Pattern& p, float v) { (p.*f)(v, nullptr); };
    };
    return {
        {"density", apply(&Pattern::ApplyDensity), Field(&T::density), 0.0007f, 0.0007f},
        {"stretch weft", apply(&Pattern::ApplyStretchWeft), Field(&T::stretchWeft), 123.0f, 123.0f},
        {"stretch warp", apply(&Pattern::ApplyStretchWarp), Field(&T::stretchWarp), 124.0f, 124.0f},
        {"shear", apply(&Pattern::ApplyShear), Field(&T::shear), 125.0f, 125.0f},
        {"bending weft", apply(&Pattern::ApplyBendingWeft), Field(&T::bendingWeft), 126.0f, 126.0f},
        {"bending warp", apply(&Pattern::ApplyBendingWarp), Field(&T::bendingWarp), 127.0f, 127.0f},
        {"buckling ratio weft", apply(&Pattern::ApplyBucklingRatioWeft),
         Field(&T::bucklingRatioWeft), 0.5f, 0.5f},
        {"buckling ratio weft limit", apply(&Pattern::ApplyBucklingRatioWeft),
         Field(&T::bucklingRatioWeft), 1.2f, 0.999f},
        {"buckling ratio warp limit", apply(&Pattern::ApplyBucklingRatioWarp),
         Field(&T::bucklingRatioWarp), 1.0f, 0.999f},
        {"internal damping", apply(&Pattern::ApplyInternalDamping), Field(&T::internalDamping),
         0.002f, 0.002f},
        {"friction", apply(&Pattern::ApplyFriction), Field(&T::friction), 0.4f, 0.4f},
        {"buckling stiffness weft", apply(&Pattern::ApplyBucklingStiffnessWeft),
         Field(&T::bucklingStiffnessWeft), 0.3f, 0.3f},
        {"buckling stiffness warp", apply(&Pattern::ApplyBucklingStiffnessWarp),
         Field(&T::bucklingStiffnessWarp), 0.2f, 0.2f},
        {"shrinkage weft", apply(&Pattern::SetShrinkageWeft), Field(&T::shrinkageWeft), 0.9f, 0.9f},
        {"shrinkage warp", apply(&Pattern::SetShrinkageWarp), Field(&T::shrinkageWarp), 0.8f, 0.8f},
        {"pressure", apply(&Pattern::SetPressure), Field(&T::pressure), 5.0f, 5.0f},
        {"thickness", apply(&Pattern::SetSimulationThickness),
         [](const ClothController& c, uint32_t s) { return c.triangleRecords[s].halfThickness; },
         4.0f, 2.0f},
        {"layer", [](Pattern& p, float v) { p.SetLayer(int(v), nullptr); },
         [](const ClothController& c, uint32_t s) { return float(c.triangleRecords[s].layer); },
         3.0f, 3.0f},
    };
}

TEST_F(BuiltGarment, EachPushReachesOnlyThePatternsSolverTrianglesWhileItTakesPart)
{
    Pattern stray;
    MakePatternGrid(stray, 1, 1, 10.0f, Vector2(300, 0));
    for (const PushCase& c : PushCases()) {
        SCOPED_TRACE(c.name);
        a->active = true;
        a->frozen = false;
        controller->ReleaseSimulationData();
        controller->patterns.ClearTables();
        // Before the build nothing can be pushed.
        c.push(*a, c.value);
        Build();
        ASSERT_TRUE(controller->HasSimulationData());
        const std::vector<uint32_t> own = SolverTrianglesOf(a), other = SolverTrianglesOf(b);
        ASSERT_EQ(own.size(), 8u);
        ASSERT_EQ(other.size(), 4u);
        std::vector<float> before;
        for (uint32_t s = 0; s < controller->triangles.size(); ++s) before.push_back(c.read(*controller, s));

        // A pattern the controller does not list reaches nothing.
        c.push(stray, c.value);
        for (uint32_t s = 0; s < controller->triangles.size(); ++s)
            EXPECT_EQ(c.read(*controller, s), before[s]);

        c.push(*a, c.value);
        for (uint32_t s : own) EXPECT_FLOAT_EQ(c.read(*controller, s), c.expected);
        for (uint32_t s : other) EXPECT_EQ(c.read(*controller, s), before[s]);

        // Deactivated: the push is dropped.
        a->active = false;
        c.push(*a, c.value * 0.5f + 0.25f);
        for (uint32_t s : own) EXPECT_FLOAT_EQ(c.read(*controller, s), c.expected);
    }
}

TEST_F(BuiltGarment, SettersStoreTheirValuesWithoutASimulation)
{
    a->SetShrinkageWeft(0.7f, nullptr);
    a->SetSimulationThickness(6.0f, nullptr);
    a->SetLayer(2, nullptr);
    a->SetPressure(3.0f, nullptr);
    EXPECT_FALSE(controller->HasSimulationData());
    EXPECT_FLOAT_EQ(a->GetShrinkageWeft(), 0.7f);
    EXPECT_FLOAT_EQ(a->GetSimulationThickness(), 6.0f);
    EXPECT_EQ(a->GetLayer(), 2);
    EXPECT_FLOAT_EQ(a->GetPressure(), 3.0f);
    // The build hands the stored values over.
    Build();
    for (uint32_t s : SolverTrianglesOf(a)) {
        EXPECT_FLOAT_EQ(controller->triangles[s].shrinkageWeft, 0.7f);
        EXPECT_FLOAT_EQ(controller->triangles[s].pressure, 3.0f);
        EXPECT_FLOAT_EQ(controller->triangleRecords[s].halfThickness, 3.0f);
        EXPECT_EQ(controller->triangleRecords[s].layer, 2);
    }
    for (uint32_t s : SolverTrianglesOf(b)) EXPECT_FLOAT_EQ(controller->triangles[s].pressure, 0.0f);
}

TEST_F(BuiltGarment, BuildNumbersActiveThenFrozenPatterns)
{
    a->frozen = true;
    a->active = false;
    Build();
    // B's 6 vertices are simulated; A's 9 follow as fixed geometry.
    EXPECT_EQ(controller->clothVertexCount, 6);
    EXPECT_EQ(controller->vertexCount, 15u);
    EXPECT_EQ(controller->clothTriangleCount, 4);
    EXPECT_EQ(controller->patterns.GetParticleIndex(PatternList::MakeKey(1, 0)), 0);
    EXPECT_EQ(controller->patterns.GetParticleIndex(PatternList::MakeKey(0, 0)), 6);
    EXPECT_EQ(controller->constraintKinds[6], DeforSartor::FixedConstraint);
    EXPECT_EQ(a->clothController, controller.get());
    // A frozen pattern still takes property pushes.
    a->ApplyFriction(0.6f, nullptr);
    for (uint32_t s : SolverTrianglesOf(a)) EXPECT_FLOAT_EQ(controller->triangles[s].friction, 0.6f);
}

TEST_F(BuiltGarment, DensityPushRecomputesTheMasses)
{
    Build();
    std::vector<float> before = controller->masses;
    a->ApplyDensity(fabric->GetDensity() * 2.0f, nullptr);
    for (uint32_t v = 0; v < 9; ++v) {
        const int32_t particle = controller->patterns.GetParticleIndex(PatternList::MakeKey(0, int(v)));
        ASSERT_GE(particle, 0);
        EXPECT_FLOAT_EQ(controller->masses[size_t(particle)], 2.0f * before[size_t(particle)]);
    }
    for (uint32_t v = 0; v < 6; ++v) {
        const int32_t particle = controller->patterns.GetParticleIndex(PatternList::MakeKey(1, int(v)));
        EXPECT_FLOAT_EQ(controller->masses[size_t(particle)], before[size_t(particle)]);
    }
}

TEST_F(BuiltGarment, FabricSettersAndAFabricSwapPushAtOnce)
{
    Fabric* silk = NewFabric("Silk");
    Pattern* c = AddPattern(silk);
    MakePatternGrid(*c, 1, 1, 10.0f, Vector2(200, 0));
    controller->patterns.push_back(c);
    c->clothController = controller.get();

    fabric->SetFriction(0.11f); // no simulation yet: stored only
    EXPECT_FLOAT_EQ(fabric->GetFriction(), 0.11f);
    Build();
    for (uint32_t s : SolverTrianglesOf(a)) EXPECT_FLOAT_EQ(controller->triangles[s].friction, 0.11f);

    fabric->SetFriction(0.22f);
    fabric->SetBucklingRatioWarp(3.0f);
    for (const Pattern* p : {a, b})
        for (uint32_t s : SolverTrianglesOf(p)) {
            EXPECT_FLOAT_EQ(controller->triangles[s].friction, 0.22f);
            EXPECT_FLOAT_EQ(controller->triangles[s].bucklingRatioWarp, 0.999f);
        }
    for (uint32_t s : SolverTrianglesOf(c)) EXPECT_FLOAT_EQ(controller->triangles[s].friction, 0.03f);

    silk->SetStretchWeft(555.0f);
    b->SetFabric(silk);
    for (uint32_t s : SolverTrianglesOf(b)) {
        EXPECT_FLOAT_EQ(controller->triangles[s].stretchWeft, 555.0f);
        EXPECT_FLOAT_EQ(controller->triangles[s].friction, silk->GetFriction());
    }
    for (uint32_t s : SolverTrianglesOf(a)) EXPECT_FLOAT_EQ(controller->triangles[s].stretchWeft, 100000.0f);
}

TEST_F(BuiltGarment, GrainDirectionIsStoredWithTheWorldRotationAndReachesTheSolver)
{
    struct Case {
        float rotation, value, stored;
    } cases[] = {{30.0f, 350.0f, 20.0f}, {0.0f, -400.0f, -40.0f}, {0.0f, 725.0f, 5.0f},
                 {90.0f, 10.0f, 100.0f}};
    Build();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.value);
        const float r = k.rotation * 3.14159265f / 180.0f;
        a->matrix = Matrix3();
        a->matrix[0] = std::cos(r);
        a->matrix[1] = std::sin(r);
        a->matrix[3] = -std::sin(r);
        a->matrix[4] = std::cos(r);
        a->UpdateWorldMatrix();
        ASSERT_NEAR(a->GetWorldRotation(), k.rotation, 1e-3f);
        a->SetGrainDirection(k.value);
        EXPECT_NEAR(a->GetGrainDirection(), k.stored, 1e-3f);
        EXPECT_EQ(editor.grainLineToolAngle, k.value);
        const float angle = a->GetWorldRotation() + a->grainAngle;
        const int index = controller->IndexOfPattern(a);
        for (uint32_t t = 0; t < a->Mesh2D::triangleCount; ++t) {
            const int32_t s = controller->patterns.GetTriangleIndex(PatternList::MakeKey(index, int(t)));
            ASSERT_GE(s, 0);
            const uint32_t* c = &a->Mesh2D::triangles[3 * t];
            const Vector2 &p0 = a->positions[c[0]], &p1 = a->positions[c[1]], &p2 = a->positions[c[2]];
            const float q0[2] = {p0.x, p0.y}, q1[2] = {p1.x, p1.y}, q2[2] = {p2.x, p2.y};
            DeforSartorTriangle expected;
            expected.SetMaterialFrame(q0, q1, q2, angle);
            for (int i = 0; i < 4; ++i)
                EXPECT_FLOAT_EQ(controller->triangles[size_t(s)].materialFrame[i], expected.materialFrame[i]);
        }
    }
}

TEST_F(BuiltGarment, FrozenPatternKeepsItsGrainFramesAndRestFolds)
{
    Build();
    const std::vector<uint32_t> own = SolverTrianglesOf(a);
    BendingWing wing;
    wing.triangle0 = int32_t(own[0]);
    wing.triangle1 = int32_t(own[1]);
    const uint32_t* c0 = &controller->indices[3 * size_t(own[0])];
    const uint32_t* c1 = &controller->indices[3 * size_t(own[1])];
    wing.hinge0 = int32_t(c0[0]);
    wing.hinge1 = int32_t(c0[2]);
    wing.tip0 = int32_t(c0[1]);
    wing.tip1 = int32_t(c1[2]);
    wing.restAngle = 0.5f;
    controller->bendingWings.push_back(wing);

    a->SetFrozen(true);
    const float frame = controller->triangles[own[0]].materialFrame[0];
    a->SetGrainDirection(45.0f);
    EXPECT_FLOAT_EQ(controller->triangles[own[0]].materialFrame[0], frame);
    a->ResetBendingRestAngles();
    EXPECT_FLOAT_EQ(controller->bendingWings.back().restAngle, 0.5f);

    a->SetFrozen(false);
    a->SetActive(true);
    a->ResetBendingRestAngles();
    // The flat sheet folds by nothing.
    EXPECT_FLOAT_EQ(controller->bendingWings.back().restAngle, 0.0f);
}

TEST_F(BuiltGarment, StateTransitionsSetTheDrawModes)
{
    MatShape* render = RenderFor(a);
    Build();
    struct Case {
        const char* name;
        bool active, frozen;
        std::function<void(Pattern&)> change;
        bool activeAfter, frozenAfter;
        int drawMode;
    } cases[] = {
        {"freeze an active piece", true, false, [](Pattern& p) { p.SetFrozen(true); }, false, true, 3},
        {"activate a frozen piece", false, true, [](Pattern& p) { p.SetActive(true); }, true, true, 0},
        {"deactivate", true, false, [](Pattern& p) { p.SetActive(false); }, false, false, 1},
        {"thaw a frozen piece", false, true, [](Pattern& p) { p.SetFrozen(false); }, false, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        a->active = c.active;
        a->frozen = c.frozen;
        c.change(*a);
        EXPECT_EQ(a->active, c.activeAfter);
        EXPECT_EQ(a->frozen, c.frozenAfter);
        EXPECT_EQ(render->meshes[0]->drawMode, c.drawMode);
    }
}

TEST_F(BuiltGarment, StrengthenedPieceKeepsItsBendingThroughFabricChanges)
{
    MatShape* render = RenderFor(a);
    Build();
    const std::vector<uint32_t> own = SolverTrianglesOf(a);
    a->SetStrengthened(true);
    EXPECT_TRUE(render->meshes[0]->highlighted);
    for (uint32_t s : own) EXPECT_FLOAT_EQ(controller->triangles[s].bendingWeft, 70000.0f);

    fabric->SetBendingWeft(300.0f);
    fabric->SetBendingWarp(400.0f);
    a->ApplyFabricPropertiesToSolver(nullptr);
    for (uint32_t s : own) {
        EXPECT_FLOAT_EQ(controller->triangles[s].bendingWeft, 70000.0f);
        EXPECT_FLOAT_EQ(controller->triangles[s].bendingWarp, 70000.0f);
    }
    for (uint32_t s : SolverTrianglesOf(b)) EXPECT_FLOAT_EQ(controller->triangles[s].bendingWeft, 300.0f);

    a->SetStrengthened(false);
    EXPECT_FALSE(render->meshes[0]->highlighted);
    for (uint32_t s : own) {
        EXPECT_FLOAT_EQ(controller->triangles[s].bendingWeft, 300.0f);
        EXPECT_FLOAT_EQ(controller->triangles[s].bendingWarp, 400.0f);
    }
}

TEST_F(BuiltGarment, PatternListedWithAnotherLinkFailsTheCheck)
{
    VstTest::AssertRecorder recorder;
    a->clothController = nullptr;
    EXPECT_TRUE(a->IsInClothController());
    EXPECT_EQ(recorder.Failures().size(), 1u);
    a->clothController = controller.get();
    EXPECT_TRUE(a->IsInClothController());
    EXPECT_EQ(recorder.Failures().size(), 1u);
    gLibrary.currentClothController = nullptr;
    EXPECT_FALSE(a->IsInClothController());
}

} // namespace

// A pattern as an element of the 3D scene: position, normal and radius (a
// pattern without 3D vertices has radius 0 without an internal check), the
// box centre and the particle moves only inside the current controller, the
// directed-edge test, the render-shape queries, and the moves forwarded to
// the cloth controller through the one virtual chain that carries the
// particles-only flag.
#include "cloth/ClothController.h"
#include "graphics/ClothShape.h"
#include "graphics/MatShape.h"
#include "pattern/pieces/CurvedPattern.h"
#include "pattern/pieces/Pattern.h"
#include "support/DocumentFixture.h"
#include "support/PatternGrid.h"
#include "support/TestSeams.h"
#include "support/VectorNear.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace Sartorine;

namespace {

using VstTest::ExpectNear;

Matrix4 QuarterTurnAboutZ()
{
    Matrix4 m;
    m(0, 0) = 0.0f;
    m(0, 1) = -1.0f;
    m(1, 0) = 1.0f;
    m(1, 1) = 0.0f;
    return m;
}

// What the pattern hands on, and the flag with it.
class RecordingController : public ClothController {
public:
    void Translate(const Vector3& offset, bool particlesOnly) override
    {
        calls.push_back({"move", offset, particlesOnly});
    }
    void RotateAboutCenter(const Vector3& axis, float, const Vector3&, bool particlesOnly) override
    {
        calls.push_back({"turn", axis, particlesOnly});
    }
    void SyncFromController() override { calls.push_back({"sync", Vector3(), false}); }
    struct Call {
        std::string what;
        Vector3 v;
        bool particlesOnly;
    };
    std::vector<Call> calls;
};

// Pattern A (a 2 x 2 grid of 10 mm cells, 9 vertices) and B listed by a
// controller that is current or not.
class Patterns3D : public VstTest::Document {
protected:
    void SetUp() override
    {
        Document::SetUp();
        fabric = NewFabric("Cotton");
        a = AddPattern(fabric);
        b = AddPattern(fabric);
        VstTest::MakePatternGrid(*a, 2, 2, 10.0f, Vector2(0, 0));
        VstTest::MakePatternGrid(*b, 1, 1, 10.0f, Vector2(50, 0));
        controller.patterns.push_back(a);
        controller.patterns.push_back(b);
        a->clothController = b->clothController = &controller;
    }
    void TearDown() override
    {
        gLibrary.currentClothController = nullptr;
        controller.patterns.Clear(false);
        Document::TearDown();
    }
    void MakeCurrent() { gLibrary.currentClothController = &controller; }

    // A render shape of n positions (vertex i at (i, 0, 0)) over the pattern.
    ClothShape* RenderShape(Pattern* p, uint32_t n, bool layered)
    {
        std::vector<float> xyz(3 * size_t(n), 0.0f);
        for (uint32_t i = 0; i < n; ++i) xyz[3 * size_t(i)] = float(i);
        const uint32_t tri[3] = {0, 1, 2};
        auto* s = new ClothShape(n, xyz.data(), nullptr, nullptr, nullptr, nullptr, nullptr, {3}, {},
                                 {tri}, p);
        s->hasBackSide = layered;
        gLibrary.shapes.push_back(s);
        auto* render = new MatShape(true, false, s);
        gLibrary.matShapes.push_back(render);
        p->renderShapeId = render->id;
        return s;
    }

    Fabric* fabric = nullptr;
    Pattern* a = nullptr;
    Pattern* b = nullptr;
    RecordingController controller;
};

TEST_F(Patterns3D, PositionNormalAndRadiusOfTheVertices)
{
    ExpectNear(a->GetPosition(), Vector3(10, 10, 0));
    ExpectNear(a->GetNormal(), Vector3(0, 0, 1));
    EXPECT_NEAR(a->GetBoundingRadius(), std::sqrt(200.0f), 1e-4f);

    // Two copies of one triangle, one turned over: the normals cancel.
    b->Mesh2D::triangles = {0, 1, 3, 0, 3, 1};
    b->Mesh2D::triangleCount = 2;
    ExpectNear(b->GetNormal(), Vector3(1, 0, 0));
}

TEST_F(Patterns3D, APatternWithoutVerticesHasRadiusZeroWithoutAnInternalCheck)
{
    Pattern empty;
    VstTest::AssertRecorder recorder;
    EXPECT_EQ(empty.GetBoundingRadius(), 0.0f);
    EXPECT_TRUE(recorder.Failures().empty());
    ExpectNear(empty.GetPosition(), Vector3());
    EXPECT_EQ(recorder.Failures().size(), 1u);
}

TEST_F(Patterns3D, TheBoxCentreAndTheCollectionOnlyInsideTheCurrentController)
{
    a->Mesh3D::vertices[8] = Vector3(20, 40, 6);
    std::vector<Element*> found;
    ExpectNear(a->GetBoundsCentre3D(), Vector3());
    a->CollectSelected3D(found);
    EXPECT_TRUE(found.empty());

    MakeCurrent();
    ExpectNear(a->GetBoundsCentre3D(), Vector3(10, 20, 3));
    Pattern empty;
    ExpectNear(empty.GetBoundsCentre3D(), Vector3());
    // Itself whether selected or not, and every selected pattern, in the
    // controller's order.
    b->CollectSelected3D(found);
    EXPECT_EQ(found, std::vector<Element*>{b});
    found.clear();
    a->selectedParticles = {1};
    b->CollectSelected3D(found);
    EXPECT_EQ(found, (std::vector<Element*>{a, b}));
}

TEST_F(Patterns3D, SelectedParticlesTurnAndRollUpOnlyInTheCurrentController)
{
    const Vector3 centre(10, 0, 0);
    a->selectedParticles = {2, 5};
    const Vector3 two = a->Mesh3D::vertices[2], five = a->Mesh3D::vertices[5];
    a->TransformSelectedParticles(QuarterTurnAboutZ(), centre);
    ExpectNear(a->Mesh3D::vertices[2], two);

    MakeCurrent();
    a->TransformSelectedParticles(QuarterTurnAboutZ(), centre);
    ExpectNear(a->Mesh3D::vertices[2], Vector3(10, 10, 0));
    ExpectNear(a->Mesh3D::vertices[5], Vector3(0, 10, 0));
    ExpectNear(a->Mesh3D::vertices[4], Vector3(10, 10, 0));

    // Roll-up: turned about the point, then mirrored in the plane x = 10.
    a->Mesh3D::vertices[2] = two;
    a->Mesh3D::vertices[5] = five;
    a->RollUpSelectedParticles(QuarterTurnAboutZ(), Vector3(2, 0, 0), centre);
    ExpectNear(a->Mesh3D::vertices[2], Vector3(10, 10, 0));
    ExpectNear(a->Mesh3D::vertices[5], Vector3(20, 10, 0));

    // Outside the controller the turn is left out but the mirror is not.
    gLibrary.currentClothController = nullptr;
    a->RollUpSelectedParticles(QuarterTurnAboutZ(), Vector3(1, 0, 0), centre);
    ExpectNear(a->Mesh3D::vertices[5], Vector3(0, 10, 0));

    // Nothing selected: nothing moves.
    a->selectedParticles.clear();
    MakeCurrent();
    a->RollUpSelectedParticles(QuarterTurnAboutZ(), Vector3(1, 0, 0), centre);
    ExpectNear(a->Mesh3D::vertices[5], Vector3(0, 10, 0));
    ExpectNear(a->Mesh3D::vertices[0], Vector3(0, 0, 0));
}

TEST_F(Patterns3D, ATriangleHasEachOfItsEdgesInOneDirectionOnly)
{
    // Triangle 0 of the grid is (0, 1, 4).
    struct Case {
        uint32_t a, b;
        bool has;
    } cases[] = {{0, 1, true}, {1, 4, true}, {4, 0, true}, {1, 0, false},
                 {4, 1, false}, {0, 4, false}, {0, 2, false}, {7, 8, false}};
    for (const Case& c : cases) EXPECT_EQ(a->TriangleHasEdge(0, c.a, c.b), c.has) << c.a << "->" << c.b;
    // The first of the two among the corners decides: in (0, 1, 0) the
    // edge 1 -> 0 is not seen once 0 stands first.
    b->Mesh2D::triangles = {0, 1, 0};
    b->Mesh2D::triangleCount = 1;
    EXPECT_FALSE(b->TriangleHasEdge(0, 1, 0));
    EXPECT_TRUE(b->TriangleHasEdge(0, 0, 1));
    EXPECT_FALSE(a->TriangleHasEdge(99, 0, 1));
    for (uint32_t t = 0; t < a->Mesh2D::triangleCount; ++t)
        for (uint32_t u = 0; u < 9; ++u)
            for (uint32_t v = 0; v < 9; ++v)
                EXPECT_FALSE(a->TriangleHasEdge(t, u, v) && a->TriangleHasEdge(t, v, u));
}

TEST_F(Patterns3D, RenderShapeQueries)
{
    uint32_t count = 7;
    EXPECT_FALSE(a->IsShapeSimulated());
    EXPECT_EQ(a->GetSimulatedPositions(false, count), nullptr);
    EXPECT_EQ(count, 0u);

    // A render shape whose shape is no cloth shape.
    auto* plain = new Shape;
    gLibrary.shapes.push_back(plain);
    auto* render = new MatShape(plain);
    gLibrary.matShapes.push_back(render);
    a->renderShapeId = render->id;
    EXPECT_FALSE(a->IsShapeSimulated());
    EXPECT_EQ(a->GetSimulatedPositions(false, count), nullptr);

    // One layer: the pattern's own positions.
    ClothShape* shape = RenderShape(a, 9, false);
    EXPECT_FALSE(a->IsShapeSimulated());
    EXPECT_EQ(a->GetSimulatedPositions(true, count), a->Mesh3D::vertices.get());
    EXPECT_EQ(count, 9u);

    // Layered: the shape's positions; the back layer follows the 9 mesh
    // vertices and the 3 outline vertices of the inner shape that is no hole.
    shape->hasBackSide = true;
    EXPECT_TRUE(a->IsShapeSimulated());
    const Vector3* front = a->GetSimulatedPositions(false, count);
    ASSERT_NE(front, nullptr);
    EXPECT_EQ(front, reinterpret_cast<const Vector3*>(shape->GetPositions()));
    EXPECT_EQ(count, 9u);
    FabricShape2D* inner = AddInnerShape(a, fabric);
    inner->Lines.push_back(new Line);
    inner->Lines[0]->meshVertices = {1, 4, 7};
    FabricShape2D* hole = AddInnerShape(a, fabric);
    hole->IsHole = true;
    hole->Lines.push_back(new Line);
    hole->Lines[0]->meshVertices = {3, 4};
    EXPECT_EQ(a->GetSimulatedPositions(true, count), nullptr) << "12 would be past the 9 positions";
    EXPECT_EQ(count, 0u);
    shape = RenderShape(a, 30, true);
    const Vector3* back = a->GetSimulatedPositions(true, count);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->x, 12.0f);
    EXPECT_EQ(count, 9u);
    shape = RenderShape(a, 16, true);
    ASSERT_NE(a->GetSimulatedPositions(true, count), nullptr);
    EXPECT_EQ(count, 4u) << "only what the array still holds";
    for (Line* line : inner->Lines) delete line;
    for (Line* line : hole->Lines) delete line;
    inner->Lines.elements.clear();
    hole->Lines.elements.clear();
}

TEST_F(Patterns3D, ACurvedPatternAnswersWithItsOwnPositions)
{
    CurvedPattern curved;
    VstTest::MakePatternGrid(curved, 1, 1, 10.0f, Vector2(0, 0));
    ClothShape* shape = RenderShape(&curved, 8, true);
    uint32_t count = 0;
    EXPECT_FALSE(curved.IsShapeSimulated());
    EXPECT_EQ(curved.GetSimulatedPositions(true, count), curved.Mesh3D::vertices.get());
    EXPECT_EQ(count, 4u);
    shape->owner2D = nullptr;
    curved.renderShapeId = 0;
}

TEST_F(Patterns3D, MovesReachTheControllerWithTheirFlagOnlyFromInsideTheCurrentOne)
{
    Element& element = *a;
    element.Translate(Vector3(1, 2, 3), true);
    element.RotateAboutCenter(Vector3(0, 0, 1), 0.5f, Vector3(), true);
    element.SyncFromController();
    EXPECT_TRUE(controller.calls.empty());

    MakeCurrent();
    element.Translate(Vector3(1, 2, 3), true);
    element.Translate(Vector3(4, 5, 6));
    element.RotateAboutCenter(Vector3(0, 0, 1), 0.5f, Vector3(), true);
    element.RotateAboutCenter(Vector3(1, 0, 0), 0.5f, Vector3());
    element.SyncFromController();
    ASSERT_EQ(controller.calls.size(), 5u);
    const char* what[] = {"move", "move", "turn", "turn", "sync"};
    const bool flags[] = {true, false, true, false, false};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(controller.calls[i].what, what[i]);
        EXPECT_EQ(controller.calls[i].particlesOnly, flags[i]);
    }
    ExpectNear(controller.calls[1].v, Vector3(4, 5, 6));
    ExpectNear(controller.calls[3].v, Vector3(1, 0, 0));
}

} // namespace

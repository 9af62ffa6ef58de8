// The 3D window's orientation commands on a built garment of two grids: the
// picked pattern reversed alone, with the other selected, or by its selected
// particles; the selected particles rolled up across their mean; the
// selected patterns' faces flipped. Judged by the 3D positions, the
// triangles' winding and the undo steps.
#include "support/PickingScene.h"

#include "document/Library.h"
#include "undo/UnReFlipNormal.h"
#include "undo/UnReRollUpPartialCloth.h"
#include "undo/UnReTransform3D.h"
#include "view/QtView3D.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

using namespace Sartorine;

namespace {

class Orientation : public VstTest::PickingScene {
protected:
    void SetUp() override
    {
        PickingScene::SetUp();
        a = Grid(2, 2, 10.0f, Vector2(0, 0));
        // Of another size, so that the mean of the two centres is not the
        // mean of all their vertices.
        b = Grid(4, 2, 10.0f, Vector2(40, 0));
        NewController();
        Build();
        ASSERT_TRUE(cloth->HasSimulationData());
        gLibrary.currentClothController = cloth.get();
        OpenScene();
        Pick(a);
        // Lifted off the plane, so that turning about x shows in y and z.
        for (Pattern* p : {a, b})
            for (uint32_t v = 0; v < p->Mesh3D::vertexCount; ++v)
                p->vertices[v] = p->vertices[v] + Vector3(0.0f, 100.0f, 7.0f * float(v % 3));
    }
    static std::vector<Vector3> Positions(const Pattern* p)
    {
        return {p->vertices.get(), p->vertices.get() + p->Mesh3D::vertexCount};
    }
    static Vector3 Mean(const std::vector<Vector3>& points)
    {
        Vector3 sum;
        for (const Vector3& q : points) sum += q;
        return sum * (1.0f / float(points.size()));
    }
    // Each point p turned by pi about the axis through c: the two other
    // coordinates become 2c - p.
    static Vector3 HalfTurn(const Vector3& p, const Vector3& c, bool vertical)
    {
        return vertical ? Vector3(2 * c.x - p.x, p.y, 2 * c.z - p.z) : Vector3(p.x, 2 * c.y - p.y, 2 * c.z - p.z);
    }
    static void ExpectNear(const std::vector<Vector3>& got, const std::vector<Vector3>& want, const char* what)
    {
        ASSERT_EQ(got.size(), want.size()) << what;
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_LT((got[i] - want[i]).Length(), 1e-3f) << what << " vertex " << i;
    }
    template <class Record> size_t StepsOf() const
    {
        size_t n = 0;
        for (UnReFunction* r : editor.undoStack) n += dynamic_cast<Record*>(r) != nullptr;
        return n;
    }

    Pattern* a = nullptr;
    Pattern* b = nullptr;
};

} // namespace

TEST_F(Orientation, ReverseTurnsThePickedPatternOrTheSelectionAboutTheMeanOfTheirCentres)
{
    const std::vector<Vector3> a0 = Positions(a), b0 = Positions(b);
    // The picked pattern alone (picking selects it), about the vertical
    // through its centre.
    a->Select();
    scene->OnReverseX();
    ASSERT_EQ(UndoSteps(), 1u);
    ASSERT_NE(LastUndoStep<UnReRotateCloth>(), nullptr);
    EXPECT_FALSE(LastUndoStep<UnReRotateCloth>()->particleMode);
    std::vector<Vector3> want;
    for (const Vector3& p : a0) want.push_back(HalfTurn(p, Mean(a0), true));
    ExpectNear(Positions(a), want, "a turned alone");
    EXPECT_EQ(Positions(b), b0);
    scene->OnReverseX();
    ExpectNear(Positions(a), a0, "turned twice");
    editor.Undo();
    editor.Undo();
    ExpectNear(Positions(a), a0, "undone");

    // With b selected: both about the mean of the two centres, not of all
    // their vertices.
    b->Select();
    scene->OnReverseY();
    const Vector3 c = (Mean(a0) + Mean(b0)) * 0.5f;
    want.clear();
    for (const Vector3& p : a0) want.push_back(HalfTurn(p, c, false));
    ExpectNear(Positions(a), want, "a with b");
    want.clear();
    for (const Vector3& p : b0) want.push_back(HalfTurn(p, c, false));
    ExpectNear(Positions(b), want, "b with a");
}

TEST_F(Orientation, ReverseWithSelectedParticlesTurnsOnlyThoseAboutTheirMean)
{
    const std::vector<Vector3> a0 = Positions(a);
    cloth->SelectParticles({{0, 0}, {0, 1}, {0, 4}});
    scene->OnReverseX();
    ASSERT_NE(LastUndoStep<UnReRotateCloth>(), nullptr);
    EXPECT_TRUE(LastUndoStep<UnReRotateCloth>()->particleMode);
    const Vector3 c = Mean({a0[0], a0[1], a0[4]});
    for (uint32_t v = 0; v < a0.size(); ++v) {
        const bool turned = v == 0 || v == 1 || v == 4;
        EXPECT_LT((a->vertices[v] - (turned ? HalfTurn(a0[v], c, true) : a0[v])).Length(), 1e-3f) << v;
    }
}

TEST_F(Orientation, RollUpMirrorsTheSelectedParticlesAcrossTheirMeanAndIsOneStep)
{
    const std::vector<Vector3> a0 = Positions(a), b0 = Positions(b);
    // Particles at x = 0 and x = 20 of the picked pattern: they trade places.
    cloth->SelectParticles({{0, 0}, {0, 2}});
    scene->OnRollUpX();
    ASSERT_EQ(UndoSteps(), 1u);
    auto* record = LastUndoStep<UnReRollUpPartialCloth>();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->particles, (std::vector<UnReRollUpPartialCloth::Particle>{{0, 0}, {0, 2}}));
    EXPECT_NEAR(a->vertices[0].x, a0[2].x, 1e-3f);
    EXPECT_NEAR(a->vertices[2].x, a0[0].x, 1e-3f);
    for (uint32_t v : {0u, 2u}) {
        EXPECT_NEAR(a->vertices[v].y, a0[v].y, 1e-3f);
        EXPECT_NEAR(a->vertices[v].z, a0[v].z, 1e-3f);
    }
    EXPECT_EQ(a->vertices[1], a0[1]);
    editor.Undo();
    EXPECT_EQ(Positions(a), a0);

    // Particles selected on the other pattern only: nothing, no step.
    cloth->SelectParticles({{1, 0}, {1, 2}});
    scene->OnRollUpY();
    EXPECT_EQ(Positions(b), b0);
    EXPECT_EQ(UndoSteps(), 1u) << "only the undone roll-up's step";
    EXPECT_EQ(editor.currentUndoIndex, -1);
}

TEST_F(Orientation, FlipNormalReversesTheSelectedPatternsWindingAsOneStep)
{
    auto winding = [](const Pattern* p) {
        return std::vector<int32_t>(p->Mesh3D::triangleIndices.get(),
                                    p->Mesh3D::triangleIndices.get() + 3 * p->Mesh3D::triangleCount);
    };
    const std::vector<int32_t> a0 = winding(a), b0 = winding(b);
    scene->OnFlipNormal();
    EXPECT_EQ(StepsOf<UnReFlipNormal>(), 0u) << "nothing selected: no step of its own";
    EXPECT_EQ(winding(a), a0);

    b->Select();
    scene->OnFlipNormal();
    ASSERT_EQ(StepsOf<UnReFlipNormal>(), 1u);
    ASSERT_NE(LastUndoStep<UnReFlipNormal>(), nullptr);
    const std::vector<int32_t> flipped = winding(b);
    ASSERT_EQ(flipped.size(), b0.size());
    for (size_t t = 0; t + 2 < b0.size(); t += 3) {
        EXPECT_EQ(flipped[t], b0[t]);
        EXPECT_EQ(flipped[t + 1], b0[t + 2]);
        EXPECT_EQ(flipped[t + 2], b0[t + 1]);
    }
    EXPECT_EQ(winding(a), a0);
    editor.Undo();
    EXPECT_EQ(winding(b), b0);
}

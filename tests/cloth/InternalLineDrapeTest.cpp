// What an internal line does to the simulated cloth: a folded line turns the
// cloth about it to the line's fold angle, an elastic line draws the cloth
// along it in by its ratio. One rectangle, meshed with a line down its
// middle, lies flat over the sphere and is stepped without gravity, so that
// nothing but the line moves it.
#include "SphereDrape.h"
#include "pattern/curves/Line.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace Sartorine;

namespace {

class InternalLineDrape : public VstTest::SphereDrape {
protected:
    static constexpr float kLine = 0.5f * kWidth; // the line's 2D x

    // The rectangle with its line from (kLine, 0) to (kLine, kDepth), as
    // the garment on the sphere.
    void BuildLinedPiece()
    {
        piece = new Pattern(std::vector<Vector2>{{0, 0}, {kWidth, 0}, {kWidth, kDepth}, {0, kDepth}});
        piece->SetFabric(fabric);
        piece->particleDistance = distance;
        gLibrary.patterns.push_back(piece);
        editor.patterns.push_back(piece);
        ++piece->referenceCount;
        line = AddInnerShape(piece, fabric);
        line->InitFromPointsStraight({{kLine, 0}, {kLine, kDepth}}, piece, false, false, false);
        VstTest::PrepareForMeshing(*piece, sets);
        piece->BuildMesh(false, false);
        Lay(piece, -kLine);
        NewGarmentOnSphere();
        garment->BuildSimulationData(std::vector<Mesh*>(garment->colliders));
        ASSERT_TRUE(garment->HasSimulationData());
    }

    void Step(int steps)
    {
        DeforSartorProperties properties;
        garment->StepN(DeforSartor::StepWithoutGravity, steps, properties.timeStep, &properties);
    }

    // The vertex nearest the 2D point.
    uint32_t VertexNear(Vector2 at) const
    {
        uint32_t best = 0;
        float d = 1e30f;
        for (uint32_t v = 0; v < piece->Mesh2D::vertexCount; ++v) {
            const float e = (piece->positions[v] - at).Length();
            if (e < d) d = e, best = v;
        }
        return best;
    }

    // The angle in degrees at the line between the cloth 80 mm either side
    // of it, on the row through the piece's middle: 180 flat.
    float AngleAcrossTheLine() const
    {
        const Vector3 at = piece->vertices[VertexNear({kLine, 0.5f * kDepth})];
        const Vector3 a = piece->vertices[VertexNear({kLine - 80, 0.5f * kDepth})] - at;
        const Vector3 b = piece->vertices[VertexNear({kLine + 80, 0.5f * kDepth})] - at;
        return std::acos(a.Dot(b) / (a.Length() * b.Length())) * 180.0f / 3.14159265f;
    }

    // How far the cloth 80 mm either side of the line stands above the
    // line, on the middle row, the mean of both sides.
    float HalvesRise() const
    {
        const float at = piece->vertices[VertexNear({kLine, 0.5f * kDepth})].y;
        return 0.5f * (piece->vertices[VertexNear({kLine - 80, 0.5f * kDepth})].y +
                       piece->vertices[VertexNear({kLine + 80, 0.5f * kDepth})].y) -
               at;
    }

    Pattern* piece = nullptr;
    Shape2D* line = nullptr;
};

struct Fold {
    int degrees;
    float strength;
};

class FoldedLine : public InternalLineDrape, public ::testing::WithParamInterface<Fold> {};

TEST_P(FoldedLine, TurnsTheClothToItsAngle)
{
    BuildLinedPiece();
    ASSERT_FALSE(line->BendingWingIndices.empty());
    line->SetFoldStrength(GetParam().strength);
    line->SetFoldAngleUi(GetParam().degrees);
    Step(120);
    // Either way of the fold is the same angle across the line.
    const int d = GetParam().degrees;
    EXPECT_NEAR(AngleAcrossTheLine(), float(d <= 180 ? d : 360 - d), 10.0f);
}

// 180 is flat.
INSTANTIATE_TEST_SUITE_P(Angles, FoldedLine,
                         ::testing::Values(Fold{180, 1.0f}, Fold{90, 1.0f}, Fold{270, 1.0f},
                                           Fold{120, 3.0f}));

// The angle set while the cloth is built reaches the solver: the fold turns
// the other way, its halves through the piece's plane.
TEST_F(InternalLineDrape, TheOtherAngleTurnsTheFoldTheOtherWay)
{
    BuildLinedPiece();
    line->SetFoldAngleUi(90);
    Step(120);
    const float first = HalvesRise();
    EXPECT_GT(std::fabs(first), 30.0f);
    line->SetFoldAngleUi(270);
    Step(240);
    EXPECT_NEAR(AngleAcrossTheLine(), 90.0f, 10.0f);
    EXPECT_LT(HalvesRise() * first, 0.0f) << first << " then " << HalvesRise();
}

TEST_F(InternalLineDrape, AnElasticLineDrawsTheClothAlongItIn)
{
    BuildLinedPiece();
    for (Line* l : line->Lines) {
        l->elastic = true;
        l->ratio = 0.7f;
    }
    garment->ApplyElasticLineRestLengths();
    Step(120);
    const float along =
        (piece->vertices[VertexNear({kLine, kDepth})] - piece->vertices[VertexNear({kLine, 0})]).Length();
    EXPECT_NEAR(along / kDepth, 0.7f, 0.06f);
}

} // namespace

// A print pasted on a pattern of the sphere drape: its mesh is cut from the
// pattern's mesh, and its render shape follows the draped cloth.
#include "SphereDrape.h"
#include "support/TickingView.h"

#include "graphics/ClothShape.h"
#include "graphics/MatShape.h"
#include "pattern/pieces/PrintTexture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Sartorine;

namespace {

class ClothPrint : public VstTest::SphereDrape {};

// Compares the print's shown vertices with positions worked out from its bindings and the draped
// pattern, after a few simulation ticks.
TEST_F(ClothPrint, PastedPrintFollowsTheDrapedCloth)
{
    left = Rectangle(-0.5f * kGap - kWidth);
    right = Rectangle(0.5f * kGap);
    leftSide = Side(left, kWidth);
    rightSide = Side(right, 0.0f);
    seam = Sew(left, leftSide, right, rightSide, false);
    // Pasted as the clipboard pastes prints: through the editor's record.
    PrintTextureList pasted(false);
    auto* print = new PrintTexture(left, 60, 40, left->Box.Centre());
    pasted.push_back(print);
    editor.AddPrintTexturesWithUndo(left, pasted);
    // Cuts the print's mesh and fills one binding per mesh vertex; the expected positions below
    // are built from these bindings.
    left->MapDecorationsToMesh();
    ASSERT_GT(print->Mesh2D::triangleCount, 2u);
    ASSERT_EQ(print->bindings.size(), print->Mesh2D::vertexCount);
    NewGarmentOnSphere();

    auto* render = dynamic_cast<MatShape*>(FindElementById(unsigned(print->renderShapeId)));
    ASSERT_NE(render, nullptr) << "the print has its render shape";
    ASSERT_NE(render->shape, nullptr);

    garment->SetSimulating(true);
    VstTest::ViewSteps view(*garment);
    view.RunPreStages();
    for (int k = 0; k < 5; ++k) view.Tick();
    ASSERT_TRUE(garment->HasSimulationData());

    const uint32_t n = render->shape->GetVertexCount();
    // The render shape may hold more vertices than the print's mesh; only the leading ones, which
    // match the mesh one to one, are compared.
    ASSERT_GE(n, print->Mesh2D::vertexCount);
    const auto* shown = reinterpret_cast<const Vector3*>(render->shape->GetPositions());
    ASSERT_NE(shown, nullptr);
    float lowest = 1e30f;
    for (uint32_t i = 0; i < print->Mesh2D::vertexCount; ++i) {
        const MeshBinding& b = print->bindings[i];
        Vector3 expected(0, 0, 0);
        // Each print vertex is the weighted sum of three corners of the host pattern, so weights
        // of 0.5, 0.5 and 0 put it midway between the first two.
        for (int c = 0; c < 3; ++c) expected = expected + left->vertices[b.hostCorners[c]] * b.weights[c];
        EXPECT_NEAR(shown[i].x, expected.x, 1e-2f) << i;
        EXPECT_NEAR(shown[i].y, expected.y, 1e-2f) << i;
        EXPECT_NEAR(shown[i].z, expected.z, 1e-2f) << i;
        lowest = std::min(lowest, shown[i].y);
    }
    // Without this check the test would also pass if neither cloth nor print had moved at all.
    EXPECT_LT(lowest, kHeight - 1.0f) << "the print fell with the cloth";
}

} // namespace

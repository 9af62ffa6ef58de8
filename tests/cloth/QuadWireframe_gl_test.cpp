#include <GL/glew.h>

// The 3D wireframe of a garment whose pieces are meshed quad-dominant draws
// the sides of their quads and none of the diagonals the cloth's triangles
// split them along; in triangle mode it draws every triangle edge. The
// sewn garment of the sphere scene, flat before it is started, seen from
// above into the test framebuffer.
#include "SphereDrape.h"

#include "graphics/MatShape.h"
#include "scene/Camera.h"
#include "scene/DrawContext.h"
#include "support/GLTestContext.h"
#include "support/PixelNear.h"
#include "support/QuadMeshEdges.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Sartorine;

namespace {

constexpr int kWireSize = 240; // framebuffer pixels a side

class QuadWireframe : public VstTest::SphereDrape, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(gl.IsValid()) << gl.Error().toStdString();
        gl.MakeCurrent();
        SphereDrape::SetUp();
        quadMode = GetParam();
        BuildSewnGarment();
        camera.fieldOfView = 24.0f;
        camera.nearDistance = 100.0f;
        camera.farDistance = 5000.0f;
        camera.SetViewport(0, 0, kWireSize, kWireSize);
        // Down along -y onto the left piece's middle, screen up along -z.
        camera.SetEyePosition(Vector3(-0.5f * kGap - 0.5f * kWidth, kHeight + 1100.0f, 0));
        camera.SetOrientation(Vector3(1, 0, 0), -0.5f * float(M_PI));
    }

    void Frame()
    {
        gl.BeginFrame(Qt::black);
        glViewport(0, 0, kWireSize, kWireSize);
        camera.ApplyProjection(true);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        camera.ApplyViewMatrix(false, false, false);
        glEnable(GL_DEPTH_TEST);
        for (SceneObject* object : garment->renderNode->sceneObjects) object->Draw(PassOpaque, nullptr);
        glFinish();
    }
    // Some pixel within one of the edge's midpoint is not the background.
    bool WireAt(const std::pair<uint32_t, uint32_t>& edge) const
    {
        const Vector2 w = camera.WorldToWindow((left->vertices[edge.first] + left->vertices[edge.second]) * 0.5f);
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (!VstTest::PixelNear(gl.PixelAt(int(std::floor(w.x)) + dx, int(std::floor(w.y)) + dy), 0, 0, 0))
                    return true;
        return false;
    }

    VstTest::GLTestContext gl{kWireSize, kWireSize};
    Camera camera;
};

TEST_P(QuadWireframe, DrawsTheFacesOfThePiecesMesh)
{
    ASSERT_EQ(left->quadMode, quadMode);
    ASSERT_EQ(left->Mesh3D::vertexCount, left->Mesh2D::vertexCount);
    if (quadMode) {
        ASSERT_GT(left->quadCount, 0u);
        EXPECT_GE(double(VstTest::TrueQuads(*left)), 0.7 * left->quadCount);
    } else {
        EXPECT_EQ(left->quadCount, 0u);
    }
    garment->displayMode = 3;
    garment->ApplyDisplayMode();
    Frame();
    const VstTest::MeshEdgeSplit edges = VstTest::SplitInnerEdges(*left);
    ASSERT_FALSE(edges.sides.empty());
    int sidesShown = 0, diagonalsShown = 0;
    for (const auto& e : edges.sides) sidesShown += WireAt(e);
    for (const auto& e : edges.diagonals) diagonalsShown += WireAt(e);
    EXPECT_GE(sidesShown, int(0.95 * double(edges.sides.size()))) << edges.sides.size();
    // A skewed quad may bring a side within a pixel of a diagonal's middle.
    EXPECT_LE(diagonalsShown, int(0.1 * double(edges.diagonals.size()))) << edges.diagonals.size();
    if (quadMode) EXPECT_GE(edges.diagonals.size(), size_t(VstTest::TrueQuads(*left)) / 2);
    else EXPECT_TRUE(edges.diagonals.empty());
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

INSTANTIATE_TEST_SUITE_P(Modes, QuadWireframe, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Quad" : "Triangle"; });

} // namespace

#include <GL/glew.h>

// The cells of selected particles: a vertex's quads cover a third of each
// triangle around it, the set forms draw only inside the current controller
// and refuse a vertex past the triangle lists before drawing anything.
#include "cloth/ClothController.h"
#include "pattern/pieces/Pattern.h"
#include "support/DocumentFixture.h"
#include "support/GLTestContext.h"
#include "support/PatternGrid.h"
#include "support/TestSeams.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

using namespace Sartorine;

namespace {

class VertexCells : public VstTest::Document {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(gl.IsValid()) << gl.Error().toStdString();
        gl.MakeCurrent();
        Document::SetUp();
        // A 2 x 2 grid of 12 px cells from (4, 4): the middle vertex 4 is in
        // six triangles, the corner 0 in two.
        VstTest::MakePatternGrid(pattern, 2, 2, 12.0f, Vector2(4, 4));
        pattern.BuildVertexTriangleLists();
        controller.patterns.push_back(&pattern);
        pattern.clothController = &controller;
        gLibrary.currentClothController = &controller;
    }
    void TearDown() override
    {
        gLibrary.currentClothController = nullptr;
        controller.patterns.Clear(false);
        Document::TearDown();
    }

    int LitPixels()
    {
        int lit = 0;
        for (int y = 0; y < gl.Height(); ++y)
            for (int x = 0; x < gl.Width(); ++x) lit += gl.PixelAt(x, y) == QColor(Qt::white);
        return lit;
    }

    template <class Draw>
    int Draw3DAndCount(Draw&& draw)
    {
        gl.BeginFrame(Qt::black);
        glColor3f(1, 1, 1);
        glBegin(GL_QUADS);
        draw();
        glEnd();
        return LitPixels();
    }

    VstTest::GLTestContext gl{32, 32};
    Pattern pattern;
    ClothController controller;
};

TEST_F(VertexCells, CellsCoverAThirdOfTheTrianglesAroundTheVertex)
{
    const Vector3* p3 = pattern.Mesh3D::vertices.get();
    const Vector2* p2 = pattern.positions.data();
    // 72 px per triangle: a third of six is 144, of two 48.
    EXPECT_NEAR(Draw3DAndCount([&] { pattern.DrawVertexCell3D(p3, 4); }), 144, 8);
    EXPECT_NEAR(Draw3DAndCount([&] { pattern.DrawVertexCell2D(p2, 4); }), 144, 8);
    EXPECT_NEAR(Draw3DAndCount([&] { pattern.DrawVertexCells3D(p3, {0, 4}); }), 192, 10);
    EXPECT_NEAR(Draw3DAndCount([&] { pattern.DrawVertexCells2D(p2, {0}); }), 48, 6);
    // The cells of all vertices tile the mesh (24 x 24 px).
    std::set<uint32_t> all;
    for (uint32_t v = 0; v < 9; ++v) all.insert(v);
    EXPECT_NEAR(Draw3DAndCount([&] { pattern.DrawVertexCells3D(p3, all); }), 576, 12);
    EXPECT_EQ(Draw3DAndCount([&] { pattern.DrawVertexCells3D(p3, {}); }), 0);
}

TEST_F(VertexCells, SetsDrawOnlyInTheCurrentControllerAndRefuseVerticesPastTheLists)
{
    const Vector3* p3 = pattern.Mesh3D::vertices.get();
    {
        VstTest::AssertRecorder recorder;
        EXPECT_EQ(Draw3DAndCount([&] { pattern.DrawVertexCells3D(p3, {4, 9}); }), 0);
        EXPECT_EQ(recorder.Failures().size(), 1u);
        // The single form skips it quietly.
        EXPECT_EQ(Draw3DAndCount([&] { pattern.DrawVertexCell3D(p3, 9); }), 0);
        EXPECT_EQ(recorder.Failures().size(), 1u);
    }
    gLibrary.currentClothController = nullptr;
    EXPECT_EQ(Draw3DAndCount([&] { pattern.DrawVertexCells3D(p3, {4}); }), 0);
    EXPECT_NEAR(Draw3DAndCount([&] { pattern.DrawVertexCell3D(p3, 4); }), 144, 8);
}

} // namespace

#include "graphics/IndexedMesh.h"
#include "pattern/curves/Line.h"
#include "support/TestSeams.h"
#include "RenderShapeFixture.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

using namespace Sartorine;
using VstTest::RenderShapes;

namespace {

// A 10 mm square pattern of two triangles whose render shape has a front,
// a back and a side mesh; the back and side corners each have a position
// of their own, so that every corner's texture coordinate can be read back.
class PatternRenderTexture : public RenderShapes {
protected:
    void SetUp() override
    {
        RenderShapes::SetUp();
        std::vector<float> xyz(3 * (4 + 6 + 24), 0.0f);
        std::vector<uint32_t> side(24);
        std::iota(side.begin(), side.end(), 10u);
        render = NewMatShape(NewShape(xyz, {{0, 1, 2, 0, 2, 3}, {4, 5, 6, 7, 8, 9}, side}), true);
        pattern = new Pattern({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
        gLibrary.patterns.push_back(pattern);
        Garment()->patterns.push_back(pattern);
        pattern->clothController = cloth;
        pattern->renderShapeId = render->id;
        render->shape->controller = cloth;
        pattern->positions = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
        pattern->Mesh2D::vertexCount = 4;
        pattern->triangles = {0, 1, 2, 0, 2, 3};
        pattern->Mesh2D::triangleCount = 2;
        // Vertex v has the coordinates (v, 10 v).
        pattern->textureCoordinates = {{0, 0}, {1, 10}, {2, 20}, {3, 30}};
        ASSERT_EQ(pattern->Lines.size(), 4u);
        for (uint32_t k = 0; k < 4; ++k) pattern->Lines[k]->meshVertices = {k, (k + 1) % 4};
    }
    // The texture coordinate u written at the position of the mesh's corner.
    float U(int mesh, uint32_t corner) const
    {
        const IndexedMesh* m = render->meshes[size_t(mesh)]->mesh;
        return m->texCoordData[0][2 * size_t(m->positionIndices[corner])];
    }

    MatShape* render = nullptr;
    Pattern* pattern = nullptr;
};

TEST_F(PatternRenderTexture, FacesTakeTheTrianglesAndTheSideTheBoundaryEdges)
{
    ASSERT_EQ(render->meshes.size(), 3u);
    pattern->UpdateRenderTextureCoordinates();
    const uint32_t tri[6] = {0, 1, 2, 0, 2, 3};
    for (uint32_t c = 0; c < 6; ++c) {
        EXPECT_FLOAT_EQ(U(0, c), float(tri[c])) << "front corner " << c;
        // The back turns every triangle over: corners 1 and 2 trade places.
        const uint32_t from = c % 3 == 1 ? c + 1 : c % 3 == 2 ? c - 1 : c;
        EXPECT_FLOAT_EQ(U(1, c), float(tri[from])) << "back corner " << c;
    }
    // Per boundary edge a, b: a, a, b, a, b, b.
    for (uint32_t e = 0; e < 4; ++e) {
        const float a = float(e), b = float((e + 1) % 4);
        const float expected[6] = {a, a, b, a, b, b};
        for (uint32_t k = 0; k < 6; ++k) EXPECT_FLOAT_EQ(U(2, 6 * e + k), expected[k]) << "edge " << e;
    }
}

TEST_F(PatternRenderTexture, OutsideTheCurrentControllerOrWithAWrongSideCountNothingIsWritten)
{
    // Not listed by the current controller: nothing is written.
    gLibrary.currentClothController = nullptr;
    pattern->UpdateRenderTextureCoordinates();
    EXPECT_FLOAT_EQ(U(0, 1), 0.0f);
    gLibrary.currentClothController = cloth;

    // A side list that does not match the side mesh fails the check and
    // writes no side coordinate.
    pattern->Lines[0]->meshVertices = {0, 4, 1};
    VstTest::AssertRecorder checks;
    pattern->UpdateRenderTextureCoordinates();
    EXPECT_FALSE(checks.Failures().empty());
    EXPECT_FLOAT_EQ(U(0, 1), 1.0f);
    EXPECT_FLOAT_EQ(U(2, 2), 0.0f);
}

} // namespace

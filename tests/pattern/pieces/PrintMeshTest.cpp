// The print mesh cut from hand-made pattern meshes through the pattern's
// decoration mapping.
#include "sewing/StitchShapeFixture.h"

#include "core/XmlTextWriter.h"
#include "pattern/pieces/PrintTexture.h"


#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using namespace StitchTest;

// Puts prints on the pattern supplied by the base fixture, has the pattern map its decorations,
// and checks the mesh each print receives. The tests share one route: a print is added to the
// pattern's list, MapDecorationsToMesh cuts its mesh from the pattern's current triangles, and the
// bindings are then compared with the pattern positions. The pattern mesh has to be filled before
// mapping, and mapping has to be repeated after the mesh or a print's matrix changes. The last
// test leaves mapping aside and covers removal from the list and the XML output.
class PrintMesh : public StitchMapping {
protected:
    void TearDown() override
    {
        // The list owns its prints; the pattern goes with the store.
        StitchMapping::TearDown();
    }

    // Creates the list on first use and hands it the new print. The returned pointer is only
    // borrowed, so callers must not delete it while the list holds it.
    PrintTexture* AddPrint(float width, float height, const Vector2& centre)
    {
        auto* print = new PrintTexture(pattern, width, height, centre);
        if (!pattern->printTextures) pattern->printTextures = std::make_unique<PrintTextureList>(true);
        pattern->printTextures->push_back(print);
        return print;
    }

    // Bindings one per vertex, each giving back its vertex; returns the
    // covered area.
    float CheckPrint(const PrintTexture& print)
    {
        EXPECT_EQ(print.bindings.size(), print.Mesh2D::vertexCount);
        EXPECT_EQ(print.Mesh2D::triangles.size(), 3 * size_t(print.Mesh2D::triangleCount));
        EXPECT_EQ(print.Mesh2D::textureCoordinates.size(), print.Mesh2D::vertexCount);
        for (uint32_t i = 0; i < print.Mesh2D::vertexCount; ++i) {
            const MeshBinding& b = print.bindings[i];
            Vector2 back(0, 0);
            // The weights blend the three host corners. In the 10 mm grid, print corner (6, 1)
            // lies in triangle (0, 0), (10, 0), (10, 10) with weights 0.4, 0.5 and 0.1: x = 5 + 1,
            // y = 1.
            for (int j = 0; j < 3; ++j) back += pattern->positions[b.hostCorners[j]] * b.weights[j];
            EXPECT_NEAR(back.x, print.Mesh2D::positions[i].x, 1e-3f) << i;
            EXPECT_NEAR(back.y, print.Mesh2D::positions[i].y, 1e-3f) << i;
        }
        float area = 0.0f;
        for (uint32_t t = 0; t < print.Mesh2D::triangleCount; ++t) {
            const uint32_t* v = &print.Mesh2D::triangles[3 * size_t(t)];
            const float a = Area(print.Mesh2D::positions[v[0]], print.Mesh2D::positions[v[1]],
                                 print.Mesh2D::positions[v[2]]);
            // Area is signed here, so a flipped triangle fails instead of cancelling out in the
            // sum.
            EXPECT_GT(a, 0.0f) << "triangle " << t << " counter-clockwise and not flat";
            area += a;
        }
        return area;
    }
};

struct PrintCase {
    const char* what;
    std::vector<Vector2> mesh; // pattern positions; empty: the 10 mm grid
    std::vector<uint32_t> triangles;
    // Read only when mesh is empty, hence 0 in the case that brings its own triangle.
    int grid;                  // squares per side of the 10 mm grid
    Vector2 centre, size;
    uint32_t triangleCount, vertexCount;
    float area;
    bool unitWeights;          // every binding is a pattern vertex
};

TEST_F(PrintMesh, CutFromThePatternMesh)
{
    // A print inside one triangle keeps its 4 corners and 2 triangles. The 22 mm print overhangs
    // the 20 mm grid by 1 mm a side, and only the pattern counts: 8 triangles, 9 vertices, 20 x 20
    // = 400.
    const PrintCase cases[] = {
        {"inside one triangle", {}, {}, 1, {7, 2}, {2, 2}, 2, 4, 4.0f, false},
        {"covering whole triangles", {}, {}, 2, {10, 10}, {22, 22}, 8, 9, 400.0f, true},
        {"a corner on the diagonal", {}, {}, 1, {7, 5}, {2, 2}, 2, 4, 4.0f, false},
        // The triangle's box starts 420 mm from the print, which lies inside it.
        {"over a large triangle", {{0, 0}, {1000, 0}, {0, 1000}}, {0, 1, 2}, 0, {300, 300}, {10, 10}, 2, 4,
         100.0f, false},
    };
    for (const PrintCase& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.mesh.empty()) {
            FillGridMesh(*pattern, c.grid, 10.0f);
        } else {
            // The pattern is reused from case to case, so vectors and counts are all replaced
            // together.
            pattern->positions = c.mesh;
            pattern->triangles = c.triangles;
            pattern->Mesh2D::vertexCount = uint32_t(c.mesh.size());
            pattern->Mesh2D::triangleCount = uint32_t(c.triangles.size() / 3);
        }
        PrintTexture* print = AddPrint(c.size.x, c.size.y, c.centre);
        // No stitch on the pattern: the prints alone are reason to map.
        pattern->MapDecorationsToMesh();
        EXPECT_EQ(print->Mesh2D::triangleCount, c.triangleCount);
        EXPECT_EQ(print->Mesh2D::vertexCount, c.vertexCount);
        EXPECT_NEAR(CheckPrint(*print), c.area, 1e-2f);
        // Choosing between a temporary and an element yields a copy, which the reference keeps
        // alive; an empty binding list is thus never indexed here.
        const MeshBinding& first = print->bindings.empty() ? MeshBinding() : print->bindings[0];
        for (uint32_t i = 0; i < print->Mesh2D::vertexCount; ++i) {
            const MeshBinding& b = print->bindings[i];
            if (c.unitWeights) {
                int ones = 0;
                for (float w : b.weights) ones += w == 1.0f ? 1 : 0;
                EXPECT_EQ(ones, 1) << i;
                // Exact equality, unlike the tolerance in CheckPrint: with a weight of 1 the print
                // vertex must coincide with its pattern vertex.
                EXPECT_EQ(pattern->positions[uint32_t(b.hostVertex)].x, print->Mesh2D::positions[i].x) << i;
                EXPECT_EQ(pattern->positions[uint32_t(b.hostVertex)].y, print->Mesh2D::positions[i].y) << i;
            } else {
                // One host triangle for the whole print.
                for (int k = 0; k < 3; ++k) EXPECT_EQ(b.hostCorners[k], first.hostCorners[k]) << i;
            }
        }
        // Empties the list so that the next case maps its own print alone.
        pattern->printTextures->Clear(true);
    }
}

TEST_F(PrintMesh, PatternWithoutTrianglesLeavesTheMesh)
{
    FillGridMesh(*pattern, 1, 10.0f);
    PrintTexture* print = AddPrint(2, 2, {7, 2});
    pattern->MapDecorationsToMesh();
    ASSERT_EQ(print->Mesh2D::vertexCount, 4u);
    // A copy, since the next mapping works on the same print.
    const std::vector<Vector2> before = print->Mesh2D::positions;
    pattern->triangles.clear();
    pattern->Mesh2D::triangleCount = 0;
    pattern->MapDecorationsToMesh();
    EXPECT_EQ(print->Mesh2D::positions, before);
    EXPECT_EQ(print->bindings.size(), 4u);

    // A print off the pattern gets an empty mesh.
    FillGridMesh(*pattern, 1, 10.0f);
    // Moves the print along x from 7 to 507, far off the 10 mm grid. The grid is refilled first
    // because a pattern without triangles would leave the old four vertices in place.
    print->matrix.m[6] += 500.0f;
    pattern->MapDecorationsToMesh();
    EXPECT_EQ(print->Mesh2D::vertexCount, 0u);
    EXPECT_TRUE(print->bindings.empty());
}

TEST_F(PrintMesh, ListRemovesTheSelectedPrintsAndWritesTheRest)
{
    PrintTexture* kept = AddPrint(4, 4, {10, 10});
    PrintTexture* first = AddPrint(4, 4, {20, 20});
    PrintTexture* second = AddPrint(4, 4, {30, 30});
    pattern->AddChild(kept);
    pattern->AddChild(first);
    pattern->AddChild(second);
    first->Select();
    second->Select();
    PrintTextureList& list = *pattern->printTextures;
    list.RemoveSelected();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list.elements[0], kept);
    // Removal unlinks the prints without destroying them, so they can still be read here.
    for (PrintTexture* gone : {first, second}) {
        EXPECT_EQ(gone->parent, nullptr);
        for (Transformer* child : pattern->children) EXPECT_NE(child, gone);
    }
    EXPECT_EQ(kept->parent, pattern);

    // Without a texture only the placement and the outline are written.
    kept->matrix.m[6] = 1.0f / 3.0f;
    QByteArray bytes;
    XmlTextWriter writer(&bytes);
    list.WriteXml(writer);
    const QString text = QString::fromUtf8(bytes);
    EXPECT_TRUE(text.startsWith(QStringLiteral("<OverlayTexture GID=\"")));
    // The untouched rotation part is the identity, and 1/3 comes out with six digits.
    EXPECT_TRUE(text.contains(QStringLiteral(" R0=\"1\" R1=\"0\" R2=\"0\" R3=\"1\" X=\"0.333333\"")))
        << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("TranslationX")));
    EXPECT_FALSE(text.contains(QStringLiteral("Path")));
    EXPECT_TRUE(text.contains(QStringLiteral("<PointList Size=\"M\">")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("</OverlayTexture>")));
    // The list has let go of these two, so the test frees them; kept stays with the list.
    delete first;
    delete second;
}

} // namespace

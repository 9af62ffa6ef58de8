// A stitch-line band drawn in the pattern window: its pieces along the
// outline at the band's offset, following the pattern when it moves.
#include <GL/glew.h>

#include "SeamTestSupport.h"

#include "pattern/seams/ThickParametricLine.h"
#include "graphics/Texture.h"
#include "document/Library.h"
#include "sewing/PuckeringProperty.h"
#include "sewing/SeamAllowanceProperty.h"
#include "sewing/StitchProperty.h"
#include "support/GLTestContext.h"
#include "support/TestSeams.h"

#include <QColor>

#include <gtest/gtest.h>

#include <vector>

using namespace Sartorine;
using VstTest::Garment;

namespace {

bool IsLit(const QColor& c) { return c.red() > 100 && c.green() > 100 && c.blue() > 100; }

// The x of the first corner of every polygon a draw call sends, in window
// coordinates, after culling.
template <class Draw> std::vector<float> FeedbackPolygons(Draw draw)
{
    std::vector<float> buffer(4096);
    glFeedbackBuffer(GLsizei(buffer.size()), GL_2D, buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    const GLint n = glRenderMode(GL_RENDER);
    std::vector<float> out;
    for (GLint i = 0; i < n;) {
        const GLint token = GLint(buffer[size_t(i)]);
        if (token == GL_POLYGON_TOKEN) {
            const GLint corners = GLint(buffer[size_t(i + 1)]);
            out.push_back(buffer[size_t(i + 2)]);
            i += 2 + 2 * corners;
        } else if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
            i += 5;
        } else if (token == GL_POINT_TOKEN) {
            i += 3;
        } else {
            ++i;
        }
    }
    return out;
}

} // namespace

TEST(ThickRegionDrawGL, StitchBandLiesAlongTheOutlineAtItsOffsetAndFollowsThePattern)
{
    VstTest::GLTestContext gl(64, 64);
    ASSERT_TRUE(gl.IsValid()) << gl.Error().toStdString();
    Garment g;
    Pattern& p = g.AddPattern();
    // The 100 mm square at half size from (7.5, 7.5).
    p.matrix.m[0] = p.matrix.m[4] = 0.5f;
    p.matrix.m[6] = p.matrix.m[7] = 7.5f;
    p.particleDistance = 5.0f;
    p.UpdateGeometry(false);
    StitchProperty stitch;
    ASSERT_NE(stitch.GetMaterial(), nullptr);
    stitch.offset = 6.0f;
    stitch.stitchThickness = 4.0f; // world y 11.5 to 15.5 above the bottom side
    stitch.length = 3;
    stitch.space = 1;
    ThickParametricLine line;
    line.Set(&p, p.Lines[0], p.Lines[0], 0.2f, 0.8f, true); // world x 17.5 to 47.5
    ThickRegion band(&line, &stitch, 0, true);
    ThickRegion strip(&line, static_cast<PuckeringProperty*>(nullptr), true);
    ASSERT_FALSE(band.Pieces.empty());

    struct Pixel {
        int x, y;
        bool lit;
    };
    const Pixel pixels[] = {{32, 13, true}, {22, 14, true}, {43, 12, true}, {32, 9, false}, {32, 18, false},
                            {12, 13, false}, {52, 13, false}, {32, 40, false}};
    gl.BeginFrame();
    glColor3f(1, 1, 1);
    band.Draw2D();
    for (const Pixel& px : pixels) EXPECT_EQ(IsLit(gl.PixelAt(px.x, px.y)), px.lit) << px.x << "," << px.y;
    // Other kinds draw nothing in the pattern window.
    gl.BeginFrame();
    glColor3f(1, 1, 1);
    strip.Draw2D();
    EXPECT_FALSE(IsLit(gl.PixelAt(32, 13)));

    // Moved up by 20: the rebuilt band is drawn there.
    p.matrix.m[7] += 20.0f;
    p.UpdateGeometry(false);
    band.Rebuild();
    gl.BeginFrame();
    glColor3f(1, 1, 1);
    band.Draw2D();
    EXPECT_FALSE(IsLit(gl.PixelAt(32, 13)));
    EXPECT_TRUE(IsLit(gl.PixelAt(32, 33)));
    GLint depth = 0;
    glGetIntegerv(GL_ATTRIB_STACK_DEPTH, &depth);
    EXPECT_EQ(depth, 0);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST(ThickRegionDrawGL, BandsOnTheClothDrawTheirSidesByVisibleSide)
{
    VstTest::GLTestContext gl(64, 64);
    ASSERT_TRUE(gl.IsValid()) << gl.Error().toStdString();
    Garment g;
    Pattern& p = g.AddPattern();
    ThickParametricLine line;
    line.Set(&p, p.Lines[0], p.Lines[0], 0.2f, 0.8f, true);
    SeamAllowanceProperty allowance;
    ThickRegion band(&line, &allowance, ThickRegion::SeamAllowanceBand, false);
    auto* texture = new Texture;
    gLibrary.textures.push_back(texture);
    band.SetTexture(texture);
    // One counter-clockwise triangle at x 10, its back copy at x 40 with
    // the corners reversed (as the cloth update writes them).
    band.Mesh2D::vertexCount = 3;
    band.Mesh2D::triangleCount = 1;
    band.Positions3D = {{10, 10, 0}, {20, 10, 0}, {10, 20, 0}, {40, 10, 0}, {50, 10, 0}, {40, 20, 0}};
    band.Normals3D.assign(6, Vector3(0, 0, 1));
    band.DrawTexCoords.assign(6, Vector2());
    struct Case {
        int side;
        bool twoSided;
        std::vector<float> firstX; // the polygons drawn
    };
    const Case cases[] = {
        {0, true, {10, 40}},
        {1, true, {10}},
        {2, true, {40}},
        // One side, by culling: the front copy shows from the front only.
        {0, false, {10}},
        {1, false, {10}},
        {2, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "side " << c.side << " two-sided " << c.twoSided);
        allowance.puckering->face = c.side;
        band.Mesh2D::triangles = {0, 1, 2, 5, 4, 3};
        if (c.side == 2) band.Mesh2D::triangles = {0, 1, 2, 2, 1, 0}; // counted from the back copy
        gl.BeginFrame();
        glDisable(GL_CULL_FACE);
        std::vector<float> xs = FeedbackPolygons([&] { band.Draw3D(nullptr, c.twoSided); });
        ASSERT_EQ(xs.size(), c.firstX.size());
        for (size_t i = 0; i < xs.size(); ++i) EXPECT_NEAR(xs[i], c.firstX[i], 0.5f);
    }
    // Without its texture the band draws nothing.
    allowance.puckering->face = 0;
    band.SetTexture(nullptr);
    EXPECT_TRUE(FeedbackPolygons([&] { band.Draw3D(nullptr, true); }).empty());
    glDisable(GL_CULL_FACE);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    // The store keeps no texture of this test for the next one.
    gLibrary.DeleteUnreferencedElements();
}

// A stitch-line band drawn in the pattern window: its pieces along the
// outline at the band's offset, following the pattern when it moves.
#include <GL/glew.h>

#include "SeamTestSupport.h"

#include "pattern/seams/ThickParametricLine.h"
#include "sewing/PuckeringProperty.h"
#include "sewing/StitchProperty.h"
#include "support/GLTestContext.h"
#include "support/TestSeams.h"

#include <QColor>

#include <gtest/gtest.h>

using namespace Sartorine;
using VstTest::Garment;

namespace {

bool IsLit(const QColor& c) { return c.red() > 100 && c.green() > 100 && c.blue() > 100; }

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

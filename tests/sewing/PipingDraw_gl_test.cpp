// A piping's stretches drawn on the draped garment: the cord's line, the
// light band under it while selected, nothing while hidden.
#include <GL/glew.h>

#include "pattern/curves/Line.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/seams/ParametricLine.h"
#include "sewing/Piping.h"
#include "support/GLTestContext.h"
#include "support/OneLayerRenderShape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace Sartorine;

namespace {

const Vector3 kCordColour(0.267f, 0.561f, 1.0f), kBandColour(0.067f, 0.773f, 0.894f);

bool Near(const QColor& c, const Vector3& want)
{
    return std::abs(c.redF() - want.x) < 0.03 && std::abs(c.greenF() - want.y) < 0.03 &&
           std::abs(c.blueF() - want.z) < 0.03;
}

bool Dark(const QColor& c) { return c.redF() < 0.05 && c.greenF() < 0.05 && c.blueF() < 0.05; }

// A square whose line k runs over corners k and k + 1, its 3D corners on
// pixel centres with line 0 along the row y = 32.
struct DrapedSquare {
    DrapedSquare()
        : pattern(std::vector<Vector2>{{0, 0}, {40, 0}, {40, 40}, {0, 40}})
    {
        pattern.Mesh3D::vertexCount = 4;
        pattern.Mesh3D::vertices.reset(
            new Vector3[4]{{12.5f, 32.5f, 0}, {52.5f, 32.5f, 0}, {52.5f, 60.5f, 0}, {12.5f, 60.5f, 0}});
        for (uint32_t k = 0; k < 4; ++k) {
            pattern.Lines[k]->meshVertices = {k, (k + 1) % 4};
            pattern.Lines[k]->meshVertexParameters = {0.0f, 1.0f};
        }
        render = std::make_unique<VstTest::OneLayerRenderShape>(pattern);
    }
    // Declared before render, so it is destroyed after the shape that was built from it.
    Pattern pattern;
    std::unique_ptr<VstTest::OneLayerRenderShape> render;
};

} // namespace

TEST(PipingDrawGL, CordLineBandWhileSelectedNothingWhileHidden)
{
    VstTest::GLTestContext gl(64, 64);
    ASSERT_TRUE(gl.IsValid()) << gl.Error().toStdString();
    DrapedSquare square;
    Piping piping;
    auto* stretch = new ParametricLine;
    stretch->Set(&square.pattern, square.pattern.Lines[0], square.pattern.Lines[0], 0.0f, 1.0f, true);
    piping.Stretches.push_back(stretch);
    piping.UpdateFractions();

    struct Case {
        const char* name;
        bool selected, hidden;
    };
    // The hidden case is selected as well, so hiding has to suppress the band and not just the
    // cord.
    for (const Case& c : {Case{"plain", false, false}, Case{"selected", true, false},
                          Case{"hidden", true, true}}) {
        SCOPED_TRACE(c.name);
        c.selected ? piping.Select() : piping.Deselect();
        piping.hidden = c.hidden;
        gl.BeginFrame();
        // Red, a width of 5 and no depth test are set on purpose, so that state changed by Draw3D
        // and not restored shows up below.
        glColor3f(1, 0, 0);
        glLineWidth(5.0f);
        glDisable(GL_DEPTH_TEST);
        piping.Draw3D();
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        // The state is left as found.
        GLfloat colour[4], width = 0;
        glGetFloatv(GL_CURRENT_COLOR, colour);
        glGetFloatv(GL_LINE_WIDTH, &width);
        EXPECT_EQ(colour[0], 1.0f);
        EXPECT_EQ(colour[1], 0.0f);
        EXPECT_EQ(width, 5.0f);
        EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
        GLint depthFunc = 0;
        glGetIntegerv(GL_DEPTH_FUNC, &depthFunc);
        EXPECT_EQ(depthFunc, GL_LESS);

        int cord = 0, band = 0, lit = 0;
        // Columns 20 to 44 are 25 samples well inside the line, which runs from 12.5 to 52.5, so
        // its ends play no part. An unbroken cord must therefore match 25 times.
        for (int x = 20; x < 45; ++x) {
            if (Near(gl.PixelAt(x, 32), kCordColour)) ++cord;
            for (int y : {31, 33})
                if (Near(gl.PixelAt(x, y), kBandColour)) ++band;
            for (int y = 28; y <= 36; ++y)
                if (!Dark(gl.PixelAt(x, y))) ++lit;
        }
        if (c.hidden) {
            EXPECT_EQ(lit, 0);
            continue;
        }
        EXPECT_EQ(cord, 25);
        // Rows 31 and 33 together give up to 50 matches; 25 is enough, since the band may show on
        // only one side of the cord.
        if (c.selected) EXPECT_GE(band, 25);
        else EXPECT_EQ(band, 0);
    }
}

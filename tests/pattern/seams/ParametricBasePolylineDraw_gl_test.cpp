#include <GL/glew.h>

#include "pattern/curves/Line.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/seams/ParametricBasePolyline.h"
#include "sewing/Basting.h"
#include "support/GLTestContext.h"
#include "support/NumberedPatterns.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Sartorine;

namespace {

// One triangle in the window's plane, its corners on pixel centres.
void OneTriangle(Pattern& p, const Vector3& a, const Vector3& b, const Vector3& c)
{
    Mesh3D& mesh = p;
    mesh.vertexCount = 3;
    mesh.vertices.reset(new Vector3[3]{a, b, c});
    mesh.triangleCount = 1;
    mesh.triangleIndices.reset(new int32_t[3]{0, 1, 2});
}

ParametricPoint Corner(Pattern* pattern, int corner)
{
    ParametricPoint p;
    p.pattern = pattern;
    p.triangle = 0;
    // Apart in 2D, so that no polyline closes on itself.
    p.position[0] = float(corner);
    for (int k = 0; k < 3; ++k) p.weights[k] = k == corner ? 1.0f : 0.0f;
    return p;
}

bool IsColour(const QColor& c, const Vector3& want)
{
    return std::abs(c.redF() - want.x) < 0.02 && std::abs(c.greenF() - want.y) < 0.02 &&
           std::abs(c.blueF() - want.z) < 0.02;
}

} // namespace

TEST(ParametricBasePolylineDrawGL, DrawsTheSegmentsOnOnePatternOnly)
{
    VstTest::GLTestContext gl(64, 64);
    ASSERT_TRUE(gl.IsValid()) << gl.Error().toStdString();
    VstTest::NumberedPatterns<3> ps;
    OneTriangle(ps.p[0], {8.5f, 8.5f, 0}, {56.5f, 8.5f, 0}, {8.5f, 56.5f, 0});
    OneTriangle(ps.p[1], {56.5f, 56.5f, 0}, {56.5f, 40.5f, 0}, {40.5f, 56.5f, 0});
    // Along a's lower side, then up to b's corner: only the first is drawn.
    ParametricBasePolyline line({Corner(&ps.p[0], 0), Corner(&ps.p[0], 1), Corner(&ps.p[1], 0)});
    // The third point has no triangle: its segment is left out too.
    ParametricBasePolyline loose({Corner(&ps.p[0], 2), Corner(&ps.p[0], 1)});
    static_cast<ParametricBasePoint*>(loose.Points[0])->triangle = -1;

    const Vector3 kRed(1, 0, 0), kBlack(0, 0, 0);
    gl.BeginFrame();
    line.Draw(kRed, 1.0f);
    loose.Draw(kRed, 1.0f);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_TRUE(IsColour(gl.PixelAt(32, 8), kRed));
    EXPECT_TRUE(IsColour(gl.PixelAt(20, 8), kRed));
    EXPECT_TRUE(IsColour(gl.PixelAt(56, 32), kBlack));
    EXPECT_TRUE(IsColour(gl.PixelAt(32, 32), kBlack));

}

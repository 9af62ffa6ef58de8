/*
 * Draws seams into a 64 by 64 GL frame and checks single pixels, so every position is picked to
 * fall on a pixel centre. The 2D tests place the square pattern, give the seam its ends and
 * colour, and call Draw2D with a state and a camera. The last test builds a small mesh by hand for
 * the polyline and the drawing on the 3D pattern. Each test needs its GL context to be valid
 * before anything is drawn.
 */
#include <GL/glew.h>

#include "SeamTestSupport.h"

#include "document/Library.h"
#include "pattern/seams/SeamLine.h"
#include "scene/Camera.h"
#include "support/GLTestContext.h"
#include "support/OneLayerRenderShape.h"
#include "support/TestSeams.h"

#include <QColor>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace Sartorine;
using VstTest::Garment;

namespace {

// The seam's own colour is unlike the others, so a pixel tells which rule chose it.
const Vector3 kOwn(0.0f, 0.0f, 1.0f);
const Vector3 kWhite(1, 1, 1), kSeamRed(1, 0, 0), kLime(185.0f / 255.0f, 1, 0);

// The square pattern at half size with its corners on pixel centres:
// (7.5, 7.5) to (57.5, 57.5).
void PlaceSeamPattern(Pattern& p)
{
    // Entries 0 and 4 scale and entries 6 and 7 shift: 100 * 0.5 + 7.5 = 57.5. Pixel 57 covers 57
    // to 58, so its centre is on that side.
    p.matrix.m[0] = p.matrix.m[4] = 0.5f;
    p.matrix.m[6] = p.matrix.m[7] = 7.5f;
}

bool SeamColourIs(const QColor& c, const Vector3& want)
{
    // 0.02 is about five steps of an 8-bit channel, enough to absorb rounding.
    return std::abs(c.redF() - want.x) < 0.02 && std::abs(c.greenF() - want.y) < 0.02 &&
           std::abs(c.blueF() - want.z) < 0.02;
}

// The camera's half width 500 makes the direction tick 10 units each side.
Camera WideCamera()
{
    Camera camera;
    camera.halfWidth = 500.0f;
    return camera;
}

} // namespace

TEST(SeamLineDrawGL, ColourByStateAndMark)
{
    VstTest::GLTestContext gl(64, 64);
    ASSERT_TRUE(gl.IsValid()) << gl.Error().toStdString();
    struct Case {
        const char* name;
        int state;
        bool own, marked;
        Vector3 expected;
    };
    // The own colour replaces white, the highlight replaces the own colour, and the mark replaces
    // the highlight's lime with red.
    const Case cases[] = {
        {"faint, white not grey", 0, false, false, kWhite},
        {"full", 1, false, false, kWhite},
        {"own colour", 0, true, false, kOwn},
        {"highlighted", 2, true, false, kLime},
        {"highlighted and marked", 2, true, true, kSeamRed},
    };
    const Camera camera = WideCamera();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Garment g;
        Pattern& p = g.AddPattern();
        PlaceSeamPattern(p);
        SeamLine s;
        s.SetWithColor(&p, kOwn, p.Lines[0], p.Lines[1], 0.0f, 1.0f, true);
        s.Marked = c.marked;
        gl.BeginFrame();
        // With blending off the colour reaches the frame as drawn, whatever its alpha, so the
        // faint case can be compared with plain white.
        glDisable(GL_BLEND);
        s.Draw2D(c.state, false, c.own, camera);
        // Well away from the direction tick, which crosses this side at x 27.5.
        EXPECT_TRUE(SeamColourIs(gl.PixelAt(40, 7), c.expected));          // the bottom side
        EXPECT_TRUE(SeamColourIs(gl.PixelAt(57, 40), c.expected));         // the right side
        EXPECT_TRUE(SeamColourIs(gl.PixelAt(57, 57), {0.1f, 0.5f, 0.7f})); // the end marker
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
}

// The tick crosses the outline a fifth of the way along the seam, across the
// line it lies on, 1/50 of the camera's half width each side.
TEST(SeamLineDrawGL, DirectionTickByDirection)
{
    VstTest::GLTestContext gl(64, 64);
    ASSERT_TRUE(gl.IsValid()) << gl.Error().toStdString();
    const Camera camera = WideCamera();
    for (bool forward : {true, false}) {
        SCOPED_TRACE(forward ? "forward" : "backward");
        Garment g;
        Pattern& p = g.AddPattern();
        PlaceSeamPattern(p);
        SeamLine s;
        // Both seams cover the same two sides and differ only in which end they start from.
        if (forward)
            s.SetWithColor(&p, kOwn, p.Lines[0], p.Lines[1], 0.0f, 1.0f, true);
        else
            s.SetWithColor(&p, kOwn, p.Lines[1], p.Lines[0], 1.0f, 0.0f, false);
        // The seam is 100 long on screen, so a fifth is 20: forward 7.5 + 20 = 27.5 along the
        // bottom, backward 57.5 - 20 = 37.5 down the right side. The tick reaches 10 to each side,
        // so the pixels probed about 7 from the outline are hit by one direction only.
        gl.BeginFrame();
        s.Draw2D(1, false, false, camera);
        // Forward: at (27.5, 7.5) across the bottom; backward: at
        // (57.5, 37.5) across the right side.
        EXPECT_EQ(SeamColourIs(gl.PixelAt(27, 14), kWhite), forward);
        EXPECT_EQ(SeamColourIs(gl.PixelAt(50, 37), kWhite), !forward);
    }
}

TEST(SeamLineDrawGL, LengthLabelThroughTheTextRenderer)
{
    VstTest::GLTestContext gl(64, 64);
    ASSERT_TRUE(gl.IsValid()) << gl.Error().toStdString();
    // The context is current before the library is initialised and the text is drawn.
    gl.MakeCurrent();
    gLibrary.Initialize();
    {
        // The pieces hold store elements until the store is cleared.
        Camera camera;
        camera.halfWidth = 100.0f;
        Garment g;
        Pattern& p = g.AddPattern();
        PlaceSeamPattern(p);
        SeamLine s;
        s.SetWithColor(&p, kOwn, p.Lines[0], p.Lines[0], 0.0f, 1.0f, true);
        // Counts purely black pixels in a window above the bottom side. The background is grey and
        // the seam white, so black can come only from the label.
        const auto blackPixels = [&](bool showLength) {
            gl.BeginFrame(QColor(128, 128, 128));
            s.Draw2D(1, showLength, false, camera);
            int n = 0;
            for (int y = 8; y < 30; ++y)
                for (int x = 30; x < 64; ++x) n += gl.PixelAt(x, y) == QColor(Qt::black);
            return n;
        };
        // The count without the label has to be 0, or the next check would prove nothing.
        EXPECT_EQ(blackPixels(false), 0);
        EXPECT_GT(blackPixels(true), 0);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
    gLibrary.ClearAll();
}

TEST(SeamLineDrawGL, DrawOnPattern3DAndItsMeshPolyline)
{
    VstTest::GLTestContext gl(64, 64);
    ASSERT_TRUE(gl.IsValid()) << gl.Error().toStdString();
    Garment g;
    Pattern& p = g.AddPattern();
    VstTest::OneLayerRenderShape render(p);
    // Corners and side middles on pixel centres; each line runs over its
    // corner, its middle and the next corner.
    const Vector3 v[8] = {{8.5f, 7.5f, 0},   {33.5f, 7.5f, 0},  {58.5f, 7.5f, 0}, {58.5f, 32.5f, 0},
                          {58.5f, 57.5f, 0}, {33.5f, 57.5f, 0}, {8.5f, 57.5f, 0}, {8.5f, 32.5f, 0}};
    p.Mesh3D::vertices.reset(new Vector3[8]);
    for (int i = 0; i < 8; ++i) p.Mesh3D::vertices[i] = v[i];
    p.Mesh3D::vertexCount = 8;
    for (uint32_t i = 0; i < 4; ++i) {
        p.Lines[i]->meshVertices = {2 * i, 2 * i + 1, (2 * i + 2) % 8};
        p.Lines[i]->meshVertexParameters = {0.0f, 0.5f, 1.0f};
    }
    struct Case {
        const char* name;
        int startLine;
        float a;
        int endLine;
        float b;
        bool forward;
        std::vector<int> polyline;
    };
    // Only mesh vertices strictly between the two ends are collected, in the direction of the
    // seam, and the shared corner 2 appears once. From 0.1 to 0.2 no vertex lies between, as the
    // nearest are at 0 and 0.5, so the list is empty.
    const Case cases[] = {
        {"forward", 0, 0.0f, 1, 1.0f, true, {1, 2, 3}},
        {"backward", 1, 1.0f, 0, 0.0f, false, {3, 2, 1}},
        {"one mesh interval", 0, 0.1f, 0, 0.2f, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SeamLine s;
        s.SetWithColor(&p, kOwn, p.Lines[c.startLine], p.Lines[c.endLine], c.a, c.b, c.forward);
        std::vector<Vector3> polyline;
        s.CollectMeshPolyline(p.Mesh3D::vertices.get(), 8, polyline);
        ASSERT_EQ(polyline.size(), c.polyline.size());
        for (size_t k = 0; k < polyline.size(); ++k) EXPECT_EQ(polyline[k], v[c.polyline[k]]);
    }
    SeamLine s;
    s.SetWithColor(&p, kOwn, p.Lines[0], p.Lines[1], 0.0f, 1.0f, true);
    s.Marked = true;
    gl.BeginFrame();
    glDisable(GL_BLEND);
    s.DrawOnPattern3D(2, true);
    // Without a camera the stretch moves one unit along -x.
    EXPECT_TRUE(SeamColourIs(gl.PixelAt(40, 7), kSeamRed));
    // The right side is at x 58.5 in the mesh and is drawn at 57.5 after the shift, hence column
    // 57.
    EXPECT_TRUE(SeamColourIs(gl.PixelAt(57, 40), kSeamRed));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

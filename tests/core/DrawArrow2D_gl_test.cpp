/*
 * Draws arrows into a 64 by 64 OpenGL context and checks single pixels of the grabbed image. Each
 * test makes its own context, clears it with BeginFrame, draws, then reads the picture through
 * PixelUnder, which takes GL coordinates. One test also sets unusual GL state beforehand and
 * compares it afterwards. GLEW has to be included ahead of any other OpenGL header, so it comes
 * first.
 */
#include <GL/glew.h>

#include "core/DrawArrow2D.h"
#include "support/GLTestContext.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Sartorine;

namespace {

// Colours are compared exactly. Components of 0 or 255 survive the conversion to bytes without
// rounding.
const QColor kBackground(0, 0, 0);
const QColor kRed(255, 0, 0);

// Colour of the pixel containing the GL point p (origin lower left).
QColor PixelUnder(const QImage& image, const Vector2& p)
{
    // Image rows count from the top, GL from the bottom. In an image 64 high, y = 32.5 gives floor
    // 32 and row 64 - 1 - 32 = 31.
    const int x = static_cast<int>(std::floor(p.x));
    const int y = static_cast<int>(std::floor(p.y));
    return QColor(image.pixel(x, image.height() - 1 - y));
}

bool AllBackground(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (QColor(image.pixel(x, y)) != kBackground) return false;
    return true;
}

} // namespace

TEST(DrawArrow2D, LineAndHeadInEveryDirection)
{
    VstTest::GLTestContext gl(64, 64);
    ASSERT_TRUE(gl.IsValid()) << gl.Error().toStdString();

    struct Case { const char* name; Vector2 start, end; };
    // Coordinates ending in .5 are pixel centres, so a thin line runs through the middle of its
    // pixels and does not fall between two rows.
    const Case cases[] = {
        {"right", {8.5f, 32.5f}, {56.5f, 32.5f}},
        {"left", {56.5f, 32.5f}, {8.5f, 32.5f}},
        {"up", {32.5f, 8.5f}, {32.5f, 56.5f}},
        {"down", {32.5f, 56.5f}, {32.5f, 8.5f}},
        {"diagonal", {12.5f, 12.5f}, {52.5f, 52.5f}},
    };
    const float headLength = 16, headWidth = 16;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gl.BeginFrame(kBackground);
        DrawArrow2D(c.start, c.end, 1.0f, headLength, headWidth, 1, 0, 0);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        const QImage image = gl.Grab();

        Vector2 dir = c.end - c.start;
        NormalizeVector2D(dir);
        // The direction turned a quarter to the left. Samples given along dir and perp fit every
        // case without a table of pixels for each.
        const Vector2 perp(-dir.y, dir.x);
        // Half the head is 4 wide at 8 before the tip: 3 to the side is inside.
        EXPECT_EQ(PixelUnder(image, (c.start + c.end) * 0.5f), kRed) << "line";
        EXPECT_EQ(PixelUnder(image, c.end - dir * 8 + perp * 3), kRed) << "head, one side";
        EXPECT_EQ(PixelUnder(image, c.end - dir * 8 - perp * 3), kRed) << "head, other side";
        EXPECT_EQ(PixelUnder(image, c.start + dir * 8 + perp * 3), kBackground) << "no head at start";
        EXPECT_EQ(PixelUnder(image, c.end - dir * 8 + perp * 6), kBackground) << "beside the head";
        EXPECT_EQ(PixelUnder(image, c.end + dir * 3), kBackground) << "beyond the tip";
    }
}

TEST(DrawArrow2D, LineWidthApplies)
{
    VstTest::GLTestContext gl(64, 64);
    ASSERT_TRUE(gl.IsValid()) << gl.Error().toStdString();
    gl.BeginFrame(kBackground);
    // Five wide around y = 32.5 covers 30 to 35, so samples two away are red and samples five away
    // are not. The head is only 4 long and starts at x = 56.5, far from x = 20.5, so the line
    // alone is measured.
    DrawArrow2D({4.5f, 32.5f}, {60.5f, 32.5f}, 5.0f, 4, 4, 1, 0, 0);
    const QImage image = gl.Grab();
    EXPECT_EQ(PixelUnder(image, {20.5f, 34.5f}), kRed);
    EXPECT_EQ(PixelUnder(image, {20.5f, 30.5f}), kRed);
    EXPECT_EQ(PixelUnder(image, {20.5f, 37.5f}), kBackground);
    EXPECT_EQ(PixelUnder(image, {20.5f, 27.5f}), kBackground);
}

TEST(DrawArrow2D, TooShortDrawsNothing)
{
    VstTest::GLTestContext gl(64, 64);
    ASSERT_TRUE(gl.IsValid()) << gl.Error().toStdString();
    gl.BeginFrame(kBackground);
    const Vector2 s(30.5f, 30.5f);
    // Floats near 30.5 lie about 2e-6 apart, so adding 5e-6 still gives a different end point.
    // This tests a tiny length, the next call a length of exactly zero, which has no direction.
    // The width and head size are large enough for anything drawn to show.
    DrawArrow2D(s, s + Vector2(0, 5e-6f), 4.0f, 10, 10, 1, 0, 0);
    DrawArrow2D(s, s, 4.0f, 10, 10, 1, 0, 0);
    EXPECT_TRUE(AllBackground(gl.Grab()));
}

TEST(DrawArrow2D, RestoresStateAndFillsHeadWhateverThePolygonMode)
{
    VstTest::GLTestContext gl(64, 64);
    ASSERT_TRUE(gl.IsValid()) << gl.Error().toStdString();
    gl.BeginFrame(kBackground);

    // Each value differs from what the arrow itself uses or from the GL default, so a state that
    // was reset instead of restored would be noticed. Line mode would leave the head hollow, and
    // culling front faces could remove it.
    glLineWidth(2.0f);
    glColor4f(0.0f, 0.0f, 1.0f, 1.0f);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_FRONT);
    glTranslatef(1.0f, 2.0f, 0.0f);
    GLfloat before[16];
    // Read after the translation, so the comparison covers the caller's matrix and not the one
    // BeginFrame left.
    glGetFloatv(GL_MODELVIEW_MATRIX, before);

    // In the translated frame: the arrow runs from (9.5, 32.5) to (57.5, 32.5).
    DrawArrow2D({8.5f, 30.5f}, {56.5f, 30.5f}, 1.0f, 16, 16, 1, 0, 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    GLfloat lineWidth = 0, colour[4] = {}, after[16];
    GLint polygonMode[2] = {}, cullMode = 0, matrixMode = 0;
    glGetFloatv(GL_LINE_WIDTH, &lineWidth);
    glGetFloatv(GL_CURRENT_COLOR, colour);
    glGetIntegerv(GL_POLYGON_MODE, polygonMode);
    glGetIntegerv(GL_CULL_FACE_MODE, &cullMode);
    glGetIntegerv(GL_MATRIX_MODE, &matrixMode);
    glGetFloatv(GL_MODELVIEW_MATRIX, after);
    EXPECT_FLOAT_EQ(lineWidth, 2.0f);
    EXPECT_FLOAT_EQ(colour[0], 0.0f);
    EXPECT_FLOAT_EQ(colour[2], 1.0f);
    EXPECT_EQ(polygonMode[0], GL_LINE);
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_EQ(cullMode, GL_FRONT);
    EXPECT_EQ(matrixMode, GL_MODELVIEW);
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(after[i], before[i]) << "modelview " << i;

    const QImage image = gl.Grab();
    // Interior of the head, away from its outline.
    EXPECT_EQ(PixelUnder(image, {49.5f, 35.5f}), kRed);
    // The tip is at x = 57.5, so x = 49.5 is 8 before it, where the head reaches 4 to each side of
    // y = 32.5; both samples are 3 away.
    EXPECT_EQ(PixelUnder(image, {49.5f, 29.5f}), kRed);
    EXPECT_EQ(PixelUnder(image, {30.5f, 32.5f}), kRed);
    // The line would run here if the caller's translation were ignored.
    EXPECT_EQ(PixelUnder(image, {30.5f, 30.5f}), kBackground);
}

// Stitch shapes in the pattern window: the stretch and path outline, the
// textured cells, the look's material state and the seam stitch pair.
#include <GL/glew.h>

#include "sewing/SeamPairFixture.h"

#include "sewing/SeamLineStitchShape2DPair.h"
#include "support/GLTestContext.h"

#include <QColor>

#include <vector>

using namespace Sartorine;
using SeamPairTest::SeamPairs;
using SeamPairTest::Stretch;

namespace {

// The number of line segments a draw call sends.
template <class Draw> int FeedbackLineCount(Draw draw)
{
    // In GL_2D feedback a line takes 5 floats (token, then x and y twice), so 4096 floats hold
    // about 819 lines. If they ran out, glRenderMode would return -1, the loop below would not run
    // and the count would be 0.
    std::vector<float> buffer(4096);
    // The buffer must be handed over before feedback mode starts. While that mode is on nothing is
    // rasterised, so counting leaves the frame's pixels as they were.
    glFeedbackBuffer(GLsizei(buffer.size()), GL_2D, buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    const GLint n = glRenderMode(GL_RENDER);
    int lines = 0;
    for (GLint i = 0; i < n;) {
        const GLint token = GLint(buffer[size_t(i)]);
        if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
            ++lines;
            i += 5;
        } else if (token == GL_POINT_TOKEN) {
            i += 3;
        } else if (token == GL_POLYGON_TOKEN) {
            // A polygon record is its token, its corner count and x, y for each corner: a triangle
            // takes 2 + 2 * 3 = 8 floats.
            i += 2 + 2 * GLint(buffer[size_t(i + 1)]);
        } else {
            // Other values are stepped over one float at a time. Token numbers start at 1792, far
            // above window coordinates in a small frame, so a coordinate is not mistaken for a
            // token.
            ++i;
        }
    }
    return lines;
}

// Read before and after a draw call to show whether its glPushAttrib and glPopAttrib calls
// balance.
GLint AttribDepth()
{
    GLint d = 0;
    glGetIntegerv(GL_ATTRIB_STACK_DEPTH, &d);
    return d;
}

bool IsStitchLit(const QColor& c) { return c.red() > 40 || c.green() > 40 || c.blue() > 40; }

// Two patterns at a fifth of their size at (4.5, 10.5); a stitch along a's
// bottom line with a two-edge path.
class StitchDrawing : public SeamPairs {
protected:
    void SetUp() override
    {
        SeamPairs::SetUp();
        a = &garment.AddPattern();
        b = &garment.AddPattern();
        for (Pattern* p : {a, b}) {
            // m[0] and m[4] scale, m[6] and m[7] shift: the pattern point (40, 40) lands at (0.2 *
            // 40 + 4.5, 0.2 * 40 + 10.5) = (12.5, 18.5).
            p->matrix.m[0] = p->matrix.m[4] = 0.2f;
            p->matrix.m[6] = 4.5f;
            p->matrix.m[7] = 10.5f;
        }
        stitch.Set(a, a->Lines[0], a->Lines[0], 0.0f, 1.0f, true);
        // Edges refer to path points by the index AppendPathPoint returns, so the points come
        // first. The two edges are the two extra lines the outline test counts.
        const uint32_t p0 = stitch.AppendPathPoint(0, 5), p1 = stitch.AppendPathPoint(50, 5),
                       p2 = stitch.AppendPathPoint(100, 5);
        stitch.pathEdges.emplace_back(p0, p1);
        stitch.pathEdges.emplace_back(p1, p2);
    }

    // Declared before the stitch, so the stitch is destroyed while the context still exists. It is
    // built before SetUp runs; each test checks IsValid itself before drawing.
    VstTest::GLTestContext gl{64, 64};
    Pattern* a = nullptr;
    Pattern* b = nullptr;
    StitchShape2D stitch;
};

// The line count with part 0 selected is the base value. Part 3 must add exactly the two path
// edges to it, and the outline-only flag must take them away again even while part 3 stays
// selected.
TEST_F(StitchDrawing, OutlineDrawsThePathOnlyWhenPicked)
{
    ASSERT_TRUE(gl.IsValid()) << gl.Error().toStdString();
    gl.BeginFrame();
    stitch.SelectedPart = 0;
    const int stretchOnly = FeedbackLineCount([&] { stitch.DrawOutline(false, true); });
    EXPECT_GT(stretchOnly, 0);
    EXPECT_EQ(FeedbackLineCount([&] { stitch.DrawOutline(false, false); }), 0) << "display off";
    stitch.SelectedPart = 3;
    EXPECT_EQ(FeedbackLineCount([&] { stitch.DrawOutline(false, true); }), stretchOnly + 2);
    EXPECT_EQ(FeedbackLineCount([&] { stitch.DrawOutline(true, true); }), stretchOnly)
        << "outline only";
    // With another part selected only the GL state matters: the attribute stack must return to its
    // depth and no error may be pending.
    stitch.SelectedPart = 1;
    const GLint depth = AttribDepth();
    stitch.DrawOutline(false, true);
    EXPECT_EQ(AttribDepth(), depth);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(StitchDrawing, CellsAreDrawnTexturedExceptFlatOnes)
{
    ASSERT_TRUE(gl.IsValid()) << gl.Error().toStdString();
    StitchCell shown;
    shown.corners = {{0, 0}, {40, 0}, {40, 40}, {0, 40}}; // (4.5..12.5, 10.5..18.5)
    // The v of the first two corners decides whether a cell is drawn: here it goes from 0 to 1, in
    // the flat cell it is 0 for both.
    shown.texCoords = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    StitchCell flat = shown;
    // 150 pattern units become 30 pixels at the scale of 0.2, so the two cells do not overlap and
    // each has its own probe pixel.
    for (Vector2& c : flat.corners) c.x += 150.0f; // (34.5..42.5, ...)
    flat.texCoords = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    stitch.cells = {shown, flat};
    gl.BeginFrame();
    glColor3f(1, 1, 1);
    stitch.DrawCells(false);
    EXPECT_FALSE(IsStitchLit(gl.PixelAt(8, 14))) << "untextured: nothing";
    stitch.DrawCells(true);
    EXPECT_TRUE(IsStitchLit(gl.PixelAt(8, 14)));
    EXPECT_FALSE(IsStitchLit(gl.PixelAt(38, 14))) << "equal v of the first two corners";
    // This shape has a cell, but Set was never called on it. The new frame is needed because pixel
    // (8, 14) is still lit by the draw before.
    StitchShape2D noShape;
    noShape.cells = {shown};
    gl.BeginFrame();
    noShape.DrawCells(true);
    EXPECT_FALSE(IsStitchLit(gl.PixelAt(8, 14)));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(StitchDrawing, MaterialDrawingSetsUpTheLookAndLeavesThePopToTheCaller)
{
    ASSERT_TRUE(gl.IsValid()) << gl.Error().toStdString();
    gl.BeginFrame();
    StitchProperty look;
    const GLint depth = AttribDepth();
    look.BeginMaterialDrawing(false);
    EXPECT_EQ(AttribDepth(), depth);
    // Both switches are turned off first, so lighting found on afterwards comes from the call, and
    // lighting found off after the pop shows that the saved state came back.
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    look.BeginMaterialDrawing(true);
    EXPECT_EQ(AttribDepth(), depth + 1);
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(glIsEnabled(GL_LIGHT0));
    // GL_POLYGON_MODE returns two values, front and back, so the array needs two elements although
    // only the front is compared.
    GLint mode[2] = {0, 0};
    glGetIntegerv(GL_POLYGON_MODE, mode);
    EXPECT_EQ(mode[0], GL_FILL);
    float diffuse[4] = {0, 0, 0, 0};
    glGetLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    EXPECT_EQ(diffuse[0], 1.0f);
    // Shininess lies in 0 to 128, so a query that wrote nothing would leave -1 and the comparison
    // would fail.
    float shininess = -1.0f;
    glGetMaterialfv(GL_FRONT, GL_SHININESS, &shininess);
    EXPECT_EQ(shininess, look.front->shininess);
    glPopAttrib();
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(StitchDrawing, SeamStitchPairDrawsBothSidesUnderItsPickName)
{
    ASSERT_TRUE(gl.IsValid()) << gl.Error().toStdString();
    SeamLinePair& pair = AddPair(Stretch(*a, 0, 0.0f, 1, 0.0f), Stretch(*b, 3, 1.0f, 3, 0.0f, false));
    SeamLineStitchShape2DPair p;
    p.SetRange(&pair, 0.0f, 1.0f);
    gl.BeginFrame();
    // Each side is counted alone first; the pair must then draw exactly the sum, with nothing
    // added or dropped.
    const int one = FeedbackLineCount([&] { p.shapes[0].DrawOutline(false, true); });
    const int other = FeedbackLineCount([&] { p.shapes[1].DrawOutline(false, true); });
    const GLint depth = AttribDepth();
    EXPECT_EQ(FeedbackLineCount([&] { p.Draw2D(true, true, false); }), one + other);
    EXPECT_EQ(AttribDepth(), depth);
    EXPECT_EQ(FeedbackLineCount([&] { p.Draw2D(true, false, false); }), 0);

    GLuint hits[64] = {};
    glSelectBuffer(64, hits);
    glRenderMode(GL_SELECT);
    glInitNames();
    // Loading a name needs a non-empty name stack, hence the placeholder 0.
    glPushName(0);
    SeamLineStitchShape2DPairList list;
    list.push_back(&p);
    list.DrawForPicking(true);
    const GLint n = glRenderMode(GL_RENDER);
    ASSERT_GE(n, 1);
    // A hit record holds the name count, the nearest and farthest depth, then the names, so the
    // first name is at index 3. A count of 1 means the pair's id took the place of the 0 instead
    // of being stacked on it.
    EXPECT_EQ(hits[0], 1u);
    EXPECT_EQ(hits[3], GLuint(p.id));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

} // namespace

/*
 * Checks what a seam line pair draws: the connectors between its two seam lines in 2D and in 3D,
 * and the ribbon along the seam. The fixture sets up two small patterns joined by one pair. Each
 * test then puts the pair into a state, draws, and looks at one of three things: the GL state left
 * behind, the line segments caught in feedback mode, or single pixels of a 64 by 64 frame. The
 * connector calls leave their line state set for the tests to read, while Draw and DrawRibbon are
 * expected to put back what they change.
 */
#include <GL/glew.h>

#include "sewing/SeamPairFixture.h"

#include "pattern/curves/Line.h"
#include "scene/Camera.h"
#include "scene/Transformer3D.h"
#include "support/DrapedSeam.h"
#include "support/GLTestContext.h"

#include <QColor>

#include <vector>

using namespace Sartorine;
using SeamPairTest::SeamPairs;
using SeamPairTest::Stretch;

namespace {

Vector3 CurrentColor()
{
    // GL writes four components here, so the array needs room for alpha even though only red,
    // green and blue are returned.
    float c[4];
    glGetFloatv(GL_CURRENT_COLOR, c);
    return {c[0], c[1], c[2]};
}

float LineWidth()
{
    float w = 0.0f;
    glGetFloatv(GL_LINE_WIDTH, &w);
    return w;
}

void ExpectNear(const std::vector<float>& got, const std::vector<float>& want)
{
    // ASSERT_EQ returns from this helper only. It keeps the loop from reading past the shorter
    // vector, and the calling test still runs on to its own cleanup.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-3f) << i;
}

bool IsLit(const QColor& c) { return c.red() > 40 || c.green() > 40 || c.blue() > 40; }

// The line segments a draw call sends, in window coordinates.
template <class Draw> std::vector<float> FeedbackLines(Draw draw)
{
    // A line takes five values, so 256 floats hold 51 lines. On overflow glRenderMode returns a
    // negative count and the result is empty.
    std::vector<float> buffer(256);
    // The buffer has to be named before feedback mode is entered, otherwise GL raises an error and
    // stays in render mode.
    glFeedbackBuffer(GLsizei(buffer.size()), GL_2D, buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    // Leaving feedback mode is what returns the number of values written. Nothing sent in between
    // reaches the frame's pixels.
    const GLint n = glRenderMode(GL_RENDER);
    std::vector<float> points;
    // With GL_2D each record is a token followed by x, y, x, y. Any other token ends the scan,
    // because its record has a different length and the position of the next one would be wrong.
    for (GLint i = 0; i + 4 < n;) {
        const GLint token = GLint(buffer[size_t(i)]);
        if (token != GL_LINE_TOKEN && token != GL_LINE_RESET_TOKEN) break;
        points.insert(points.end(), buffer.begin() + i + 1, buffer.begin() + i + 5);
        i += 5;
    }
    return points;
}

// Two patterns at a fifth of their size, a at (4.5, 10.5) and b beside it:
// the first seam line runs along a's bottom, the second up b's left side.
class SeamDrawing : public SeamPairs {
protected:
    void SetUp() override
    {
        SeamPairs::SetUp();
        a = &garment.AddPattern();
        b = &garment.AddPattern();
        for (Pattern* p : {a, b}) {
            // The half pixel offsets put lines on pixel centres: a bottom edge 100 long becomes 20
            // pixels, from x 4.5 to 24.5 on pixel row 10.
            p->matrix.m[0] = p->matrix.m[4] = 0.2f;
            p->matrix.m[6] = 4.5f;
            p->matrix.m[7] = 10.5f;
        }
        pair = &AddPair(Stretch(*a, 0, 0.0f, 1, 0.0f), Stretch(*b, 3, 1.0f, 3, 0.0f, false));
        pair->firstLine.Color = Vector3(0.0f, 0.0f, 1.0f);
    }

    // As a member it is built before SetUp runs and destroyed after TearDown, so patterns and
    // pairs live entirely within the context's lifetime.
    VstTest::GLTestContext gl{64, 64};
    Pattern* a = nullptr;
    Pattern* b = nullptr;
    SeamLinePair* pair = nullptr;
};

} // namespace

TEST_F(SeamDrawing, Connectors2DStateByModeAndPairState)
{
    ASSERT_TRUE(gl.IsValid()) << gl.Error().toStdString();
    struct Case {
        const char* what;
        int mode;
        bool selected, marked, active, force;
        Vector3 color;
        float width;
    };
    const Vector3 grey(182 / 255.0f, 182 / 255.0f, 182 / 255.0f);
    // Width follows selection: 3 when selected, 1 when the connectors appear only because they are
    // forced. In mode 2 a marked first line turns the colour red; in mode 0 an active pair takes
    // the first line's own blue and an inactive one grey.
    const Case cases[] = {
        {"segment sewing, short part", 2, false, true, true, true, {1, 0, 0}, 1.0f},
        {"segment sewing", 2, true, false, true, false, {185 / 255.0f, 1, 0}, 3.0f},
        {"active", 0, true, false, true, false, {0, 0, 1}, 3.0f},
        {"inactive", 0, false, false, false, true, grey, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gl.BeginFrame();
        c.selected ? pair->Select() : pair->Deselect();
        pair->firstLine.Marked = c.marked;
        pair->activate = c.active;
        // The draw call leaves its stipple, width and colour set, so they can be read afterwards.
        // The matching pop keeps one row's state out of the next.
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        pair->DrawConnectors2D(c.mode, c.force);
        EXPECT_TRUE(glIsEnabled(GL_LINE_STIPPLE));
        GLint pattern = 0, repeat = 0;
        glGetIntegerv(GL_LINE_STIPPLE_PATTERN, &pattern);
        glGetIntegerv(GL_LINE_STIPPLE_REPEAT, &repeat);
        // Alternating bits, each repeated four times, give dashes of four pixels with gaps of
        // four.
        EXPECT_EQ(pattern, 0xAAAA);
        EXPECT_EQ(repeat, 4);
        EXPECT_FLOAT_EQ(LineWidth(), c.width);
        const Vector3 color = CurrentColor();
        EXPECT_NEAR(color.x, c.color.x, 1e-5f);
        EXPECT_NEAR(color.y, c.color.y, 1e-5f);
        EXPECT_NEAR(color.z, c.color.z, 1e-5f);
        glPopAttrib();
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }

    // Unselected, unhighlighted and not forced: nothing, not even state.
    pair->Deselect();
    glDisable(GL_LINE_STIPPLE);
    pair->DrawConnectors2D(0, false);
    EXPECT_FALSE(glIsEnabled(GL_LINE_STIPPLE));

    // Crossed and not yet sewn, it shows them unasked, wide and red; sewn,
    // no longer.
    pair->crossed = true;
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    pair->DrawConnectors2D(0, false);
    EXPECT_TRUE(glIsEnabled(GL_LINE_STIPPLE));
    EXPECT_FLOAT_EQ(LineWidth(), 3.0f);
    const Vector3 warning = CurrentColor();
    EXPECT_NEAR(warning.x, 1.0f, 1e-5f);
    EXPECT_NEAR(warning.y, 0.0f, 1e-5f);
    EXPECT_NEAR(warning.z, 0.0f, 1e-5f);
    glPopAttrib();
    // The pair stays crossed here, so being sewn is the only reason left for the connectors to
    // vanish.
    pair->sewn = true;
    glDisable(GL_LINE_STIPPLE);
    pair->DrawConnectors2D(0, false);
    EXPECT_FALSE(glIsEnabled(GL_LINE_STIPPLE));
}

TEST_F(SeamDrawing, Connectors2DAreDashedEndToEnd)
{
    ASSERT_TRUE(gl.IsValid()) << gl.Error().toStdString();
    gl.BeginFrame();
    // Highlighting alone is enough to show the connectors, with no selection and no force.
    pair->highlighted = true;
    // Starts (4.5, 10.5) and (44.5, 10.5), ends (24.5, 10.5) and (44.5, 30.5).
    glPushAttrib(GL_ENABLE_BIT | GL_LINE_BIT | GL_CURRENT_BIT);
    ExpectNear(FeedbackLines([&] { pair->DrawConnectors2D(0, false); }),
               {4.5f, 10.5f, 44.5f, 10.5f, 24.5f, 10.5f, 44.5f, 30.5f});
    glPopAttrib();

    gl.BeginFrame();
    pair->Draw(0, 0, false, Camera());
    // Between the end markers the start connector is dashed.
    int lit = 0;
    // Only the connector crosses these columns, since a's own seam line ends at 24.5. Ten pixels
    // over a dash period of eight hold four to six lit ones; the bounds are looser, but still fail
    // a solid line or a missing one.
    for (int x = 30; x <= 39; ++x) lit += IsLit(gl.PixelAt(x, 10));
    EXPECT_GE(lit, 2);
    EXPECT_LE(lit, 8);
    // Draw leaves the stipple and width as it found them.
    EXPECT_FALSE(glIsEnabled(GL_LINE_STIPPLE));
    EXPECT_FLOAT_EQ(LineWidth(), 1.0f);

    // A pair the user does not interact with draws nothing.
    gl.BeginFrame();
    pair->interactive = false;
    pair->Draw(0, 0, true, Camera());
    for (int x = 26; x <= 42; ++x) EXPECT_FALSE(IsLit(gl.PixelAt(x, 10))) << x;
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(SeamDrawing, Connectors3DMoveOneUnitTowardTheViewer)
{
    ASSERT_TRUE(gl.IsValid()) << gl.Error().toStdString();
    // Both patterns' line 0 runs over mesh vertices 0 and 1.
    a->vertices.reset(new Vector3[2]{{10, 10, 0}, {30, 10, 0}});
    b->vertices.reset(new Vector3[2]{{10, 40, 0}, {30, 40, 0}});
    // The meshes are set up by hand, so the vertex count and the line's vertex indices must agree
    // with the two-element arrays above. Parameters 0 and 1 make the middle of a line interpolate
    // to x = 20.
    for (Pattern* p : {a, b}) {
        p->Mesh3D::vertexCount = 2;
        p->Lines[0]->meshVertices = {0, 1};
        p->Lines[0]->meshVertexParameters = {0.0f, 1.0f};
    }
    pair->firstLine = Stretch(*a, 0, 0.0f, 0, 0.5f);
    pair->secondLine = Stretch(*b, 0, 0.0f, 0, 0.5f);
    pair->activate = false;

    // A camera whose back axis is world +x.
    Transformer3D scene;
    Camera camera;
    camera.localMatrix = Matrix4();
    float* m = camera.localMatrix.m;
    // A quarter turn about y. Feedback in GL_2D drops depth, so the step toward the viewer must
    // run along x to be seen: 10 becomes 11 and 20 becomes 21.
    m[0] = 0, m[2] = 1, m[8] = -1, m[10] = 0;
    scene.AddChild(&camera);
    gLibrary.root.AddChild(&scene);

    gl.BeginFrame();
    // A width neither mode uses, so the 1 read below must have been set by the call.
    glLineWidth(5.0f);
    ExpectNear(FeedbackLines([&] { pair->DrawConnectors3D(0); }), {11, 10, 11, 40, 21, 10, 21, 40});
    EXPECT_FALSE(glIsEnabled(GL_LINE_STIPPLE));
    EXPECT_FLOAT_EQ(LineWidth(), 1.0f);
    const Vector3 color = CurrentColor();
    EXPECT_NEAR(color.x, 182 / 255.0f, 1e-5f);
    // The warning look of a crossed pair: the same lines, wide and red.
    ExpectNear(FeedbackLines([&] { pair->DrawConnectors3D(SeamLinePair::kCrossedMode); }),
               {11, 10, 11, 40, 21, 10, 21, 40});
    EXPECT_FLOAT_EQ(LineWidth(), 3.0f);
    const Vector3 warning = CurrentColor();
    EXPECT_NEAR(warning.x, 1.0f, 1e-5f);
    EXPECT_NEAR(warning.y, 0.0f, 1e-5f);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    // Both nodes are locals, so they have to leave the tree before the function ends or the
    // library's root would keep pointers to dead objects.
    scene.DetachFromParent();
    camera.DetachFromParent();
}

TEST_F(SeamDrawing, RibbonIsOneWhiteStripWithStateRestored)
{
    ASSERT_TRUE(gl.IsValid()) << gl.Error().toStdString();
    // A straight seam at y = 8, 4 mm wide once the view stretches y by 4.
    VstTest::RenderShape render({10, 8, 0, 50, 8, 0}, {0, 0, 1, 0, 0, 1});
    a->renderShapeId = render.render->id;
    a->renderRefreshed = 1;
    pair->firstLine.MeshVertexIndices = {0, 1};
    pair->secondLine.MeshVertexIndices = {0, 1};
    // The ribbon's storage is allocated first and then filled from the render shape, whose two
    // vertices both seam lines refer to.
    pair->AllocateRibbon();
    pair->UpdateRibbon();

    for (bool interactive : {true, false}) {
        SCOPED_TRACE(interactive);
        pair->interactive = interactive;
        gl.BeginFrame();
        // The seam at y = 8 lands on row 32 and, four units wide, stays well clear of row 20,
        // which must remain black.
        glScalef(1.0f, 4.0f, 0.1f);
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
        // Green and line mode are there to be overridden: the strip has to come out white, and
        // GL_LINE must be in force again afterwards.
        glColor3f(0.0f, 1.0f, 0.0f);
        pair->DrawRibbon(nullptr);
        EXPECT_EQ(gl.PixelAt(30, 32), interactive ? QColor(Qt::white) : QColor(Qt::black));
        EXPECT_EQ(gl.PixelAt(30, 20), QColor(Qt::black));
        // GL reports a front and a back mode, so the query needs two elements.
        GLint modes[2] = {0, 0};
        glGetIntegerv(GL_POLYGON_MODE, modes);
        EXPECT_EQ(modes[0], GL_LINE);
        EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
}

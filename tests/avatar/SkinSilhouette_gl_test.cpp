/*
 * Checks the silhouette drawing of a skin in a small GL context, by what it emits and by what it
 * leaves behind. The first test runs the draw in feedback mode, where GL returns primitives as
 * numbers instead of pixels, and counts the lines for shapes whose outline is known. The second
 * takes a snapshot of the GL state, draws with the outline off and on, and compares a new snapshot
 * each time. Both need a valid current context before any GL call, so they stop at once if it
 * could not be made.
 */
#include <GL/glew.h>

#include "avatar/SkinController.h"
#include "support/GLTestContext.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Sartorine;

namespace {

// The lines the silhouette hands to GL, read back in feedback mode.
int SilhouetteLines(SkinController& skin, bool outline, const Matrix4& view)
{
    std::vector<GLfloat> buffer(4096);
    // GL requires the buffer to be named before feedback mode is entered. A 3D line takes 7
    // floats, so 4096 hold 585 lines, far more than these shapes have edges.
    glFeedbackBuffer(GLsizei(buffer.size()), GL_3D, buffer.data());
    glRenderMode(GL_FEEDBACK);
    skin.DrawSilhouette(outline, view);
    // Leaving feedback mode is what returns the number of floats written.
    const GLint used = glRenderMode(GL_RENDER);
    int lines = 0;
    for (GLint i = 0; i < used;) {
        const GLint token = GLint(buffer[size_t(i)]);
        // GL marks a line that restarts the stipple pattern with its own token, but both records
        // have the same layout: the token, then two vertices of three floats.
        if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
            ++lines;
            i += 1 + 2 * 3;
        } else {
            // The length of another record is not known here, so the walk cannot go on past it.
            ADD_FAILURE() << "unexpected feedback token " << token;
            break;
        }
    }
    return lines;
}

struct GLState {
    GLint depthFunc = 0, activeUnit = 0;
    GLboolean lighting = 0, texture0 = 0, texture1 = 0, depthTest = 0;
    GLfloat lineWidth = 0, color[4] = {};
    // Exact float comparison is right here: the values are only set and read back, never computed.
    bool operator==(const GLState& o) const
    {
        return depthFunc == o.depthFunc && activeUnit == o.activeUnit && lighting == o.lighting &&
               texture0 == o.texture0 && texture1 == o.texture1 && depthTest == o.depthTest &&
               lineWidth == o.lineWidth && color[0] == o.color[0] && color[1] == o.color[1] &&
               color[2] == o.color[2] && color[3] == o.color[3];
    }
};

GLState ReadState()
{
    GLState s;
    glGetIntegerv(GL_DEPTH_FUNC, &s.depthFunc);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &s.activeUnit);
    s.lighting = glIsEnabled(GL_LIGHTING);
    s.depthTest = glIsEnabled(GL_DEPTH_TEST);
    glGetFloatv(GL_LINE_WIDTH, &s.lineWidth);
    glGetFloatv(GL_CURRENT_COLOR, s.color);
    // Texturing is enabled per unit, so both units have to be selected in turn; the unit found at
    // the start is put back, or taking the snapshot would itself change the state.
    const GLint unit = s.activeUnit;
    glActiveTexture(GL_TEXTURE0);
    s.texture0 = glIsEnabled(GL_TEXTURE_2D);
    glActiveTexture(GL_TEXTURE1);
    s.texture1 = glIsEnabled(GL_TEXTURE_2D);
    glActiveTexture(GLenum(unit));
    return s;
}

// Negating x and z is a half turn, not a mirror image, so the faces keep their winding.
Matrix4 RotationY180()
{
    Matrix4 m;
    m(0, 0) = -1;
    m(2, 2) = -1;
    return m;
}

TEST(SkinSilhouette, BoundaryAndTurningEdgesInEyeSpace)
{
    VstTest::GLTestContext gl(32, 32);
    ASSERT_TRUE(gl.IsValid()) << gl.Error().toStdString();
    gl.BeginFrame();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // GL clips before it writes feedback, so the shapes, within 1 of the origin on each axis, must
    // fit inside this box or lines would go missing from the count.
    glOrtho(-2, 2, -2, 2, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();

    // A closed tetrahedron, its apex towards the eye: only the base edges
    // lie between faces turned towards and away from it.
    const Vector3 tetra[4] = {{0, 0, 1}, {1, -0.5f, -0.5f}, {0, 1, -0.5f}, {-1, -0.5f, -0.5f}};
    const uint32_t tetraFaces[12] = {0, 1, 2, 0, 2, 3, 0, 3, 1, 1, 3, 2};
    // An open square: its four sides bound it, its diagonal is inside.
    const Vector3 square[4] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    const uint32_t squareFaces[6] = {0, 1, 2, 0, 2, 3};
    struct Case {
        const char* name;
        const Vector3* points;
        const uint32_t* faces;
        uint32_t triangles;
        Matrix4 view;
        int lines;
    } cases[] = {
        {"tetrahedron from the front", tetra, tetraFaces, 4, Matrix4(), 3},
        {"tetrahedron from behind", tetra, tetraFaces, 4, RotationY180(), 3},
        {"open square", square, squareFaces, 2, Matrix4(), 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SkinController skin;
        // The skin has no joints or weights; the silhouette needs only the mesh.
        skin.Initialize(4, c.points, c.triangles, c.faces);
        EXPECT_EQ(SilhouetteLines(skin, true, c.view), c.lines);
        EXPECT_EQ(SilhouetteLines(skin, false, c.view), 0);
    }
}

TEST(SkinSilhouette, LeavesTheGLStateAsItFoundIt)
{
    VstTest::GLTestContext gl(32, 32);
    ASSERT_TRUE(gl.IsValid()) << gl.Error().toStdString();
    gl.BeginFrame();
    const Vector3 square[4] = {{1, 1, 0}, {20, 1, 0}, {20, 20, 0}, {1, 20, 0}};
    const uint32_t faces[6] = {0, 1, 2, 0, 2, 3};
    SkinController skin;
    skin.Initialize(4, square, 2, faces);

    glEnable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    // These values differ from GL's defaults, so a draw that reset the state to defaults instead
    // of restoring it would be noticed. Unit 1 is left active for the same reason.
    glDepthFunc(GL_GREATER);
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_TEXTURE_2D);
    glActiveTexture(GL_TEXTURE1);
    glEnable(GL_TEXTURE_2D);
    glLineWidth(1.5f);
    glColor4f(0.25f, 0.5f, 0.75f, 1.0f);
    const GLState before = ReadState();
    for (bool outline : {false, true}) {
        skin.DrawSilhouette(outline, Matrix4());
        EXPECT_TRUE(ReadState() == before) << outline;
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
}

} // namespace

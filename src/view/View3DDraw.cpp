// One frame of the 3D view: the scene, the ground grid and the end of the
// frame handshake with the tick.
#include <GL/glew.h>

#include "view/View3D.h"

#include "core/StoreHooks.h"
#include "core/frame/AvatarWindowAction.h"

namespace Sartorine {

namespace {

constexpr float kGridHalf = 1500.0f;
constexpr float kGridStep = 100.0f;
constexpr int kGridLines = 30; // each way, the middle one left out

// The grid's lines along x, then along z, then the two axes: built once.
struct GridLines {
    float vertices[(2 * kGridLines + 2) * 2][3];
    GridLines()
    {
        int n = 0;
        for (int batch = 0; batch < 2; ++batch)
            for (int i = 0; i <= kGridLines; ++i) {
                if (i == kGridLines / 2) continue;
                const float c = float(i) * kGridStep - kGridHalf;
                for (float end : {-kGridHalf, kGridHalf}) {
                    float* v = vertices[n++];
                    v[0] = batch == 0 ? end : c;
                    v[1] = 0.0f;
                    v[2] = batch == 0 ? c : end;
                }
            }
        const float axes[4][3] = {
            {-kGridHalf, 0, 0}, {kGridHalf, 0, 0}, {0, 0, -kGridHalf}, {0, 0, kGridHalf}};
        for (const auto& a : axes) {
            float* v = vertices[n++];
            v[0] = a[0], v[1] = a[1], v[2] = a[2];
        }
    }
    static constexpr int kGridVertices = 2 * kGridLines * 2;
};

const GridLines& Grid()
{
    static const GridLines grid;
    return grid;
}

} // namespace

void View3D::Draw(float width, float height)
{
    if (!IsDrawingEnabled()) return;
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    SetDefaultGLState();
    // A tool draws the scene as the view does until the tools draw their own.
    RenderScene(unsigned(width), unsigned(height), stereo);
    if (gridShown) DrawGroundGrid();
    glPopAttrib();
    frameDrawn = true;
}

void View3D::DrawGroundGrid()
{
    const GridLines& grid = Grid();
    glPushAttrib(GL_CURRENT_BIT | GL_POINT_BIT | GL_LINE_BIT | GL_ENABLE_BIT);
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glDisable(GL_LIGHTING);
    glDisable(GL_LINE_SMOOTH);
    glDisable(GL_TEXTURE_2D);
    // The scene's programs stay off the grid.
    glUseProgram(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, grid.vertices);
    glLineWidth(1.0f);
    glColor4f(gridGrey / 255.0f, gridGrey / 255.0f, gridGrey / 255.0f, gridAlpha / 255.0f);
    glDrawArrays(GL_LINES, 0, GridLines::kGridVertices);
    glColor4f(axisGrey / 255.0f, axisGrey / 255.0f, axisGrey / 255.0f, axisAlpha / 255.0f);
    glDrawArrays(GL_LINES, GridLines::kGridVertices, 4);
    glPopMatrix();
    glPopClientAttrib();
    glPopAttrib();
}

} // namespace Sartorine

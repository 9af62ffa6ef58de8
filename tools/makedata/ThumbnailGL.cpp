// GL drawing of the thumbnail; GLEW comes before every other GL header.
#include <GL/glew.h>

#include "ThumbnailGL.h"

#include "support/GLTestContext.h"

namespace Makedata {

QImage DrawWithGL(VstTest::GLTestContext& gl, const std::vector<FlatTriangle>& triangles, const QColor& background)
{
    gl.MakeCurrent();
    gl.BeginFrame(background);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glBegin(GL_TRIANGLES);
    for (const FlatTriangle& t : triangles) {
        glColor3ub(GLubyte(t.colour.red()), GLubyte(t.colour.green()), GLubyte(t.colour.blue()));
        // GL's rows run upwards.
        for (const QPointF& p : t.corners) glVertex2d(p.x(), double(gl.Height()) - p.y());
    }
    glEnd();
    glFinish();
    return gl.Grab();
}

} // namespace Makedata

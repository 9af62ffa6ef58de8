#include <GL/glew.h>

#include "sewing/OuterLineStitchShape2D.h"

namespace Sartorine {

void OuterLineStitchShape2D::Draw2D(bool display)
{
    if (!OwnerShape) return;
    glLoadName(static_cast<GLuint>(id));
    if (!display) return;
    if (GetMaterial(0)) {
        BeginMaterialDrawing(true);
        DrawCells(true);
        if (front) {
            // BeginMaterialDrawing pushed the attributes only with a front face.
            glDisable(GL_TEXTURE_2D);
            glDisable(GL_LIGHTING);
            glPopAttrib();
        }
    }
    DrawOutline(false, display);
}

} // namespace Sartorine

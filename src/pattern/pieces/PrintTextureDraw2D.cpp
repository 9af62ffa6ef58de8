// PrintTexture: its drawing in the pattern window: the outline by draw mode
// and the image laid over its four outline points.
#include <GL/glew.h>

#include "pattern/pieces/PrintTexture.h"

#include "core/Matrix3.h"
#include "graphics/Material.h"
#include "graphics/Texture.h"
#include "pattern/curves/Point.h"
#include "pattern/pieces/Fabric.h"
#include "pattern/pieces/Pattern.h"

namespace Sartorine {

void PrintTexture::DrawOutline2D(int mode)
{
    if (mode == 1) {
        Shape2D::Draw(mode, 4, Vector3(0.0f, 0.0f, 0.0f));
        return;
    }
    Fabric* fabric = GetFabric();
    // The highlight follows the selection of the print's fabric, not that of the print itself.
    if (fabric && fabric->selected) Shape2D::Draw(mode, 32, Vector3(1.0f, 0.0f, 0.5f));
    else Shape2D::Draw(mode, 0, Vector3(0.0f, 0.0f, 0.0f));
}

void PrintTexture::DrawImage2D(bool textured)
{
    if (!textured) return;
    Material* front = GetMaterial(0);
    Texture* texture = front ? front->FindTextureByType(0) : nullptr;
    if (!texture) return;
    // Neither the texture matrix nor the matrix mode is covered by these bits, so both are put
    // back by hand at the end.
    glPushAttrib(GL_ENABLE_BIT | GL_POLYGON_BIT | GL_LINE_BIT | GL_POINT_BIT | GL_CURRENT_BIT);
    glEnable(GL_TEXTURE_2D);
    glColor3f(1.0f, 1.0f, 1.0f);
    glPolygonMode(GL_FRONT, GL_FILL);
    glMatrixMode(GL_TEXTURE);
    glPushMatrix();
    glLoadIdentity();
    texture->Bind(0, nullptr);
    // The binding leaves the model-view matrix current.
    glMatrixMode(GL_TEXTURE);
    // OpenGL applies the last multiplied matrix first: a coordinate is shifted by the offset, then
    // turned. With offset (80, 50), the point (100, 60) becomes (20, 10) before the turn.
    glRotatef(-Pattern::TextureRotation(grainAngle), 0.0f, 0.0f, 1.0f);
    glTranslatef(-textureOffset.x, -textureOffset.y, 0.0f);
    glMatrixMode(GL_MODELVIEW);
    const Matrix3 world = GetWorldMatrix();
    glBegin(GL_QUADS);
    int corners = 0;
    for (const Point* point : Points) {
        // Null points are skipped without counting. With fewer than four corners OpenGL drops the
        // incomplete quad and no image appears.
        if (!point || corners == 4) continue;
        const Vector2 at = TransformPoint2D(world, point->position);
        // The texture coordinate is the point in the print's own frame and the vertex its world
        // position, so the image moves and turns with the print. It must precede glVertex2f, which
        // takes the current coordinate.
        glTexCoord2f(point->position.x, point->position.y);
        glVertex2f(at.x, at.y);
        ++corners;
    }
    glEnd();
    glMatrixMode(GL_TEXTURE);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopAttrib();
}

void PrintTextureList::DrawOutlines2D(int mode)
{
    for (PrintTexture* print : *this)
        if (print) print->DrawOutline2D(mode);
}

void PrintTextureList::DrawImages2D(bool textured)
{
    for (PrintTexture* print : *this)
        if (print) print->DrawImage2D(textured);
}

} // namespace Sartorine

/*
 * Draws the shaft in the caller's coordinates, then the head in a frame moved to the start and
 * turned along the arrow; attributes and matrix are pushed and popped around this.
 */
#include <GL/glew.h>

#include "core/DrawArrow2D.h"

#include "core/Geometry2D.h"

namespace Sartorine {

void DrawArrow2D(const Vector2& start, const Vector2& end, float lineWidth, float headLength,
                 float headWidth, float red, float green, float blue)
{
    Vector2 dir = end - start;
    const float len = dir.Length();
    // Leaves before the pushes, so both stacks stay balanced.
    if (len < 1e-5f) return;

    glPushAttrib(GL_CURRENT_BIT | GL_LINE_BIT | GL_POLYGON_BIT);
    glLineWidth(lineWidth);
    glColor3f(red, green, blue);
    // The head is a filled triangle whatever the caller's polygon state.
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glDisable(GL_CULL_FACE);
    glBegin(GL_LINES);
    glVertex2f(start.x, start.y);
    glVertex2f(end.x, end.y);
    glEnd();

    glPushMatrix();
    glTranslatef(start.x, start.y, 0.0f);
    NormalizeVector2D(dir);
    glRotatef(GetAngleDegrees2D(dir.x, dir.y), 0.0f, 0.0f, 1.0f);
    glBegin(GL_TRIANGLES);
    // With len 10, headLength 2 and headWidth 1 the corners are (10, 0), (8, 0.5) and (8, -0.5).
    glVertex2f(len, 0.0f);
    glVertex2f(len - headLength, headWidth * 0.5f);
    glVertex2f(len - headLength, -headWidth * 0.5f);
    glEnd();
    glPopMatrix();
    glPopAttrib();
}

} // namespace Sartorine

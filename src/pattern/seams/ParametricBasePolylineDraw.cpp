/*
 * Draws a base polyline as separate GL segments, flat in world coordinates or on the draped
 * garment. Both routines pass their lines through the same filter, so a segment left out of one is
 * left out of the other. The line width and colour they set stay in force afterwards.
 */
#include <GL/glew.h>

#include "pattern/seams/ParametricBasePolyline.h"

#include "pattern/curves/Line.h"

namespace Sartorine {

namespace {

// A segment between two patterns has no place in either window.
bool DrawnSegment(const Line* line)
{
    if (!line || !line->start || !line->end) return false;
    const Point& a = *line->start;
    const Point& b = *line->end;
    return a.IsBound() && b.IsBound() && a.GetOwner() == b.GetOwner();
}

} // namespace

void ParametricBasePolyline::Draw2D(const Vector3& colour, float width) const
{
    glLineWidth(width);
    glColor3f(colour.x, colour.y, colour.z);
    glBegin(GL_LINES);
    for (const Line* line : Lines) {
        if (!DrawnSegment(line)) continue;
        const Vector2 p = line->start->GetWorldPosition2D(), q = line->end->GetWorldPosition2D();
        glVertex2f(p.x, p.y);
        glVertex2f(q.x, q.y);
    }
    glEnd();
}

void ParametricBasePolyline::Draw(const Vector3& colour, float width) const
{
    // Loaded before glBegin, because GL does not allow a name change between glBegin and glEnd.
    glLoadName(static_cast<GLuint>(id));
    glLineWidth(width);
    glColor3f(colour.x, colour.y, colour.z);
    glBegin(GL_LINES);
    for (const Line* line : Lines) {
        if (!DrawnSegment(line)) continue;
        const Vector3 p = line->start->GetWorldPosition3D(), q = line->end->GetWorldPosition3D();
        glVertex3f(p.x, p.y, p.z);
        glVertex3f(q.x, q.y, q.z);
    }
    glEnd();
}

} // namespace Sartorine

#include <GL/glew.h>

#include "pattern/seams/ParametricBasePolyline.h"

#include "pattern/curves/Line.h"

namespace Sartorine {

void ParametricBasePolyline::Draw2D(const Vector3& colour, float width) const
{
    glLineWidth(width);
    glColor3f(colour.x, colour.y, colour.z);
    glBegin(GL_LINES);
    for (const Line* line : Lines) {
        if (!line || !line->start || !line->end) continue;
        const Point& a = *line->start;
        const Point& b = *line->end;
        // A segment between two patterns has no place in either.
        if (!a.IsBound() || !b.IsBound() || a.GetOwner() != b.GetOwner()) continue;
        const Vector2 p = a.GetWorldPosition2D(), q = b.GetWorldPosition2D();
        glVertex2f(p.x, p.y);
        glVertex2f(q.x, q.y);
    }
    glEnd();
}

} // namespace Sartorine

// The buttons' markers in the pattern window.
#include <GL/glew.h>

#include "sewing/ButtonBase.h"
#include "sewing/ButtonHead.h"
#include "sewing/ButtonHole.h"

#include "core/Matrix3.h"
#include "pattern/pieces/Pattern.h"

namespace Sartorine {

namespace {

// On false, out is left untouched, so the caller must not use it.
bool ButtonWindowPosition(const ParametricPoint& p, Vector2& out)
{
    if (!p.pattern) return false;
    out = TransformPoint2D(p.pattern->GetWorldMatrix(), Vector2(p.position[0], p.position[1]));
    return true;
}

} // namespace

void ButtonBase::DrawMarker2D(const Vector3& colour, float halfWidth, float halfHeight) const
{
    Vector2 centre;
    // This return comes before glPushAttrib, which keeps the attribute stack balanced. It also
    // means that further linked attachments get no X while the first has no pattern.
    if (attachments.empty() || !ButtonWindowPosition(attachments[0].mainPoint, centre)) return;
    glPushAttrib(GL_CURRENT_BIT | GL_POINT_BIT | GL_LINE_BIT);
    glLineWidth(2.0f);
    glColor3f(colour.x, colour.y, colour.z);
    glBegin(GL_QUADS);
    glVertex2f(centre.x - halfWidth, centre.y - halfHeight);
    glVertex2f(centre.x + halfWidth, centre.y - halfHeight);
    glVertex2f(centre.x + halfWidth, centre.y + halfHeight);
    glVertex2f(centre.x - halfWidth, centre.y + halfHeight);
    glEnd();
    glBegin(GL_LINES);
    // Starts at 1 because the box already marks attachment 0. Each X is two crossing strokes, 10
    // units wide and high; the test comes before its four vertices, so a skipped attachment leaves
    // no half stroke.
    for (size_t i = 1; i < attachments.size(); ++i) {
        Vector2 c;
        if (!attachments[i].linked || !ButtonWindowPosition(attachments[i].mainPoint, c)) continue;
        glVertex2f(c.x - 5.0f, c.y - 5.0f);
        glVertex2f(c.x + 5.0f, c.y + 5.0f);
        glVertex2f(c.x - 5.0f, c.y + 5.0f);
        glVertex2f(c.x + 5.0f, c.y - 5.0f);
    }
    glEnd();
    glPopAttrib();
}

void ButtonHead::Draw2D() { DrawMarker2D(Vector3(1.0f, 1.0f, 1.0f), 10.0f, 10.0f); }
// The sizes are halves, so the hole shows as a bar 20 by 4, where the head is a square 20 by 20.
void ButtonHole::Draw2D() { DrawMarker2D(Vector3(0.3f, 0.3f, 0.3f), 10.0f, 2.0f); }

} // namespace Sartorine

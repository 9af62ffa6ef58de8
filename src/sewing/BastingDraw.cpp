// The pattern window's drawing of tacks: their cloth ends as ringed dots and,
// for tacks between patterns, a faint line joining each pair.
#include <GL/glew.h>

#include "sewing/Tack.h"
#include "sewing/TackOnAvatar.h"

#include "core/Matrix3.h"
#include "core/Vector2.h"
#include "pattern/pieces/Pattern.h"
#include "scene/ColorScheme.h"

#include <algorithm>

namespace Sartorine {

namespace {

Vector2 WindowPosition(const ParametricPoint& end)
{
    return TransformPoint2D(end.pattern->GetWorldMatrix(), Vector2(end.position[0], end.position[1]));
}

void Vertex(const ParametricPoint& end)
{
    if (!end.pattern) return;
    const Vector2 p = WindowPosition(end);
    glVertex2f(p.x, p.y);
}

// A 5-pixel dot in the colour with a 2-pixel white centre at every end.
template <typename EmitEnds>
void RingedDots(const Vector3& colour, EmitEnds emit)
{
    glPointSize(5.0f);
    glColor3f(colour.x, colour.y, colour.z);
    glBegin(GL_POINTS);
    emit();
    glEnd();
    glPointSize(2.0f);
    glColor3f(1.0f, 1.0f, 1.0f);
    glBegin(GL_POINTS);
    emit();
    glEnd();
}

} // namespace

void Tack::Draw2D()
{
    glPushAttrib(GL_CURRENT_BIT | GL_POINT_BIT | GL_LINE_BIT);
    const size_t n = std::min(firstEnds.size(), secondEnds.size());
    RingedDots(TackColor, [&] {
        for (size_t i = 0; i < n; ++i) {
            Vertex(firstEnds[i]);
            Vertex(secondEnds[i]);
        }
    });
    glColor4f(TackColor.x, TackColor.y, TackColor.z, 0.2f);
    glBegin(GL_LINES);
    for (size_t i = 0; i < n; ++i)
        if (firstEnds[i].pattern && secondEnds[i].pattern) {
            Vertex(firstEnds[i]);
            Vertex(secondEnds[i]);
        }
    glEnd();
    glPopAttrib();
}

void TackOnAvatar::Draw2D()
{
    // Its other ends are on the avatar, which the window does not show.
    glPushAttrib(GL_CURRENT_BIT | GL_POINT_BIT);
    RingedDots(AvatarTackColor, [&] {
        for (const ParametricPoint& end : clothEnds) Vertex(end);
    });
    glPopAttrib();
}

} // namespace Sartorine

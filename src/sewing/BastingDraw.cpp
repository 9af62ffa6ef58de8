// The drawing of tacks: in the pattern window their cloth ends as ringed
// dots and, for tacks between patterns, a faint line joining each pair; on
// the draped garment dashed lines between their ends and the ends.
#include <GL/glew.h>

#include "sewing/Tack.h"
#include "sewing/TackOnAvatar.h"

#include "core/Matrix3.h"
#include "core/Mesh.h"
#include "core/Vector2.h"
#include "pattern/pieces/Pattern.h"
#include "scene/ColorScheme.h"

#include <algorithm>

namespace Sartorine {

namespace {

// The pattern is dereferenced without a test, so call this only for an end whose pattern is set;
// Vertex makes that check.
Vector2 WindowPosition(const ParametricPoint& end)
{
    return TransformPoint2D(end.pattern->GetWorldMatrix(), Vector2(end.position[0], end.position[1]));
}

// An end without a pattern emits nothing. That is harmless among points, but between GL_LINES one
// missing vertex would pair every later vertex wrongly, so Tack::Draw2D tests both ends of a pair
// before calling this.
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
    // Point size cannot change between glBegin and glEnd, so the dots take two batches and emit
    // runs twice; it must give the same vertices each time. The size and the white colour stay set
    // afterwards, which is why the callers save the attributes around this.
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

void Vertex3(const Vector3& p) { glVertex3f(p.x, p.y, p.z); }

void Colour(const Vector3& c, float alpha) { glColor4f(c.x, c.y, c.z, alpha); }

// The lines twice, stippled so that the two passes interleave into a dash of
// the colour and one of white.
template <typename EmitLines>
void DashedLines(const BastingDrawStyle& style, const Vector3& colour, EmitLines emit)
{
    glEnable(GL_LINE_STIPPLE);
    // The two patterns are bit complements, and the factor 2 stretches each bit over two pixels:
    // every 8 pixels, 6 take the colour and 2 the white. The pattern restarts at each separate
    // GL_LINES segment, so both passes stay in step as long as emit gives the same segments twice.
    glLineStipple(2, 0xEEEE);
    Colour(colour, style.opacity);
    glBegin(GL_LINES);
    emit();
    glEnd();
    glLineStipple(2, 0x1111);
    Colour(Vector3(1.0f, 1.0f, 1.0f), style.opacity);
    glBegin(GL_LINES);
    emit();
    glEnd();
    // Only the stipple is switched off again. The current colour is left white, so whatever is
    // drawn next must set its own.
    glDisable(GL_LINE_STIPPLE);
}

// Returns a reference into the style, so the style must outlive its use. With selectedEnd at 1 on
// a selected basting, only the second ends take the selection colour; the lines, asked for as 2,
// keep the plain one.
const Vector3& EndColour(const Basting& b, const BastingDrawStyle& style, int end)
{
    return b.selected && b.selectedEnd == end ? style.selectionColour : style.colour;
}

} // namespace

void Tack::Draw3D(const BastingDrawStyle& style)
{
    // glLoadName replaces the top of the name stack, so during GL selection the caller must
    // already have pushed a name. It is not allowed inside glBegin, hence its place before the
    // drawing.
    glLoadName(static_cast<GLuint>(id));
    glLineWidth(style.lineWidth);
    const size_t n = std::min(firstEnds.size(), secondEnds.size());
    DashedLines(style, EndColour(*this, style, 2), [&] {
        // Both ends are tested before either vertex is sent. If pair 1 has an unplaced end, the
        // whole pair drops out and pair 2 still joins its own two ends.
        for (size_t i = 0; i < n; ++i)
            if (firstEnds[i].Placed3D() && secondEnds[i].Placed3D()) {
                Vertex3(firstEnds[i].Position3D());
                Vertex3(secondEnds[i].Position3D());
            }
    });
    if (!style.showEnds) return;
    glPointSize(style.endPointSize);
    // One batch serves both lists, since the colour, unlike the point size, may change between
    // glBegin and glEnd. The loops run over the full lists, so an end without a partner still gets
    // its point.
    glBegin(GL_POINTS);
    Colour(EndColour(*this, style, 0), style.opacity);
    for (const ParametricPoint& end : firstEnds)
        if (end.Placed3D()) Vertex3(end.Position3D());
    Colour(EndColour(*this, style, 1), style.opacity);
    for (const ParametricPoint& end : secondEnds)
        if (end.Placed3D()) Vertex3(end.Position3D());
    glEnd();
}

void TackOnAvatar::Draw3D(const BastingDrawStyle& style)
{
    static const std::vector<Mesh*> kNone;
    // Without a collider list the empty one is used: every avatar end then fails IsValidFor, and
    // only the cloth ends can appear.
    const std::vector<Mesh*>& colliders = style.colliders ? *style.colliders : kNone;
    glLoadName(static_cast<GLuint>(id));
    glLineWidth(style.lineWidth);
    const size_t n = std::min(avatarEnds.size(), clothEnds.size());
    // The collider index goes unchecked into the list, so call this only after IsValidFor has
    // accepted the same end; an index of -1 would otherwise become a huge size_t.
    const auto onAvatar = [&](size_t i) { return avatarEnds[i].PositionOn(*colliders[size_t(avatarEnds[i].collider)]); };
    DashedLines(style, EndColour(*this, style, 2), [&] {
        for (size_t i = 0; i < n; ++i)
            if (avatarEnds[i].IsValidFor(colliders) && clothEnds[i].Placed3D()) {
                Vertex3(onAvatar(i));
                Vertex3(clothEnds[i].Position3D());
            }
    });
    if (!style.showEnds) return;
    glPointSize(style.endPointSize);
    glBegin(GL_POINTS);
    Colour(EndColour(*this, style, 0), style.opacity);
    for (size_t i = 0; i < avatarEnds.size(); ++i)
        if (avatarEnds[i].IsValidFor(colliders)) Vertex3(onAvatar(i));
    Colour(EndColour(*this, style, 1), style.opacity);
    for (const ParametricPoint& end : clothEnds)
        if (end.Placed3D()) Vertex3(end.Position3D());
    glEnd();
}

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
    // RingedDots leaves the colour white, so it is set again here. The alpha of 0.2 makes the
    // lines faint only while blending is enabled, which this method leaves to its caller.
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
    // Every cloth end is drawn, whether or not an avatar end shares its index.
    RingedDots(AvatarTackColor, [&] {
        for (const ParametricPoint& end : clothEnds) Vertex(end);
    });
    glPopAttrib();
}

} // namespace Sartorine

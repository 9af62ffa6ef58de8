// Shape2D: the overlays of the pattern window (transform boxes), the outline
// drawn on a pattern's 3D mesh, the point marks of the size-distance display
// and the sketch stroke's accessors.
#include <GL/glew.h>

#include "pattern/shapes/Shape2D.h"

#include "pattern/curves/Line.h"
#include "pattern/pieces/EditingState.h"
#include "scene/DrawContext.h"

#include <QColor>
#include <QPainter>
#include <QStringList>

#include <algorithm>

namespace Sartorine {

namespace {

constexpr Vector3 kOverlayBoxColour(0.0f, 0.0f, 0.0f);
constexpr Vector3 kOverlayHoverColour(46.0f / 255.0f, 170.0f / 255.0f, 241.0f / 255.0f);
constexpr float kLeaderGrey = 165.0f / 255.0f;

// Millimetres per display unit, looked up at each call.
float StrokeUnitFactor()
{
    switch (Drawing().displayUnit) {
    case 0: return 1000.0f;
    case 1: return 304.8f;
    case 2: return 25.4f;
    case 3: return 10.0f;
    // Any other unit value leaves widths in millimetres as they are.
    default: return 1.0f;
    }
}

} // namespace

// The tip lies on the target and the base one length back towards the source. From (0, 0) to (10,
// 0) with length 4 and width 2 the base centre is (6, 0) and the corners are (6, 1) and (6, -1).
void Shape2D::DrawLeaderArrowHead(const Vector2& from, const Vector2& to, float length, float width)
{
    const Vector2 along = to - from;
    const float l = along.Length();
    // The negated test also stops a NaN length, and it keeps the division below from meeting zero.
    if (!(l > 0.0f)) return;
    const Vector2 d = along * (1.0f / l);
    const Vector2 n(-d.y, d.x);
    const Vector2 base = from + d * (l - length);
    const Vector2 side = n * (0.5f * width);
    // Only the current colour is saved, so the caller goes on drawing in its own colour after the
    // pop.
    glPushAttrib(GL_CURRENT_BIT);
    glColor3f(kLeaderGrey, kLeaderGrey, kLeaderGrey);
    glBegin(GL_TRIANGLES);
    glVertex3f(to.x, to.y, 0.0f);
    glVertex3f(base.x + side.x, base.y + side.y, 0.0f);
    glVertex3f(base.x - side.x, base.y - side.y, 0.0f);
    glEnd();
    glPopAttrib();
}

void Shape2D::DrawOverlayGL(const Camera& camera)
{
    auto* owner = parent ? dynamic_cast<Shape2D*>(parent) : nullptr;
    // Inside an entirely selected pattern the shape draws no box of its own. The return also skips
    // everything below this shape.
    if (owner && owner->kind == KindPattern && owner->IsEntirelySelected(true)) return;
    if (IsSelected()) Box.DrawGL(camera, kOverlayBoxColour, 1.0f);
    for (Transformer* child : children) {
        // Child shapes share this camera; other 2D nodes only offer the overload with a mode.
        if (auto* shape = dynamic_cast<Shape2D*>(child))
            shape->DrawOverlayGL(camera);
        else if (auto* node = dynamic_cast<Transformer2D*>(child))
            node->DrawOverlayGL(0);
    }
}

// The mode is ignored: the camera comes from the editing state, and without one nothing is drawn.
void Shape2D::DrawOverlayGL(int /*mode*/)
{
    if (EditingState* editor = Editing()) DrawOverlayGL(editor->EditingCamera());
}

void Shape2D::DrawOverlayPainter(QPainter* painter, const Camera& camera)
{
    if (!painter) return;
    // Hovering alone is enough for a box here, and its colour wins when the shape is selected as
    // well.
    if (IsSelected() || HoverHighlight)
        Box.DrawPainter(*painter, camera, HoverHighlight ? kOverlayHoverColour : kOverlayBoxColour);
    for (Transformer* child : children) {
        if (auto* shape = dynamic_cast<Shape2D*>(child))
            shape->DrawOverlayPainter(painter, camera);
        else if (auto* node = dynamic_cast<Transformer2D*>(child))
            node->DrawOverlayPainter(painter, 0);
    }
}

void Shape2D::DrawOverlayPainter(QPainter* painter, int /*mode*/)
{
    if (EditingState* editor = Editing()) DrawOverlayPainter(painter, editor->EditingCamera());
}

void Shape2D::DrawLinesOnMesh3D(const Vector3* positions, bool offset, bool highlight) const
{
    if (!positions) return;
    for (const Line* line : Lines) {
        // A line without mesh vertices has no place on the mesh.
        if (!line || line->meshVertices.empty()) continue;
        if (highlight)
            glColor4f(1.0f, 0.0f, 0.5f, 1.0f);
        else
            glColor4f(1.0f, 1.0f, 0.0f, 1.0f);
        line->DrawPolylineStrip(positions, offset);
    }
}

// With the offset only holes are drawn, without it any shape. No colour is set here, so the one
// current at the call applies.
void Shape2D::DrawOutlineOnMesh3D(const Vector3* positions, bool offset) const
{
    if (!positions || (offset && !IsHole)) return;
    for (const Line* line : Lines)
        if (line && !line->meshVertices.empty()) line->DrawPolylineStrip(positions, offset);
}

void Shape2D::DrawLineLengths3D(const Vector3* positions) const
{
    if (!positions) return;
    const Matrix3 world = GetWorldMatrix();
    for (const Line* line : Lines)
        if (line) line->DrawLengthLabel(positions, world);
}

// The marks overwrite Point::index, the field RemovePointJoiningLines reads as the position in the
// list, so the two uses cannot overlap in time.
void Shape2D::MarkSelectedPoints()
{
    for (Point* p : Points)
        if (p) p->index = p->selected ? 1 : 0;
    // Has to follow the loop above, which writes 0 to unselected points; an end of a selected line
    // counts even if the point itself is not selected.
    for (const Line* line : Lines) {
        if (!line || !line->selected) continue;
        if (line->start) line->start->index = 1;
        if (line->end) line->end->index = 1;
    }
}

QStringList Shape2D::GetLineTypeItems()
{
    return {QStringLiteral("Normal Line"), QStringLiteral("Dotted Line")};
}

// The alpha of the given colour is dropped; the stroke is stored opaque.
void Shape2D::SetStrokeColor(QColor colour)
{
    StrokeColor[0] = float(colour.red()) / 255.0f;
    StrokeColor[1] = float(colour.green()) / 255.0f;
    StrokeColor[2] = float(colour.blue()) / 255.0f;
    StrokeColor[3] = 1.0f;
}

QColor Shape2D::GetStrokeColor() const
{
    // Channels read from a file may lie outside 0..1.
    auto byte = [](float c) { return int(std::min(std::max(c, 0.0f), 1.0f) * 255.0f); };
    // The conversion cuts off the fraction, so 0.5 gives 127.5 and then 127.
    return QColor(byte(StrokeColor[0]), byte(StrokeColor[1]), byte(StrokeColor[2]), 255);
}

// The width comes in display units and is stored in millimetres. Results under 1 mm are ignored
// and the old width stays: in unit 3, a width of 0.2 is stored as 2 mm while 0.05, being 0.5 mm,
// changes nothing.
void Shape2D::SetStrokeThickness(float width)
{
    const float millimetres = width * StrokeUnitFactor();
    if (millimetres >= 1.0f) StrokeWidth = millimetres;
}

// Converted with the unit in force at the call, so the same 2 mm read 0.2 in unit 3 and 2 in the
// default unit.
float Shape2D::GetStrokeThickness() const { return StrokeWidth / StrokeUnitFactor(); }

} // namespace Sartorine

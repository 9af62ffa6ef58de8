// Drawing of a shape: GL in the 2D window by display-state code, and through
// a QPainter for printing and image export.
#include <GL/glew.h>

#include "pattern/pieces/Pattern.h"
#include "graphics/Text.h"
#include "pattern/shapes/CurrentCommentBox.h"
#include "pattern/shapes/DisplayState2D.h"
#include "pattern/shapes/Shape2D.h"
#include "core/LengthUnit.h"
#include "pattern/curves/Line.h"
#include "scene/ColorScheme.h"
#include "scene/DrawContext.h"

#include <QFont>
#include <QPainter>
#include <QPen>
#include <QPointF>
#include <QTransform>

#include <algorithm>
#include <charconv>
#include <vector>

namespace Sartorine {

namespace {

// Scheme colours of the outline drawing.
const Vector3& Blue() { return SchemeColors[11]; }
const Vector3& Yellow() { return SchemeColors[12]; }
const Vector3& Green() { return SchemeColors[19]; }
const Vector3& Cyan() { return SchemeColors[20]; }

constexpr Vector3 kSelectedShapeColour(1.0f, 0.6f, 0.1f);
constexpr Vector3 kTapedLineColour(1.0f, 0.35f, 0.0f);
constexpr Vector3 kSelectedTapedLineColour(0.96f, 0.59f, 0.0f);
// About 0.647 on GL's 0 to 1 scale.
constexpr float kLeaderLineGrey = 165.0f / 255.0f;

// Colours can come from files: anything outside 0..1 (or not a number) is
// pinned to the nearest end before it is scaled.
float Unit(float component) { return component > 0.0f ? std::min(component, 1.0f) : 0.0f; }

// The fraction is cut off, not rounded: 0.5 gives 127 and 1.0 gives 255. A component that is not a
// number fails the comparison in Unit and becomes 0.
int ToByte(float component) { return static_cast<int>(Unit(component) * 255.0f); }

// Selected as the scene tree marks it or through its points and lines.
bool ShownSelected(Shape2D& shape) { return shape.IsSelected() || shape.HasSelection(false); }

bool AnyInnerShapeSelected(Shape2D& shape)
{
    // Any other kind of shape yields null here and counts as having no inner shapes.
    auto* pattern = dynamic_cast<Pattern*>(&shape);
    if (!pattern) return false;
    for (Shape2D* inner : pattern->innerShapes)
        if (inner && ShownSelected(*inner)) return true;
    return false;
}

} // namespace

// Saves the GL state, applies the shape's matrix, and lets `code` choose the colours and which of
// them give way to selection or hover states.
void Shape2D::Draw(int code, int flags, const Vector3& colour, int toolMode)
{
    // Leaves before the pushes, so the GL stacks stay balanced.
    if (!Visible) return;
    glPushAttrib(GL_CURRENT_BIT | GL_POINT_BIT | GL_LINE_BIT | GL_POLYGON_BIT | GL_ENABLE_BIT);
    glPushMatrix();
    // The local matrix: a child shape draws inside its parent's matrix.
    const Matrix3& m = matrix;
    // GL reads this by columns: m[0], m[1] is the x axis, m[3], m[4] the y axis, and m[6], m[7]
    // the translation, so x becomes m[0]*x + m[3]*y + m[6].
    const GLfloat local[16] = {m[0], m[1], 0, 0, m[3], m[4], 0, 0, 0, 0, 1, 0, m[6], m[7], 0, 1};
    glMultMatrixf(local);
    // Changes the local copy of the flags, so every branch below draws without points.
    if (HidePoints) flags &= ~DrawPointsFlag;

    const Vector3 lighter(0.3f, 0.3f, 0.3f);
    switch (code) {
    case 0:
        if (flags & CallerColourFlag) {
            // The caller's colour covers the points in all their states, while lines keep the
            // separate state colours.
            DrawOutline(colour, 1.0f, flags, false, false, true, toolMode);
        } else {
            DrawOutline(Color, 1.0f, flags, false, false, false, toolMode);
        }
        break;
    case 1:
        DrawOutline(Color + lighter, 1.0f, flags, false, false, false, toolMode);
        break;
    case 2:
        // With both colour switches on, states 1 to 3 look like the normal one, so selected parts
        // do not stand out.
        DrawOutline(Color + Vector3(0.2f, 0.2f, 0.2f), 1.0f, flags, false, true, true, toolMode);
        break;
    case 3:
        DrawOutline(Color + Vector3(0.0f, 0.0f, 0.3f), 1.0f, flags, false, true, true, toolMode);
        break;
    case 5:
    case 6:
        // The first switch asks for the small points, size 3 instead of 6.
        DrawOutline(Color, 1.0f, flags, true, false, true, toolMode);
        break;
    case 7:
        DrawSketchStroke(Vector3(StrokeColor[0], StrokeColor[1], StrokeColor[2]), StrokeWidth,
                         flags, toolMode);
        break;
    case 8:
        DrawInColour(colour, 1.0f, flags, toolMode);
        break;
    // Code 4 and unknown codes land here. This branch takes colour and width from the shape's own
    // selection.
    default: {
        const bool selectedShape = ShownSelected(*this);
        DrawOutline(selectedShape ? kSelectedShapeColour : Color, selectedShape ? 2.0f : 1.0f,
                    flags, false, false, false, toolMode);
        break;
    }
    }
    // Each case must break, not return, so that both pops run.
    glPopMatrix();
    glPopAttrib();
}

// Fills one style for lines and one for points, slot 0 for the normal state and slots 1 to 3 for
// the others, then draws both in one pass.
void Shape2D::DrawOutline(const Vector3& c, float width, int flags, bool smallPoints,
                          bool linesInColour, bool pointsInColour, int toolMode)
{
    // Used only for a locked shape, whose grey replaces the colours in slots 0 to 3.
    const float g = kind == KindPattern ? 0.6f : 0.5f;
    const Vector3 grey(g, g, g);
    DisplayState2D state;

    DisplayStatePointLine& lineStyle = state.LineStyle;
    lineStyle.flags = flags;
    lineStyle.toolMode = toolMode;
    lineStyle.colours[0] = Locked ? grey : c;
    lineStyle.sizes[0] = width;
    const Vector3 stateColours[3] = {Yellow(), Blue(), Yellow()};
    for (int i = 1; i <= 3; ++i) {
        // Locked is tested first, then the single-colour switch, and only then do the yellow, blue
        // and yellow state colours apply.
        lineStyle.colours[i] = Locked ? grey : linesInColour ? c : stateColours[i - 1];
        lineStyle.sizes[i] = Locked || linesInColour ? width : 2.0f;
    }
    // Set after the loop and without a look at Locked, so taped lines keep their colours on a
    // locked shape.
    lineStyle.colours[DisplayStatePointLine::SeamTaping] = kTapedLineColour;
    lineStyle.colours[DisplayStatePointLine::SeamTapingSelected] = kSelectedTapedLineColour;

    DisplayStatePointLine& pointStyle = state.PointStyle;
    pointStyle.flags = flags;
    pointStyle.toolMode = toolMode;
    pointStyle.colours[0] = Locked ? grey : c;
    for (int i = 1; i <= 3; ++i)
        pointStyle.colours[i] = Locked ? grey : pointsInColour ? c : stateColours[i - 1];
    const float pointSize = Locked ? 1.0f : smallPoints ? 3.0f : 6.0f;
    for (float& s : pointStyle.sizes) s = pointSize;

    // A pattern whose inner shape is selected stands out in its normal state.
    if (kind == KindPattern && AnyInnerShapeSelected(*this)) {
        // Comes after the styles are filled, so it replaces even the locked grey. Only slot 0
        // changes, and the point size stays as it was.
        lineStyle.colours[0] = Blue();
        pointStyle.colours[0] = Blue();
        lineStyle.sizes[0] = 2.0f;
    }
    DrawPointsAndLines(state);
}

// Ignores Locked and all states by giving every slot the same colour. `width` is also the point
// size, so code 8 draws points of size 1.
void Shape2D::DrawInColour(const Vector3& c, float width, int flags, int toolMode)
{
    DisplayState2D state;
    for (DisplayStatePointLine* style : {&state.PointStyle, &state.LineStyle}) {
        style->flags = flags;
        style->toolMode = toolMode;
        for (float& s : style->sizes) s = width;
        for (Vector3& colour : style->colours) colour = c;
    }
    DrawPointsAndLines(state);
}

void Shape2D::DrawSketchStroke(const Vector3& c, float thickness, int flags, int toolMode)
{
    if (IsCommentLeader) {
        glColor3f(c.x, c.y, c.z);
        DrawCommentLeader(flags);
        return;
    }
    const bool dotted = LineType == 1;
    if (dotted) {
        // Only the dotted path pushes; the matching pop stands after its line loop.
        glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_LINE_BIT);
        glEnable(GL_LINE_STIPPLE);
        // Each bit of the alternating pattern covers four pixels, giving dashes and gaps of equal
        // length.
        glLineStipple(4, 0xAAAA);
    }
    DisplayState2D state;
    DisplayStatePointLine& lineStyle = state.LineStyle;
    lineStyle.flags = flags;
    lineStyle.toolMode = toolMode;
    lineStyle.colours[0] = c;
    lineStyle.sizes[0] = thickness;
    DisplayStatePointLine& pointStyle = state.PointStyle;
    pointStyle.flags = flags;
    pointStyle.toolMode = toolMode;
    pointStyle.colours[0] = c;
    for (int i = 1; i <= 3; ++i) {
        lineStyle.colours[i] = Green();
        // States show as extra width on top of the stroke's own: a stroke of 3 is drawn 5 wide.
        lineStyle.sizes[i] = thickness + 2.0f;
        pointStyle.colours[i] = Cyan();
    }
    lineStyle.colours[DisplayStatePointLine::SeamTaping] = Vector3();
    lineStyle.colours[DisplayStatePointLine::SeamTapingSelected] = Vector3();
    for (float& s : pointStyle.sizes) s = 6.0f;
    // Clears the flag in the point style only; both the batched and the dotted path take their
    // points from that style.
    if (SelectWholeOnly) pointStyle.flags &= ~DrawPointsFlag;
    if (!dotted) {
        DrawPointsAndLines(state);
        return;
    }
    // The stipple runs on along a curve's samples, so a dotted stroke draws
    // line by line; its point markers are undotted.
    for (const Line* line : Lines)
        if (line) line->DrawGL(lineStyle);
    // Switches the stipple off again before the markers are drawn.
    glPopAttrib();
    if (pointStyle.flags & DrawPointsFlag)
        for (const Point* p : Points)
            if (p) p->DrawGL(pointStyle);
}

// Draws straight chords between line ends, without curve samples, and then the arrow head.
void Shape2D::DrawCommentLeader(int flags)
{
    // The last point is read without a further check below, so a leader lacking it is not drawn.
    if (Points.empty() || !Points[Points.size() - 1]) return;
    const Point* first = Points[0];
    const Point* last = Points[Points.size() - 1];
    // A leader whose tip lies in the note being worked on is hidden.
    Vector2 min, max;
    if (AnchorInComment && CurrentCommentBox(min, max)) {
        // The box is compared in world coordinates, so the tip has to leave the shape's local ones
        // first. A tip exactly on the box edge counts as inside.
        const Vector2 tip = TransformPoint2D(GetWorldMatrix(), last->position);
        if (tip.x >= min.x && tip.x <= max.x && tip.y >= min.y && tip.y <= max.y) return;
    }
    // The first line and point sit under the note.
    glColor3f(kLeaderLineGrey, kLeaderLineGrey, kLeaderLineGrey);
    glBegin(GL_LINES);
    for (size_t i = 1; i < Lines.size(); ++i) {
        const Line* line = Lines[i];
        if (!line || !line->start || !line->end) continue;
        glVertex2f(line->start->position.x, line->start->position.y);
        glVertex2f(line->end->position.x, line->end->position.y);
    }
    glEnd();
    if (flags & DrawPointsFlag) {
        // GL does not accept a point size change between glBegin and glEnd, so it is set ahead of
        // the block.
        glPointSize(6.0f);
        glBegin(GL_POINTS);
        for (size_t i = 1; i < Points.size(); ++i) {
            const Point* p = Points[i];
            if (!p) continue;
            if (p->highlighted || p->selected || AnchorInComment)
                glColor3f(Cyan().x, Cyan().y, Cyan().z);
            else
                glColor3f(kLeaderLineGrey, kLeaderLineGrey, kLeaderLineGrey);
            glVertex2f(p->position.x, p->position.y);
        }
        glEnd();
    }
    if (first) DrawLeaderArrowHead(first->position, last->position, 50.0f, 30.0f);
}

// The arrays are refilled on every draw, so edits and state changes show without any invalidation.
// Fill must run before Draw, with the same state.
void Shape2D::DrawPointsAndLines(const DisplayState2D& state)
{
    outlineArrays_.Fill(Lines, Points, state);
    outlineArrays_.Draw(state);
}

// Applies the full world matrix, unlike Draw, which applies the local one. Called inside a
// parent's matrix it would count the parent's transform twice.
void Shape2D::DrawHoveredLine(const Vector3& colour)
{
    if (!HoveredLine) return;
    DisplayStatePointLine style;
    for (float& s : style.sizes) s = 3.0f;
    // All slots get the colour, so the line looks the same whatever state it is in.
    for (Vector3& c : style.colours) c = colour;
    glPushMatrix();
    const Matrix3 m = GetWorldMatrix();
    const GLfloat world[16] = {m[0], m[1], 0, 0, m[3], m[4], 0, 0, 0, 0, 1, 0, m[6], m[7], 0, 1};
    glMultMatrixf(world);
    HoveredLine->DrawGL(style);
    glPopMatrix();
}

void Shape2D::DrawPainter(QPainter* painter, int highlight)
{
    if (!Visible || !painter) return;
    painter->save();
    const Matrix3 w = GetWorldMatrix();
    // The `true` combines this with the transform already on the painter, so the page scaling set
    // by the caller is kept.
    painter->setTransform(QTransform(w[0], w[1], w[3], w[4], w[6], w[7]), true);
    Vector3 c = Color;
    // 0 leaves the colour alone, 2 lightens it most, 3 adds blue only, and other values lighten by
    // 0.3. A sum may pass 1, such as 0.8 + 0.4; DrawOutlinePainter pins it.
    if (highlight == 2) {
        c = c + Vector3(0.4f, 0.4f, 0.4f);
    } else if (highlight == 3) {
        c.z += 0.3f;
    } else if (highlight != 0) {
        c = c + Vector3(0.3f, 0.3f, 0.3f);
    }
    DrawOutlinePainter(*painter, c);
    painter->restore();
}

void Shape2D::DrawOutlinePainter(QPainter& painter, const Vector3& colour)
{
    const Vector3 c(Unit(colour.x), Unit(colour.y), Unit(colour.z));
    // The count sizes the buffer that FillPolyline writes to, so the two must agree on the number
    // of points.
    const unsigned k = Lines.GetPolylinePointCount();
    if (k > 0) {
        std::vector<QPointF> polyline(k);
        Lines.FillPolyline(polyline.data());
        painter.setPen(QPen(QColor(ToByte(c.x), ToByte(c.y), ToByte(c.z), 255)));
        if (Lines.IsClosed()) {
            // drawPolygon joins the last point to the first and fills with whatever brush the
            // painter holds; only the pen is set here.
            painter.drawPolygon(polyline.data(), int(k), Qt::OddEvenFill);
        } else {
            painter.drawPolyline(polyline.data(), int(k));
        }
    }
    for (const Point* p : Points)
        if (p) p->DrawPainter(painter, c);
}

QString Shape2D::FormatLineLength(float millimetres)
{
    const float value = ConvertLengthUnit(millimetres, 4, Drawing().displayUnit);
    // A plain %1 formats in the C locale, so the decimal separator is a point, with two digits
    // after it.
    return QStringLiteral("%1").arg(static_cast<double>(value), 0, 'f', 2);
}

const char* Shape2D::FormatLineLength(float millimetres, char* out, size_t size)
{
    // Leaves the buffer untouched, not even terminated. The check also keeps size - 1 below from
    // wrapping.
    if (size == 0) return out;
    const double value = ConvertLengthUnit(millimetres, 4, Drawing().displayUnit);
    // Fixed notation with a point whatever the locale, as the text above.
    const std::to_chars_result r = std::to_chars(out, out + size - 1, value, std::chars_format::fixed, 2);
    *(r.ec == std::errc() ? r.ptr : out) = '\0';
    // Text that does not fit leaves an empty string, not a cut number. A buffer of 8 has room for
    // 1234.50 and the terminator, but 12345.67 comes out empty.
    return out;
}

void Shape2D::DrawLineLengthsGL()
{
    glPushAttrib(GL_CURRENT_BIT);
    if (kind == KindPattern)
        glColor3f(0.0f, 0.0f, 0.0f);
    else if (IsHole)
        glColor3f(0.0f, 0.0f, 0.8f);
    else
        glColor3f(0.8f, 0.0f, 0.0f);
    // Labels are placed in world coordinates, so this must run without the shape's matrix applied.
    const Matrix3 w = GetWorldMatrix();
    Text& font = SharedTextFonts()[1];
    // Without a usable font the labels are skipped, but the attribute pop still runs.
    if (!font.HasError()) {
        for (const Line* line : Lines) {
            if (!line) continue;
            const Vector2 p = TransformPoint2D(w, line->GetPointAt(0.5f));
            const float position[2] = {p.x, p.y};
            char text[48];
            // The length is measured through the world matrix, so a scaled shape shows its scaled
            // length.
            font.DrawAt2D(position, FormatLineLength(line->GetLength(w), text, sizeof text));
        }
    }
    glPopAttrib();
}

void Shape2D::DrawLineLengthsPainter(QPainter* painter)
{
    if (!painter) return;
    painter->save();
    // Same colours as in the GL version: 204 is 0.8 of 255.
    const QColor colour = kind == KindPattern ? QColor(0, 0, 0, 255)
                          : IsHole            ? QColor(0, 0, 204, 255)
                                              : QColor(204, 0, 0, 255);
    painter->setPen(colour);
    QFont font;
    font.setPixelSize(20);
    painter->setFont(font);
    const Matrix3 w = GetWorldMatrix();
    for (const Line* line : Lines) {
        if (!line) continue;
        // The midpoint is converted by hand instead of setting the shape's transform on the
        // painter, so a rotated or scaled shape does not turn or stretch its labels.
        const Vector2 p = TransformPoint2D(w, line->GetPointAt(0.5f));
        painter->drawText(QPointF(p.x, p.y), FormatLineLength(line->GetLength(w)));
    }
    painter->restore();
}

} // namespace Sartorine

// GL drawing of a line: in the pattern window, as a part range for seam
// lines, and in 3D as the polyline of its mesh vertices.
#include <GL/glew.h>

#include "core/LengthUnit.h"
#include "core/Vector3.h"
#include "graphics/Text.h"
#include "pattern/curves/Line.h"
#include "pattern/shapes/DisplayStatePointLine.h"
#include "scene/Camera.h"
#include "scene/DrawContext.h"

#include <QString>

#include <algorithm>

namespace Sartorine {

namespace {

const Vector3 kControlColour(202.0f / 255.0f, 69.0f / 255.0f, 3.0f / 255.0f);
const Vector3 kMarkedOutlineColour(46.0f / 255.0f, 170.0f / 255.0f, 241.0f / 255.0f);
const Vector3 kSelectedPointColour(1.0f, 1.0f, 0.0f);
constexpr int kSeamTapingTool = 41;

void Colour(const Vector3& c) { glColor3f(c.x, c.y, c.z); }

// One GL point of the given size and colour, the caller's state kept.
void DotAt(const Vector2& p, float size, const Vector3& colour)
{
    // Size and colour stay set on return; DrawControlDotsGL restores them with its attribute push
    // and pop. The size has to be set before glBegin, since GL rejects glPointSize inside a
    // primitive.
    glPointSize(size);
    Colour(colour);
    glBegin(GL_POINTS);
    glVertex2f(p.x, p.y);
    glEnd();
}

void Vertex(const Vector2& p) { glVertex2f(p.x, p.y); }

// A curve strokes through its samples; a straight line (or a curve of
// another kind without samples) from its start to its end.
bool StrokesSamples(const Line& line)
{
    // A quadratic curve counts even with no samples and then strokes nothing, while the other
    // kinds fall back to the straight line. The range test depends on the order of the type
    // values.
    return line.type == Line::QUADRATIC_CURVE ||
           (line.type >= Line::CUBIC_CURVE && line.type <= Line::CIRCULAR_ARC && !line.samples.empty());
}

} // namespace

// The first match wins: seam taping while its tool is active, then marked, then selected. The
// result indexes style.colours directly, while the width goes through StrokeWidthIndex.
int Line::StrokeState(const DisplayStatePointLine& style) const
{
    using S = DisplayStatePointLine;
    const bool tapingTool = style.toolMode == kSeamTapingTool;
    if (tapingTool && seamTaping) return selected ? S::SeamTapingSelected : S::SeamTaping;
    if (marked) return selected ? S::SelectedHighlighted : S::Highlighted;
    // Selecting a control point is enough to show its whole curve as selected.
    if (selected || (IsCurved() && HasSelectedControlPoint())) return S::Selected;
    return S::Normal;
}

int Line::StrokeWidthIndex(int state)
{
    // Normal, selected, marked; the emphasised width for the rest.
    return state <= DisplayStatePointLine::Highlighted ? state : 3;
}

// Adds to out without clearing it, so several lines can gather in one array. Inner samples are
// written twice to make each segment an independent pair: 4 samples give 6 points.
void Line::AppendStrokePairs(std::vector<Vector2>& out) const
{
    if (StrokesSamples(*this)) {
        for (size_t i = 1; i < samples.size(); ++i) {
            out.push_back(samples[i - 1].position);
            out.push_back(samples[i].position);
        }
    } else if (start && end) {
        out.push_back(start->position);
        out.push_back(end->position);
    }
}

// Repeats the conditions of DrawControlDotsGL without drawing, so the two must change together.
// True means dots are possible, not certain: the control points may be null or, for the redraw
// flag, unselected.
bool Line::HasControlDots(const DisplayStatePointLine& style) const
{
    if (!(style.flags & DisplayStatePointLine::LineControlPoints) || controlPoints.empty()) return false;
    if (type == QUADRATIC_CURVE) return true;
    if (type >= CUBIC_CURVE && type <= CIRCULAR_ARC && !samples.empty()) return true;
    return IsCurved() && (style.flags & DisplayStatePointLine::RedrawSelectedControlPoints);
}

void Line::DrawControlDotsGL(const DisplayStatePointLine& style) const
{
    using S = DisplayStatePointLine;
    const bool controls = (style.flags & S::LineControlPoints) != 0;
    // Leaves before the push below, so that every push is matched by the pop at the end.
    if (!controls) return;
    glPushAttrib(GL_CURRENT_BIT | GL_POINT_BIT);
    if (type == QUADRATIC_CURVE) {
        if (!controlPoints.empty() && controlPoints[0]) {
            const Vector2 p = controlPoints[0]->position;
            // The larger dot goes first and the 5-pixel one on top, leaving the first as a rim.
            // While the curve is being edited both have the same colour and read as one solid dot.
            if (controlPointMarked) {
                DotAt(p, 9.0f, kMarkedOutlineColour);
                DotAt(p, 5.0f, kControlColour);
            } else if (curveEditActive) {
                DotAt(p, 7.0f, kControlColour);
                DotAt(p, 5.0f, kControlColour);
            } else {
                DotAt(p, 7.0f, kControlColour);
                DotAt(p, 5.0f, kControlColour + Vector3(0.4f, 0.4f, 0.4f));
            }
        }
    } else if (type >= CUBIC_CURVE && type <= CIRCULAR_ARC && !samples.empty()) {
        for (const Point* c : controlPoints)
            if (c) DotAt(c->position, 6.0f, kControlColour);
    }
    // Runs after the normal dots so that selected or highlighted points are redrawn in yellow over
    // them.
    if (IsCurved() && (style.flags & S::RedrawSelectedControlPoints))
        for (const Point* c : controlPoints)
            if (c && (c->selected || c->highlighted)) DotAt(c->position, 6.0f, kSelectedPointColour);
    glPopAttrib();
}

void Line::DrawGL(const DisplayStatePointLine& style) const
{
    // One line in immediate mode; whole outlines draw from their shape's
    // vertex arrays (OutlineDrawArrays) in the same order and states.
    glPushAttrib(GL_CURRENT_BIT | GL_POINT_BIT | GL_LINE_BIT);
    const int state = StrokeState(style);
    Colour(style.colours[state]);
    glLineWidth(style.sizes[StrokeWidthIndex(state)]);
    if (StrokesSamples(*this)) {
        glBegin(GL_LINE_STRIP);
        for (const Point& s : samples) Vertex(s.position);
        glEnd();
    } else if (start && end) {
        glBegin(GL_LINES);
        Vertex(start->position);
        Vertex(end->position);
        glEnd();
    }
    DrawControlDotsGL(style);
    glPopAttrib();
}

// Emits bare vertex pairs, so the caller must have opened glBegin(GL_LINES). With a greater than b
// the stretch is walked backwards. A curve whose table does not match its samples emits nothing.
void Line::DrawRangeGL(float a, float b) const
{
    if (type == STRAIGHT) {
        if (!start || !end) return;
        Vertex(start->position * (1.0f - a) + end->position * a);
        Vertex(start->position * (1.0f - b) + end->position * b);
        return;
    }
    if (samples.size() < 2 || sampleParameters.size() != samples.size()) return;
    const unsigned pieces = static_cast<unsigned>(samples.size() - 1);
    const auto& p = sampleParameters;
    // FindSampleSegment returns the last sample for a parameter of 1 or more; the clamp brings it
    // back to the last real segment.
    const unsigned ca = std::min(FindSampleSegment(a), pieces - 1);
    const unsigned cb = std::min(FindSampleSegment(b), pieces - 1);
    auto within = [&p](unsigned c, float t) {
        const float span = p[c + 1] - p[c];
        return span != 0.0f ? (t - p[c]) / span : 0.0f;
    };
    auto at = [this](unsigned c, float l) {
        return samples[c].position * (1.0f - l) + samples[c + 1].position * l;
    };
    const float la = within(ca, a), lb = within(cb, b);
    const bool forward = a < b;
    unsigned c = ca;
    float l = la;
    // Emits one pair per segment touched. For the table 0, 0.25, 1 with a = 0.1 and b = 0.625, la
    // is 0.4 and lb is 0.5: the pairs cover segment 0 from 0.4 to 1 and segment 1 from 0 to 0.5.
    for (;;) {
        // The segment alone is not enough: the local position must also not have passed lb in the
        // walking direction. Equal a and b end here at once with a pair of no length.
        const bool last = c == cb && (forward ? l <= lb : l >= lb);
        const float m = last ? lb : (forward ? 1.0f : 0.0f);
        Vertex(at(c, l));
        Vertex(at(c, m));
        if (last) break;
        if (forward) {
            if (++c >= pieces) break;
            l = 0.0f;
        } else {
            if (c == 0) break;
            --c;
            // Walking backwards enters the previous segment at its far end.
            l = 1.0f;
        }
    }
}

// The mesh vertex numbers index positions, which must reach the highest of them. With
// towardsViewer the strip moves by one unit along the view direction, whatever that vector's
// length, to lift it off the surface it lies on.
void Line::DrawPolylineStrip(const Vector3* positions, bool towardsViewer,
                             const Vector3& viewDirection) const
{
    if (meshVertices.empty() || !positions) return;
    Vector3 shift;
    if (towardsViewer) {
        const float length = viewDirection.Length();
        // Too short a direction cannot be normalised without huge or infinite values, so a fixed
        // axis takes over.
        shift = length < 1e-5f ? Vector3(-1.0f, 0.0f, 0.0f) : viewDirection * (1.0f / length);
    }
    glBegin(GL_LINE_STRIP);
    for (uint32_t v : meshVertices) {
        const Vector3 q = positions[v] + shift;
        glVertex3f(q.x, q.y, q.z);
    }
    glEnd();
}

// Anchors the label at the middle vertex by count, not by distance: 5 vertices use number 2, 4 use
// the midpoint of numbers 1 and 2. The value is the length of the pattern line under transform,
// not of the 3D polyline. On false, anchor and text are untouched.
bool Line::GetLengthLabel(const Vector3* positions, const Matrix3& transform, int displayUnit,
                          Vector3& anchor, QString& text) const
{
    const size_t n = meshVertices.size();
    if (n < 2 || !positions) return false;
    if (n % 2 == 0)
        anchor = (positions[meshVertices[n / 2 - 1]] + positions[meshVertices[n / 2]]) * 0.5f;
    else
        anchor = positions[meshVertices[(n - 1) / 2]];
    const float value = ConvertLengthUnit(GetLength(transform), 4, displayUnit);
    text = QStringLiteral("%1").arg(static_cast<double>(value), 0, 'f', 2);
    return true;
}

void Line::DrawPolylineStrip(const Vector3* positions, bool towardsViewer) const
{
    // Stays zero when there is no camera, which makes the overload below use its fixed axis.
    Vector3 towards(0.0f, 0.0f, 0.0f);
    if (towardsViewer) {
        if (Camera* camera = Drawing().GetCamera()) {
            const Matrix4& m = camera->worldMatrix;
            towards = Vector3(m[8], m[9], m[10]);
        }
    }
    DrawPolylineStrip(positions, towardsViewer, towards);
}

void Line::DrawLengthLabel(const Vector3* positions, const Matrix3& transform) const
{
    Vector3 anchor;
    QString text;
    if (!GetLengthLabel(positions, transform, Drawing().displayUnit, anchor, text)) return;
    // Labels placed in 3D use the shared 12-point font.
    Text& font = SharedTextFonts()[1];
    if (font.HasError()) return;
    const float position[3] = {anchor.x, anchor.y, anchor.z};
    // The temporary UTF-8 array lives until the call ends, so the pointer is valid only during
    // DrawAt3D.
    font.DrawAt3D(position, text.toUtf8().constData());
}

} // namespace Sartorine

/*
 * Keeps a ring with eight handles at a fixed pixel size around a centre in the pattern plane.
 * Mouse points and the centre are both taken to window pixels by ToWindow, and picking, angle and
 * scale are worked out there from the difference. Draw sets up a pixel projection and applies the
 * same angle, plus the scale, to the unturned handles. Initialize must run first, as it supplies
 * the editor and its camera, the handles and the outline.
 */
#include "editor/TextureEdit.h"

#include "core/Geometry2D.h"
#include "core/Matrix3.h"
#include "core/SmallHelpers.h"
#include "core/Vector3.h"
#include "editor/PatternEditor.h"
#include "pattern/curves/Line.h"
#include "pattern/curves/Point.h"
#include "scene/Camera.h"

#include <GL/glew.h>

#include <cfloat>
#include <cmath>
#include <vector>

namespace Sartorine {

namespace {

constexpr float kDegreesToRadians = 0.017453292f;
// A handle or the ring is hit closer than this, in pixels.
constexpr float kPickPixels = 6.0f;

// One palette per drawing style; Draw picks the reference, grain-line or normal one, in that order
// of precedence.
struct BoxColours {
    Vector3 dashed;
    Vector3 cross;
    Vector3 up;
    Vector3 handles;
    Vector3 centres;
};

void Colour(const Vector3& c) { glColor3f(c.x, c.y, c.z); }

void Vertex(const Vector2& p) { glVertex2f(p.x, p.y); }

} // namespace

TextureEdit::TextureEdit() = default;

TextureEdit::~TextureEdit() = default;

void TextureEdit::Initialize(PatternEditor* patternEditor)
{
    activeHandle = NoHandle;
    radius = 90.0f;
    angle = 0.0f;
    scaleX = 1.0f;
    scaleY = 1.0f;
    editor = patternEditor;
    std::vector<Vector2> points;
    std::vector<int> kinds;
    BuildCirclePoints(0.0f, 0.0f, radius, points, kinds);
    InitFromPoints(points, kinds, nullptr, true, false, false);
    // Corner handles lie on the circle at 45 degrees: for radius 90, d and e are both about 63.64,
    // so handle 1 is (63.64, 63.64).
    const float d = radius * std::cos(0.7853982f);
    const float e = radius * std::sin(0.7853982f);
    handles[0] = Vector2(0.0f, radius);
    handles[1] = Vector2(d, e);
    handles[2] = Vector2(radius, 0.0f);
    handles[3] = Vector2(d, -e);
    handles[4] = Vector2(0.0f, -radius);
    handles[5] = Vector2(-d, -e);
    handles[6] = Vector2(-radius, 0.0f);
    handles[7] = Vector2(-d, e);
    Visible = false;
    // Like the editor's auxiliary shapes, the box shows no point markers.
    HidePoints = true;
}

// When it returns false, m and c are not written, so callers must leave before using them.
bool TextureEdit::ToWindow(const Vector2& point, Vector2& m, Vector2& c)
{
    if (!editor) return false;
    const Vector2 centre = GetCentre();
    c = editor->camera.WorldToWindow(Vector3(centre.x, centre.y, 0.0f));
    m = editor->camera.WorldToWindow(Vector3(point.x, point.y, 0.0f));
    return true;
}

Vector2 TextureEdit::GetCentre()
{
    // The box is brought up to date on each call, so the centre follows any change to the shape or
    // its placement.
    UpdateBoundingBox(false);
    return Box.Centre();
}

// Each handle is turned by angle before measuring: at 90 degrees, handle 2 at (90, 0) is looked
// for at (0, 90) from the centre. Every exit stores its answer in activeHandle, including a miss.
int TextureEdit::PickHandle(const Vector2& point)
{
    Vector2 m, c;
    if (!ToWindow(point, m, c)) return activeHandle = NoHandle;
    const float a = angle * kDegreesToRadians;
    const float ca = std::cos(a);
    const float sa = std::sin(a);
    int nearest = 0;
    float best = FLT_MAX;
    for (int i = 0; i < 8; ++i) {
        const Vector2& h = handles[i];
        const Vector2 at = c + Vector2(ca * h.x - sa * h.y, sa * h.x + ca * h.y);
        const float distance = (m - at).Length();
        if (distance < best) {
            best = distance;
            nearest = i;
        }
    }
    // The grain-line tool turns from any handle, so the nearest one is reported as the ring. The
    // value stands only if the distance test below passes.
    activeHandle = editor->toolMode == PatternEditor::EditGrainLineMode ? int(RingHandle) : nearest;
    if (best < kPickPixels) return activeHandle;
    // With radius 90 the ring is hit between 84 and 96 pixels from the centre, on either side of
    // the line.
    if (std::fabs((m - c).Length() - radius) < kPickPixels) return activeHandle = RingHandle;
    return activeHandle = NoHandle;
}

float TextureEdit::GetScreenAngle(const Vector2& point)
{
    Vector2 m, c;
    if (!ToWindow(point, m, c)) return 0.0f;
    const Vector2 d = m - c;
    return GetAngleDegrees2D(d.x, d.y);
}

// Both scales are relative to the unscaled radius, not to the current scale, so repeated calls
// during a drag do not build up. An index outside 0 to 7, such as the ring, changes nothing.
void TextureEdit::ScaleByHandle(int index, const Vector2& point)
{
    Vector2 m, c;
    if (index < 0 || index > 7 || !ToWindow(point, m, c)) return;
    Matrix3 turn;
    AxisAngleToMatrix3(turn, angle * kDegreesToRadians, Vector3(0.0f, 0.0f, 1.0f));
    const Vector2& raw = handles[index];
    // The matrix is read by columns: elements 0 and 1 are the turned x axis, 3 and 4 the turned y
    // axis.
    const Vector2 h(turn[0] * raw.x + turn[3] * raw.y, turn[1] * raw.x + turn[4] * raw.y);
    const float length = h.Length();
    // The fallback axis avoids dividing by zero for a handle at the centre.
    const Vector2 u = length > 1e-5f ? h / length : Vector2(1.0f, 0.0f);
    const Vector2 d = m - c;
    // The absolute value keeps the scale from going negative when the point crosses the centre.
    // With radius 90, no turn and handle 2, an offset of (135, 20) gives along = 135 and scaleX =
    // 1.5; scaleY is untouched.
    const float along = std::fabs(u.Dot(d));
    switch (index) {
    case 0:
    case 4: scaleY = along / radius; break;
    case 2:
    case 6: scaleX = along / radius; break;
    // A corner takes the full distance, so an offset of (72, 96) is 120 long and sets both scales
    // to about 1.33, even if they differed before.
    default: scaleX = scaleY = d.Length() / radius; break;
    }
}

void TextureEdit::Draw(bool reference)
{
    if (!Visible || !editor) return;
    const Vector2 c = editor->camera.WorldToWindow(Vector3(GetCentre().x, GetCentre().y, 0.0f));
    const bool grainLine = editor->toolMode == PatternEditor::EditGrainLineMode;
    static const BoxColours kNormal{{1, 1, 0}, {1, 1, 0}, {1, 0, 0}, {1, 0, 0}, {1, 1, 1}};
    static const BoxColours kGrainLine{{1, 0.8f, 0.3f}, {1, 1, 0}, {1, 0, 0}, {0.6f, 0.6f, 0.6f},
                                       {1, 1, 1}};
    static const BoxColours kReference{{0.5f, 0.5f, 0.5f}, {0, 1, 0}, {1, 1, 0},
                                       {0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}};
    const BoxColours& colours = reference ? kReference : grainLine ? kGrainLine : kNormal;

    // The transform bit saves the matrix mode as well, so the pop at the end restores it after
    // both matrix stacks have been popped.
    glPushAttrib(GL_CURRENT_BIT | GL_POINT_BIT | GL_LINE_BIT | GL_ENABLE_BIT | GL_TRANSFORM_BIT);
    const int* viewport = editor->camera.viewport;
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // One unit is one window pixel, in the same window coordinates as the centre c.
    glOrtho(viewport[0], viewport[0] + viewport[2], viewport[1], viewport[1] + viewport[3],
            -10000.0, 10000.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    // Vertices are scaled first, then turned, then moved, so the stretch follows the ring's own
    // axes, as ScaleByHandle assumes.
    glTranslatef(c.x, c.y, 0.0f);
    glRotatef(angle, 0.0f, 0.0f, 1.0f);
    glScalef(scaleX, scaleY, 1.0f);

    auto outline = [this]() {
        glBegin(GL_LINE_STRIP);
        for (const Line* line : Lines)
            if (line)
                for (const Point& sample : line->samples) Vertex(sample.position);
        glEnd();
    };
    // A solid black outline goes underneath first, so it shows through the gaps of the dashed one.
    // The reference style leaves it out.
    if (!reference) {
        glLineWidth(2.0f);
        glColor4f(0.0f, 0.0f, 0.0f, 1.0f);
        outline();
    }
    glEnable(GL_LINE_STIPPLE);
    glLineStipple(4, 0xAAAA);
    glLineWidth(2.0f);
    Colour(colours.dashed);
    outline();

    glLineWidth(1.0f);
    Colour(colours.cross);
    glBegin(GL_LINES);
    // Only the lower half of the vertical axis is drawn here; the upper half follows as a solid
    // line in its own colour.
    Vertex(Vector2());
    Vertex(handles[4]);
    Vertex(handles[2]);
    Vertex(handles[6]);
    glEnd();
    glDisable(GL_LINE_STIPPLE);

    glLineWidth(2.0f);
    Colour(colours.up);
    glBegin(GL_LINES);
    Vertex(Vector2());
    Vertex(handles[0]);
    glEnd();

    const Vector2& top = handles[0];
    if (grainLine) {
        // One stroke of the grain line's arrow head.
        glBegin(GL_LINES);
        Vertex(top);
        // With the top at (0, 90) the stroke ends at (-9, 72).
        Vertex(Vector2(top.x - 0.1f * top.y, 0.8f * top.y));
        glEnd();
        glPointSize(15.0f);
        glColor3f(0.75f, 1.0f, 0.0f);
        glBegin(GL_POINTS);
        Vertex(top);
        glEnd();
        if (!reference) {
            Colour(colours.handles);
            // Not switched off here; glPopAttrib puts the enable state back.
            glEnable(GL_LINE_STIPPLE);
            for (const Vector2& h : handles) {
                glPushMatrix();
                glTranslatef(h.x, h.y, 0.0f);
                DrawArc(8.0f, 360.0f);
                glPopMatrix();
            }
        }
    } else {
        // The larger squares are drawn first and the smaller centres over them. Point size cannot
        // change between glBegin and glEnd, so side handles (5 and 3 pixels) and corners (8 and 5)
        // go in separate batches.
        for (int pass = 0; pass < 2; ++pass) {
            Colour(pass == 0 ? colours.handles : colours.centres);
            for (int odd = 0; odd < 2; ++odd) {
                const float sides[2][2] = {{5.0f, 3.0f}, {8.0f, 5.0f}};
                glPointSize(sides[odd][pass]);
                glBegin(GL_POINTS);
                for (int i = odd; i < 8; i += 2) Vertex(handles[i]);
                glEnd();
            }
        }
    }

    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glPopAttrib();
}

void DrawArc(float radius, float degrees)
{
    // The added one keeps steps above zero for small arcs, so the division below is valid. For 90
    // degrees there are 19 steps of about 4.74 degrees and 20 points.
    const int steps = int(degrees / 5.0f) + 1;
    const float step = degrees / float(steps) * kDegreesToRadians;
    glBegin(GL_LINE_STRIP);
    for (int k = 0; k <= steps; ++k)
        glVertex2f(radius * std::cos(step * float(k)), radius * std::sin(step * float(k)));
    glEnd();
}

} // namespace Sartorine

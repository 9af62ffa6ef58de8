// The texture manipulator: its placing, the turn and scale readings of the
// mouse, the cursor over a handle and its drawing in window pixels; and the
// circle arc the gizmo's rings share.
#include <GL/glew.h>

#include "tools/TextureEdit3D.h"

#include "core/Geometry2D.h"
#include "scene/Camera.h"

#include <GL/glu.h>

#include <cmath>

namespace Sartorine {

namespace {

constexpr float kManipulatorPi = 3.14159265358979f;
// Below this length a turned handle has no usable direction, and DragScaleHandle takes the x axis
// instead of dividing by almost zero.
constexpr float kShortHandle = 1e-5f;
constexpr float kManipulatorPickPixels = 8.0f;
// The guide lines stop short of the handles.
constexpr float kGuideSouth = 87.0f;
constexpr float kGuideSide = 86.5f;
constexpr float kUpMark = 87.0f;

// The resize cursors of the view's table, in the order they follow each
// other as the manipulator turns by 45 degrees.
constexpr int kFirstResizeCursor = 5;

void ManipulatorVertex(const Vector3& p) { glVertex3f(p.x, p.y, p.z); }

} // namespace

// For arcs from 0 up there is one more segment than whole 5-degree steps, so a segment spans less
// than 5 degrees: 90 gives 20 vertices and 19 segments, 360 gives 74 and 73. An arc under 5
// degrees still gets its two ends.
int CircleArcVertexCount(float arcDegrees) { return int(std::floor(arcDegrees / 5.0f)) + 2; }

Vector3 CircleArcVertex(float radius, float arcDegrees, int i)
{
    const int count = CircleArcVertexCount(arcDegrees);
    // The arc is spread evenly over the gaps, so the last vertex lands on the arc's end: 90
    // degrees over 19 gaps is about 4.74 each. The test avoids a division by zero when the count
    // is 1, as for an arc of -5.
    const float step = count > 1 ? arcDegrees / float(count - 1) * kManipulatorPi / 180.0f : 0.0f;
    return Vector3(radius * std::cos(step * float(i)), radius * std::sin(step * float(i)), 0.0f);
}

// A full circle closes because its last vertex falls on its first again, up to rounding.
void DrawCircleArc(float radius, float arcDegrees)
{
    const int count = CircleArcVertexCount(arcDegrees);
    glBegin(GL_LINE_STRIP);
    for (int i = 0; i < count; ++i) ManipulatorVertex(CircleArcVertex(radius, arcDegrees, i));
    glEnd();
}

TextureEdit3D::TextureEdit3D(Camera* sceneCamera) : camera(sceneCamera)
{
    // The layout below reads radius, so the reset comes first. The handles are computed only here:
    // a later change of radius moves the ring but not them.
    ResetState();
    // Clockwise from north, 45 degrees apart.
    for (int k = 0; k < 8; ++k) {
        // k = 0 gives 90 degrees (north), k = 2 gives 0 (east) and k = 7 gives -225 (north-west).
        // The index must stay equal to the pick name less HandleNorth, as dragging and drawing
        // both rely on it.
        const float a = (90.0f - 45.0f * float(k)) * kManipulatorPi / 180.0f;
        float x = radius * std::cos(a), y = radius * std::sin(a);
        // The float cosine of 90 degrees is not exactly zero; snapping keeps the four side handles
        // exactly on their axis.
        if (std::fabs(x) < 1e-4f) x = 0.0f;
        if (std::fabs(y) < 1e-4f) y = 0.0f;
        handles[k] = Vector3(x, y, 0.0f);
    }
}

TextureEdit3D::~TextureEdit3D() = default;

void TextureEdit3D::ResetState()
{
    kind = KindTextureEdit3D;
    radius = 90.0f;
    screenAngle = startAngle = 0.0f;
    scaleFactor[0] = scaleFactor[1] = 1.0f;
    drawScale[0] = drawScale[1] = 1.0f;
    target = nullptr;
    facing = 0.0f;
    hitTriangle = 0;
    centre = Vector3();
}

Vector2 TextureEdit3D::ProjectedCentre() const
{
    return camera ? camera->WorldToWindow(centre) : Vector2(centre.x, centre.y);
}

// Only the u axis enters the angle: the centre and the centre plus u are projected, and the
// direction between the two window points is measured. The v axis is just stored.
float TextureEdit3D::PlaceAt(const Vector3& at, const Vector3& u, const Vector3& v, float facingSign)
{
    centre = at;
    axisU = u;
    axisV = v;
    facing = facingSign;
    if (camera) {
        const Vector2 c = camera->WorldToWindow(at);
        const Vector2 e = camera->WorldToWindow(at + u);
        screenAngle = GetAngleDegrees2D(e.x - c.x, e.y - c.y);
    } else {
        screenAngle = GetAngleDegrees2D(u.x, u.y);
    }
    // A measured 30 degrees becomes -150 here; GetHandleCursor brings negative angles back into
    // range itself.
    if (facing > 0.0f) screenAngle -= 180.0f;
    return screenAngle;
}

float TextureEdit3D::AngleAboutCentre(const Vector2& c, const Vector2& mouse) const
{
    Vector2 a = c, b = mouse;
    if (camera) {
        a = camera->WorldToWindow(Vector3(c.x, c.y, 0.0f));
        b = camera->WorldToWindow(Vector3(mouse.x, mouse.y, 0.0f));
    }
    return GetAngleDegrees2D(b.x - a.x, b.y - a.y);
}

void TextureEdit3D::DragScaleHandle(int pickName, const Vector2& mouse, const Vector3& at)
{
    int k = pickName - HandleNorth;
    // Any other name counts as north-west, which keeps the index inside the array and leads to the
    // uniform scale.
    if (k < 0 || k > 7) k = 7;
    const Vector2 c = camera ? camera->WorldToWindow(at) : Vector2(at.x, at.y);
    const float a = screenAngle * kManipulatorPi / 180.0f;
    const Vector3& h = handles[k];
    // The same turn that Draw applies with glRotatef, so the measured direction matches the handle
    // seen on screen.
    Vector2 d(h.x * std::cos(a) - h.y * std::sin(a), h.x * std::sin(a) + h.y * std::cos(a));
    const float length = d.Length();
    d = length <= kShortHandle ? Vector2(1.0f, 0.0f) : d / length;
    const Vector2 m = mouse - c;
    if (k == 0 || k == 4) {
        scaleFactor[0] = 1.0f;
        // The absolute value keeps the factor from going negative when the mouse crosses to the
        // far side of the centre; it grows again there.
        scaleFactor[1] = std::fabs(m.Dot(d)) / radius;
    } else if (k == 2 || k == 6) {
        scaleFactor[0] = std::fabs(m.Dot(d)) / radius;
        scaleFactor[1] = 1.0f;
    } else {
        scaleFactor[0] = scaleFactor[1] = m.Length() / radius;
    }
}

// Row 0 covers 337 to 359 and 0 to 21 degrees, row 1 covers 22 to 66, and so on up to row 7. The
// cursors repeat every four rows, as a resize arrow looks the same after half a turn. East at 45
// degrees: 5 + (3 + 1) % 4 = 5.
int TextureEdit3D::GetHandleCursor(int pickName) const
{
    // The remainder keeps the sign of the angle, so -150 needs the added 360 to become 210.
    int a = int(screenAngle) % 360;
    if (a < 0) a += 360;
    const int row = a <= 21 || a >= 337 ? 0 : (a - 22) / 45 + 1;
    // Each column's cursor at a = 0; the next row takes the next resize
    // cursor of the cycle 5, 6, 7, 8.
    int first = 7;
    switch (pickName) {
    case HandleNorth:
    case HandleSouth: first = 6; break;
    case HandleEast:
    case HandleWest: first = 8; break;
    case HandleNorthEast:
    case HandleSouthWest: first = 5; break;
    default: break;
    }
    return kFirstResizeCursor + (first - kFirstResizeCursor + row) % 4;
}

void TextureEdit3D::Draw(bool pick, int x, int y)
{
    // The saved groups cover the enables, line, point and colour state changed below. The matrix
    // mode is not among them: the function leaves it at GL_MODELVIEW whatever it was before.
    glPushAttrib(GL_ENABLE_BIT | GL_LINE_BIT | GL_POINT_BIT | GL_CURRENT_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    const Vector2 c = ProjectedCentre();
    GLint viewport[4] = {0, 0, 100, 100};
    if (camera)
        for (int k = 0; k < 4; ++k) viewport[k] = camera->viewport[k];
    else
        glGetIntegerv(GL_VIEWPORT, viewport);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // The pick matrix has to be multiplied in before the projection, so that it narrows the
    // already projected picture to the pick square.
    if (pick) gluPickMatrix(GLdouble(x), GLdouble(y), kManipulatorPickPixels, kManipulatorPickPixels, viewport);
    // One unit equals one window pixel, with the viewport's own offset kept, so the projected
    // centre and the 90-unit radius can be used as they are.
    glOrtho(viewport[0], viewport[0] + viewport[2], viewport[1], viewport[1] + viewport[3], -1000, 1000);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    // GL applies these to a vertex in reverse: scaled along the manipulator's own axes, then
    // turned, then moved to the centre.
    glTranslatef(c.x, c.y, 0.0f);
    glRotatef(screenAngle, 0.0f, 0.0f, 1.0f);
    glScalef(drawScale[0], drawScale[1], 1.0f);

    // Guide lines, then the red mark of the texture's up direction.
    glLoadName(GuideLines);
    glColor3f(1.0f, 1.0f, 0.0f);
    glEnable(GL_LINE_STIPPLE);
    glLineStipple(4, 0xAAAA);
    glLineWidth(1.0f);
    const Vector3 ends[3] = {Vector3(0, -kGuideSouth, 0), Vector3(kGuideSide, 0, 0), Vector3(-kGuideSide, 0, 0)};
    for (const Vector3& end : ends) {
        glBegin(GL_LINE_STRIP);
        glVertex3f(0.0f, 0.0f, 0.0f);
        ManipulatorVertex(end);
        glEnd();
    }
    glDisable(GL_LINE_STIPPLE);
    glLineWidth(2.0f);
    glColor3f(1.0f, 0.0f, 0.0f);
    glBegin(GL_LINES);
    glVertex3f(0.0f, 0.0f, 0.0f);
    glVertex3f(0.0f, kUpMark, 0.0f);
    glEnd();

    // White handles, then larger red ones around them.
    auto points = [&](bool diagonal, float size) {
        glPointSize(size);
        for (int k = diagonal ? 1 : 0; k < 8; k += 2) {
            // A name cannot be loaded between glBegin and glEnd, hence one point batch per handle.
            // In a selection pass the caller must already have pushed a name, since glLoadName
            // only replaces the top one.
            glLoadName(GLuint(HandleNorth + k));
            glBegin(GL_POINTS);
            ManipulatorVertex(handles[k]);
            glEnd();
        }
    };
    glColor3f(1.0f, 1.0f, 1.0f);
    points(true, 6.0f);
    points(false, 4.0f);
    glColor3f(1.0f, 0.0f, 0.0f);
    points(true, 8.0f);
    points(false, 5.0f);

    // The ring: yellow dashes over black.
    glLoadName(Ring);
    glEnable(GL_LINE_STIPPLE);
    glLineStipple(4, 0xAAAA);
    glLineWidth(2.0f);
    glColor3f(1.0f, 1.0f, 0.0f);
    DrawCircleArc(radius, 360.0f);
    glDisable(GL_LINE_STIPPLE);
    glColor4f(0.0f, 0.0f, 0.0f, 1.0f);
    // Both rings lie at the same depth, and the depth test is left as the caller set it. With
    // GL_LESS the dashes drawn first stay visible and black fills only the gaps; without a depth
    // test this pass would cover them. The white and red handles depend on the same order.
    DrawCircleArc(radius, 360.0f);

    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopAttrib();
}

} // namespace Sartorine

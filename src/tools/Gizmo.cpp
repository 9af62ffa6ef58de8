// The gizmo's state, when it shows, how a picked ring is judged edge-on, and
// its drawing in window pixels.
#include <GL/glew.h>

#include "tools/Gizmo.h"
#include "tools/TextureEdit3D.h"

#include "cloth/ClothController.h"
#include "core/Failure.h"
#include "pattern/pieces/Pattern.h"
#include "scene/Camera.h"
#include "scene/DrawContext.h"
#include "view/ViewSession.h"

#include <GL/glu.h>

#include <cmath>

namespace Sartorine {

namespace {

constexpr float kRingRadius = 80.0f;
constexpr float kShaftLength = 80.0f;
// The head runs from 70 to 80, so its tip ends exactly where the 80 pixel shaft does.
constexpr float kHeadStart = 70.0f;
constexpr float kHeadRadius = 5.0f;
constexpr float kHeadLength = 10.0f;
constexpr float kPlaneSide = 40.0f;
constexpr float kHandlePickRegion = 8.0f;
// A cosine of 0.05 is an angle of about 87 degrees, so a ring counts as edge-on once the line of
// sight lies within roughly 3 degrees of its plane.
constexpr float kEdgeOnCosine = 0.05f;
// The XY square of every layout but Scale; its outer edges as start, end and
// colour index (0 red, 1 green, 2 blue).
constexpr float kXYCorners[4][3] = {
    {0, 0, 0}, {kPlaneSide, 0, 0}, {kPlaneSide, kPlaneSide, 0}, {0, kPlaneSide, 0}};
constexpr float kXYEdges[2][7] = {{kPlaneSide, 0, 0, kPlaneSide, kPlaneSide, 0, 0},
                                  {0, kPlaneSide, 0, kPlaneSide, kPlaneSide, 0, 1}};

bool IsMapDisplay(int mode) { return mode >= 5 && mode <= 7; }

// The view's shared quadric; one of our own, made once, while it has none.
GLUquadric* Quadric()
{
    // Asked for at each call, so the shared quadric takes over as soon as the view has one; the
    // fallback is kept until the program ends.
    if (GLUquadric* shared = Drawing().quadric) return shared;
    static GLUquadric* own = gluNewQuadric();
    return own;
}

// A ring of the angle (degrees) in the local XY plane, starting on +X.
void DrawRing(float degrees) { DrawCircleArc(kRingRadius, degrees); }

void DrawLine(const Vector3& a, const Vector3& b)
{
    glBegin(GL_LINES);
    glVertex3f(a.x, a.y, a.z);
    glVertex3f(b.x, b.y, b.z);
    glEnd();
}

// A cone along local +Z whose base sits at `at`.
void DrawCone(float at, float baseRadius, float topRadius)
{
    // gluCylinder starts at local z = 0, so the base is moved there first; the push and pop keep
    // that shift from reaching the next part drawn.
    glPushMatrix();
    glTranslatef(0.0f, 0.0f, at);
    gluCylinder(Quadric(), baseRadius, topRadius, kHeadLength, 10, 5);
    glPopMatrix();
}

// Turns local +Z onto the X (0), Y (1) or Z (2) axis.
void TurnZOnto(int axis)
{
    // Z needs no turn. A positive quarter turn about Y takes +Z to +X, while +Y needs a negative
    // one about X, since the positive one would give -Y.
    if (axis == 0) glRotatef(90.0f, 0.0f, 1.0f, 0.0f);
    if (axis == 1) glRotatef(-90.0f, 1.0f, 0.0f, 0.0f);
}

// The tilted depth direction of the Screen and Scale layouts: 20 degrees
// about X after -14 degrees about Y, so that it points to the lower left.
void TurnZOntoDepth()
{
    // GL applies the later call to the vertices first: +Z becomes about (-0.24, 0, 0.97) and then
    // (-0.24, -0.33, 0.91), still mostly towards the viewer.
    glRotatef(20.0f, 1.0f, 0.0f, 0.0f);
    glRotatef(-14.0f, 0.0f, 1.0f, 0.0f);
}

} // namespace

// The mode is stored unchecked; Draw replaces a value outside the enum when it next draws.
Gizmo::Gizmo(Camera* viewCamera, int gizmoMode) : mode(gizmoMode), camera(viewCamera)
{
    kind = KindTextureEdit3D;
}

Gizmo::~Gizmo() = default;

// Id 0 stands for no target and skips the lookup. Callers must be ready for null even with an id
// set.
Element* Gizmo::Target() const
{
    return targetId != 0 ? FindElementById(unsigned(targetId)) : nullptr;
}

// A pattern target is hidden while the cloth rests and either a map display or work mode 0 is on;
// a running simulation lifts both bans. Other targets, and no target, are hidden in work mode 0.
// Without a target the gizmo further needs a 3D action mode and, where there is a cloth, selected
// particles to act on.
bool Gizmo::IsVisible() const
{
    if (!camera || !shown) return false;
    Element* target = Target();
    ClothController* cloth = SessionCloth();
    const int workMode = Drawing().workMode;
    // The cast of a null target gives null, so the case without a target takes the else branch.
    if (dynamic_cast<Pattern*>(target)) {
        if (cloth && !cloth->IsSimulating() && (IsMapDisplay(cloth->displayMode) || workMode == 0))
            return false;
    } else if (workMode == 0) {
        return false;
    }
    if (target) return true;
    return Drawing().actionMode3D != 0 && (!cloth || cloth->HasSelectedParticles());
}

// For the X ring the quarter turn about Z acts first and puts the start of the arc on +Y, the axis
// of the second turn, so xRingTurn tilts the ring without moving its start. The Y ring starts on
// +X, which is likewise its tilt axis. At 90 degrees both stand exactly upright on the Z ring.
void Gizmo::DrawRings(float xRingTurn, float yRingTurn, float degrees)
{
    BeginHandle(HandleXRing, 1, 0, 0);
    glPushMatrix();
    glRotatef(xRingTurn, 0.0f, 1.0f, 0.0f);
    glRotatef(90.0f, 0.0f, 0.0f, 1.0f);
    DrawRing(degrees);
    glPopMatrix();
    BeginHandle(HandleYRing, 0, 1, 0);
    glPushMatrix();
    glRotatef(yRingTurn, 1.0f, 0.0f, 0.0f);
    DrawRing(degrees);
    glPopMatrix();
    BeginHandle(HandleZRing, 0, 0, 1);
    DrawRing(360.0f);
}

void Gizmo::BeginHandle(int name, float r, float g, float b)
{
    // Outside selection mode GL ignores this call, so drawing and picking share one path. In
    // selection mode the name stack must already hold an entry, because the call replaces the top
    // name.
    glLoadName(GLuint(name));
    glLineWidth(handle == name ? 3.0f : 1.0f);
    glColor4f(r, g, b, 1.0f);
}

void Gizmo::DrawPlane(int name, float r, float g, float b, const float corners[4][3],
                      const float edges[2][7])
{
    BeginHandle(name, r, g, b);
    // Overrides the opaque colour set by BeginHandle, so that the scene shows through the square;
    // the current handle is filled more densely.
    glColor4f(r, g, b, handle == name ? 0.8f : 0.3f);
    glBegin(GL_QUADS);
    for (int i = 0; i < 4; ++i) glVertex3fv(corners[i]);
    glEnd();
    glLineWidth(1.0f);
    for (int i = 0; i < 2; ++i) {
        // The colour index is stored as a float, but 0, 1 and 2 are exact, so comparing with ==
        // holds.
        glColor4f(edges[i][6] == 0 ? 1.0f : 0.0f, edges[i][6] == 1 ? 1.0f : 0.0f,
                  edges[i][6] == 2 ? 1.0f : 0.0f, 1.0f);
        DrawLine(Vector3(edges[i][0], edges[i][1], edges[i][2]),
                 Vector3(edges[i][3], edges[i][4], edges[i][5]));
    }
}

void Gizmo::Draw(bool select, float x, float y)
{
    // This also guards the camera, which is used unchecked from here on, and keeps a hidden gizmo
    // from being picked.
    if (!IsVisible()) return;
    if (mode < ModeWorld || mode > ModeScale) mode = ModeScale;
    const int* vp = camera->viewport;

    // GL_COLOR_BUFFER_BIT is what brings back the blend function; the enable bit covers just the
    // switches.
    glPushAttrib(GL_ENABLE_BIT | GL_LINE_BIT | GL_CURRENT_BIT | GL_COLOR_BUFFER_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    if (select) {
        // The pick matrix has to be multiplied in before glOrtho, so that it narrows the finished
        // projection to the square about (x, y).
        GLint viewport[4] = {vp[0], vp[1], vp[2], vp[3]};
        gluPickMatrix(x, y, kHandlePickRegion, kHandlePickRegion, viewport);
    }
    // Makes one unit one pixel in GL window coordinates: a viewport of {100, 0, 800, 600} spans x
    // from 100 to 900. The depth of 1000 both ways leaves ample room for handles 80 pixels long.
    glOrtho(vp[0], vp[0] + vp[2], vp[1], vp[1] + vp[3], -1000.0, 1000.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();

    if (mode == ModeWorld || mode == ModeLocal)
        DrawWorldLayout(Target());
    else if (mode == ModeScreen)
        DrawScreenLayout();
    else
        DrawScaleLayout();

    // The matrix mode is not among the pushed attributes, so the order of these pops matters: it
    // leaves the modelview matrix current.
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();
}

void Gizmo::DrawWorldLayout(Element* target)
{
    // Overwriting the translation keeps the turn of the view and drops its distance, so the
    // handles follow the camera's orientation but stay at the pick centre. It must come after the
    // target's matrix, which would otherwise shift them. Local without a target draws like World.
    Matrix4 view = camera->localMatrix;
    if (mode == ModeLocal && target) view = view.Multiply(target->GetMatrix());
    view.SetTranslation(Vector3(windowX, windowY, 0.0f));
    glLoadMatrixf(view.Data());

    DrawRings(90.0f, 90.0f, 360.0f);

    // Double arrows: a cone at each end of the shaft.
    for (int axis = 0; axis < 3; ++axis) {
        // Relies on the X, Y and Z arrow names being consecutive. The comparisons become colour
        // parts: axis 1 gives (0, 1, 0), green.
        BeginHandle(HandleXArrow + axis, axis == 0, axis == 1, axis == 2);
        glPushMatrix();
        TurnZOnto(axis);
        DrawLine(Vector3(0, 0, -kShaftLength), Vector3(0, 0, kShaftLength));
        DrawCone(kHeadStart, kHeadRadius, 0.0f);
        // Radius 0 at -80 and 5 at -70, so this head points outwards as well.
        DrawCone(-kShaftLength, 0.0f, kHeadRadius);
        glPopMatrix();
    }

    DrawPlane(HandleXYPlane, 0.8f, 0.8f, 0.0f, kXYCorners, kXYEdges);
    const float s = kPlaneSide;
    const float xz[4][3] = {{0, 0, 0}, {s, 0, 0}, {s, 0, s}, {0, 0, s}};
    // An outer edge takes the colour of the axis it crosses: the one at z = 40 is blue, the one at
    // x = 40 red.
    const float xzEdges[2][7] = {{0, 0, s, s, 0, s, 2}, {s, 0, 0, s, 0, s, 0}};
    DrawPlane(HandleXZPlane, 0.8f, 0.0f, 0.8f, xz, xzEdges);
    const float yz[4][3] = {{0, 0, 0}, {0, 0, s}, {0, s, s}, {0, s, 0}};
    const float yzEdges[2][7] = {{0, s, 0, 0, s, s, 1}, {0, 0, s, 0, s, s, 2}};
    DrawPlane(HandleYZPlane, 0.0f, 0.8f, 0.8f, yz, yzEdges);
}

void Gizmo::DrawScreenLayout()
{
    glTranslatef(windowX, windowY, 0.0f);

    // This layout is not turned with the camera, so rings at 90 degrees would be seen as bare
    // lines; 75 and 110 open them into half ellipses.
    DrawRings(75.0f, 110.0f, 180.0f);

    for (int axis = 0; axis < 3; ++axis) {
        BeginHandle(HandleXArrow + axis, axis == 0, axis == 1, axis == 2);
        glPushMatrix();
        if (axis == 2)
            TurnZOntoDepth();
        else
            TurnZOnto(axis);
        DrawLine(Vector3(), Vector3(0, 0, kShaftLength));
        DrawCone(kHeadStart, kHeadRadius, 0.0f);
        glPopMatrix();
    }

    DrawPlane(HandleXYPlane, 0.8f, 0.8f, 0.0f, kXYCorners, kXYEdges);
}

void Gizmo::DrawScaleLayout()
{
    glTranslatef(windowX, windowY, 0.0f);
    for (int axis = 0; axis < 3; ++axis) {
        BeginHandle(HandleXScale + axis, axis == 0, axis == 1, axis == 2);
        glPushMatrix();
        if (axis == 2)
            TurnZOntoDepth();
        else
            TurnZOnto(axis);
        DrawLine(Vector3(), Vector3(0, 0, kShaftLength));
        glPushMatrix();
        glTranslatef(0.0f, 0.0f, kHeadStart);
        gluCylinder(Quadric(), kHeadRadius, kHeadRadius, kHeadLength, 10, 1);
        // The cylinder is open at its ends. The depth handle points towards the viewer, so its end
        // at 70 + 10 = 80 is closed with a disk; the X and Y ends are seen from the side.
        if (axis == 2) {
            glTranslatef(0.0f, 0.0f, kHeadLength);
            gluDisk(Quadric(), 0.0, kHeadRadius, 10, 1);
        }
        glPopMatrix();
        glPopMatrix();
    }

    const int name = HandleUniformScale;
    BeginHandle(name, 0.8f, 0.8f, 0.0f);
    glColor4f(0.8f, 0.8f, 0.0f, handle == name ? 0.8f : 0.3f);
    glBegin(GL_TRIANGLES);
    // A triangle with 40 pixel legs; just its slanted side gets an outline.
    glVertex3f(0.0f, 0.0f, 0.0f);
    glVertex3f(kPlaneSide, 0.0f, 0.0f);
    glVertex3f(0.0f, kPlaneSide, 0.0f);
    glEnd();
    glLineWidth(1.0f);
    glColor4f(1.0f, 1.0f, 0.0f, 1.0f);
    DrawLine(Vector3(kPlaneSide, 0, 0), Vector3(0, kPlaneSide, 0));
}

Vector3 Gizmo::GetRingAxis()
{
    Vector3 axis;
    switch (handle) {
    case HandleXRing: axis = Vector3(1, 0, 0); break;
    case HandleYRing: axis = Vector3(0, 1, 0); break;
    case HandleZRing: axis = Vector3(0, 0, 1); break;
    default: stAssert(false, "Gizmo", 281); return Vector3(1, 0, 0);
    }
    if (mode == ModeLocal)
        if (Element* target = Target()) axis = target->TransformDirection(axis);
    return axis;
}

void Gizmo::OnPick(int name, float x, float y)
{
    // Set before the tests below, because IsRingHandle and GetRingAxis read it.
    handle = name;
    if (!IsSelected() || (mode != ModeWorld && mode != ModeLocal) || !IsRingHandle() || !camera)
        return;
    const Vector3 axis = GetRingAxis();
    const int* vp = camera->viewport;
    const float halfW = float(vp[2]) / 2.0f;
    const float halfH = float(vp[3]) / 2.0f;
    // Maps the viewport to -1..1: with {0, 0, 800, 600}, x = 600 gives (600 - 400) / 400 = 0.5.
    // Here y already counts from the bottom, so it is not flipped.
    const Vector3 nearPoint = camera->WindowToNearPlane((x - (float(vp[0]) + halfW)) / halfW,
                                                        (y - (float(vp[1]) + halfH)) / halfH);
    Vector3 direction = nearPoint - camera->GetEyePosition();
    NormalizeVec3(direction);
    // A ring is edge-on when its axis is square to the line of sight, whichever way the axis
    // points, hence the absolute value. Rotate and ZRingAngle read the flag to choose the angle
    // formula, so a drag keeps the formula chosen at the pick.
    edgeOn = std::fabs(axis.Dot(direction)) < kEdgeOnCosine;
}

} // namespace Sartorine

/*
 * Keeps a wind source whose pose lives in one matrix, works out its gusting strength at each step,
 * and draws it as a cone or a sphere. Position and direction mirror the matrix: a move or turn
 * edits the matrix and then syncs them, while code that sets them directly has to call BuildFrame
 * to bring the matrix in line. Drawing and picking share one routine for the shape, placed by the
 * same matrix.
 */
#include "scene/WindController.h"

#include "cloth/solver/DeforSartorProperties.h"
#include "graphics/glShader.h"
#include "scene/Camera.h"
#include "scene/DrawContext.h"

#include <GL/glew.h>
#include <GL/glu.h>

#include <cmath>
#include <ctime>

namespace Sartorine {

namespace {

Vector3 Translation(const Matrix4& m) { return Vector3(m[12], m[13], m[14]); }

} // namespace

WindController::WindController()
    : random(static_cast<unsigned>(std::time(nullptr)))
{
    kind = KindWindController;
    name = QStringLiteral("Wind Controller");
    parent = nullptr;
    shown = false;
    running = true;
    BuildFrame();
}

WindController::~WindController() = default;

// Column 2 holds the wind direction and column 3 the position; SyncFromFrame reads them back from
// elements 8 to 10 and 12 to 14. With direction (0, 0, 1), s becomes (1, 0, 0) and v (0, 1, 0), so
// the rotation part is the identity.
void WindController::BuildFrame()
{
    frame = Matrix4();
    const Vector3 up(0.0f, 1.0f, 0.0f);
    // Up cannot be the reference when the wind blows along +Y: their cross product is zero and
    // gives no side axis.
    const Vector3 reference =
        std::fabs(direction.Dot(up) - 1.0f) < 1e-5f ? Vector3(1.0f, 0.0f, 0.0f) : up;
    Vector3 s = reference.Cross(direction);
    NormalizeVec3(s);
    Vector3 v = direction.Cross(s);
    NormalizeVec3(v);
    const Vector3 columns[4] = {s, v, direction, position};
    for (int c = 0; c < 4; ++c) {
        frame(0, c) = columns[c].x;
        frame(1, c) = columns[c].y;
        frame(2, c) = columns[c].z;
        frame(3, c) = c == 3 ? 1.0f : 0.0f;
    }
}

void WindController::SyncFromFrame()
{
    position = Translation(frame);
    direction = Vector3(frame[8], frame[9], frame[10]);
    NormalizeVec3(direction);
}

void WindController::Translate(const Vector3& offset, bool)
{
    frame[12] += offset.x;
    frame[13] += offset.y;
    frame[14] += offset.z;
    SyncFromFrame();
}

void WindController::RotateAboutCenter(const Vector3& axis, float angle, const Vector3&, bool)
{
    Matrix4 rotation;
    AxisAngleToMatrix4(rotation, angle, axis);
    Matrix4 turned = frame;
    // With the translation cleared, the product turns only the axes. The old translation is put
    // back afterwards, so the wind stays in place.
    turned[12] = turned[13] = turned[14] = 0.0f;
    turned = rotation.Multiply(turned);
    turned[12] = frame[12];
    turned[13] = frame[13];
    turned[14] = frame[14];
    frame = turned;
    SyncFromFrame();
}

Vector3 WindController::GetPosition() { return Translation(frame); }

Vector3 WindController::TransformDirection(const Vector3& v)
{
    Vector3 r = frame.TransformDirection(v);
    NormalizeVec3(r);
    return r;
}

Matrix4 WindController::GetMatrix() { return frame; }

bool WindController::Step(float dt, DeforSartorProperties*)
{
    // Frequency divides the time, so it acts as a period: at 2, the factor is 1.5 at time 0 and
    // -0.5 at time 1. Below 0.1 the factor is constant, which also avoids dividing by zero.
    const float factor =
        frequency < 0.1f ? 1.0f : std::cos(time / frequency * 2.0f * 3.1415927f) + 0.5f;
    const int r = static_cast<int>(random() % 100u);
    time += dt;
    currentDirection = direction;
    // The random part spans -1.2 .. +1.176 at turbulence 30, so the strength
    // may turn negative: a gust back towards the source.
    currentStrength = static_cast<float>((r - 50) / 50.0 * turbulence / 25.0 + 1.0) *
                      (factor * strength);
    return true;
}

QStringList WindController::GetTypeNames()
{
    return {QStringLiteral("Spherical"), QStringLiteral("Planar")};
}

void WindController::Draw(int pass, cwc::glShader* program)
{
    if (!shown || pass == 1) return;
    // The pushed lighting group covers the material set below. Texture enables are not part of it,
    // so texturing stays off on these units after the call.
    glPushAttrib(GL_LIGHTING_BIT);
    for (int unit = cwc::TextureUnitCount - 1; unit >= 0; --unit) {
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
        glDisable(GL_TEXTURE_2D);
    }
    glActiveTexture(GL_TEXTURE0);
    // The property pass's program has no lighting switch.
    const bool lit = Drawing().ShadersInUse(program) &&
                     program->kind != cwc::glShader::PartialPhysicalProperty;
    if (program) {
        if (lit) program->SetUniform1i("bUseLight", 1);
        cwc::EncodeTextureUnitsInFog(program, 0, nullptr);
    }
    const GLfloat ambient[4] = {0.2f, 0.2f, 0.2f, 1.0f};
    const GLfloat specular[4] = {0.2f, 0.2f, 0.2f, 1.0f};
    const GLfloat activeDiffuse[4] = {0.2f, 0.2f, 0.9f, 1.0f};
    const GLfloat idleDiffuse[4] = {0.4f, 0.4f, 0.5f, 1.0f};
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, ambient);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, active ? activeDiffuse : idleDiffuse);
    DrawForPicking(false);
    glPopAttrib();
    if (lit) program->SetUniform1i("bUseLight", 1);
}

void WindController::DrawForPicking(bool)
{
    if (!shown) return;
    GLUquadric* quadric = Drawing().quadric;
    // A temporary quadric stands in when there is no shared one; both exits after this point must
    // delete it and pop the matrix.
    const bool ownQuadric = !quadric;
    if (ownQuadric) quadric = gluNewQuadric();
    glLoadName(static_cast<GLuint>(id));
    glPushMatrix();
    glMultMatrixf(frame.Data());
    if (type) {
        // The disk is turned to face -Z and closes the cone's base. The cone narrows from radius
        // 70 to 0 at z = 150, so its tip points along the wind direction.
        glRotatef(180.0f, 1.0f, 0.0f, 0.0f);
        gluDisk(quadric, 0.0, 70.0, 10, 1);
        gluQuadricNormals(quadric, GLU_SMOOTH);
        glRotatef(-180.0f, 1.0f, 0.0f, 0.0f);
        gluCylinder(quadric, 70.0, 0.0, 150.0, 10, 10);
    } else if (Drawing().SphereList() != 0) {
        glScalef(100.0f, 100.0f, 100.0f);
        glCallList(Drawing().sphereList);
        glPopMatrix();
        if (ownQuadric) gluDeleteQuadric(quadric);
        return;
    } else {
        gluSphere(quadric, 100.0, 20, 20);
    }
    gluQuadricNormals(quadric, GLU_SMOOTH);
    glPopMatrix();
    if (ownQuadric) gluDeleteQuadric(quadric);
}

} // namespace Sartorine

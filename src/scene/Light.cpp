/*
 * Implements a scene light whose node matrix is its only record of place and aim. The constructor
 * turns a position or direction into a local matrix, and GetPositionOrDirection reads the answer
 * back from the world matrix, for Apply and the text getters alike. Apply feeds the fixed-function
 * GL light, while Draw sets materials and shader state and then shares the gizmo geometry with
 * DrawForPicking. GLEW has to be included before other OpenGL headers.
 */
#include <GL/glew.h>

#include "scene/Light.h"

#include "graphics/glShader.h"
#include "scene/Camera.h"
#include "scene/DrawContext.h"

#include <GL/glu.h>

#include <cmath>

namespace Sartorine {

namespace {

void CopyColour(float out[4], const Vector4& v)
{
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
    out[3] = v.w;
}

// Truncates rather than rounds, so 0.5 becomes 127, and reports full opacity whatever the stored
// alpha is. Components are expected in 0..1.
QColor ToQColor(const float c[4])
{
    return QColor(static_cast<int>(c[0] * 255.0f), static_cast<int>(c[1] * 255.0f),
                  static_cast<int>(c[2] * 255.0f), 255);
}

void FromQColor(float out[4], const QColor& colour)
{
    out[0] = static_cast<float>(colour.red()) / 255.0f;
    out[1] = static_cast<float>(colour.green()) / 255.0f;
    out[2] = static_cast<float>(colour.blue()) / 255.0f;
    out[3] = 1.0f;
}

Vector3 Normalized(Vector3 v)
{
    NormalizeVec3(v);
    return v;
}

} // namespace

Light::Light(const Vector4& position, const Vector4& ambientColour, const Vector4& diffuseColour,
             const Vector4& specularColour, bool onCamera, bool shadow)
{
    InitDefaults();
    // As in OpenGL, w decides the type: exactly 0 is a direction, anything else a position.
    directional = position.w == 0.0f;
    enabled = true;
    attachedOnCamera = onCamera;
    castsShadow = shadow;
    CopyColour(ambient, ambientColour);
    CopyColour(diffuse, diffuseColour);
    CopyColour(specular, specularColour);

    Matrix4 local;
    local[12] = position.x;
    local[13] = position.y;
    local[14] = position.z;
    // The direction becomes the local z axis, column 2, where GetPositionOrDirection looks for it.
    // The other two columns only complete a perpendicular frame for the gizmo.
    if (directional) {
        const Vector3 d = Normalized(Vector3(position.x, position.y, position.z));
        const Vector3 xAxis(1.0f, 0.0f, 0.0f);
        Vector3 first, second;
        // Crossing with the x axis gives almost nothing when the direction lies within about 0.26
        // degrees of it, so the y axis is used instead. For (1, 0, 0) the dot product is 1, t
        // becomes (0, 0, -1), and the columns are (0, 0, -1), (0, 1, 0) and (1, 0, 0).
        if (std::fabs(d.Dot(xAxis)) < 0.99999f) {
            const Vector3 t = Normalized(d.Cross(xAxis));
            first = Normalized(d.Cross(t));
            second = t;
        } else {
            const Vector3 t = Normalized(Vector3(0.0f, 1.0f, 0.0f).Cross(d));
            first = t;
            second = Normalized(d.Cross(t));
        }
        const Vector3 columns[3] = {first, second, d};
        for (int c = 0; c < 3; ++c) {
            local(0, c) = columns[c].x;
            local(1, c) = columns[c].y;
            local(2, c) = columns[c].z;
        }
    }
    kind = KindLight;
    name = QStringLiteral("Light");
    SetLocalMatrix(local);
}

Light::~Light() = default;

void Light::InitDefaults()
{
    directional = true;
    enabled = true;
    attachedOnCamera = false;
    castsShadow = false;
    for (float* c : {ambient, diffuse, specular}) {
        c[0] = c[1] = c[2] = 0.5f;
        c[3] = 1.0f;
    }
}

Vector4 Light::GetPositionOrDirection() const
{
    // Column 2 is the node's z axis and column 3 its translation; w 0 keeps translations from
    // affecting a direction.
    const int column = directional ? 2 : 3;
    return Vector4{worldMatrix(0, column), worldMatrix(1, column), worldMatrix(2, column),
                   directional ? 0.0f : 1.0f};
}

void Light::Apply(int index) const
{
    // GL transforms the position by the modelview matrix current at the glLightfv call. Identity
    // fixes the light relative to the eye; otherwise the camera's view matrix must already be
    // loaded. The modelview stack must be the active one.
    if (attachedOnCamera) {
        glPushMatrix();
        glLoadIdentity();
    }
    const GLenum light = static_cast<GLenum>(GL_LIGHT0 + index);
    glEnable(light);
    const Vector4 p = GetPositionOrDirection();
    const float position[4] = {p.x, p.y, p.z, p.w};
    glLightfv(light, GL_POSITION, position);
    glLightfv(light, GL_AMBIENT, ambient);
    glLightfv(light, GL_DIFFUSE, diffuse);
    glLightfv(light, GL_SPECULAR, specular);
    if (attachedOnCamera) glPopMatrix();
}

void Light::RotateAboutCenter(const Vector3& axis, float angle, const Vector3&, bool)
{
    // Turns about the light's own position.
    Matrix4 rotation;
    AxisAngleToMatrix4(rotation, angle, axis);
    Matrix4 m = localMatrix;
    const float t[3] = {m[12], m[13], m[14]};
    // The translation is taken out during the multiplication and put back afterwards. Left in, a
    // quarter turn about z would swing a light at (100, 0, 0) round the origin instead of turning
    // it in place.
    m[12] = m[13] = m[14] = 0.0f;
    m = rotation.Multiply(m);
    m[12] = t[0];
    m[13] = t[1];
    m[14] = t[2];
    SetLocalMatrix(m);
    UpdateWorldMatrix();
}

void Light::Draw(int pass, cwc::glShader* program)
{
    if (!shown || pass == 1) return;
    glPushAttrib(GL_LIGHTING_BIT);
    // Texturing is switched off on each unit so that the gizmo shows its plain material.
    // GL_LIGHTING_BIT does not cover these switches, so glPopAttrib leaves them off.
    for (int unit = cwc::TextureUnitCount - 1; unit >= 0; --unit) {
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
        glDisable(GL_TEXTURE_2D);
    }
    glActiveTexture(GL_TEXTURE0);
    // The property pass's program has no lighting switch.
    const bool useProgram = program && cwc::GlslAvailable && program->linked &&
                            program->kind != cwc::glShader::PartialPhysicalProperty;
    if (useProgram) {
        program->SetUniform1i("bUseLight", 1);
        cwc::EncodeTextureUnitsInFog(program, 0, nullptr);
    }
    glColor3f(0.9f, 0.9f, 0.9f);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, ambient);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular);
    DrawForPicking(false);
    glPopAttrib();
    if (useProgram) program->SetUniform1i("bUseLight", 1);
}

void Light::DrawForPicking(bool)
{
    if (!shown) return;
    // GL ignores this call outside selection mode, which lets Draw use the same method; in
    // selection mode the name stack must not be empty.
    glLoadName(static_cast<GLuint>(id));
    glPushMatrix();
    glMultMatrixf(worldMatrix.Data());
    GLUquadric* quadric = Drawing().quadric;
    if (directional) {
        if (quadric) {
            // The disk closes the cone's wide end at the node's origin. The cylinder grows from
            // radius 0 to 70 over 150 units, so after the shift its tip sits at z = -150, pointing
            // the way the light travels.
            gluDisk(quadric, 0.0, 70.0, 10, 1);
            gluQuadricNormals(quadric, GLU_SMOOTH);
            glTranslatef(0.0f, 0.0f, -150.0f);
            gluCylinder(quadric, 0.0, 70.0, 150.0, 10, 10);
        }
    } else {
        if (Drawing().SphereList() != 0) {
            // Scaling by 100 corresponds to the radius of the gluSphere fallback, which also
            // serves during a selection pass, when SphereList() answers 0. This early return needs
            // its own glPopMatrix.
            glScalef(100.0f, 100.0f, 100.0f);
            glCallList(Drawing().sphereList);
            glPopMatrix();
            return;
        }
        if (quadric) gluSphere(quadric, 100.0, 20, 20);
    }
    if (quadric) gluQuadricNormals(quadric, GLU_SMOOTH);
    glPopMatrix();
}

QString Light::GetTypeText() const
{
    return GetPositionOrDirection().w != 1.0f ? QStringLiteral("Directional Light")
                                              : QStringLiteral("Point Light");
}

// Prints whole numbers, so 1234.56 reads 1235. For a directional light these are the components of
// its direction.
QString Light::GetPositionText() const
{
    const Vector4 p = GetPositionOrDirection();
    return QStringLiteral("%1, %2, %3")
        .arg(static_cast<double>(p.x), 0, 'f', 0)
        .arg(static_cast<double>(p.y), 0, 'f', 0)
        .arg(static_cast<double>(p.z), 0, 'f', 0);
}

QColor Light::GetAmbientColor() const { return ToQColor(ambient); }
// The colour setters take only red, green and blue from the QColor; FromQColor puts alpha back to
// 1.
void Light::SetAmbientColor(QColor colour) { FromQColor(ambient, colour); }
QColor Light::GetDiffuseColor() const { return ToQColor(diffuse); }
void Light::SetDiffuseColor(QColor colour) { FromQColor(diffuse, colour); }
QColor Light::GetSpecularColor() const { return ToQColor(specular); }
void Light::SetSpecularColor(QColor colour) { FromQColor(specular, colour); }

} // namespace Sartorine

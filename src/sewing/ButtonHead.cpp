// ButtonHead: the surface frame at its attachment, the head's mesh placed
// there and the placed drawing of its model.
#include "sewing/ButtonHead.h"

#include "core/Failure.h"
#include "core/Matrix3.h"
#include "pattern/pieces/Pattern.h"
#include "scene/Camera.h"
#include "sewing/ButtonStyleBase.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>

namespace Sartorine {

namespace {

// The factor the button placement turns degrees with.
constexpr float kDegreesPerRadian = 180.0f / 3.141592f;

Vector3 Apply(const Matrix3& m, const Vector3& v)
{
    return Vector3(m(0, 0) * v.x + m(0, 1) * v.y + m(0, 2) * v.z, m(1, 0) * v.x + m(1, 1) * v.y + m(1, 2) * v.z,
                   m(2, 0) * v.x + m(2, 1) * v.y + m(2, 2) * v.z);
}

} // namespace

void ButtonHead::PlaceOnPattern(bool keepMesh)
{
    auto* headStyle = dynamic_cast<ButtonHeadStyle*>(style);
    if (!headStyle) {
        ST_ASSERT(false);
        return;
    }
    if (!keepMesh) Mesh3D::CopyFrom(*headStyle);
    Vector3 n, axis;
    float tilt = 0.0f;
    if (!ComputeSurfaceFrame(n, axis, tilt)) return;
    const ButtonAttachment& a = attachments.front();
    Vector3 p;
    a.mainPoint.pattern->GetPointOnFace3D(&p, uint32_t(a.mainPoint.triangle), a.mainPoint.weights);
    const Vector3 origin = p + n * headStyle->heightOffset;
    Matrix3 turn, onto;
    AxisAngleToMatrix3(turn, a.rotationAngle / kDegreesPerRadian, Vector3(0.0f, 1.0f, 0.0f));
    const float axisLength = axis.Length();
    if (axisLength > 1e-6f) {
        AxisAngleToMatrix3(onto, tilt / kDegreesPerRadian, axis * (1.0f / axisLength));
    } else if (n.y < 0.0f) {
        // Straight down, as the drawing turns it: the model must turn over.
        AxisAngleToMatrix3(onto, 180.0f / kDegreesPerRadian, Vector3(1.0f, 0.0f, 0.0f));
    }
    const Matrix3 r = onto.Multiply(turn);
    const Vector3* source = headStyle->Mesh3D::vertices.get();
    const uint32_t count = std::min(Mesh3D::vertexCount, headStyle->Mesh3D::vertexCount);
    if (!source || !Mesh3D::vertices) return;
    for (uint32_t i = 0; i < count; ++i) Mesh3D::vertices[i] = Apply(r, source[i]) + origin;
    Mesh3D::MarkChanged();
}

bool ButtonHead::ComputeSurfaceFrame(Vector3& normal, Vector3& tiltAxis, float& tiltDegrees) const
{
    if (attachments.empty()) return false;
    const ButtonAttachment& a = attachments.front();
    Pattern* host = a.mainPoint.pattern;
    if (!host || a.mainPoint.triangle < 0 ||
        uint32_t(a.mainPoint.triangle) >= host->GetTriangleCount())
        return false;
    const float corners[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    Vector3 v[3];
    for (int k = 0; k < 3; ++k) host->GetPointOnFace3D(&v[k], uint32_t(a.mainPoint.triangle), corners[k]);
    Vector3 n = (v[1] - v[0]).Cross(v[2] - v[0]);
    NormalizeVec3(n);
    if (a.side == 1) n = n * -1.0f;
    normal = n;
    tiltAxis = Vector3(n.z, 0.0f, -n.x);
    // A normal a rounding step longer than 1 must not leave acos's domain.
    tiltDegrees = std::acos(std::clamp(n.y, -1.0f, 1.0f)) * kDegreesPerRadian;
    return true;
}

void ButtonHead::DrawPlacedMesh(int mode, uint32_t indexCount, const uint32_t* indices)
{
    Vector3 n, axis;
    float tilt = 0.0f;
    if (!indices || indexCount == 0 || !ComputeSurfaceFrame(n, axis, tilt)) return;
    const ButtonAttachment& a = attachments.front();
    Vector3 p;
    a.mainPoint.pattern->GetPointOnFace3D(&p, uint32_t(a.mainPoint.triangle), a.mainPoint.weights);
    const Vector3 origin = p + n * (style ? style->heightOffset : 0.0f);
    glPushMatrix();
    glTranslatef(origin.x, origin.y, origin.z);
    // The turn about the button's own up axis comes first, then the tilt.
    if (axis.Length() > 1e-6f) {
        glRotatef(tilt, axis.x, axis.y, axis.z);
    } else if (n.y < 0.0f) {
        // Straight down: the axis vanishes, yet the model must still turn over.
        glRotatef(180.0f, 1.0f, 0.0f, 0.0f);
    }
    glRotatef(a.rotationAngle, 0.0f, 1.0f, 0.0f);
    glDrawElements(GLenum(mode), GLsizei(indexCount), GL_UNSIGNED_INT, indices);
    glPopMatrix();
}

} // namespace Sartorine

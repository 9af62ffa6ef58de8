// ButtonHead: the surface frame at its attachment and the placed drawing of
// its model.
#include "sewing/ButtonHead.h"

#include "pattern/pieces/Pattern.h"
#include "sewing/ButtonStyleBase.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>

namespace Sartorine {

namespace {

// The factor the button placement turns degrees with.
constexpr float kDegreesPerRadian = 180.0f / 3.141592f;

} // namespace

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

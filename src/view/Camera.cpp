/*
 * Sets up the camera element and builds rotation matrices from an axis and an angle, with one
 * template serving both matrix sizes.
 */
#include "view/Camera.h"

#include <cmath>

namespace Sartorine {

Camera::Camera()
{
    kind = KindCamera;
    name = QStringLiteral("Camera");
}

namespace {

template <typename M> void WriteRotation(M& m, float angle, const Vector3& k)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const float t = 1.0f - c;
    // A quarter turn about (0, 0, 1) has c = 0, s = 1 and t = 1, so m(0, 1) is -1 and m(1, 0) is
    // 1: x turns onto y.
    m(0, 0) = k.x * k.x * t + c;
    m(0, 1) = k.x * k.y * t - k.z * s;
    m(0, 2) = k.x * k.z * t + k.y * s;
    m(1, 0) = k.x * k.y * t + k.z * s;
    m(1, 1) = k.y * k.y * t + c;
    m(1, 2) = k.y * k.z * t - k.x * s;
    m(2, 0) = k.x * k.z * t - k.y * s;
    m(2, 1) = k.y * k.z * t + k.x * s;
    m(2, 2) = k.z * k.z * t + c;
}

} // namespace

void AxisAngleToMatrix4(Matrix4& m, float angle, const Vector3& axis) { WriteRotation(m, angle, axis); }
void AxisAngleToMatrix3(Matrix3& m, float angle, const Vector3& axis) { WriteRotation(m, angle, axis); }

} // namespace Sartorine

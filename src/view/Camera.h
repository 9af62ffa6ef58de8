// Camera: the viewing node of an OpenGL view (element kind 14). The 3D view's
// camera hangs in the scene tree and is deleted with it; each 2D editor holds
// one by value. GUI thread only.
#pragma once

#include "core/Matrix3.h"
#include "core/Matrix4.h"
#include "core/Vector3.h"
#include "scene/Transformer3D.h"

namespace Sartorine {

class Camera : public Transformer3D {
public:
    Camera();

    // Half a screen pixel in view units: the size unit of 2D handles and
    // marks. 0 while the viewport has no width.
    float GetHalfPixelSize() const
    {
        return viewport[2] > 0 ? halfWidth / float(viewport[2]) : 0.0f;
    }

    int viewport[4] = {0, 0, 0, 0}; // x, y, width, height in pixels
    float halfWidth = 0.0f;          // half the view's width in scene units
};

// Rodrigues rotation by angle (radians) about a unit axis, written into the
// upper-left 3x3 block; the other seven elements are left as they were.
void AxisAngleToMatrix4(Matrix4& m, float angle, const Vector3& axis);
void AxisAngleToMatrix3(Matrix3& m, float angle, const Vector3& axis);

} // namespace Sartorine

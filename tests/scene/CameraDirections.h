// A camera's viewing and up directions in world space, for the camera suites.
#pragma once

#include "scene/Camera.h"

namespace CameraDirections {

constexpr float kPi = 3.14159265358979f;

inline Sartorine::Vector3 ViewDirection(const Sartorine::Camera& c)
{
    return c.ViewToWorldDirection(Sartorine::Vector3(0, 0, -1));
}

inline Sartorine::Vector3 UpDirection(const Sartorine::Camera& c)
{
    return c.ViewToWorldDirection(Sartorine::Vector3(0, 1, 0));
}

} // namespace CameraDirections

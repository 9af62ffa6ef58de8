// WindProperties: the wind settings the cloth solver turns into forces, and
// the wind controller's own record. Plain value, copied into every solver
// step's property record; GUI thread.
#pragma once

#include "core/Vector3.h"

namespace Sartorine {

class WindProperties {
public:
    WindProperties() { Init(); }
    virtual ~WindProperties() = default;

    void Init()
    {
        active = false;
        type = true;
        position = Vector3(-700.0f, 1000.0f, 300.0f);
        direction = Vector3(1.0f, 0.0f, -1.0f);
        NormalizeVec3(direction);
        strength = 1000.0f;
        decay = 0.0f;
        frequency = 0.0f;
        turbulence = 30.0f;
        currentDirection = direction;
        currentStrength = 1000.0f;
    }

    bool active;
    bool type;          // 0 spherical, 1 planar
    Vector3 position;   // mm
    Vector3 direction;  // unit length
    float strength;
    float decay;        // 0..100, read by the solver only
    float frequency;    // period of the oscillation, seconds
    float turbulence;   // 0..100
    Vector3 currentDirection;
    float currentStrength;
};

} // namespace Sartorine

// BendingWing: one bending element of the cloth solver, a pair of triangles
// sharing an edge. Plain value in the cloth controller's wing array; the
// fold lines of the pattern write its strength factor and rest value. GUI
// thread between solver steps.
#pragma once

#include <type_traits>

namespace Sartorine {

struct BendingWing {
    // Rest value of the signed bending measure, sin(fold angle / 2).
    float restAngle = 0.0f;
    // Factor of the bending stiffness.
    float lengthFactor = 1.0f;
};

static_assert(std::is_trivially_copyable_v<BendingWing>);

} // namespace Sartorine

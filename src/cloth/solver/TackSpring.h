// TackSpring and SolidTackSpring: a tack joins two points on cloth triangles,
// a solid tack a point on a collider to a point on the cloth. Plain values in
// the solver's tack lists; built by the cloth controller, read by the step.
#pragma once

#include <cstdint>
#include <type_traits>

namespace Sartorine {

// A point on a triangle by its barycentric weights, corner order.
struct PointOnTriangle {
    uint32_t triangle = 0;
    float weights[3] = {1.0f, 0.0f, 0.0f};
};

struct TackSpring {
    PointOnTriangle first;
    PointOnTriangle second;
    // Dynamic spring of (corner k of first, corner m of second) at 3k + m;
    // -1 where both corners are one vertex.
    int32_t springSlots[9] = {-1, -1, -1, -1, -1, -1, -1, -1, -1};
};

struct SolidTackSpring {
    PointOnTriangle solidPoint; // on a collider triangle
    PointOnTriangle clothPoint;
    int32_t collider = 0; // index into the solver's colliders
};

static_assert(std::is_trivially_copyable_v<TackSpring>);
static_assert(std::is_trivially_copyable_v<SolidTackSpring>);

} // namespace Sartorine

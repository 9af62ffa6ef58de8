// Small meshes for the measure tests: open cylinders round the Y axis whose
// sections are known, and surface points on them.
#pragma once

#include "avatar/Measure.h"
#include "core/Mesh.h"

#include <cmath>
#include <memory>
#include <vector>

namespace MeasureMeshes {

using namespace Sartorine;

constexpr float kPi = 3.14159265f;

// An open cylinder round the Y axis: rings of `around` vertices from y0 up
// in steps of dy; radius(i, ring) may dent it.
template <class Radius>
std::unique_ptr<Mesh> Cylinder(int around, int rings, float y0, float dy, Radius radius)
{
    std::vector<Vector3> p;
    for (int r = 0; r < rings; ++r)
        for (int i = 0; i < around; ++i) {
            const float a = 2.0f * kPi * float(i) / float(around);
            const float rad = radius(i, r);
            p.emplace_back(rad * std::cos(a), y0 + dy * float(r), -rad * std::sin(a));
        }
    std::vector<uint32_t> t;
    for (int r = 0; r + 1 < rings; ++r)
        for (int i = 0; i < around; ++i) {
            const uint32_t a = uint32_t(r * around + i), b = uint32_t(r * around + (i + 1) % around);
            const uint32_t c = a + uint32_t(around), d = b + uint32_t(around);
            t.insert(t.end(), {a, b, d, a, d, c});
        }
    return std::make_unique<Mesh>(uint32_t(p.size()), p.data(), uint32_t(t.size() / 3), t.data());
}

inline std::unique_ptr<Mesh> RoundCylinder(float radius = 100.0f)
{
    return Cylinder(24, 5, 0.0f, 50.0f, [=](int, int) { return radius; });
}

inline SurfacePoint At(uint32_t triangle, float w0, float w1, float w2)
{
    SurfacePoint sp;
    SetSurfaceTriangle(sp, triangle);
    sp.weights[0] = w0, sp.weights[1] = w1, sp.weights[2] = w2;
    return sp;
}

} // namespace MeasureMeshes

// Concave polygons in tilted planes for the triangulation tests, and the
// areas that check a cut: the polygon's own (Newell) area and the summed
// unsigned area of the triangles cut from it.
#pragma once

#include "core/Vector3.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace VstTest {

// The plane every polygon here lies in: turned about x, then about y.
inline Sartorine::Vector3 Tilted(double u, double v, double offset = 0.0)
{
    const double a = 0.6, b = -1.1;
    const double y = v * std::cos(a), z = v * std::sin(a);
    return {float(u * std::cos(b) + z * std::sin(b) + offset), float(y + offset),
            float(-u * std::sin(b) + z * std::cos(b) + offset)};
}

// A star of `corners` (even) corners whose points alternate between the
// outer and the inner radius, counter-clockwise in its plane; its first
// corner is an outer one, so a fan from it leaves the outline.
inline std::vector<Sartorine::Vector3> StarPolygon(int corners, double outer = 100.0,
                                                   double inner = 35.0)
{
    std::vector<Sartorine::Vector3> p;
    for (int i = 0; i < corners; ++i) {
        const double angle = 2.0 * M_PI * i / corners, r = i % 2 ? inner : outer;
        p.push_back(Tilted(r * std::cos(angle), r * std::sin(angle), 20.0));
    }
    return p;
}

// A comb: a bar 10 high with `teeth` teeth 10 wide and 40 high, 4 * teeth
// + 2 corners, counter-clockwise; its area is 600 * teeth.
inline std::vector<Sartorine::Vector3> CombPolygon(int teeth)
{
    std::vector<Sartorine::Vector3> p;
    p.push_back(Tilted(0, 0));
    p.push_back(Tilted(20.0 * teeth, 0));
    for (int t = teeth - 1; t >= 0; --t) {
        p.push_back(Tilted(20.0 * t + 20.0, 50));
        p.push_back(Tilted(20.0 * t + 10.0, 50));
        p.push_back(Tilted(20.0 * t + 10.0, 10));
        p.push_back(Tilted(20.0 * t, 10));
    }
    return p;
}

inline double TriangleArea(const Sartorine::Vector3& a, const Sartorine::Vector3& b,
                           const Sartorine::Vector3& c)
{
    const double ux = double(b.x) - a.x, uy = double(b.y) - a.y, uz = double(b.z) - a.z;
    const double vx = double(c.x) - a.x, vy = double(c.y) - a.y, vz = double(c.z) - a.z;
    const double x = uy * vz - uz * vy, y = uz * vx - ux * vz, z = ux * vy - uy * vx;
    return 0.5 * std::sqrt(x * x + y * y + z * z);
}

inline double PolygonArea(const std::vector<Sartorine::Vector3>& p)
{
    double x = 0, y = 0, z = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const Sartorine::Vector3& a = p[i];
        const Sartorine::Vector3& b = p[(i + 1) % p.size()];
        x += (double(a.y) - b.y) * (double(a.z) + b.z);
        y += (double(a.z) - b.z) * (double(a.x) + b.x);
        z += (double(a.x) - b.x) * (double(a.y) + b.y);
    }
    return 0.5 * std::sqrt(x * x + y * y + z * z);
}

// Summed unsigned area of the triangles, given as index triples into `p`.
template <class Index>
double TrianglesArea(const std::vector<Sartorine::Vector3>& p, const Index* triangles, size_t count)
{
    double sum = 0.0;
    for (size_t k = 0; k + 2 < count; k += 3)
        sum += TriangleArea(p[size_t(triangles[k])], p[size_t(triangles[k + 1])],
                            p[size_t(triangles[k + 2])]);
    return sum;
}

} // namespace VstTest

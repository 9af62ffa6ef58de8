// A flat grid mesh set by hand, for the suites and benchmarks whose
// patterns need a known 2D mesh rather than a triangulated outline.
#pragma once

#include "meshing/Mesh2D.h"

#include <cstdint>

namespace VstTest {

// n x n squares of side `side` from the origin, each cut along its rising
// diagonal into two counter-clockwise triangles.
inline void FillGridMesh(Sartorine::Mesh2D& mesh, int n, float side)
{
    mesh.positions.clear();
    mesh.triangles.clear();
    for (int y = 0; y <= n; ++y)
        for (int x = 0; x <= n; ++x) mesh.positions.emplace_back(x * side, y * side);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const uint32_t a = uint32_t(y * (n + 1) + x), b = a + 1, c = a + uint32_t(n) + 2,
                           d = a + uint32_t(n) + 1;
            mesh.triangles.insert(mesh.triangles.end(), {a, b, c, a, c, d});
        }
    mesh.vertexCount = uint32_t(mesh.positions.size());
    mesh.triangleCount = uint32_t(mesh.triangles.size() / 3);
}

} // namespace VstTest

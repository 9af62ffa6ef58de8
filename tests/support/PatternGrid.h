// PatternGrid: a pattern's 2D and 3D meshes made by hand as a flat grid, for
// the suites and benchmarks that need a meshed pattern without the mesher.
#pragma once

#include "pattern/pieces/Pattern.h"

#include <cstdint>

namespace VstTest {

// nx x ny cells of cellSize mm with the corner at origin, two triangles per
// cell, counter-clockwise; the 3D positions lie in the plane z = 0.
inline void MakePatternGrid(Sartorine::Pattern& p, uint32_t nx, uint32_t ny, Sartorine::Vector2 cellSize,
                            Sartorine::Vector2 origin)
{
    using Sartorine::Vector2;
    using Sartorine::Vector3;
    const uint32_t w = nx + 1, n = (nx + 1) * (ny + 1);
    p.Mesh2D::positions.resize(n);
    p.Mesh2D::vertexCount = n;
    p.Mesh3D::vertices.reset(new Vector3[n]);
    p.Mesh3D::vertexCount = n;
    for (uint32_t j = 0; j <= ny; ++j)
        for (uint32_t i = 0; i <= nx; ++i) {
            const Vector2 q(origin.x + cellSize.x * float(i), origin.y + cellSize.y * float(j));
            p.Mesh2D::positions[j * w + i] = q;
            p.Mesh3D::vertices[j * w + i] = Vector3(q.x, q.y, 0.0f);
        }
    p.Mesh2D::triangles.clear();
    p.Mesh2D::triangles.reserve(6 * size_t(nx) * ny);
    for (uint32_t j = 0; j < ny; ++j)
        for (uint32_t i = 0; i < nx; ++i) {
            const uint32_t a = j * w + i, b = a + 1, c = a + w, d = c + 1;
            p.Mesh2D::triangles.insert(p.Mesh2D::triangles.end(), {a, b, d, a, d, c});
        }
    p.Mesh2D::triangleCount = 2 * nx * ny;
}

// Square cells of `cell` mm.
inline void MakePatternGrid(Sartorine::Pattern& p, uint32_t nx, uint32_t ny, float cell,
                            Sartorine::Vector2 origin)
{
    MakePatternGrid(p, nx, ny, Sartorine::Vector2(cell, cell), origin);
}

} // namespace VstTest

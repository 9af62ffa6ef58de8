// Draped patterns for the seam fold and ribbon suites and the seam
// benchmark: a flap of quads hanging off a straight seam along x, each
// column tilted about the seam by its own angle, and render shapes over
// given positions and normals. Header only, on the library alone.
#pragma once

#include "graphics/MatShape.h"
#include "graphics/Shape.h"
#include "pattern/pieces/Pattern.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace VstTest {

// Both meshes of the pattern over the same triangles (the 2D one the 3D
// positions' x and y), and its vertex-to-triangle lists.
inline void SetPatternMesh(Sartorine::Pattern& p, const std::vector<Sartorine::Vector3>& vertices,
                           const std::vector<uint32_t>& triangles)
{
    using namespace Sartorine;
    const uint32_t n = uint32_t(vertices.size());
    const uint32_t t = uint32_t(triangles.size() / 3);
    p.Mesh3D::vertexCount = n;
    p.vertices.reset(new Vector3[n]);
    for (uint32_t i = 0; i < n; ++i) p.vertices[i] = vertices[i];
    p.Mesh3D::triangleCount = t;
    p.triangleIndices.reset(new int32_t[triangles.size()]);
    for (size_t i = 0; i < triangles.size(); ++i) p.triangleIndices[i] = int32_t(triangles[i]);
    p.Mesh2D::vertexCount = n;
    p.positions.clear();
    for (const Vector3& v : vertices) p.positions.emplace_back(v.x, v.y);
    p.Mesh2D::triangleCount = t;
    p.triangles = triangles;
    p.BuildVertexTriangleLists();
}

// Seam vertex i is vertex i at (i, 0, 0); row j of the flap holds vertices
// j x columns + i at (i, side j cos a_i, j sin a_i) with a_i = tilt(i). The
// flap winds counter-clockwise seen from +z, or the other way when reversed.
inline void MakeFlap(Sartorine::Pattern& p, uint32_t columns, uint32_t rows, float side,
                     bool reversed, const std::function<float(uint32_t)>& tilt)
{
    using namespace Sartorine;
    std::vector<Vector3> v;
    for (uint32_t j = 0; j <= rows; ++j)
        for (uint32_t i = 0; i < columns; ++i) {
            const float a = tilt(i);
            v.emplace_back(float(i), side * float(j) * std::cos(a), float(j) * std::sin(a));
        }
    std::vector<uint32_t> t;
    const auto at = [columns](uint32_t i, uint32_t j) { return j * columns + i; };
    for (uint32_t j = 0; j < rows; ++j)
        for (uint32_t i = 0; i + 1 < columns; ++i) {
            if (reversed)
                t.insert(t.end(), {at(i + 1, j), at(i, j), at(i, j + 1), at(i + 1, j + 1), at(i + 1, j),
                                   at(i, j + 1)});
            else
                t.insert(t.end(), {at(i, j), at(i + 1, j), at(i, j + 1), at(i + 1, j), at(i + 1, j + 1),
                                   at(i, j + 1)});
        }
    SetPatternMesh(p, v, t);
}

// A render shape over the positions and normals (three floats each), with
// one triangle so that it has a mesh. Destroy it before the document store
// is cleared.
struct RenderShape {
    RenderShape(const std::vector<float>& positions, const std::vector<float>& normals)
    {
        const uint32_t n = uint32_t(positions.size() / 3);
        const uint32_t triangle[3] = {0, n > 1 ? 1u : 0u, n > 2 ? 2u : 0u};
        shape = std::make_unique<Sartorine::Shape>();
        shape->InitFromArrays(n, positions.data(), normals.data(), nullptr, nullptr, nullptr,
                              nullptr, {3}, {triangle});
        // The shape computes its normals from the triangle; these replace them.
        if (float* own = shape->GetNormals())
            std::copy(normals.begin(), normals.begin() + 3 * size_t(n), own);
        render = std::make_unique<Sartorine::MatShape>(false, false, shape.get());
    }
    ~RenderShape() { render.reset(); }

    std::unique_ptr<Sartorine::Shape> shape;
    std::unique_ptr<Sartorine::MatShape> render;
};

} // namespace VstTest

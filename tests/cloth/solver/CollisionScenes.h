// Small meshes for the collision searches: grid sheets, a crumpled sheet
// folded through itself, and the helpers that fill the grids as the solver
// does before each search.
#pragma once

#include "cloth/solver/CollisionGridInserts.h"
#include "cloth/solver/InteractiveMesh.h"

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace CollisionScenes {

using Sartorine::InteractiveMesh;
using Sartorine::Vector3;

struct Sheets {
    std::vector<Vector3> positions;
    std::vector<uint32_t> indices;

    // A grid of nx by nz vertices; place(i, k) gives vertex (i, k). Cells
    // are split along the diagonal from (i, k) to (i + 1, k + 1).
    template <class Place> uint32_t AddGrid(int nx, int nz, Place place)
    {
        const uint32_t first = static_cast<uint32_t>(positions.size());
        for (int k = 0; k < nz; ++k)
            for (int i = 0; i < nx; ++i) positions.push_back(place(i, k));
        for (int k = 0; k + 1 < nz; ++k)
            for (int i = 0; i + 1 < nx; ++i) {
                const uint32_t a = first + uint32_t(k * nx + i), b = a + 1,
                               c = a + uint32_t(nx) + 1, d = a + uint32_t(nx);
                indices.insert(indices.end(), {a, b, c, a, c, d});
            }
        return first;
    }
    template <class Mesh> void SetUp(Mesh& mesh) const
    {
        mesh.InteractiveMesh::Setup(uint32_t(positions.size()), positions.data(),
                                    uint32_t(indices.size() / 3), indices.data());
    }
};

// A sheet of n by n vertices, 2 mm apart, folded back over itself at half
// its width with a twist so that the folded half passes through the first
// half along a few curves; jittered with a fixed seed.
inline Sheets CrumpledSheet(int n, uint32_t seed)
{
    Sheets s;
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> jitter(-0.25f, 0.25f);
    const float spacing = 2.0f, width = spacing * float(n - 1), half = 0.5f * width;
    s.AddGrid(n, n, [&](int i, int k) {
        const float u = spacing * float(i), v = spacing * float(k);
        Vector3 p;
        if (u <= half) {
            p = Vector3(u, 1.5f * std::sin(0.35f * u) * std::cos(0.3f * v), v);
        } else {
            const float back = u - half;
            p = Vector3(half - back, 0.45f * back * std::sin(6.2831853f * v / width) + 0.8f, v);
        }
        return p + Vector3(jitter(random), jitter(random), jitter(random));
    });
    return s;
}

// Static boxes, triangle grid and the proximity search, as a solver step.
inline void RunProximitySearch(InteractiveMesh& mesh, bool bruteForce)
{
    if (mesh.triangleGrid.CellCount() == 0)
        mesh.triangleGrid.Allocate(bruteForce ? 1 : 2 * mesh.triangleCount, 20);
    mesh.UpdateVertexBoxes(0.02f);
    mesh.UpdateEdgeBoxes(0.02f);
    mesh.triangleGrid.cellSize = 2.0f * mesh.UpdateTriangleBoxes(0.02f);
    Sartorine::InsertCollisionTriangles(mesh.triangleGrid, mesh.triangleCount,
                                        mesh.triangleRecords.data());
    mesh.FindCandidatePairs(&mesh, true, true, true);
}

// The swept grids of continuous detection: sized as the solver sizes them,
// or one cell each so that every pair is tested.
inline void AllocateSweptGrids(InteractiveMesh& mesh, bool bruteForce)
{
    mesh.sweptGrid.Allocate(bruteForce ? 1 : 2 * mesh.vertexCount, 40);
    mesh.sweptEdgeGrid.Allocate(bruteForce ? 1 : 2 * mesh.edgeCount, 40);
}

} // namespace CollisionScenes

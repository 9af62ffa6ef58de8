// Normals and the closest-point test of the collision mesh on a wavy sheet
// of 100,000 triangles.
#include "core/Mesh.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

using namespace Sartorine;

namespace {

constexpr int kQuadsX = 250, kQuadsY = 200; // 2 x 250 x 200 = 100,000 triangles

// The mesh is built on the first call, ahead of the timed loop, and both benchmarks then share it;
// it is never deleted. It has 251 x 201 = 50,451 vertices, stored row by row.
Mesh& Sheet()
{
    static Mesh* mesh = [] {
        std::vector<Vector3> p;
        for (int y = 0; y <= kQuadsY; ++y)
            for (int x = 0; x <= kQuadsX; ++x)
                p.emplace_back(x * 4.0f, 30.0f * std::sin(x * 0.05f) * std::cos(y * 0.07f),
                               y * 4.0f);
        std::vector<uint32_t> idx;
        const uint32_t row = kQuadsX + 1;
        for (uint32_t y = 0; y < uint32_t(kQuadsY); ++y)
            for (uint32_t x = 0; x < uint32_t(kQuadsX); ++x) {
                const uint32_t v = y * row + x;
                // Two triangles per quad, cut along the edge from v + 1 to v + row and wound the
                // same way. The first quad, with row = 251, gives 0, 251, 1 and 1, 251, 252.
                idx.insert(idx.end(), {v, v + row, v + 1, v + 1, v + row, v + row + 1});
            }
        return new Mesh(uint32_t(p.size()), p.data(), uint32_t(idx.size() / 3), idx.data());
    }();
    return *mesh;
}

void BM_MeshComputeNormals(benchmark::State& state)
{
    Mesh& mesh = Sheet();
    for (auto _ : state) {
        mesh.ComputeNormals();
        benchmark::DoNotOptimize(mesh.vertexNormals.data());
    }
    // One item is one triangle, so the reported rate is triangles per second.
    state.SetItemsProcessed(state.iterations() * mesh.triangleCount);
}
BENCHMARK(BM_MeshComputeNormals)->Unit(benchmark::kMillisecond);

void BM_MeshClosestPointOnTriangle(benchmark::State& state)
{
    const Mesh& mesh = Sheet();
    // A point above the sheet, measured against every triangle: a mix of
    // inside, edge and corner cases.
    const Vector3 p(500.0f, 20.0f, 400.0f);
    for (auto _ : state) {
        // Starts at the largest finite float, so that the first smaller result replaces it, and
        // afresh in each pass, so that every pass does the same work.
        float best = 3.4028235e38f;
        for (uint32_t i = 0; i < mesh.triangleCount; ++i) {
            float wB, wC;
            const float d = mesh.ClosestPointOnTriangle(i, p, wB, wC);
            if (d < best) best = d;
        }
        benchmark::DoNotOptimize(best);
    }
    state.SetItemsProcessed(state.iterations() * mesh.triangleCount);
}
BENCHMARK(BM_MeshClosestPointOnTriangle)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

// The weld of a generated flat mesh: a strip of quads whose triangles each
// carry three vertices of their own, as stitch meshes are built, so that
// every inner vertex has up to five coincident copies to merge.
#include "core/TriangleRayIndex.h"
#include "meshing/Mesh2D.h"
#include "pattern/pieces/Pattern.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

using namespace Sartorine;

namespace {

Mesh2D StitchLikeMesh(uint32_t vertices)
{
    Mesh2D mesh;
    const uint32_t triangles = vertices / 3;
    const uint32_t columns = 200;
    mesh.positions.reserve(size_t(triangles) * 3);
    for (uint32_t t = 0; t < triangles; ++t) {
        const uint32_t quad = t / 2;
        const float x = float(quad % columns) * 0.5f, y = float(quad / columns) * 0.5f;
        const Vector2 a(x, y), b(x + 0.5f, y), c(x + 0.5f, y + 0.5f), d(x, y + 0.5f);
        if (t % 2 == 0) {
            mesh.positions.insert(mesh.positions.end(), {a, b, c});
        } else {
            mesh.positions.insert(mesh.positions.end(), {a, c, d});
        }
        mesh.triangles.insert(mesh.triangles.end(), {t * 3, t * 3 + 1, t * 3 + 2});
    }
    mesh.vertexCount = triangles * 3;
    mesh.triangleCount = triangles;
    mesh.bindings.resize(mesh.vertexCount);
    return mesh;
}

void BM_WeldStitchLikeMesh(benchmark::State& state)
{
    const Mesh2D source = StitchLikeMesh(uint32_t(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        Mesh2D mesh = source;
        state.ResumeTiming();
        mesh.WeldCoincidentVertices();
        benchmark::DoNotOptimize(mesh.vertexCount);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_WeldStitchLikeMesh)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// A draped-looking pattern: a sheet of side x side quads (two triangles
// each) folded in waves, 2D and 3D meshes over the same triangles.
std::unique_ptr<Pattern> WavySheet(uint32_t side)
{
    auto pattern = std::make_unique<Pattern>();
    const uint32_t n = side + 1;
    pattern->positions.resize(size_t(n) * n);
    pattern->Mesh3D::vertices.reset(new Vector3[size_t(n) * n]);
    for (uint32_t j = 0; j < n; ++j)
        for (uint32_t i = 0; i < n; ++i) {
            const float x = float(i) * 5.0f, y = float(j) * 5.0f;
            pattern->positions[size_t(j) * n + i] = Vector2(x, y);
            pattern->Mesh3D::vertices[size_t(j) * n + i] =
                Vector3(x, y, 40.0f * std::sin(x * 0.02f) * std::cos(y * 0.015f));
        }
    for (uint32_t j = 0; j < side; ++j)
        for (uint32_t i = 0; i < side; ++i) {
            const uint32_t a = j * n + i;
            pattern->triangles.insert(pattern->triangles.end(), {a, a + 1, a + n + 1, a, a + n + 1, a + n});
        }
    pattern->Mesh2D::vertexCount = n * n;
    pattern->Mesh2D::triangleCount = side * side * 2;
    pattern->Mesh3D::vertexCount = n * n;
    return pattern;
}

// Rays towards the sheet from a camera above and aside, as the 3D tools
// send them on mouse moves; a few pass beside it.
std::vector<std::pair<Vector3, Vector3>> PickRays(float extent, int count)
{
    std::mt19937 random(5);
    std::uniform_real_distribution<float> over(-0.05f * extent, 1.05f * extent);
    std::vector<std::pair<Vector3, Vector3>> rays;
    const Vector3 eye(extent * 0.5f, -extent * 0.6f, extent * 0.8f);
    for (int i = 0; i < count; ++i) {
        Vector3 d = Vector3(over(random), over(random), 0.0f) - eye;
        NormalizeVec3(d);
        rays.emplace_back(eye, d);
    }
    return rays;
}

// 224 x 224 quads: 100,352 triangles.
constexpr uint32_t kPickSide = 224;

void BM_IntersectRay(benchmark::State& state)
{
    auto pattern = WavySheet(kPickSide);
    const auto rays = PickRays(float(kPickSide) * 5.0f, 256);
    Vector3 hit;
    pattern->IntersectRay(rays[0].first, rays[0].second, &hit); // builds the index
    size_t i = 0;
    for (auto _ : state) {
        const auto& ray = rays[i++ % rays.size()];
        benchmark::DoNotOptimize(pattern->IntersectRay(ray.first, ray.second, &hit));
    }
}
BENCHMARK(BM_IntersectRay)->Unit(benchmark::kMicrosecond);

// A ray beside the sheet: no pin, hit or corner, so the nearest edge decides.
void BM_IntersectRayMiss(benchmark::State& state)
{
    auto pattern = WavySheet(kPickSide);
    const Vector3 eye(-300.0f, -300.0f, 500.0f), dir(0.0f, 0.0f, -1.0f);
    Vector3 hit;
    pattern->IntersectRay(eye, dir, &hit);
    for (auto _ : state) benchmark::DoNotOptimize(pattern->IntersectRay(eye, dir, &hit));
}
BENCHMARK(BM_IntersectRayMiss)->Unit(benchmark::kMicrosecond);

// The scan the index replaces: every triangle against the ray.
void BM_IntersectRayScanBaseline(benchmark::State& state)
{
    auto pattern = WavySheet(kPickSide);
    const auto rays = PickRays(float(kPickSide) * 5.0f, 256);
    const Vector3* p = pattern->Mesh3D::vertices.get();
    const uint32_t* t = pattern->triangles.data();
    const uint32_t count = pattern->Mesh2D::triangleCount;
    size_t i = 0;
    for (auto _ : state) {
        const auto& ray = rays[i++ % rays.size()];
        float best = 1e30f;
        int found = -1;
        for (uint32_t k = 0; k < count; ++k) {
            float u, v, depth;
            if (p[t[3 * k]].IntersectRayTriangle(p[t[3 * k + 1]], p[t[3 * k + 2]], ray.first, ray.second, u,
                                                 v, depth) &&
                depth < best) {
                best = depth;
                found = int(k);
            }
        }
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_IntersectRayScanBaseline)->Unit(benchmark::kMicrosecond);

// Building the index, once per mesh change.
void BM_BuildRayIndex(benchmark::State& state)
{
    auto pattern = WavySheet(kPickSide);
    TriangleRayIndex index;
    for (auto _ : state) {
        index.Build(pattern->Mesh3D::vertices.get(), pattern->Mesh3D::vertexCount,
                    pattern->GetTriangleIndices(), pattern->GetTriangleCount());
        benchmark::DoNotOptimize(index.TriangleCount());
    }
}
BENCHMARK(BM_BuildRayIndex)->Unit(benchmark::kMillisecond);

// New boxes for moved positions, once per simulation or animation frame
// that is picked on.
void BM_RefitRayIndex(benchmark::State& state)
{
    auto pattern = WavySheet(kPickSide);
    TriangleRayIndex index;
    index.Build(pattern->Mesh3D::vertices.get(), pattern->Mesh3D::vertexCount, pattern->GetTriangleIndices(),
                pattern->GetTriangleCount());
    for (auto _ : state) benchmark::DoNotOptimize(index.Refit());
}
BENCHMARK(BM_RefitRayIndex)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

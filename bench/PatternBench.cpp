// The weld of a generated flat mesh: a strip of quads whose triangles each
// carry three vertices of their own, as stitch meshes are built, so that
// every inner vertex has up to five coincident copies to merge.
#include "meshing/Mesh2D.h"

#include <benchmark/benchmark.h>

#include <cstdint>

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

} // namespace

BENCHMARK_MAIN();

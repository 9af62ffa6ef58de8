// The per-step shape updates on a wavy sheet of 400,000 triangles, and the
// index weld of multi-indexed quad meshes of 250,000 and 1,000,000 corners.
#include "graphics/IndexedMesh.h"
#include "graphics/Shape.h"
#include "graphics/Source.h"
#include "pattern/pieces/Pattern.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace Sartorine;

namespace {

constexpr int kQuadsX = 500, kQuadsY = 400; // 2 x 500 x 400 = 400,000 triangles

std::vector<Vector3> SheetPoints(int qx, int qy)
{
    std::vector<Vector3> p;
    for (int y = 0; y <= qy; ++y)
        for (int x = 0; x <= qx; ++x)
            p.emplace_back(x * 4.0f, 30.0f * std::sin(x * 0.05f) * std::cos(y * 0.07f), y * 4.0f);
    return p;
}

Shape& Sheet()
{
    static Shape* shape = [] {
        const std::vector<Vector3> p = SheetPoints(kQuadsX, kQuadsY);
        std::vector<uint32_t> idx;
        const uint32_t row = kQuadsX + 1;
        for (uint32_t y = 0; y < uint32_t(kQuadsY); ++y)
            for (uint32_t x = 0; x < uint32_t(kQuadsX); ++x) {
                const uint32_t v = y * row + x;
                idx.insert(idx.end(), {v, v + row, v + 1, v + 1, v + row, v + row + 1});
            }
        auto* s = new Shape;
        s->InitFromArrays(uint32_t(p.size()), &p[0].x, nullptr, nullptr, nullptr, nullptr,
                          nullptr, {int(idx.size())}, {idx.data()});
        return s;
    }();
    return *shape;
}

void BM_ShapeComputeNormals(benchmark::State& state)
{
    Shape& shape = Sheet();
    for (auto _ : state) {
        shape.ComputeNormals(true, true);
        benchmark::DoNotOptimize(shape.GetNormals());
    }
    state.SetItemsProcessed(state.iterations() * 2 * kQuadsX * kQuadsY);
}
BENCHMARK(BM_ShapeComputeNormals)->Unit(benchmark::kMillisecond);

void BM_ShapeCopySkinnedVertices(benchmark::State& state)
{
    Shape& shape = Sheet();
    const uint32_t n = shape.GetVertexCount();
    std::vector<float> positions(size_t(n) * 3, 1.0f), normals(size_t(n) * 3, 0.5f);
    for (auto _ : state) {
        shape.CopySkinnedVertices(positions.data(), normals.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ShapeCopySkinnedVertices)->Unit(benchmark::kMicrosecond);

void BM_ShapeCopyClothPositions(benchmark::State& state)
{
    Shape& shape = Sheet();
    const uint32_t n = shape.GetVertexCount();
    Pattern pattern;
    pattern.Mesh3D::vertexCount = n;
    pattern.Mesh3D::vertices.reset(new Vector3[n]);
    for (auto _ : state) {
        shape.CopyClothPositions(&pattern);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ShapeCopyClothPositions)->Unit(benchmark::kMicrosecond);

// A sheet of quads with one normal per quad and its own texture indices, as
// the importers deliver it: four corners per quad, all multi-indexed.
std::unique_ptr<Shape> QuadSheet(int corners)
{
    const int quads = corners / 4;
    const int qx = int(std::sqrt(double(quads)));
    const int qy = quads / qx;
    const std::vector<Vector3> p = SheetPoints(qx, qy);
    auto shape = std::make_unique<Shape>();
    auto add = [&](int stride, size_t count) {
        auto* s = new Source;
        s->Set(stride, uint32_t(count), new float[count * size_t(stride)]());
        shape->sources.push_back(s);
    };
    add(3, p.size());
    std::copy(&p[0].x, &p[0].x + 3 * p.size(), shape->sources[0]->data);
    add(3, size_t(qx) * size_t(qy));
    add(2, p.size());
    shape->SetPositionSource(0);
    shape->SetNormalSource(1);
    auto* mesh = new IndexedMesh(shape.get(), IndexedMesh::POLYGON);
    mesh->cornerCount = uint32_t(4 * qx * qy);
    mesh->primitiveCounts.assign(size_t(qx) * size_t(qy), 4);
    shape->meshes.push_back(mesh);
    mesh->SetPositionIndices(0, nullptr);
    mesh->SetNormalIndices(1, nullptr);
    uint32_t* uv = mesh->AddTexCoordSet(2, 0, nullptr);
    const uint32_t row = uint32_t(qx + 1);
    uint32_t k = 0;
    for (uint32_t y = 0; y < uint32_t(qy); ++y)
        for (uint32_t x = 0; x < uint32_t(qx); ++x) {
            const uint32_t v = y * row + x;
            const uint32_t c[4] = {v, v + 1, v + row + 1, v + row};
            for (uint32_t i = 0; i < 4; ++i, ++k) {
                mesh->positionIndices[k] = c[i];
                mesh->normalIndices[k] = y * uint32_t(qx) + x;
                uv[k] = c[i];
            }
        }
    return shape;
}

void BM_ShapeOptimizeGeometry(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<Shape> shape = QuadSheet(int(state.range(0)));
        state.ResumeTiming();
        shape->OptimizeGeometry();
        benchmark::DoNotOptimize(shape->GetVertexCount());
        state.PauseTiming();
        shape.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ShapeOptimizeGeometry)->Arg(250000)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

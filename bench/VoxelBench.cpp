// Refilling and querying the voxel grid with 100,000 items, as the cloth
// solver does every step: vertex boxes of a draped sheet in 3D, and the
// triangle boxes of a pattern mesh in 2D.
#include "cloth/solver/CollisionGridInserts.h"
#include "cloth/solver/InteractiveMesh.h"
#include "core/Voxel.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

using namespace Sartorine;

namespace {

constexpr int kSide = 316; // 316 x 316 = 99,856 vertices
constexpr uint32_t kItems = 100000;
constexpr float kSpacing = 5.0f; // mm between sheet vertices
constexpr float kThickness = 1.5f;

std::vector<InteractiveVertex> SheetVertexBoxes()
{
    std::vector<InteractiveVertex> v(kItems);
    for (uint32_t i = 0; i < kItems; ++i) {
        const float x = float(i % kSide) * kSpacing, z = float(i / kSide) * kSpacing;
        const Vector3 p(x, 40.0f * std::sin(x * 0.01f) * std::cos(z * 0.013f), z);
        const Vector3 h(kThickness, kThickness, kThickness);
        v[i].boxMin = p - h;
        v[i].boxMax = p + h;
    }
    return v;
}

std::vector<MeshTriangleRecord> PatternTriangleBoxes()
{
    std::vector<MeshTriangleRecord> boxes(kItems);
    for (uint32_t i = 0; i < kItems; ++i) {
        const uint32_t quad = i / 2;
        const float x = float(quad % 224) * kSpacing, y = float(quad / 224) * kSpacing;
        boxes[i].triangle = int32_t(i);
        boxes[i].boxMin = {x - 1.0f, y - 1.0f};
        boxes[i].boxMax = {x + kSpacing + 1.0f, y + kSpacing + 1.0f};
    }
    return boxes;
}

// Allocated as the solver allocates, and filled once: the solver refills a
// grid that has been filled before, which is what the refills time.
void FillSheetGrid(Voxel& grid, const std::vector<InteractiveVertex>& items)
{
    grid.Allocate(2 * kItems, 40);
    grid.cellSize = 2.0f * kSpacing;
    InsertCollisionVertices(grid, kItems, items.data());
}

void FillPatternGrid(Voxel& grid, const std::vector<MeshTriangleRecord>& boxes)
{
    grid.Allocate(2 * kItems, 10);
    grid.cellSize = kSpacing + 2.0f;
    grid.InsertTriangles2D(boxes);
}

void BM_VoxelRefillCollisionVertices(benchmark::State& state)
{
    const std::vector<InteractiveVertex> items = SheetVertexBoxes();
    Voxel grid;
    FillSheetGrid(grid, items);
    for (auto _ : state) {
        InsertCollisionVertices(grid, kItems, items.data());
        benchmark::DoNotOptimize(grid.Count(0));
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_VoxelRefillCollisionVertices)->Unit(benchmark::kMillisecond);

void BM_VoxelQueryCollisionVertices(benchmark::State& state)
{
    const std::vector<InteractiveVertex> items = SheetVertexBoxes();
    Voxel grid;
    FillSheetGrid(grid, items);
    for (auto _ : state) {
        // Every vertex asks for the vertices whose boxes overlap its own.
        uint64_t pairs = 0;
        for (uint32_t i = 0; i < kItems; ++i) {
            const Vector3 lo = items[i].boxMin, hi = items[i].boxMax;
            grid.ForEachCell3D(lo, hi, [&](const uint32_t* list, uint32_t count) {
                for (uint32_t k = 0; k < count; ++k) {
                    const InteractiveVertex& o = items[list[k]];
                    pairs += o.boxMin.x <= hi.x && lo.x <= o.boxMax.x && o.boxMin.y <= hi.y &&
                             lo.y <= o.boxMax.y && o.boxMin.z <= hi.z && lo.z <= o.boxMax.z;
                }
            });
        }
        benchmark::DoNotOptimize(pairs);
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_VoxelQueryCollisionVertices)->Unit(benchmark::kMillisecond);

void BM_VoxelRefillTriangles2D(benchmark::State& state)
{
    const std::vector<MeshTriangleRecord> boxes = PatternTriangleBoxes();
    Voxel grid;
    FillPatternGrid(grid, boxes);
    for (auto _ : state) {
        grid.InsertTriangles2D(boxes);
        benchmark::DoNotOptimize(grid.Count(0));
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_VoxelRefillTriangles2D)->Unit(benchmark::kMillisecond);

void BM_VoxelQueryPoints2D(benchmark::State& state)
{
    const std::vector<MeshTriangleRecord> boxes = PatternTriangleBoxes();
    Voxel grid;
    FillPatternGrid(grid, boxes);
    for (auto _ : state) {
        // Locating one point per triangle: the candidates whose box holds it.
        uint64_t hits = 0;
        for (uint32_t i = 0; i < kItems; ++i) {
            const Vector2 p = (boxes[i].boxMin + boxes[i].boxMax) * 0.5f;
            grid.ForEachCell2D(p, p, [&](const uint32_t* list, uint32_t count) {
                for (uint32_t k = 0; k < count; ++k) {
                    const MeshTriangleRecord& b = boxes[list[k]];
                    hits += b.boxMin.x <= p.x && p.x <= b.boxMax.x && b.boxMin.y <= p.y &&
                            p.y <= b.boxMax.y;
                }
            });
        }
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_VoxelQueryPoints2D)->Unit(benchmark::kMillisecond);

// A rebuild: fresh arrays, then the first fill into them.
void BM_VoxelAllocateAndFirstFill(benchmark::State& state)
{
    const std::vector<InteractiveVertex> items = SheetVertexBoxes();
    Voxel grid;
    for (auto _ : state) {
        FillSheetGrid(grid, items);
        benchmark::DoNotOptimize(grid.Count(0));
    }
}
BENCHMARK(BM_VoxelAllocateAndFirstFill)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

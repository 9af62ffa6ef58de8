// Stitch cells clipped onto a pattern mesh of 20,000 triangles (100 x 100
// squares of 10 mm), through one shared set of triangle records and grid as
// a pattern hands them to all its stitches. Cells of 4 x 2 mm in rows, so
// each meets a few triangles: the time should grow with the cells alone.
#include "core/Voxel.h"
#include "pattern/pieces/Pattern.h"
#include "support/GridMesh2D.h"
#include "sewing/StitchShape2D.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace Sartorine;

namespace {

constexpr int kSquares = 100;
constexpr float kSide = 10.0f;

std::unique_ptr<Pattern> GridPattern()
{
    auto pattern = std::make_unique<Pattern>();
    pattern->matrix = Matrix3::Identity();
    VstTest::FillGridMesh(*pattern, kSquares, kSide);
    return pattern;
}

void FillCells(StitchShape2D& stitch, int count)
{
    stitch.cells.clear();
    stitch.cells.reserve(size_t(count));
    const int perRow = 240;
    for (int i = 0; i < count; ++i) {
        const float x = 3.0f + float(i % perRow) * 4.0f, y = 3.0f + float(i / perRow) * 3.7f;
        StitchCell c;
        c.corners = {{x, y}, {x + 4.0f, y + 0.3f}, {x + 3.8f, y + 2.3f}, {x - 0.2f, y + 2.0f}};
        c.texCoords = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        stitch.cells.push_back(c);
    }
}

void BM_MapToPatternMesh(benchmark::State& state)
{
    std::unique_ptr<Pattern> pattern = GridPattern();
    std::vector<MeshTriangleRecord> records;
    Voxel grid;
    pattern->BuildTriangleRecords(records, grid);
    StitchShape2D stitch;
    stitch.OwnerShape = pattern.get();
    FillCells(stitch, int(state.range(0)));
    for (auto _ : state) {
        stitch.MapToPatternMesh(pattern->positions.data(), pattern->Mesh2D::vertexCount,
                                uint32_t(records.size()), pattern->triangles.data(), records, grid);
        benchmark::DoNotOptimize(stitch.vertexCount);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["vertices"] = double(stitch.vertexCount);
}
BENCHMARK(BM_MapToPatternMesh)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

// A new stitch's face material taking its picture in, which looks over the
// document's render meshes for those that show the material: range(0)
// render shapes of three meshes each (front, back, side), none of them
// showing it. Beside it, decoding the stitch's 32 x 8 default picture, which
// every new stitch does as well (a picture of that size, from memory).
//
// Stitch cells clipped onto a pattern mesh of 20,000 triangles (100 x 100
// squares of 10 mm), through one shared set of triangle records and grid as
// a pattern hands them to all its stitches. Cells of 4 x 2 mm in rows, so
// each meets a few triangles: the time should grow with the cells alone.
#include "core/Voxel.h"
#include "graphics/MatShape.h"
#include "graphics/Material.h"
#include "graphics/ResourceLibrary.h"
#include "graphics/Shape.h"
#include "graphics/Texture.h"
#include "pattern/pieces/Pattern.h"
#include "support/GridMesh2D.h"
#include "sewing/StitchShape2D.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QImage>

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
void BM_NewStitchPictureSlotWalk(benchmark::State& state)
{
    ResourceLibrary library;
    SetResourceLibrary(&library);
    {
        Material shown, fresh;
        Texture picture;
        // The library owns the render shapes, and they their meshes.
        for (int64_t i = 0; i < state.range(0); ++i) {
            auto* shape = new MatShape;
            for (int face = 0; face < 3; ++face)
                shape->meshes.push_back(new MatMesh(shape, nullptr, &shown));
            library.matShapes.push_back(shape);
        }
        for (auto _ : state) {
            library.NotifyTextureAppended(&fresh, &picture);
            benchmark::ClobberMemory();
        }
        state.SetItemsProcessed(state.iterations() * state.range(0) * 3);
        library.matShapes.Clear(true);
    }
    SetResourceLibrary(nullptr);
}
BENCHMARK(BM_NewStitchPictureSlotWalk)->Arg(50)->Arg(500)->Arg(5000);

void BM_NewStitchPictureDecode(benchmark::State& state)
{
    QImage picture(32, 8, QImage::Format_ARGB32);
    picture.fill(qRgba(200, 180, 40, 128));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    for (auto _ : state) {
        const QImage image = QImage::fromData(bytes, "PNG");
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_NewStitchPictureDecode);

BENCHMARK(BM_MapToPatternMesh)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

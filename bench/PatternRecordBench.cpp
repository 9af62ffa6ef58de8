// Write and read of one pattern record with a large mesh: a grid of
// vertices with its triangles and 3D positions, at the current version,
// through a memory stream.
#include "document/Library.h"
#include "pattern/pieces/Pattern.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using namespace Sartorine;

namespace {

// Fills both the flat and the 3D mesh of p with matching grids. The count is rounded up to whole
// rows of 250, so 251 vertices would give 2 rows and 500 vertices.
void FillGrid(Pattern& p, uint32_t vertices)
{
    const uint32_t columns = 250;
    const uint32_t rows = (vertices + columns - 1) / columns;
    p.positions.clear();
    for (uint32_t i = 0; i < rows * columns; ++i)
        p.positions.push_back(Vector2(float(i % columns) * 5.0f, float(i / columns) * 5.0f));
    p.Mesh2D::vertexCount = rows * columns;
    p.triangles.clear();
    // Adding 1 on the left keeps zero rows from wrapping the unsigned bound, as rows - 1 would.
    for (uint32_t r = 0; r + 1 < rows; ++r)
        for (uint32_t c = 0; c + 1 < columns; ++c) {
            const uint32_t a = r * columns + c;
            // Two triangles per cell share the diagonal a + 1 to a + columns and wind the same
            // way: cell 0 gives (0, 1, 250) and (1, 251, 250).
            p.triangles.insert(p.triangles.end(), {a, a + 1, a + columns, a + 1, a + columns + 1, a + columns});
        }
    p.Mesh2D::triangleCount = uint32_t(p.triangles.size() / 3);
    p.Mesh3D::vertices.reset(new Vector3[p.Mesh2D::vertexCount]);
    for (uint32_t i = 0; i < p.Mesh2D::vertexCount; ++i)
        p.Mesh3D::vertices[i] = Vector3(p.positions[i].x, p.positions[i].y, 1.0f);
    p.Mesh3D::vertexCount = p.Mesh2D::vertexCount;
}

std::string WrittenRecord(Pattern& p)
{
    char* buffer = nullptr;
    size_t size = 0;
    FILE* out = open_memstream(&buffer, &size);
    p.Write(out);
    // Closing flushes the stream and settles buffer and size, so it must come before the copy; the
    // buffer is then ours to free.
    std::fclose(out);
    std::string bytes(buffer, size);
    std::free(buffer);
    return bytes;
}

void BM_WritePatternRecord(benchmark::State& state)
{
    Pattern p;
    FillGrid(p, uint32_t(state.range(0)));
    size_t bytes = 0;
    // The timed part includes opening the memory stream and copying the bytes into the string.
    for (auto _ : state) bytes = WrittenRecord(p).size();
    state.counters["bytes"] = double(bytes);
}

void BM_ReadPatternRecord(benchmark::State& state)
{
    Pattern source;
    FillGrid(source, uint32_t(state.range(0)));
    std::string bytes = WrittenRecord(source);
    std::vector<Fabric*> fabrics;
    for (auto _ : state) {
        // A fresh stream and a fresh Pattern each pass, so every read starts at byte 0 and the
        // Pattern's construction and destruction are timed too.
        FILE* in = fmemopen(&bytes[0], bytes.size(), "rb");
        Pattern p;
        const bool ok = p.Read(in, 241, "/tmp/g.sgm", 0, 0, fabrics, 0, 1);
        std::fclose(in);
        if (!ok) state.SkipWithError("record refused");
        benchmark::DoNotOptimize(p.Mesh3D::vertices.get());
    }
}

// Both sizes are multiples of 250, so the grid has exactly that many vertices.
BENCHMARK(BM_WritePatternRecord)->Arg(12500)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadPatternRecord)->Arg(12500)->Arg(50000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    gLibrary.Initialize();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    gLibrary.ClearAll();
    return 0;
}

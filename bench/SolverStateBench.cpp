// The solver block of old garment files: one read of a grid cloth of n x n
// particles with its triangles and one spring per edge, binary (version 199)
// and text (version 45), from a temporary file.
#include "cloth/solver/DeforSartor.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

using namespace Sartorine;

namespace {

// Appends the bytes of v as they lie in memory, so the argument's type sets the field width. The
// casts at the calls therefore matter: int32_t(0) takes four bytes, uint8_t(0) one.
template <class T> void Put(std::string& b, T v) { b.append(reinterpret_cast<const char*>(&v), sizeof v); }

// The grid, and its edges as the collision mesh numbers them.
struct Grid {
    std::vector<Vector3> positions;
    std::vector<uint32_t> triangles;
    InteractiveMesh mesh;
    explicit Grid(uint32_t n)
    {
        for (uint32_t y = 0; y < n; ++y)
            for (uint32_t x = 0; x < n; ++x) positions.emplace_back(float(x), float(y), 0.0f);
        // y + 1 < n, not y < n - 1: the counters are unsigned, and n = 0 would wrap.
        for (uint32_t y = 0; y + 1 < n; ++y)
            for (uint32_t x = 0; x + 1 < n; ++x) {
                // With n = 3, the square at x = 1, y = 1 has a = 4, b = 5, c = 7, d = 8 and gives
                // triangles 4 5 7 and 5 8 7. They share the diagonal 5-7 and wind the same way.
                const uint32_t a = y * n + x, b = a + 1, c = a + n, d = c + 1;
                triangles.insert(triangles.end(), {a, b, c, b, d, c});
            }
        // Comes last, since it takes pointers into the two filled vectors.
        mesh.Setup(uint32_t(positions.size()), positions.data(), uint32_t(triangles.size() / 3),
                   triangles.data());
    }
};

// Packs the block without names or separators, so order and width alone identify a field. A change
// here must follow what the reader expects at version 199.
std::string Binary(const Grid& g)
{
    std::string b;
    const uint32_t n = g.mesh.vertexCount, t = g.mesh.triangleCount, e = g.mesh.edgeCount;
    Put(b, n);
    for (const Vector3& p : g.positions) Put(b, p);
    Put(b, t);
    for (uint32_t i : g.triangles) Put(b, i);
    for (uint32_t v = 0; v < n; ++v) {
        Put(b, int32_t(0));
        Put(b, int32_t(0));
        Put(b, 0.0f);
        Put(b, 0.0f);
    }
    // One zero word per particle, then one per edge. The text form has two values per particle
    // here.
    b.append(size_t(n + e) * 4, '\0');
    // 80 bytes per triangle: nine floats, an integer, four floats, three edge numbers and three
    // closing floats that the text form lacks.
    for (uint32_t k = 0; k < t; ++k) {
        for (float v : {0.5f, 0.0003f, 1e5f, 1e5f, 1e4f, 1e-4f, 1.f, 1.f, 0.8f}) Put(b, v);
        Put(b, int32_t(0));
        for (float v : {1.f, 0.f, 0.f, 1.f}) Put(b, v);
        for (uint32_t s : g.mesh.triangleRecords[k].edges) Put(b, s);
        for (float v : {0.03f, 0.8f, 0.0f}) Put(b, v);
    }
    // Stands where the text has BendingWingCount; being zero, no records follow it.
    Put(b, uint32_t(0));
    Put(b, e);
    // Spring k joins the ends of mesh edge k, in 34 packed bytes.
    for (uint32_t k = 0; k < e; ++k) {
        Put(b, int32_t(0));
        Put(b, g.mesh.edgeRecords[k].vertex0);
        Put(b, g.mesh.edgeRecords[k].vertex1);
        for (float v : {5.0f, 0.1f, 1.0f}) Put(b, v);
        Put(b, uint8_t(0));
        Put(b, 1e6f);
        Put(b, 0.8f);
        Put(b, uint8_t(0));
    }
    return b;
}

std::string Text(const Grid& g)
{
    std::string s = "VertexCount: " + std::to_string(g.mesh.vertexCount) + "\n";
    // The longest record, a triangle with three ten-digit edge numbers, needs 166 characters and
    // the terminator.
    char buffer[256];
    for (const Vector3& p : g.positions) {
        std::snprintf(buffer, sizeof buffer, "%f %f %f ", p.x, p.y, p.z);
        s += buffer;
    }
    s += "\nTriangleCount: " + std::to_string(g.mesh.triangleCount) + "\n";
    for (uint32_t i : g.triangles) s += std::to_string(i) + " ";
    s += "\nConstraint: ";
    for (uint32_t v = 0; v < g.mesh.vertexCount; ++v) s += "0 0 0.000000 0.000000 ";
    s += "\nDeforSartorVertex: ";
    for (uint32_t v = 0; v < g.mesh.vertexCount; ++v) s += "0.000000 0 ";
    s += "\nDeforSartorEdge: ";
    for (uint32_t k = 0; k < g.mesh.edgeCount; ++k) s += "0 ";
    s += "\nDeforSartorTriangle: ";
    for (uint32_t k = 0; k < g.mesh.triangleCount; ++k) {
        const uint32_t* e = g.mesh.triangleRecords[k].edges;
        std::snprintf(buffer, sizeof buffer,
                      "0.500000 0.000300 100000.000000 100000.000000 10000.000000 0.000100 "
                      "1.000000 1.000000 0.800000 0 1.000000 0.000000 0.000000 1.000000 %u %u %u ",
                      e[0], e[1], e[2]);
        s += buffer;
    }
    s += "\nBendingWingCount: 0\n\nSpringCount: " + std::to_string(g.mesh.edgeCount) +
         "\nSeamSpringCount: 0\n";
    for (uint32_t k = 0; k < g.mesh.edgeCount; ++k) {
        std::snprintf(buffer, sizeof buffer, "0 %u %u 5.000000 0.100000 1.000000 0 1000000.000000 0.800000 ",
                      g.mesh.edgeRecords[k].vertex0, g.mesh.edgeRecords[k].vertex1);
        s += buffer;
    }
    return s + "\n";
}

// Builds the bytes and fills the file before the timed loop, so only rewinding and reading are
// measured. The version is the one argument that tells the reader which form it gets.
void ReadBlock(benchmark::State& state, bool binary)
{
    const Grid grid(uint32_t(state.range(0)));
    const std::string bytes = binary ? Binary(grid) : Text(grid);
    FILE* f = std::tmpfile();
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    // Shared by all iterations, so later reads meet the state the previous one left.
    DeforSartor solver;
    for (auto _ : state) {
        // Returns to the start for each read; the first time it also makes the required switch
        // from writing to reading on the stream.
        std::rewind(f);
        if (!solver.ReadStateText(f, binary ? 199 : 45, {}, DeforSartorProperties()))
            state.SkipWithError("the block was refused");
        benchmark::DoNotOptimize(solver.springs.data());
    }
    std::fclose(f);
    // The text is longer for the same cloth, so compare the two forms by time, not by byte rate.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
    state.counters["particles"] = double(grid.mesh.vertexCount);
}

void BM_SolverStateBinary(benchmark::State& state) { ReadBlock(state, true); }
void BM_SolverStateText(benchmark::State& state) { ReadBlock(state, false); }

} // namespace

// The argument is the grid's side: 100 gives 10,000 particles and 19,602 triangles, 300 gives
// 90,000 and 178,802.
BENCHMARK(BM_SolverStateBinary)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SolverStateText)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();

// The decorations mapping a pattern runs after every remesh, with prints
// only: a pattern of 5,000 triangles (50 x 50 squares of 10 mm) carrying 10
// prints of 60 x 40 mm, and the same pattern under one print covering it
// whole. The records and the grid are built once per mapping for all prints.
#include "pattern/pieces/Pattern.h"
#include "support/GridMesh2D.h"
#include "pattern/pieces/PrintTexture.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace Sartorine;

namespace {

constexpr int kSquares = 50;
constexpr float kSide = 10.0f;

std::unique_ptr<Pattern> PrintedPattern()
{
    const float w = kSquares * kSide;
    auto pattern = std::make_unique<Pattern>(std::vector<Vector2>{{0, 0}, {w, 0}, {w, w}, {0, w}});
    pattern->matrix = Matrix3::Identity();
    VstTest::FillGridMesh(*pattern, kSquares, kSide);
    pattern->printTextures = std::make_unique<PrintTextureList>(true);
    return pattern;
}

void Run(benchmark::State& state, Pattern& pattern)
{
    for (auto _ : state) {
        pattern.MapDecorationsToMesh();
        benchmark::DoNotOptimize(pattern.printTextures->elements.front()->Mesh2D::vertexCount);
    }
    uint32_t vertices = 0;
    for (PrintTexture* print : *pattern.printTextures) vertices += print->Mesh2D::vertexCount;
    state.counters["print vertices"] = double(vertices);
}

void BM_MapTenPrints(benchmark::State& state)
{
    std::unique_ptr<Pattern> pattern = PrintedPattern();
    for (int i = 0; i < 10; ++i)
        pattern->printTextures->push_back(
            new PrintTexture(pattern.get(), 60, 40, Vector2(45.0f + 43.0f * float(i), 50.0f + 41.0f * float(i))));
    Run(state, *pattern);
}
BENCHMARK(BM_MapTenPrints)->Unit(benchmark::kMillisecond);

void BM_MapOnePrintOverThePattern(benchmark::State& state)
{
    std::unique_ptr<Pattern> pattern = PrintedPattern();
    const float w = kSquares * kSide;
    pattern->printTextures->push_back(new PrintTexture(pattern.get(), w - 7.0f, w - 7.0f, Vector2(0.5f * w, 0.5f * w)));
    Run(state, *pattern);
}
BENCHMARK(BM_MapOnePrintOverThePattern)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

// The rubber band's point test and the pattern window's cloth hover.
// BM_BandTest: 100,000 points (a 400 x 250 grid over the view) against a
// full-view box (argument 0) or a 2,000-point lasso (2000), with the plain
// polygon test over every edge beside it for scale (BM_PlainPolygonTest).
// BM_ClothHover: moves of the pattern window's cloth tool over a pattern of
// about 10,000 particles, after a first move: the GL pick, the nearest
// vertex and the allocations per move (none expected). Needs a display for
// the hover; skipped without.
#include "AllocationCounter.h"
#include "BenchGLContext.h"

#include "core/Geometry2D.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "pattern/pieces/Pattern.h"
#include "support/PatternGrid.h"
#include "tools/PatternWindowEditClothWindowAction.h"
#include "tools/SelectingTool3D.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <cmath>
#include <memory>
#include <set>
#include <vector>

namespace {

using namespace Sartorine;

constexpr int kView = 800;
std::unique_ptr<VstBench::GLContext> gContext;

std::vector<std::vector<Vector2>> ViewPoints()
{
    std::vector<std::vector<Vector2>> lists(4);
    for (int j = 0; j < 250; ++j)
        for (int i = 0; i < 400; ++i)
            lists[size_t((i + j) % 4)].emplace_back(float(i) * 2.0f + 0.5f, float(j) * 2.4f + 0.5f);
    return lists;
}

// A wavy closed outline of n points over most of the view.
std::vector<Vector2> Lasso(int n)
{
    std::vector<Vector2> outline;
    for (int k = 0; k < n; ++k) {
        const float t = 6.2831853f * float(k) / float(n);
        const float r = 280.0f + 60.0f * std::sin(9.0f * t);
        outline.emplace_back(400.0f + r * std::cos(t), 300.0f + r * std::sin(t));
    }
    return outline;
}

SelectingTool3D Band(int lassoPoints)
{
    SelectingTool3D band(lassoPoints > 0 ? SelectingTool3D::Lasso : SelectingTool3D::Box);
    if (lassoPoints > 0) {
        band.outline = Lasso(lassoPoints);
        band.currentPoint = band.outline.back();
    } else {
        band.Start(Vector2(0, 0));
        band.Drag(Vector2(float(kView), 600.0f));
    }
    return band;
}

void BM_BandTest(benchmark::State& state)
{
    const auto lists = ViewPoints();
    const int lassoPoints = int(state.range(0));
    std::set<SelectingTool3D::PointKey> inside;
    for (auto _ : state) {
        SelectingTool3D band = Band(lassoPoints);
        band.SelectPoints(lists, inside);
        benchmark::DoNotOptimize(inside.size());
    }
    state.counters["inside"] = double(inside.size());
}
BENCHMARK(BM_BandTest)->Arg(0)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_PlainPolygonTest(benchmark::State& state)
{
    const auto lists = ViewPoints();
    SelectingTool3D band = Band(int(state.range(0)));
    band.UpdateBoxPolygon();
    size_t count = 0;
    for (auto _ : state) {
        count = 0;
        for (const auto& list : lists)
            for (const Vector2& p : list) count += IsPointInPolygon2D(band.outline, p) ? 1 : 0;
        benchmark::DoNotOptimize(count);
    }
    state.counters["inside"] = double(count);
}
BENCHMARK(BM_PlainPolygonTest)->Arg(0)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_ClothHover(benchmark::State& state)
{
    if (!gContext || !gContext->valid) {
        state.SkipWithError("no GL context (needs a display)");
        return;
    }
    gLibrary.Initialize();
    {
        PatternEditor editor;
        gLibrary.root.AddChild(&editor);
        auto* pattern = new Pattern;
        gLibrary.patterns.push_back(pattern);
        editor.patterns.push_back(pattern);
        // 100 x 100 cells of 10 mm: 10,201 particles.
        VstTest::MakePatternGrid(*pattern, 100, 100, 10.0f, Vector2(-500, -500));
        Camera& camera = editor.camera;
        camera.SetViewport(0, 0, kView, kView);
        camera.projectionMode = ProjectionOrthoKeepWidth;
        camera.localMatrix = Matrix4();
        camera.halfWidth = camera.halfHeight = 600.0f;
        PatternWindowEditClothWindowAction tool(false, 0, &camera, &editor);
        int cursor = 0;
        bool flag = false;
        tool.MouseMove(Vector2(0, 0), false, 0, cursor, flag);
        long allocations = 0;
        int64_t moves = 0;
        int x = 0;
        for (auto _ : state) {
            x = (x + 7) % 900;
            allocations += VstBench::CountAllocations([&] {
                benchmark::DoNotOptimize(
                    tool.MouseMove(Vector2(float(x) - 450.0f, 3.0f), false, 0, cursor, flag));
            });
            ++moves;
        }
        state.counters["allocations/move"] = double(allocations) / double(moves);
        editor.DetachFromParent();
        editor.patterns.Clear(false);
    }
    gLibrary.ClearAll();
}
BENCHMARK(BM_ClothHover)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) { return VstBench::RunGLBenchmarks(argc, argv, kView, gContext); }

// SketchBench: the sketch layer in sketch mode. SketchOverlay draws one
// frame of the layer over an 800 x 800 view: 200 freehand strokes of 500
// points and 10 notes, each with a leader, so the frame also fits every
// leader to its note. SketchHover is one move of the edit tool over the same
// layer: the hover pick over the current shapes with its marks. Needs a
// display for the GL context of the overlay; the hover runs without one.
#include <GL/glew.h>

#include "BenchGLContext.h"

#include "core/ViewControlSettings.h"
#include "document/Library.h"
#include "editor/Comment.h"
#include "editor/SketchEditor.h"
#include "scene/DrawContext.h"

#include <benchmark/benchmark.h>

#include <QImage>

#include <cmath>
#include <memory>
#include <vector>

using namespace Sartorine;

namespace {

constexpr int kView = 800;
constexpr int kStrokes = 200;
constexpr int kStrokePoints = 500;
constexpr int kNotes = 10;

std::unique_ptr<VstBench::GLContext> gContext;

// The layer of the brief: wavy strokes across the sketch, notes in a row
// along the top with a leader each down into the strokes.
std::unique_ptr<SketchEditor> MakeLayer()
{
    auto layer = std::make_unique<SketchEditor>(QImage(), nullptr, SketchToolEdit);
    layer->camera.SetViewport(0, 0, kView, kView);
    std::vector<Vector2> points(kStrokePoints);
    for (int s = 0; s < kStrokes; ++s) {
        const float y = -1300.0f + 2400.0f * float(s) / kStrokes;
        for (int i = 0; i < kStrokePoints; ++i) {
            const float x = -1400.0f + 2800.0f * float(i) / kStrokePoints;
            points[size_t(i)] = Vector2(x, y + 20.0f * std::sin(0.05f * float(i)));
        }
        layer->drawnPoints = points;
        layer->FinishFreehandStroke();
    }
    for (int n = 0; n < kNotes; ++n) {
        Comment* note =
            layer->AddComment(QString(), -1400.0f + 280.0f * n, 1450.0f, 200, 100, -1, true);
        const Vector2 tip(-1300.0f + 280.0f * n, -200.0f);
        layer->drawnPoints = {note->worldCenter, note->worldCenter, tip};
        layer->drawnPointKinds = {0, 0, 0};
        layer->pressPoint = tip;
        layer->leaderDrawing = true;
        layer->AddInnerShapeFromDrawingWithCorner(nullptr);
    }
    layer->ResetEditState();
    layer->ClearUndoStack();
    return layer;
}

void BM_SketchOverlay(benchmark::State& state)
{
    if (!gContext || !gContext->valid) {
        state.SkipWithError("no display for a GL context");
        return;
    }
    std::unique_ptr<SketchEditor> layer = MakeLayer();
    glViewport(0, 0, kView, kView);
    for (auto _ : state) {
        layer->DrawOverlay(kView, kView);
        glFinish();
    }
    state.counters["shapes"] = double(layer->shapes.size());
}
BENCHMARK(BM_SketchOverlay)->Unit(benchmark::kMillisecond);

void BM_SketchHover(benchmark::State& state)
{
    std::unique_ptr<SketchEditor> layer = MakeLayer();
    int cursor = 0;
    int step = 0;
    for (auto _ : state) {
        // Across the strokes, on and between them.
        const Vector2 at(-1000.0f + float(step % 200) * 10.0f, -600.0f + float(step % 37) * 7.0f);
        ++step;
        benchmark::DoNotOptimize(layer->MouseMove(0, at, Vector2(10.0f, 0.0f), false, cursor));
    }
}
BENCHMARK(BM_SketchHover)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) { return VstBench::RunGLBenchmarks(argc, argv, kView, gContext); }

// View2DPanZoom: frames of the 2D pattern window at 1280 x 720 on an
// offscreen GL context: each frame one wheel zoom step about a point
// (Camera::ZoomOrthographicAtPoint, alternating in and out) or one camera
// pan, then the scene's background draw (QtView2D through a GL paint
// device), one pattern of the given number of outline points in view.
// Reports ms per frame (the time) and allocations per frame, of the whole
// frame and of the editor's drawing alone. Needs a display for a GL context.
#include "AllocationCounter.h"
#include "BenchGLContext.h"

#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "pattern/pieces/Pattern.h"
#include "view/QtView2D.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QOpenGLPaintDevice>
#include <QPainter>

#include <cmath>
#include <memory>
#include <vector>

using namespace Sartorine;

namespace {

constexpr int kWidth = 1280, kHeight = 720;

std::unique_ptr<VstBench::GLContext> gContext;

void BM_View2DPanZoom(benchmark::State& state)
{
    if (!gContext || !gContext->valid) {
        state.SkipWithError("no GL context (needs a display)");
        return;
    }
    const int outlinePoints = int(state.range(0));
    auto target = std::make_unique<QOpenGLFramebufferObject>(
        kWidth, kHeight, QOpenGLFramebufferObject::CombinedDepthStencil);
    target->bind();
    {
        QtView2D scene(nullptr, nullptr, nullptr);
        PatternEditor& editor = *scene.Editor();
        // A wavy ring of 600 mm, so that every point is a corner of its own.
        std::vector<Vector2> points;
        points.reserve(size_t(outlinePoints));
        for (int i = 0; i < outlinePoints; ++i) {
            const float a = 6.2831853f * float(i) / float(outlinePoints);
            const float r = 300.0f + 10.0f * std::sin(40.0f * a);
            points.emplace_back(r * std::cos(a), r * std::sin(a));
        }
        auto* pattern = new Pattern(points);
        editor.patterns.push_back(pattern);
        editor.AddChild(pattern);
        pattern->UpdateAll();
        editor.camera.localMatrix = Matrix4();
        editor.camera.halfWidth = 800.0f;

        QOpenGLPaintDevice device(kWidth, kHeight);
        QPainter painter(&device);
        const QRectF whole(0, 0, kWidth, kHeight);
        scene.setSceneRect(whole);
        scene.render(&painter, whole, whole); // the grid list and first sizes
        glFinish();
        long allocations = 0, drawAllocations = 0;
        int64_t frames = 0;
        const Vector2 pointer(700.0f, 300.0f);
        for (auto _ : state) {
            const int step = frames % 4;
            allocations += VstBench::CountAllocations([&] {
                if (step == 0)
                    editor.camera.ZoomOrthographicAtPoint(120, pointer);
                else if (step == 2)
                    editor.camera.ZoomOrthographicAtPoint(-120, pointer);
                else
                    editor.camera.TranslateEye(Vector3(step == 1 ? 15.0f : -15.0f, 10.0f, 0.0f));
                scene.render(&painter, whole, whole);
            });
            glFinish();
            ++frames;
        }
        // The editor's drawing alone, once more per frame counted.
        drawAllocations = VstBench::CountAllocations([&] { editor.Draw(kWidth, kHeight); });
        state.counters["allocs/frame"] = double(allocations) / double(frames ? frames : 1);
        state.counters["editorAllocs/frame"] = double(drawAllocations);
        state.counters["outlinePoints"] = outlinePoints;
        painter.end();
        pattern->DetachFromParent();
        editor.patterns.Clear(false);
        delete pattern;
    }
    target->release();
}

BENCHMARK(BM_View2DPanZoom)
    ->Arg(10000)
    ->Arg(1000)
    ->Iterations(200)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    gContext = std::make_unique<VstBench::GLContext>(64);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    gContext.reset();
    return 0;
}

// What a video recording costs per tick and what the timeline costs per
// paint and scrub: one captured frame (a draw into the kept framebuffer
// object, the read-back and the PNG file) at 640 x 480 and 1280 x 720; the
// AVI file of 90 frames of 640 x 480; a paint of the track pane with 50 rows
// at 480 px/s over 1,000 pixels; a scrub step on the suites' skinned body
// (50,002 vertices) with a joint moved before each, as a motion would.
#include "BenchGLContext.h"

#include "app/browsers/AnimationEditor.h"
#include "app/browsers/TimeLineCell.h"
#include "app/video/FrameSource.h"
#include "app/video/VideoObject.h"
#include "avatar/Animation.h"
#include "document/Library.h"
#include "scene/Joint.h"
#include "support/SkinnedBody.h"

#include <QApplication>
#include <QPainter>
#include <QSlider>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

using namespace Sartorine;

namespace {

std::unique_ptr<VstBench::GLContext> gl;

// The default source's steps on the benchmark's context; the scene draw is
// a clear here.
class ClearedFrames : public FrameSource {
public:
    explicit ClearedFrames(QSize size) : size(size) {}
    QImage NextFrame() override
    {
        return DrawIntoKeptFramebuffer(target, size, [] {
            glClearColor(0.3f, 0.4f, 0.5f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        });
    }
    QSize size;
    std::unique_ptr<QOpenGLFramebufferObject> target;
};

void BM_CaptureFrame(benchmark::State& state)
{
    if (!gl || !gl->valid) {
        state.SkipWithError("no GL context (needs a display)");
        return;
    }
    QTemporaryDir folder;
    ClearedFrames source(QSize(int(state.range(0)), int(state.range(1))));
    VideoObject clip(folder.path() + "/tmpVidoe.avi");
    for (auto _ : state) clip.CaptureFrame(1.0f / 30.0f, source, false);
    state.counters["frames"] = clip.FrameCount();
}
BENCHMARK(BM_CaptureFrame)->Args({640, 480})->Args({1280, 720})->Unit(benchmark::kMillisecond);

// Frames with some detail, so that the encoder has work.
class PatternFrames : public FrameSource {
public:
    QImage NextFrame() override
    {
        QImage frame(640, 480, QImage::Format_ARGB32);
        frame.fill(QColor::fromHsv((count * 11) % 360, 180, 200));
        QPainter painter(&frame);
        painter.setBrush(Qt::black);
        painter.drawEllipse(QPoint(320 + count * 3 % 200, 240), 90, 120);
        ++count;
        return frame;
    }
    int count = 0;
};

void BM_WriteAvi(benchmark::State& state)
{
    QTemporaryDir folder;
    VideoObject clip(folder.path() + "/tmpVidoe.avi");
    PatternFrames source;
    for (int i = 0; i < 90; ++i) clip.CaptureFrame(1.0f / 30.0f, source, false);
    const QString avi = folder.path() + "/out.avi";
    for (auto _ : state) benchmark::DoNotOptimize(clip.WriteAvi(avi, 1.0f));
}
BENCHMARK(BM_WriteAvi)->Unit(benchmark::kMillisecond);

class Row : public Animation {
public:
    explicit Row(bool garment) : garment(garment) {}
    bool IsGarmentAnimation() const override { return garment; }
    bool garment;
};

void BM_TrackPaint(benchmark::State& state)
{
    gLibrary.Initialize();
    AnimationController& main = gLibrary.MainAnimation();
    for (int i = 0; i < 50; ++i) {
        auto* row = new Row(i % 2 == 0);
        row->name = QStringLiteral("motion %1").arg(i);
        row->startTime = 0.0f;
        row->endTime = 1.0f + float(i % 7) * 0.3f;
        main.instances.emplace_back(float(i % 5) * 0.2f, row);
    }
    main.startTime = 0.0f;
    main.endTime = 3.0f;
    main.currentTime = 1.0f;
    main.framesPerSecond = 30;
    AnimationEditor editor(nullptr);
    editor.ZoomSlider()->setValue(1); // 480 px/s
    TimeLineCell& track = *editor.TrackPane();
    track.resize(1000, 1100); // every row shows
    QImage canvas(track.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        track.render(&canvas);
        benchmark::ClobberMemory();
    }
    gLibrary.ClearAll();
}
BENCHMARK(BM_TrackPaint)->Unit(benchmark::kMicrosecond);

void BM_SetCurrentTime(benchmark::State& state)
{
    gLibrary.Initialize();
    {
        VstTest::SkinnedBody body(250, 200);
        body.LoadIntoAvatar();
        AnimationController& main = gLibrary.MainAnimation();
        main.startTime = 0.0f;
        main.endTime = 10.0f;
        main.framesPerSecond = 30;
        AnimationEditor editor(nullptr);
        float t = 0.0f;
        int pass = 0;
        for (auto _ : state) {
            // A motion's new pose: the leg swings, so the skin follows.
            body.joints[VstTest::SkinnedBody::LeftLeg]->SetLocalMatrix(
                Matrix4::Translation({90, -50, ++pass % 2 ? 20.0f : 0.0f}));
            editor.TrackPane()->SetCurrentTime(t);
            t = t > 9.0f ? 0.0f : t + 1.0f / 30.0f;
        }
    }
    gLibrary.ClearAll();
}
BENCHMARK(BM_SetCurrentTime)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    const bool display = !qEnvironmentVariableIsEmpty("DISPLAY");
    qputenv("QT_QPA_PLATFORM", display ? "xcb" : "offscreen");
    QApplication app(argc, argv);
    if (display) gl = std::make_unique<VstBench::GLContext>(64);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    gl.reset();
    return 0;
}

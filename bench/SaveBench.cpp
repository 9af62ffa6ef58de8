// Saving the open road's generated garment (40 patterns of 2,500 vertices)
// over its packed file through the main window's save dispatcher (the
// thumbnail look, timer, progress, writer, folders and title) beside the
// packed-garment writer alone, so the dispatcher's own share shows in the same
// run. No dialog is shown. Offscreen, fresh settings.
#include "app/mainwindow/Vestoria.h"
#include "core/STProgressManager.h"
#include "core/VersionInfo.h"
#include "core/frame/View2DBase.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "pattern/pieces/Fabric.h"
#include "pattern/pieces/Pattern.h"
#include "WindowBench.h"
#include "support/RecordingFrame.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTemporaryDir>

using namespace Sartorine;

namespace {

// The window with the editor's view in place of the pattern window and a
// plain picture for the thumbnail.
class BenchWindow : public Vestoria {
public:
    using Vestoria::Vestoria;
    View3DBase* GetView3D() override { return &recording3D; }
    View2DBase* GetView2D() override { return &recording2D; }
    QPixmap* RenderThumbnail(const QSize& size) override
    {
        auto* picture = new QPixmap(size.isEmpty() ? QSize(300, 400) : size);
        picture->fill(Qt::gray);
        return picture;
    }
    VstTest::RecordingView3D recording3D;
    VstTest::RecordingView2D recording2D;
};

struct Garment {
    BenchWindow window{nullptr, nullptr, nullptr, QString()};
    PatternEditor editor;
    STProgressManager progress;
    QTemporaryDir folder;
    QString path = folder.path() + "/coat.zpac";

    Garment()
    {
        gLibrary.mainFrame = &window;
        gLibrary.progress = &progress;
        window.recording2D.editor = &editor;
        VstBench::FillGeneratedGarment(editor);
        window.SaveZpacFile(path, QString());
        gLibrary.garmentFile.SetFilePath(path);
    }
};

Garment& TheGarment()
{
    static Garment garment;
    return garment;
}

void BM_SaveZpacFileAlone(benchmark::State& state)
{
    Garment& g = TheGarment();
    for (auto _ : state)
        if (!g.window.SaveZpacFile(g.path, QString())) state.SkipWithError("save failed");
}

void BM_SaveOverThroughTheDispatcher(benchmark::State& state)
{
    Garment& g = TheGarment();
    for (auto _ : state)
        if (!g.window.SaveFileOfKind(29, true, QString(), true)) state.SkipWithError("save failed");
}

BENCHMARK(BM_SaveZpacFileAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveOverThroughTheDispatcher)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return VstBench::RunWindowBenchmarks(argc, argv); }

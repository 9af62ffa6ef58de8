// Opening a generated packed garment (40 patterns of 2,500 vertices) by its
// path through the main window's open road (guards, checks, progress, the
// garment step, folders and title) beside the garment loader alone, so the
// road's own share shows in the same run. Offscreen, fresh settings.
#include "app/mainwindow/Vestoria.h"
#include "core/STProgressManager.h"
#include "core/VersionInfo.h"
#include "core/frame/View2DBase.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "files/GarmentFile.h"
#include "pattern/pieces/ClothFileInfo.h"
#include "pattern/pieces/Fabric.h"
#include "pattern/pieces/Pattern.h"
#include "WindowBench.h"
#include "support/RecordingFrame.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QTemporaryDir>

using namespace Sartorine;

namespace {

// The window with the editor's view in place of the pattern window and a
// picture for the packed garment's thumbnail; nothing to save first.
class BenchWindow : public Vestoria {
public:
    using Vestoria::Vestoria;
    View3DBase* GetView3D() override { return &view3D; }
    View2DBase* GetView2D() override { return &view2D; }
    int AskSave() override { return 1; }
    QPixmap* RenderThumbnail(const QSize& size) override
    {
        auto* picture = new QPixmap(size.isEmpty() ? QSize(300, 400) : size);
        picture->fill(Qt::gray);
        return picture;
    }
    VstTest::RecordingView3D view3D;
    VstTest::RecordingView2D view2D;
};

struct Road {
    BenchWindow window{nullptr, nullptr, nullptr, QString()};
    PatternEditor editor;
    STProgressManager progress;
    QString path = QDir::tempPath() + "/vst-open-bench/coat.zpac";

    Road()
    {
        QDir().mkpath(QDir::tempPath() + "/vst-open-bench");
        gLibrary.mainFrame = &window;
        gLibrary.progress = &progress;
        window.view2D.editor = &editor;
        VstBench::FillGeneratedGarment(editor);
        window.SaveZpacFile(path, QString());
    }
};

Road& TheRoad()
{
    static Road road;
    return road;
}

void BM_OpenFilePathZpac(benchmark::State& state)
{
    Road& road = TheRoad();
    for (auto _ : state)
        if (!road.window.OpenFilePath(road.path) || road.editor.patterns.size() != 40)
            state.SkipWithError("open refused");
}

void BM_GarmentLoaderAloneZpac(benchmark::State& state)
{
    Road& road = TheRoad();
    for (auto _ : state) {
        GarmentHistory().clear();
        if (!road.window.LoadGarmentFile(road.path, false, false, true))
            state.SkipWithError("load refused");
    }
}

BENCHMARK(BM_GarmentLoaderAloneZpac)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenFilePathZpac)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return VstBench::RunWindowBenchmarks(argc, argv); }

// The main window's periphery commands: the texture refresh over 200
// pictures of 200 fabrics of which 5 were saved again (their reload
// included; in a GL context, skipped without a display), and the print of
// 100 patterns of the pattern window onto an A4 page at 150 dpi.
#include <GL/glew.h>

#include "app/mainwindow/Vestoria.h"
#include "core/DialogMessageBox.h"
#include "core/VersionInfo.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "graphics/Image.h"
#include "pattern/pieces/Fabric.h"
#include "pattern/pieces/Pattern.h"
#include "support/PatternGrid.h"
#include "BenchGLContext.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <memory>
#include <vector>

using namespace Sartorine;

namespace {

std::unique_ptr<VstBench::GLContext> gContext;

void SavePeripheryPicture(const QString& path, QRgb colour)
{
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(colour);
    image.save(path, "PNG");
}

void RefreshTextures200With5Changed(benchmark::State& state)
{
    if (!gContext || !gContext->valid) {
        state.SkipWithError("no GL context (no display)");
        return;
    }
    QTemporaryDir folder;
    std::vector<QString> files;
    for (int i = 0; i < 200; ++i) {
        const QString path = folder.filePath(QString("picture%1.png").arg(i));
        SavePeripheryPicture(path, qRgb(i, 0, 0));
        auto* fabric = new Fabric(QString("Fabric %1").arg(i));
        gLibrary.AddFabric(fabric, false);
        int face = 0;
        gLibrary.ApplyImageToFabrics(path, {fabric}, &face);
        files.push_back(path);
    }
    Vestoria window(nullptr, nullptr, nullptr, QString());
    gContext->context.makeCurrent(&gContext->surface);
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ++round;
        for (int i = 0; i < 5; ++i) {
            const QString& path = files[size_t(i * 40)];
            SavePeripheryPicture(path, qRgb(0, round % 256, i));
            QFile f(path);
            f.open(QIODevice::ReadWrite);
            f.setFileTime(QFileInfo(path).lastModified().addSecs(round),
                          QFileDevice::FileModificationTime);
        }
        state.ResumeTiming();
        window.OnRefreshTextures();
    }
    state.counters["images"] = double(gLibrary.images.size());
}
BENCHMARK(RefreshTextures200With5Changed)->Unit(benchmark::kMillisecond);

void PrintHundredPatternsOnA4At150Dpi(benchmark::State& state)
{
    PatternEditor editor;
    gLibrary.root.AddChild(&editor);
    auto* fabric = new Fabric("Bench");
    gLibrary.AddFabric(fabric, false);
    for (int i = 0; i < 100; ++i) {
        const float x = float(i % 10) * 300.0f, y = float(i / 10) * 300.0f;
        auto* p = new Pattern(
            std::vector<Vector2>{{x, y}, {x + 250, y}, {x + 250, y + 250}, {x, y + 250}});
        p->SetFabric(fabric);
        VstTest::MakePatternGrid(*p, 25, 25, 10.0f, Vector2(x, y));
        gLibrary.patterns.push_back(p);
        editor.patterns.AddPattern(p, &editor);
    }
    // The view over the whole 3 m x 3 m sheet of patterns.
    editor.camera.halfWidth = 1600.0f;
    editor.camera.localMatrix[12] = -1500.0f;
    editor.camera.localMatrix[13] = -1500.0f;
    QImage page(1240, 1754, QImage::Format_RGB32); // A4 at 150 dpi
    for (auto _ : state) {
        page.fill(Qt::white);
        QPainter painter(&page);
        painter.setRenderHint(QPainter::Antialiasing, true);
        editor.PaintForPrint(&painter, page.width(), page.height());
        painter.end();
        benchmark::DoNotOptimize(page.constBits());
    }
    // What reached the page, so that an empty print does not pass for a fast one.
    int inked = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) inked += qGray(page.pixel(x, y)) < 250;
    state.counters["inked pixels"] = inked;
    // The patterns out of the editor and their references dropped, for the
    // store to delete.
    for (Pattern* p : editor.patterns) {
        p->DetachFromParent();
        while (p->referenceCount > 0) p->MinusRefer();
    }
    editor.patterns.elements.clear();
    editor.DetachFromParent();
    gLibrary.ClearAll();
}
BENCHMARK(PrintHundredPatternsOnA4At150Dpi)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    const bool display = !qEnvironmentVariableIsEmpty("DISPLAY");
    qputenv("QT_QPA_PLATFORM", display ? "xcb" : "offscreen");
    QTemporaryDir settings;
    qputenv("XDG_CONFIG_HOME", settings.path().toLocal8Bit());
    QApplication app(argc, argv);
    FillStartupVersionInfo(VersionInfo::Instance());
    // No box may wait for an answer in a benchmark.
    DialogMessageBox::SetPresenter([](DialogMessageBox&) {});
    gLibrary.Initialize();
    if (display) gContext = std::make_unique<VstBench::GLContext>(64);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    gContext.reset();
    return 0;
}

// The main window's construction (form, hosts, tool bars, buttons, groups,
// docks) and its destruction, then construction up to the first picture of
// the whole window, offscreen, in a scratch settings folder; and the property
// panel showing the object browser's selection over many browser rows.
#include "app/mainwindow/Vestoria.h"
#include "app/style/ApplicationStyleSheet.h"
#include "app/style/STStyle.h"
#include "avatar/Arrangement.h"
#include "avatar/Pan.h"
#include "core/VersionInfo.h"
#include "document/Library.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

void ConstructAndDestroy(benchmark::State& state)
{
    for (auto _ : state) {
        Sartorine::Vestoria window(nullptr, nullptr, nullptr, QString());
        benchmark::DoNotOptimize(window.ToolBars().size());
    }
}
BENCHMARK(ConstructAndDestroy)->Unit(benchmark::kMillisecond);

void ConstructAndPaint(benchmark::State& state)
{
    for (auto _ : state) {
        Sartorine::Vestoria window(nullptr, nullptr, nullptr, QString());
        window.resize(1270, 948);
        benchmark::DoNotOptimize(window.grab().width());
    }
}
BENCHMARK(ConstructAndPaint)->Unit(benchmark::kMillisecond);

// Every selection change, undo step and load runs it: four trees and the
// lists brought in line, the first selection shown once.
void ShowBrowserSelection(benchmark::State& state)
{
    using namespace Sartorine;
    const int rows = static_cast<int>(state.range(0));
    Vestoria window(nullptr, nullptr, nullptr, QString());
    for (int i = 0; i < rows; ++i) {
        gLibrary.arrangements.push_back(new Arrangement);
        gLibrary.pans.push_back(new Pan);
    }
    gLibrary.pans[rows / 2]->Select();
    window.RefreshObjectBrowser(nullptr);
    for (auto _ : state) window.ShowObjectBrowserSelectionProperties(gLibrary.pans[rows / 2]);
    state.SetItemsProcessed(state.iterations() * 2 * rows);
    gLibrary.DeletePansAndArrangements();
}
BENCHMARK(ShowBrowserSelection)->Arg(100)->Arg(2000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir settings;
    qputenv("XDG_CONFIG_HOME", settings.path().toLocal8Bit());
    QApplication app(argc, argv);
    Sartorine::FillStartupVersionInfo(Sartorine::VersionInfo::Instance());
    QApplication::setStyle(new Sartorine::STStyle);
    app.setStyleSheet(Sartorine::BuildApplicationStyleSheet());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// The main window's construction (form, hosts, tool bars, buttons, groups,
// docks) and its destruction, then construction up to the first picture of
// the whole window, offscreen, in a scratch settings folder.
#include "app/mainwindow/Vestoria.h"
#include "app/style/ApplicationStyleSheet.h"
#include "app/style/STStyle.h"
#include "core/VersionInfo.h"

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

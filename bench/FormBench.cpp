// The main window's form: setupUi on a new window (451 actions with their
// icons, the central widget and 55 menus), offscreen.
#include "core/form/VestoriaClass.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

void SetupUi(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto window = std::make_unique<QMainWindow>();
        Ui::VestoriaClass ui;
        state.ResumeTiming();
        ui.setupUi(window.get());
        benchmark::DoNotOptimize(ui.action_NewFile);
        state.PauseTiming();
        window.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(SetupUi)->Unit(benchmark::kMillisecond);

// The window's whole life: built, then destroyed with every object it owns.
void SetupAndDestroy(benchmark::State& state)
{
    for (auto _ : state) {
        QMainWindow window;
        Ui::VestoriaClass ui;
        ui.setupUi(&window);
        benchmark::DoNotOptimize(ui.action_NewFile);
    }
}
BENCHMARK(SetupAndDestroy)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

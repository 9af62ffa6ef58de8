// The colour picker's images as a drag rebuilds them once per mouse move:
// the field at 280 x 150 and 560 x 300 in each of the six channel modes, the
// strip's gradient, one slider's gradient and the colour bar; each reports
// the heap allocations of one rebuild after the first (the buffers are kept
// while the size stays).
#include "AllocationCounter.h"
#include "app/widgets/STColorBar.h"
#include "app/widgets/STColorLuminancePicker.h"
#include "app/widgets/STColorPicker.h"
#include "app/widgets/STColorSlider.h"

#include <QApplication>

#include <benchmark/benchmark.h>

namespace {

void FieldImage(benchmark::State& state)
{
    const int mode = int(state.range(0));
    const QSize size(int(state.range(1)), int(state.range(2)));
    Sartorine::STColorPicker field;
    field.resize(size);
    int a = 0;
    field.OnSetCID(mode, a, 0, 0);
    field.BuildFieldImage(size);
    long allocations = 0;
    for (auto _ : state) {
        // A new strip value for every rebuild, as during a drag.
        a = (a + 7) % 256;
        field.OnSetCID(mode, a, 0, 0);
        allocations += VstBench::CountAllocations([&] {
            benchmark::DoNotOptimize(field.BuildFieldImage(size).constBits());
        });
    }
    state.counters["allocs/rebuild"] =
        benchmark::Counter(double(allocations), benchmark::Counter::kAvgIterations);
}
BENCHMARK(FieldImage)
    ->ArgsProduct({{0, 1, 2, 3, 4, 5}, {280}, {150}})
    ->Args({0, 560, 300})->Args({1, 560, 300})->Args({2, 560, 300})
    ->Args({3, 560, 300})->Args({4, 560, 300})->Args({5, 560, 300})
    ->ArgNames({"mode", "w", "h"})
    ->Unit(benchmark::kMicrosecond);

void StripImage(benchmark::State& state)
{
    const int mode = int(state.range(0));
    Sartorine::STColorLuminancePicker strip;
    strip.resize(20, 300);
    const QSize size(13, 292);
    int b = 0;
    strip.OnSetCID(mode, 0, b, 128);
    strip.BuildStripImage(size);
    long allocations = 0;
    for (auto _ : state) {
        b = (b + 7) % 256;
        strip.OnSetCID(mode, 0, b, 128);
        allocations += VstBench::CountAllocations([&] {
            benchmark::DoNotOptimize(strip.BuildStripImage(size).constBits());
        });
    }
    state.counters["allocs/rebuild"] =
        benchmark::Counter(double(allocations), benchmark::Counter::kAvgIterations);
}
BENCHMARK(StripImage)->Arg(0)->Arg(1)->Arg(3)->ArgName("mode")->Unit(benchmark::kMicrosecond);

void SliderGradient(benchmark::State& state)
{
    const auto type = Sartorine::SliderType(state.range(0));
    Sartorine::STColorSlider slider(type);
    slider.resize(200, 20);
    const QSize size(192, 4);
    int other = 0;
    slider.BuildGradient(size);
    long allocations = 0;
    for (auto _ : state) {
        other = (other + 7) % 256;
        slider.SetValues(100, other, 200, 30);
        allocations += VstBench::CountAllocations(
            [&] { benchmark::DoNotOptimize(slider.BuildGradient(size).constBits()); });
    }
    state.counters["allocs/rebuild"] =
        benchmark::Counter(double(allocations), benchmark::Counter::kAvgIterations);
}
BENCHMARK(SliderGradient)
    ->Arg(Sartorine::SliderRed)->Arg(Sartorine::SliderSaturation)->Arg(Sartorine::SliderCyan)
    ->ArgName("type")->Unit(benchmark::kMicrosecond);

// The bar depends on its size alone: the first paint at a size builds it.
void ColorBarImage(benchmark::State& state)
{
    Sartorine::STColorBar bar;
    int width = 200;
    for (auto _ : state) {
        width = width == 200 ? 201 : 200;
        benchmark::DoNotOptimize(bar.BuildBarImage(QSize(width, 20)).constBits());
    }
}
BENCHMARK(ColorBarImage)->Unit(benchmark::kMicrosecond);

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

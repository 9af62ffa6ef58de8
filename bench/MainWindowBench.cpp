// The main window's construction (form, hosts, tool bars, buttons, groups,
// docks) and its destruction, then construction up to the first picture of
// the whole window, offscreen, in a scratch settings folder; each property
// page built and destroyed alone in a styled panel as the window builds it,
// then shown for the first time with a selection; and the property panel
// showing the object browser's selection over many browser rows.
#include "app/mainwindow/Vestoria.h"
#include "app/properties/AvatarPropertyWidget.h"
#include "app/properties/DecorStitchWidget.h"
#include "app/properties/FabricPropertyWidget.h"
#include "app/properties/PatternPropertyWidget.h"
#include "app/properties/PipingPropertyWidget.h"
#include "app/properties/PrintTexturePropertyWidget.h"
#include "app/properties/PropertyEditorWidget.h"
#include "app/properties/SewingStylePropertyWidget.h"
#include "app/properties/ShapePropertyWidget.h"
#include "app/properties/SimulationPropertyWidget.h"
#include "app/properties/SketchPropertyWidget.h"
#include "app/properties/StitchPropertyWidget.h"
#include "app/style/ApplicationStyleSheet.h"
#include "app/style/STStyle.h"
#include "app/widgets/LazyPageStack.h"
#include "avatar/Arrangement.h"
#include "avatar/Pan.h"
#include "core/TimeZone.h"
#include "core/VersionInfo.h"
#include "document/Library.h"
#include "pattern/pieces/Fabric.h"
#include "pattern/pieces/Pattern.h"
#include "sewing/SewingStyleProperty.h"

#include <QApplication>
#include <QStackedLayout>
#include <QTemporaryDir>
#include <QVBoxLayout>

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

// The panel's page style, set after the page is built as the window does.
const char kBenchPageStyle[] =
    "QWidget {background: #2C2C2E;}QFrame#ScrollArea {border-left: 1px; border-right: 1px; border-bottom: 1px; "
    "border-style: solid; border-color: #000000;}";

template <class Page> Page* MakeBenchPage(QWidget* panel) { return new Page(panel); }
template <> Sartorine::SimulationPropertyWidget* MakeBenchPage<Sartorine::SimulationPropertyWidget>(QWidget* panel)
{
    return new Sartorine::SimulationPropertyWidget(panel, nullptr);
}
template <> Sartorine::StitchPropertyWidget* MakeBenchPage<Sartorine::StitchPropertyWidget>(QWidget* panel)
{
    return new Sartorine::StitchPropertyWidget(panel, 0, 31);
}

template <class Page> void BuildPage(benchmark::State& state)
{
    QWidget panel;
    panel.setStyleSheet(QLatin1String("QWidget {background: #202021;}"));
    for (auto _ : state) {
        QWidget* page = MakeBenchPage<Page>(&panel);
        page->hide();
        page->setStyleSheet(QLatin1String(kBenchPageStyle));
        benchmark::DoNotOptimize(page->children().size());
        delete page;
    }
}
BENCHMARK_TEMPLATE(BuildPage, Sartorine::PatternPropertyWidget)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BuildPage, Sartorine::ShapePropertyWidget)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BuildPage, Sartorine::FabricPropertyWidget)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BuildPage, Sartorine::AvatarPropertyWidget)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BuildPage, Sartorine::SimulationPropertyWidget)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BuildPage, Sartorine::PropertyEditorWidget)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BuildPage, Sartorine::PrintTexturePropertyWidget)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BuildPage, Sartorine::PipingPropertyWidget)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BuildPage, Sartorine::StitchPropertyWidget)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BuildPage, Sartorine::DecorStitchWidget)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BuildPage, Sartorine::SketchPropertyWidget)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BuildPage, Sartorine::SewingStylePropertyWidget)->Unit(benchmark::kMillisecond);

// What a lazily built page pays later: the page built in a styled panel's
// page stack as the window's first show builds it, then shown the first time
// with a sewing style or a fabric, up to its first picture.
template <class Page, class Shown, bool BeforeRows> void BuildAndShowPage(benchmark::State& state)
{
    using namespace Sartorine;
    Shown shown;
    for (auto _ : state) {
        QWidget panel;
        panel.resize(300, 900);
        auto* stack = new QStackedLayout(&panel);
        LazyPageStack pages(stack);
        pages.Add(LazyPageStack::Of<Page>(&panel), QLatin1String(kBenchPageStyle), BeforeRows);
        auto* page = dynamic_cast<Page*>(pages.Page(0));
        page->show();
        page->SetElements({&shown});
        benchmark::DoNotOptimize(panel.grab().width());
    }
}
BENCHMARK_TEMPLATE(BuildAndShowPage, Sartorine::SewingStylePropertyWidget, Sartorine::SewingStyleProperty, true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BuildAndShowPage, Sartorine::FabricPropertyWidget, Sartorine::Fabric, true)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BuildAndShowPage, Sartorine::PatternPropertyWidget, Sartorine::Pattern, false)->Unit(benchmark::kMillisecond);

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
    Sartorine::PinLocalTimeZone();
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

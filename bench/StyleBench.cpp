// The application style and sheet painting a 40-item menu and a 20-button
// tool bar offscreen, and one menu item and one tool bar drawn by the style
// directly; each reports the heap allocations made inside the style's own
// element drawing (nested drawing of other elements included).
#include "AllocationCounter.h"
#include "app/style/ApplicationStyleSheet.h"
#include "app/style/STStyle.h"
#include "app/widgets/STToolBar.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QPainter>
#include <QStyleOption>

#include <benchmark/benchmark.h>

namespace {

// Counts allocations in the outermost drawControl calls of the elements the
// style draws itself.
class CountingStyle : public Sartorine::STStyle {
public:
    // A style call made while another is running arrives with depth above 0 and takes the plain
    // branch. Its allocations still land in the count opened by the outermost call, so nothing is
    // counted twice.
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        // Read before the increment, so only an outermost call can qualify. A listed element drawn
        // from inside an unlisted one sees depth 1 and is not counted.
        const bool own = depth == 0 && OwnElement(element);
        ++depth;
        if (own) {
            ++calls;
            // The qualified call goes straight to the base class; an unqualified one would
            // re-enter this override without end.
            allocations += VstBench::CountAllocations(
                [&] { STStyle::drawControl(element, option, painter, widget); });
        } else {
            STStyle::drawControl(element, option, painter, widget);
        }
        --depth;
    }
    // Elements outside this list are still drawn, but add to neither counter when outermost.
    static bool OwnElement(ControlElement e)
    {
        switch (e) {
        case CE_PushButtonLabel: case CE_CheckBox: case CE_RadioButton: case CE_TabBarTabShape:
        case CE_ProgressBarGroove: case CE_MenuItem: case CE_MenuHMargin: case CE_MenuVMargin:
        case CE_MenuEmptyArea: case CE_MenuBarItem: case CE_MenuBarEmptyArea: case CE_SizeGrip:
        case CE_Splitter: case CE_DockWidgetTitle: case CE_ToolBar: return true;
        default: return false;
        }
    }
    // Mutable because drawControl is const. It must return to 0 after each outermost call, or
    // later draws would stop being counted.
    mutable int depth = 0;
    // Both totals only grow and are shared by all benchmarks, so each benchmark takes a snapshot
    // and reports the difference.
    mutable long calls = 0;
    mutable long allocations = 0;
};

// Set in main before any benchmark runs. QApplication owns the object once setStyle has taken it,
// so it is not deleted here.
CountingStyle* gStyle = nullptr;

void Report(benchmark::State& state, long calls, long allocations)
{
    // kAvgIterations divides by the iteration count: 3600 draws over 100 iterations show as 36.
    // The next counter is per draw instead, and gives 0 when nothing was counted.
    state.counters["own_draws"] = benchmark::Counter(double(calls), benchmark::Counter::kAvgIterations);
    state.counters["allocs_per_draw"] = calls ? double(allocations) / double(calls) : 0.0;
}

void PaintMenu(benchmark::State& state)
{
    // The sheet's menu rules draw the items themselves; with state 1 the
    // sheet is off and the style draws every item.
    const QString sheet = qApp->styleSheet();
    if (state.range(0) == 1) qApp->setStyleSheet(QString());
    QMenu menu;
    for (int i = 0; i < 40; ++i) {
        // Separators fall at 9, 19, 29 and 39, leaving 36 text items.
        if (i % 10 == 9) {
            menu.addSeparator();
            continue;
        }
        QAction* a = menu.addAction(QString("Item %1\tCtrl+%2").arg(i).arg(i % 10));
        // Every multiple of 6 is also a multiple of 3, so only checkable items get checked: 6 is
        // checked, 3 is checkable but unchecked, 4 is neither.
        a->setCheckable(i % 3 == 0);
        a->setChecked(i % 6 == 0);
        a->setEnabled(i % 7 != 0);
    }
    // Separators are actions too, so index 4 is the item made at i = 4: enabled, plain and now
    // highlighted.
    menu.setActiveAction(menu.actions().at(4));
    menu.resize(menu.sizeHint());
    QImage image(menu.size(), QImage::Format_ARGB32_Premultiplied);
    const long calls = gStyle->calls, allocations = gStyle->allocations;
    for (auto _ : state) menu.render(&image);
    Report(state, gStyle->calls - calls, gStyle->allocations - allocations);
    // The application's sheet outlives this function, so it is put back for the benchmarks that
    // follow.
    qApp->setStyleSheet(sheet);
}
BENCHMARK(PaintMenu)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void PaintToolBar(benchmark::State& state)
{
    QMainWindow window;
    auto* bar = new Sartorine::STToolBar("Tools", &window, 1);
    QList<QAction*> actions;
    for (int i = 0; i < 20; ++i) {
        actions << new QAction(QIcon(":/Vestoria/Resources/ToolBar/toolbar_3d_simul_none.png"),
                               QString("Tool %1").arg(i), &window);
        actions.back()->setCheckable(i % 4 == 0);
        bar->AddToolButton(actions.back());
    }
    window.addToolBar(bar);
    window.resize(900, 100);
    // Showing the window and processing events lays the bar out, so bar->size() below is its real
    // size. The snapshot comes afterwards, to leave out draws made by showing.
    window.show();
    QApplication::processEvents();
    QImage image(bar->size(), QImage::Format_ARGB32_Premultiplied);
    const long calls = gStyle->calls, allocations = gStyle->allocations;
    for (auto _ : state) bar->render(&image);
    Report(state, gStyle->calls - calls, gStyle->allocations - allocations);
}
BENCHMARK(PaintToolBar)->Unit(benchmark::kMicrosecond);

// One element drawn straight by the style, without the sheet around it.
void DrawElement(benchmark::State& state, QStyle::ControlElement element, QStyleOption& option)
{
    QImage image(200, 40, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    // Fills in the fields common to all elements; callers set state and element-specific fields
    // beforehand.
    option.rect = QRect(0, 0, 200, 30);
    option.palette = Sartorine::STStyle::DarkPalette();
    const long calls = gStyle->calls, allocations = gStyle->allocations;
    for (auto _ : state) gStyle->drawControl(element, &option, &painter, nullptr);
    Report(state, gStyle->calls - calls, gStyle->allocations - allocations);
}

void DrawCheckedMenuItem(benchmark::State& state)
{
    QStyleOptionMenuItem item;
    item.state = QStyle::State_Enabled | QStyle::State_Selected;
    item.menuItemType = QStyleOptionMenuItem::Normal;
    item.checkType = QStyleOptionMenuItem::NonExclusive;
    item.checked = true;
    item.text = "Item\tCtrl+1";
    item.tabWidth = 40;
    DrawElement(state, QStyle::CE_MenuItem, item);
}
BENCHMARK(DrawCheckedMenuItem)->Unit(benchmark::kMicrosecond);

void DrawMenuSeparator(benchmark::State& state)
{
    QStyleOptionMenuItem item;
    item.state = QStyle::State_Enabled;
    item.menuItemType = QStyleOptionMenuItem::Separator;
    DrawElement(state, QStyle::CE_MenuItem, item);
}
BENCHMARK(DrawMenuSeparator)->Unit(benchmark::kMicrosecond);

void DrawToolBarFrame(benchmark::State& state)
{
    QStyleOptionToolBar bar;
    bar.state = QStyle::State_Enabled;
    bar.toolBarArea = Qt::TopToolBarArea;
    bar.positionWithinLine = QStyleOptionToolBar::Middle;
    DrawElement(state, QStyle::CE_ToolBar, bar);
}
BENCHMARK(DrawToolBarFrame)->Unit(benchmark::kMicrosecond);

void DrawSplitter(benchmark::State& state)
{
    QStyleOption handle;
    handle.state = QStyle::State_Enabled | QStyle::State_Horizontal;
    DrawElement(state, QStyle::CE_Splitter, handle);
}
BENCHMARK(DrawSplitter)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // The platform is chosen when QApplication is constructed, so this must come first. A
    // non-empty value from the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    gStyle = new CountingStyle;
    QApplication::setStyle(gStyle);
    app.setStyleSheet(Sartorine::BuildApplicationStyleSheet());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

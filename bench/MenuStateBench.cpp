// The per-tick refresh of the main window's tool bars (UpdateToolBar) and 3D
// overlay icons (Update3DIcon), on the open and save benchmarks' generated
// garment (40 patterns of 4 lines on 2,500 vertices each) and on a 40-pattern
// garment of 400 lines with an inner shape per pattern and seam pairs to
// scan. Each also counts the QAction::changed signals an unchanged tick sends
// ("changed/tick"); the shown window's update requests and repaints and the
// 3D redraw requests after an unchanged tick are counted apart. All should be
// none. The overlay icons' tick runs with the four panels made and a garment
// in force, and counts its allocations ("allocs/tick", none).
// Offscreen, fresh settings.
#include "AllocationCounter.h"
#include "WindowBench.h"

#include "app/mainwindow/Vestoria.h"
#include "cloth/ClothController.h"
#include "core/frame/View2DBase.h"
#include "sewing/SeamLinePair.h"
#include "view/QtView3D.h"
#include "support/RecordingFrame.h"
#include "view/View3DWidget.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QElapsedTimer>
#include <QWindow>

#include <cmath>

namespace {

using namespace Sartorine;

// The window with the editor's view in place of the pattern window and a 3D
// view that counts its redraw requests.
class BenchWindow : public Vestoria {
public:
    using Vestoria::Vestoria;
    View3DBase* GetView3D() override { return &recording3D; }
    View2DBase* GetView2D() override { return &recording2D; }
    VstTest::RecordingView3D recording3D;
    VstTest::RecordingView2D recording2D;
};

// The windows' update requests and the paints of the widgets outside the
// 3D view, which draws on its own timer. (A tick that flips a shown tool
// bar's action and back makes one request and a round of paints.)
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* view) : view(view) { qApp->installEventFilter(this); }
    ~PaintCounter() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* target, QEvent* event) override
    {
        if (event->type() == QEvent::UpdateRequest) ++requests;
        if (event->type() == QEvent::Paint) {
            auto* widget = qobject_cast<QWidget*>(target);
            if (widget && (!view || (widget != view && !view->isAncestorOf(widget)))) ++paints;
        }
        return false;
    }
    QWidget* view;
    long paints = 0;
    long requests = 0;
};

struct Garment {
    // The generated garment of the file benchmarks, or count patterns of
    // sides lines, each with an inner shape and a seam pair to the one before.
    explicit Garment(int sides)
    {
        window.recording2D.editor = &editor;
        if (sides == 0) {
            VstBench::FillGeneratedGarment(editor);
        } else {
            gLibrary.root.AddChild(&editor);
            auto* fabric = new Fabric("Bench");
            gLibrary.AddFabric(fabric, false);
            for (int i = 0; i < 40; ++i) {
                const float x = float(i % 8) * 600.0f, y = float(i / 8) * 600.0f;
                std::vector<Vector2> corners;
                for (int k = 0; k < sides; ++k) {
                    const float a = 6.2831853f * float(k) / float(sides);
                    corners.emplace_back(x + 240.0f * std::cos(a), y + 240.0f * std::sin(a));
                }
                auto* p = new Pattern(corners);
                p->SetFabric(fabric);
                p->innerShapes.push_back(new Shape2D());
                editor.patterns.AddPattern(p, &editor);
                if (i > 0) editor.seamLinePairs.push_back(new SeamLinePair());
            }
        }
        for (Pattern* p : editor.patterns) lines += long(p->Lines.size());
        window.UpdateToolBar();
        window.CreateOverlayPanels();
        for (QAction* a : window.findChildren<QAction*>())
            QObject::connect(a, &QAction::changed, [this] { ++changes; });
    }

    // Built once per kind and kept to the end of the run: the window goes
    // with the process.
    static Garment& Of(int sides)
    {
        static Garment* kinds[2] = {};
        Garment*& made = kinds[sides == 0 ? 0 : 1];
        if (!made) made = new Garment(sides);
        return *made;
    }

    BenchWindow window{nullptr, nullptr, nullptr, QString()};
    PatternEditor editor;
    long lines = 0;
    long changes = 0;
};

template <class Call> void RunTick(benchmark::State& state, Call call)
{
    Garment& garment = Garment::Of(int(state.range(0)));
    garment.changes = 0;
    for (auto _ : state) call(garment.window);
    state.counters["changed/tick"] =
        benchmark::Counter(double(garment.changes) / double(state.iterations()));
    state.counters["lines"] = double(garment.lines);
    state.counters["patterns"] = double(garment.editor.patterns.size());
}

// 0: the generated garment; 10: 40 patterns of 10 lines.
void UpdateToolBar(benchmark::State& state)
{
    RunTick(state, [](Vestoria& w) { w.UpdateToolBar(); });
}
BENCHMARK(UpdateToolBar)->Arg(0)->Arg(10)->Unit(benchmark::kMicrosecond);

// A tick after an undo step: the derived flags are worked out again.
void UpdateToolBarAfterUndoStep(benchmark::State& state)
{
    RunTick(state, [](Vestoria& w) {
        w.InvalidateDerivedState();
        w.UpdateToolBar();
    });
}
BENCHMARK(UpdateToolBarAfterUndoStep)->Arg(0)->Arg(10)->Unit(benchmark::kMicrosecond);

void Update3DIcon(benchmark::State& state)
{
    // The display mode is looked up among the style icons on every tick; the
    // first tick selects its icon.
    ClothController cloth;
    cloth.displayMode = 3;
    ClothController* kept = gLibrary.currentClothController;
    gLibrary.currentClothController = &cloth;
    Garment::Of(int(state.range(0))).window.Update3DIcon();
    long allocations = 0;
    RunTick(state, [&](Vestoria& w) {
        allocations += VstBench::CountAllocations([&] { w.Update3DIcon(); });
    });
    state.counters["allocs/tick"] =
        benchmark::Counter(double(allocations) / double(state.iterations()));
    int panels = 0;
    if (QtView3D* scene = Garment::Of(int(state.range(0))).window.view3D->Scene())
        for (const auto& panel : scene->overlayPanels) panels += panel != nullptr;
    state.counters["panels"] = panels;
    gLibrary.currentClothController = kept;
}
BENCHMARK(Update3DIcon)->Arg(0)->Arg(10)->Unit(benchmark::kMicrosecond);

// The shown window: an unchanged tick followed by the event loop's turn.
void UnchangedTickRepaints(benchmark::State& state)
{
    Garment& garment = Garment::Of(int(state.range(0)));
    BenchWindow& w = garment.window;
    w.resize(900, 600);
    w.show();
    QElapsedTimer waited;
    waited.start();
    while (!(w.windowHandle() && w.windowHandle()->isExposed()) && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    if (!w.windowHandle() || !w.windowHandle()->isExposed()) state.SkipWithError("not shown");
    // The first frames of the shown window are not the tick's.
    w.UpdateToolBar();
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    PaintCounter counter(w.view3D);
    w.recording3D.requests.clear();
    for (auto _ : state) {
        w.UpdateToolBar();
        w.Update3DIcon();
        QCoreApplication::processEvents();
    }
    const double ticks = double(state.iterations());
    state.counters["repaints/tick"] = benchmark::Counter(double(counter.paints) / ticks);
    state.counters["requests/tick"] = benchmark::Counter(double(counter.requests) / ticks);
    state.counters["redraws/tick"] =
        benchmark::Counter(double(w.recording3D.requests.size()) / ticks);
    w.hide();
}
BENCHMARK(UnchangedTickRepaints)->Arg(0)->Arg(10)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) { return VstBench::RunWindowBenchmarks(argc, argv); }

// The per-tick refresh of the main window's tool bars (UpdateToolBar) and 3D
// overlay icons (Update3DIcon), on the open and save benchmarks' garment (40
// patterns of 4 lines) and on a 40-pattern garment of 400 lines, each with
// seam pairs and inner shapes to scan; each also counts the QAction::changed
// signals an unchanged tick sends ("changed/tick"), which should be none.
// Offscreen, fresh settings.
#include "WindowBench.h"

#include "app/mainwindow/Vestoria.h"
#include "core/frame/View2DBase.h"
#include "sewing/SeamLinePair.h"

#include <QAction>

#include <cmath>
#include <memory>

namespace {

using namespace Sartorine;

// The window with its own editor holding count patterns of sides lines each,
// with one inner shape per pattern and a seam pair between neighbours.
struct Garment {
    Garment(int count, int sides)
    {
        editor = dynamic_cast<PatternEditor*>(window.GetView2D()->editor);
        fabric = new Fabric("Bench");
        gLibrary.AddFabric(fabric, false);
        for (int i = 0; i < count; ++i) {
            const float x = float(i % 8) * 600.0f, y = float(i / 8) * 600.0f;
            std::vector<Vector2> corners;
            for (int k = 0; k < sides; ++k) {
                const float a = 6.2831853f * float(k) / float(sides);
                corners.emplace_back(x + 240.0f * std::cos(a), y + 240.0f * std::sin(a));
            }
            auto* p = new Pattern(corners);
            p->SetFabric(fabric);
            shapes.push_back(std::make_unique<Shape2D>());
            p->innerShapes.push_back(shapes.back().get());
            editor->patterns.AddPattern(p, editor);
            if (i > 0) {
                pairs.push_back(std::make_unique<SeamLinePair>());
                editor->seamLinePairs.push_back(pairs.back().get());
            }
        }
        window.UpdateToolBar();
        for (QAction* a : window.findChildren<QAction*>())
            QObject::connect(a, &QAction::changed, [this] { ++changes; });
    }
    ~Garment()
    {
        editor->seamLinePairs.Clear(false);
        for (Pattern* p : editor->patterns) p->innerShapes.Clear(false);
    }

    Vestoria window{nullptr, nullptr, nullptr, QString()};
    PatternEditor* editor = nullptr;
    Fabric* fabric = nullptr;
    std::vector<std::unique_ptr<Shape2D>> shapes;
    std::vector<std::unique_ptr<SeamLinePair>> pairs;
    long changes = 0;
};

template <class Call> void RunTick(benchmark::State& state, int sides, Call call)
{
    Garment garment(40, sides);
    garment.changes = 0;
    for (auto _ : state) call(garment.window);
    state.counters["changed/tick"] =
        benchmark::Counter(double(garment.changes) / double(state.iterations()));
    state.counters["lines"] = double(40 * sides);
    state.counters["patterns"] = double(garment.editor->patterns.size());
}

void UpdateToolBar(benchmark::State& state)
{
    RunTick(state, int(state.range(0)), [](Vestoria& w) { w.UpdateToolBar(); });
}
BENCHMARK(UpdateToolBar)->Arg(4)->Arg(10)->Unit(benchmark::kMicrosecond);

// A tick after an undo step: the derived flags are worked out again.
void UpdateToolBarAfterUndoStep(benchmark::State& state)
{
    RunTick(state, int(state.range(0)), [](Vestoria& w) {
        w.InvalidateDerivedState();
        w.UpdateToolBar();
    });
}
BENCHMARK(UpdateToolBarAfterUndoStep)->Arg(4)->Arg(10)->Unit(benchmark::kMicrosecond);

void Update3DIcon(benchmark::State& state)
{
    RunTick(state, int(state.range(0)), [](Vestoria& w) { w.Update3DIcon(); });
}
BENCHMARK(Update3DIcon)->Arg(4)->Arg(10)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) { return VstBench::RunWindowBenchmarks(argc, argv); }

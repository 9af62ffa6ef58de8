// The sewing tools and Delete on a garment of 200 patterns and 400 seams,
// headless, sync off. BM_SewingMoves: 1,000 pointer moves per iteration in
// segment sewing (5, the hover along an outline and off it), free sewing
// (6, a side under way) and seam modify (9, an end dragged), after a first
// move; allocations per move. BM_DeleteUndoRedo: Delete of 20 entirely
// selected patterns with their seams, its undo and its redo, each timed.
#include "AllocationCounter.h"

#include "core/DialogMessageBox.h"
#include "core/ViewControlSettings.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "pattern/curves/Line.h"
#include "pattern/curves/Point.h"
#include "pattern/pieces/Pattern.h"
#include "sewing/SeamLinePair.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <chrono>

namespace {

using namespace Sartorine;

constexpr int kPatterns = 200;
// Messages shown during the runs.
int gMessages = 0;

// 20 by 10 squares of 100 mm, 50 mm apart; each even square of a row sewn
// to its right neighbour by four seams (right to left, top to top, bottom
// to bottom, left to right): 400 seams.
struct Garment {
    PatternEditor editor;

    Garment()
    {
        gLibrary.root.AddChild(&editor);
        editor.camera.halfWidth = editor.camera.halfHeight = 500.0f;
        editor.camera.viewport[2] = editor.camera.viewport[3] = 1000;
        for (int i = 0; i < kPatterns; ++i) {
            const float x = float(i % 20) * 150.0f;
            const float y = float(i / 20) * 150.0f;
            auto* p = new Pattern({{x, y}, {x + 100, y}, {x + 100, y + 100}, {x, y + 100}});
            gLibrary.patterns.push_back(p);
            editor.patterns.push_back(p);
            editor.AddChild(p);
            ++p->referenceCount;
            p->UpdateAll();
        }
        const Vector3 red(1, 0, 0);
        const int sides[4][2] = {{1, 3}, {2, 2}, {0, 0}, {3, 1}};
        for (int i = 0; i < kPatterns; i += 2) {
            Pattern* a = editor.patterns[size_t(i)];
            Pattern* b = editor.patterns[size_t(i + 1)];
            for (const auto& s : sides) {
                auto* pair = new SeamLinePair;
                Line* la = a->Lines[size_t(s[0])];
                Line* lb = b->Lines[size_t(s[1])];
                pair->firstLine.SetWithColor(a, red, la, la, 0.0f, 1.0f, true);
                pair->secondLine.SetWithColor(b, red, lb, lb, 1.0f, 0.0f, false);
                gLibrary.seamLinePairs.push_back(pair);
                editor.seamLinePairs.push_back(pair);
                ++pair->referenceCount;
            }
        }
    }
    ~Garment()
    {
        PatternEditor::SetInputState(0, 0);
        editor.ResetEditState();
        editor.ClearUndoStack();
        for (SeamLinePair* pair : editor.seamLinePairs)
            while (pair->referenceCount > 0) pair->MinusRefer();
        editor.seamLinePairs.Clear(false);
        for (Pattern* p : editor.patterns) {
            p->DetachFromParent();
            while (p->referenceCount > 0) p->MinusRefer();
        }
        editor.DetachFromParent();
        editor.patterns.Clear(false);
    }
};

void BM_SewingMoves(benchmark::State& state)
{
    const int mode = int(state.range(0));
    gLibrary.Initialize();
    {
        Garment g;
        PatternEditor& editor = g.editor;
        editor.SetToolMode(mode);
        int cursor = 0;
        const float screen[2] = {0, 0};
        const bool drag = mode == PatternEditor::EditSewingMode;
        // Pattern 0's bottom edge: a side under way in mode 6, the end of
        // its seam to the bottom of pattern 1 held in mode 9.
        const Vector2 start = drag ? Vector2(99, 0) : Vector2(20, 0);
        PatternEditor::SetInputState(0, 0);
        editor.MouseMove(0, start, Vector2(), false, cursor);
        if (mode != PatternEditor::SegmentSewingMode) {
            PatternEditor::SetInputState(ViewButtonLeft, 0);
            editor.MousePress(0, start, cursor, false, screen);
            if (!drag) editor.MouseRelease(start);
        }
        PatternEditor::SetInputState(drag ? ViewButtonLeft : 0, 0);
        editor.MouseMove(0, Vector2(50, 1), Vector2(), drag, cursor);
        long allocations = 0;
        int64_t moves = 0;
        for (auto _ : state) {
            allocations += VstBench::CountAllocations([&] {
                for (int i = 0; i < 1000; ++i) {
                    // Along the bottom edge, every fourth move off it (mode 9:
                    // along it only).
                    const bool off = !drag && i % 4 == 3;
                    const Vector2 at(float(10 + (i * 7) % 80), off ? 50.0f : 1.0f);
                    benchmark::DoNotOptimize(editor.MouseMove(0, at, Vector2(1, 1), drag, cursor));
                }
            });
            moves += 1000;
        }
        state.counters["allocations/move"] = double(allocations) / double(moves);
        state.counters["messages"] = gMessages;
        state.counters["move_us"] = benchmark::Counter(
            double(moves), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    }
    gLibrary.ClearAll();
}
BENCHMARK(BM_SewingMoves)->Arg(5)->Arg(6)->Arg(9)->Unit(benchmark::kMillisecond);

void BM_DeleteUndoRedo(benchmark::State& state)
{
    gLibrary.Initialize();
    {
        Garment g;
        PatternEditor& editor = g.editor;
        editor.SetToolMode(PatternEditor::EditPatternMode);
        using Clock = std::chrono::steady_clock;
        double deleting = 0, undoing = 0, redoing = 0;
        size_t patternsAfterDelete = 0, pairsAfterDelete = 0;
        auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
        for (auto _ : state) {
            state.PauseTiming();
            gLibrary.DeselectAll();
            // The first 20 patterns: ten sewn couples, 40 seams with them.
            for (size_t i = 0; i < 20; ++i) {
                Pattern* p = editor.patterns[i];
                for (Point* pt : p->Points) pt->selected = true;
                for (Line* l : p->Lines) l->selected = true;
            }
            state.ResumeTiming();
            const auto t0 = Clock::now();
            editor.DeleteSelection();
            const auto t1 = Clock::now();
            state.PauseTiming();
            patternsAfterDelete = editor.patterns.size();
            pairsAfterDelete = editor.seamLinePairs.size();
            state.ResumeTiming();
            const auto t1b = Clock::now();
            editor.Undo();
            const auto t2 = Clock::now();
            editor.Redo();
            const auto t3 = Clock::now();
            state.PauseTiming();
            editor.Undo();
            state.ResumeTiming();
            deleting += ms(t1 - t0);
            undoing += ms(t2 - t1b);
            redoing += ms(t3 - t2);
        }
        const double n = double(state.iterations());
        state.counters["delete_ms"] = deleting / n;
        state.counters["undo_ms"] = undoing / n;
        state.counters["redo_ms"] = redoing / n;
        state.counters["patterns_after_delete"] = double(patternsAfterDelete);
        state.counters["seams_after_delete"] = double(pairsAfterDelete);
        state.counters["messages"] = gMessages;
    }
    gLibrary.ClearAll();
}
BENCHMARK(BM_DeleteUndoRedo)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // No dialog may wait for a click in a timed run; a message means a run
    // that did not do what it measures.
    DialogMessageBox::SetPresenter([](DialogMessageBox&) { ++gMessages; });
    // A corner holds two seam ends: the pick takes the first without a menu.
    SeamLinePairList::SetPickMenuChooser(
        [](const QPoint&, const std::vector<SeamPickMenuEntry>& entries) {
            return entries.empty() ? -1 : 0;
        });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return gMessages == 0 ? 0 : 1;
}

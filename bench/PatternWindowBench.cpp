// The 2D-to-3D sync at level 1 (only whole patterns moved) over a range of
// 1,000 records: it must only walk the range and clear the levels, with no
// progress display and no allocation. Argument: records.
// Mouse moves over the pattern window in a tool mode, after a first move:
// no allocation per move. Argument: tool mode.
#include "AllocationCounter.h"

#include "core/ViewControlSettings.h"

#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "editor/UnReFunction.h"
#include "pattern/pieces/Pattern.h"

#include <benchmark/benchmark.h>

namespace {

using namespace Sartorine;

class MoveRecord : public UnReFunctionCloth {
public:
    using UnReFunctionCloth::UnReFunctionCloth;
    int GetUpdateLevel() override { return 1; }
    int StampUpdateLevel() override { return 1; }
};

void BM_SyncLevelOne(benchmark::State& state)
{
    gLibrary.Initialize();
    {
        PatternEditor editor;
        gLibrary.root.AddChild(&editor);
        for (int i = 0; i < 20; ++i) {
            auto* p = new Pattern({{0, 0}, {100, 0}, {100, 100}, {0, 100}});
            gLibrary.patterns.push_back(p);
            editor.patterns.push_back(p);
        }
        for (int64_t i = 0; i < state.range(0); ++i) editor.AddUndo(new MoveRecord(&editor));
        long allocations = 0;
        for (auto _ : state) {
            editor.lastSyncUndoIndex = -1;
            allocations += VstBench::CountAllocations([&] { editor.SyncTo3D(false, true); });
        }
        state.counters["allocations"] = double(allocations) / double(state.iterations());
        editor.ClearUndoStack();
        editor.DetachFromParent();
        editor.patterns.Clear(false);
    }
    gLibrary.ClearAll();
}
BENCHMARK(BM_SyncLevelOne)->Arg(1000)->Unit(benchmark::kMicrosecond);

// 1,000 moves per iteration over 20 patterns: a polygon with three points
// drawn (mode 0), a rectangle drag (mode 1), the hover of mode 7,
// (argument 70) a drag of one selected pattern in mode 7, (71) a drag of
// one corner in mode 7 that snaps onto its pattern's inner square, (100)
// the drag of the control point a press of mode 10 bent a line through,
// and (140) the corner drag of 71 in mode 14.
void BM_MouseMoves(benchmark::State& state)
{
    const bool bendDrag = state.range(0) == 100;
    const bool cornerDrag = state.range(0) == 71 || state.range(0) == 140;
    const bool patternDrag = state.range(0) == 70 || cornerDrag || bendDrag;
    const int mode = state.range(0) == 140 ? 14 : bendDrag ? 10 : patternDrag ? 7 : int(state.range(0));
    gLibrary.Initialize();
    {
        PatternEditor editor;
        gLibrary.root.AddChild(&editor);
        editor.camera.halfWidth = editor.camera.halfHeight = 1500.0f;
        editor.camera.viewport[2] = editor.camera.viewport[3] = 1000;
        for (int i = 0; i < 20; ++i) {
            const float x = float(i % 5) * 150.0f;
            const float y = float(i / 5) * 150.0f;
            auto* p = new Pattern({{x, y}, {x + 100, y}, {x + 100, y + 100}, {x, y + 100}});
            gLibrary.patterns.push_back(p);
            editor.patterns.push_back(p);
            editor.AddChild(p);
            p->UpdateAll();
        }
        if (cornerDrag) {
            Pattern* first = editor.patterns[0];
            auto* inner = new Shape2D({{30, 30}, {70, 30}, {70, 70}, {30, 70}}, std::vector<int>(4, 0),
                                      first, true, false);
            first->innerShapes.push_back(inner);
            first->ownedInnerShapes.push_back(inner);
            first->ownedInnerShapes.ownsElements = true;
            first->AddChild(inner);
        }
        editor.SetToolMode(mode);
        int cursor = 0;
        const float screen[2] = {0, 0};
        const bool drag = mode == 1 || patternDrag;
        PatternEditor::SetInputState(ViewButtonLeft, 0);
        if (mode == 0) {
            for (const Vector2& at : {Vector2(-50, -50), Vector2(-40, -50), Vector2(-40, -40)}) {
                editor.MousePress(0, at, cursor, false, screen);
                editor.MouseRelease(at);
            }
        } else if (cornerDrag) {
            editor.MousePress(0, Vector2(99.5f, 99.5f), cursor, false, screen);
        } else if (bendDrag) {
            editor.MousePress(0, Vector2(50, 0.5f), cursor, false, screen);
        } else if (patternDrag) {
            editor.MousePress(0, Vector2(50, 50), cursor, false, screen);
        } else if (drag) {
            editor.MousePress(0, Vector2(-50, -50), cursor, false, screen);
        }
        PatternEditor::SetInputState(drag ? ViewButtonLeft : 0, 0);
        editor.MouseMove(0, Vector2(10, 10), Vector2(), drag, cursor);
        long allocations = 0;
        int64_t moves = 0;
        for (auto _ : state) {
            allocations += VstBench::CountAllocations([&] {
                for (int i = 0; i < 1000; ++i) {
                    const Vector2 at(float(i % 700), float((i * 7) % 600));
                    benchmark::DoNotOptimize(editor.MouseMove(0, at, Vector2(1, 1), drag, cursor));
                }
            });
            moves += 1000;
        }
        state.counters["allocations/move"] = double(allocations) / double(moves);
        PatternEditor::SetInputState(0, 0);
        editor.ResetEditState();
        editor.ClearUndoStack();
        for (Pattern* p : editor.patterns) p->DetachFromParent();
        editor.DetachFromParent();
        editor.patterns.Clear(false);
    }
    gLibrary.ClearAll();
}
BENCHMARK(BM_MouseMoves)
    ->Arg(0)
    ->Arg(1)
    ->Arg(7)
    ->Arg(70)
    ->Arg(71)
    ->Arg(100)
    ->Arg(140)
    ->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();

// The 2D-to-3D sync at level 1 (only whole patterns moved) over a range of
// 1,000 records: it must only walk the range and clear the levels, with no
// progress display and no allocation. Argument: records.
#include "AllocationCounter.h"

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

} // namespace

BENCHMARK_MAIN();

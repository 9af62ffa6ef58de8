// One selection step of the windows, as every click runs it: collect the
// selection, deselect all, select one element, collect again, compare, and
// push the selection record, with 1,000 to 100,000 registered elements.
// Reports the allocations per step.
#include "AllocationCounter.h"

#include "core/SelectionSnapshot.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "undo/UnReSelection.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace Sartorine;

static void BM_SelectionStep(benchmark::State& state)
{
    const size_t count = static_cast<size_t>(state.range(0));
    std::vector<std::unique_ptr<Element>> elements;
    elements.reserve(count);
    for (size_t i = 0; i < count; ++i) elements.push_back(std::make_unique<Element>());
    PatternEditor editor;
    std::vector<SelectionSnapshot> before, after;
    before.reserve(4);
    after.reserve(4);
    editor.undoStack.reserve(2);
    size_t next = 0;
    long allocations = 0;
    long steps = 0;

    auto step = [&] {
        before.clear();
        after.clear();
        CollectSelectedElements(before);
        gLibrary.DeselectAll();
        elements[next]->Select();
        next = (next + 7919) % count;
        CollectSelectedElements(after);
        if (!IsSameSelection(before, after)) {
            // The previous step lies above the index: the push drops it.
            editor.currentUndoIndex = -1;
            editor.AddUndo(new UnReSelection(&editor, before, after));
        }
    };
    step(); // warm: the buffers take their capacity
    for (auto _ : state) {
        allocations += VstBench::CountAllocations(step);
        ++steps;
    }
    state.counters["allocs/step"] = double(allocations) / double(steps ? steps : 1);
    state.counters["elements"] = double(count);
    editor.ClearUndoStack();
    gLibrary.DeselectAll();
}
BENCHMARK(BM_SelectionStep)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();

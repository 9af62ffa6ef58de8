// One selection step of the windows, as every click runs it: collect the
// selection, deselect all, select one element, collect again, compare, and
// push the selection record, with 1,000 to 100,000 registered elements.
// Reports the allocations per step.
#include "AllocationCounter.h"

#include "core/SelectionSnapshot.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "pattern/curves/Line.h"
#include "pattern/pieces/Pattern.h"
#include "undo/UnReSelection.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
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

// One whole-garment step: one pattern added into a garment of 200 patterns,
// then its undo and redo. The pattern added has 1,000 or 50,000 vertices
// (the garment's own patterns 1,000 each). Reports the allocations of the
// step's construction, which must not grow with the vertex count.
namespace {

Pattern* RoundPattern(size_t vertices, float x)
{
    std::vector<Vector2> points(vertices);
    for (size_t i = 0; i < vertices; ++i) {
        const float a = 6.2831853f * float(i) / float(vertices);
        points[i] = Vector2(x + 100.0f * std::cos(a), 100.0f * std::sin(a));
    }
    auto* p = new Pattern;
    p->InitFromPoints(points, std::vector<int>(vertices, 0), nullptr, true, false, false);
    p->kind = KindPattern;
    return p;
}

} // namespace

static void BM_WholeGarmentStep(benchmark::State& state)
{
    const size_t vertices = static_cast<size_t>(state.range(0));
    PatternEditor editor;
    gLibrary.root.AddChild(&editor);
    ClothItems garment;
    for (int i = 0; i < 200; ++i) garment.patterns.push_back(RoundPattern(1000, 300.0f * float(i)));
    garment.Assign(garment);
    editor.ChangePatternsWithUndo(garment, FabricLibrary(), SewingStylePropertyLibrary(), {});
    long allocations = 0;
    double constructMs = 0, undoMs = 0, redoMs = 0;
    long steps = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ClothItems items;
        items.patterns.push_back(RoundPattern(vertices, -500.0f));
        items.Assign(items);
        state.ResumeTiming();
        auto t0 = std::chrono::steady_clock::now();
        allocations += VstBench::CountAllocations([&] {
            editor.ChangePatternsWithUndo(items, FabricLibrary(), SewingStylePropertyLibrary(), {});
        });
        auto t1 = std::chrono::steady_clock::now();
        editor.Undo();
        auto t2 = std::chrono::steady_clock::now();
        editor.Redo();
        auto t3 = std::chrono::steady_clock::now();
        editor.Undo();
        constructMs += std::chrono::duration<double, std::milli>(t1 - t0).count();
        undoMs += std::chrono::duration<double, std::milli>(t2 - t1).count();
        redoMs += std::chrono::duration<double, std::milli>(t3 - t2).count();
        ++steps;
    }
    state.counters["allocs/step"] = double(allocations) / double(steps);
    state.counters["construct_ms"] = constructMs / double(steps);
    state.counters["undo_ms"] = undoMs / double(steps);
    state.counters["redo_ms"] = redoMs / double(steps);
    editor.ClearUndoStack();
    editor.DetachFromParent();
    editor.patterns.Clear(false);
}
BENCHMARK(BM_WholeGarmentStep)->Arg(1000)->Arg(50000)->Iterations(5)->Unit(benchmark::kMillisecond);

// The symmetric collector over 1,000 selected patterns.
static void BM_SymmetricCollector(benchmark::State& state)
{
    PatternEditor editor;
    std::vector<std::unique_ptr<Pattern>> owned;
    for (int i = 0; i < state.range(0); ++i) {
        owned.emplace_back(RoundPattern(8, 300.0f * float(i)));
        for (Line* l : owned.back()->Lines) l->selected = true;
        editor.patterns.push_back(owned.back().get());
    }
    std::vector<Shape2D*> out;
    for (auto _ : state) {
        out.clear();
        editor.GetEditablePatternsWithSymmetry(out);
        benchmark::DoNotOptimize(out.data());
    }
    editor.patterns.Clear(false);
}
BENCHMARK(BM_SymmetricCollector)->Arg(1000)->Arg(4000);

// The sewing tools and Delete on a garment of 200 patterns and 400 seams,
// headless, sync off. BM_SewingMoves: 1,000 pointer moves per iteration in
// segment sewing (5, the hover along an outline and off it), free sewing
// (6, a side under way) and seam modify (9, an end dragged), after a first
// move; allocations per move. BM_DeleteUndoRedo: Delete of 20 entirely
// selected patterns with their seams, its undo and its redo, each timed.
// Edit/...: the same garment meshed (2,500 vertices a pattern), its first
// 20 patterns selected whole, each with a twin: 1,000 hover moves in modes
// 7, 14 and 19, then 1,000-move drags (mode 7 the selection, mode 14 a
// corner, mode 19 from inside and from each kind of box handle), each
// followed by its release, after a first gesture. Time: the 1,000 moves;
// counters: the median and 99th percentile of one move, allocations per
// move, for a hover the share of moves over a shape, for a drag the release,
// the copies' validity check and the steps it left.
#include "AllocationCounter.h"

#include "support/PatternGrid.h"

#include "cloth/ClothController.h"
#include "core/DialogMessageBox.h"
#include "core/ViewControlSettings.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "pattern/curves/Line.h"
#include "pattern/curves/Point.h"
#include "pattern/pieces/Pattern.h"
#include "sewing/OuterLineStitchShape2D.h"
#include "sewing/SeamLinePair.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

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

// The edit rows' garment: every pattern carries a 49 x 49 cell grid over its
// outline (2,500 vertices); patterns 0 to 19 (the bottom row) are selected
// whole, each the primary of a twin five rows up.
constexpr uint32_t kGridCells = 49;
constexpr size_t kSelected = 20;
constexpr size_t kTwinOffset = 100;

struct EditGarment : Garment {
    EditGarment()
    {
        for (Pattern* p : editor.patterns) {
            Vector2 lo(1e9f, 1e9f), hi(-1e9f, -1e9f);
            for (const Point* pt : p->Points) {
                lo = Vector2(std::min(lo.x, pt->position.x), std::min(lo.y, pt->position.y));
                hi = Vector2(std::max(hi.x, pt->position.x), std::max(hi.y, pt->position.y));
            }
            VstTest::MakePatternGrid(*p, kGridCells, kGridCells, (hi.x - lo.x) / float(kGridCells),
                                     lo);
            p->ResetVertexFlags(true);
        }
        for (size_t i = 0; i < kSelected; ++i)
            editor.patterns[i]->LinkTwin(editor.patterns[i + kTwinOffset]);
    }
    void Select()
    {
        gLibrary.DeselectAll();
        for (size_t i = 0; i < kSelected; ++i) {
            editor.patterns[i]->SelectAllPointsAndLines();
            editor.patterns[i]->SyncSelectedFlag();
        }
        editor.customPivot = false;
        editor.RecentreTransformBox();
    }
};

// Where a drag starts: inside pattern 0 (the selection), on its far corner,
// or on a box handle.
enum class Grip { Inside, Corner, Handle };

struct EditRow {
    const char* name;
    int mode;
    bool drag;
    Grip grip;
    int handle; // Grip::Handle: 0 corner, 1 edge, 8 rotation, 9 pivot
};

const EditRow kEditRows[] = {
    {"Edit/hover/7", 7, false, Grip::Inside, 0},
    {"Edit/hover/14", 14, false, Grip::Inside, 0},
    {"Edit/hover/19", 19, false, Grip::Inside, 0},
    {"Edit/drag/7_selection", 7, true, Grip::Inside, 0},
    {"Edit/drag/14_corner", 14, true, Grip::Corner, 0},
    {"Edit/drag/19_inside", 19, true, Grip::Inside, 0},
    {"Edit/drag/19_corner_handle", 19, true, Grip::Handle, 0},
    {"Edit/drag/19_edge_handle", 19, true, Grip::Handle, 1},
    {"Edit/drag/19_rotation_handle", 19, true, Grip::Handle, 8},
    {"Edit/drag/19_pivot", 19, true, Grip::Handle, 9},
};

// Hover place i: in turn a corner, an outline, the inside of one of the 200
// patterns, the empty space beside it and one of the box's handles.
Vector2 HoverPlace(int i, const Vector2 (&handles)[10])
{
    const int k = (i * 13) % kPatterns;
    const float x = float(k % 20) * 150.0f, y = float(k / 20) * 150.0f;
    switch (i % 5) {
    case 0: return Vector2(x + 100, y + 100);
    case 1: return Vector2(x + 10 + float((i * 7) % 80), y + 0.3f);
    case 2: return Vector2(x + 20 + float((i * 3) % 60), y + 20 + float((i * 11) % 60));
    case 3: return Vector2(x + 125, y + 125);
    default: return handles[(i / 5) % 10];
    }
}

// Drag place i from the press point: outward for moves and the corner
// handle, downward for the edge, an arc of -29 to 29 degrees about the pivot
// for the rotation handle, about the box for the pivot.
Vector2 DragPlace(int i, const EditRow& row, const Vector2& press, const Vector2& pivot)
{
    const float a = float(i % 40), b = float((i * 7) % 30);
    if (row.grip != Grip::Handle) return press + Vector2(5 + a, 5 + b);
    switch (row.handle) {
    case 0: return press - Vector2(5 + a, 5 + b);
    case 1: return press - Vector2(float(i % 10), 5 + a);
    case 8: {
        const float turn = float((i * 7) % 59 - 29) * 3.14159265f / 180.0f;
        const Vector2 r = press - pivot;
        return pivot + Vector2(r.x * std::cos(turn) - r.y * std::sin(turn),
                               r.x * std::sin(turn) + r.y * std::cos(turn));
    }
    default: return press + Vector2(10 + a, -(10 + b));
    }
}

// One row's gesture on the edit garment: the press (for a drag), a first
// move, then 1,000 moves each timed, and for a drag the release with the
// copies' validity check timed alone before it and the undo back to the
// start.
struct EditGesture {
    EditGarment& g;
    const EditRow& row;
    Vector2 handles[10];
    std::vector<double> moveSeconds = std::vector<double>(1000);
    double releaseMs = 0, validityMs = 0;
    size_t copies = 0;
    int steps = 0;
    int cursor = 0;
    int64_t hovered = 0; // moves that left a shape under the pointer

    EditGesture(EditGarment& garment, const EditRow& r) : g(garment), row(r)
    {
        BoundingRectangle& box = g.editor.transformBox;
        for (int h = 0; h < 9; ++h) handles[h] = box.GetHandlePosition(h, g.editor.camera);
        handles[9] = box.Pivot;
    }

    // The allocations of the 1,000 moves.
    long Run()
    {
        using Clock = std::chrono::steady_clock;
        PatternEditor& editor = g.editor;
        const int base = editor.currentUndoIndex;
        const float screen[2] = {0, 0};
        Vector2 press, pivot;
        if (row.drag) {
            g.Select();
            pivot = editor.transformBox.Pivot;
            press = row.grip == Grip::Inside   ? Vector2(50, 50)
                    : row.grip == Grip::Corner ? Vector2(100, 100)
                    : row.handle == 9
                        ? pivot
                        : editor.transformBox.GetHandlePosition(row.handle, editor.camera);
            PatternEditor::SetInputState(ViewButtonLeft, 0);
            editor.MousePress(0, press, cursor, false, screen);
        } else {
            PatternEditor::SetInputState(0, 0);
        }
        auto place = [&](int i) {
            return row.drag ? DragPlace(i, row, press, pivot) : HoverPlace(i, handles);
        };
        editor.MouseMove(0, place(999), Vector2(), row.drag, cursor);
        const long allocations = VstBench::CountAllocations([&] {
            for (int i = 0; i < 1000; ++i) {
                const Vector2 at = place(i);
                const auto t0 = Clock::now();
                benchmark::DoNotOptimize(editor.MouseMove(0, at, Vector2(1, 1), row.drag, cursor));
                moveSeconds[size_t(i)] = std::chrono::duration<double>(Clock::now() - t0).count();
                if (editor.hoveredShape) ++hovered;
            }
        });
        if (!row.drag) return allocations;
        copies = editor.previewPatterns.size();
        const auto t0 = Clock::now();
        for (Pattern* copy : editor.previewPatterns)
            if (copy) benchmark::DoNotOptimize(copy->CheckValidity(true));
        const auto t1 = Clock::now();
        editor.MouseRelease(place(999));
        const auto t2 = Clock::now();
        PatternEditor::SetInputState(0, 0);
        validityMs = std::chrono::duration<double, std::milli>(t1 - t0).count();
        releaseMs = std::chrono::duration<double, std::milli>(t2 - t1).count();
        steps = editor.currentUndoIndex - base;
        while (editor.currentUndoIndex > base) editor.Undo();
        return allocations;
    }
};

void BM_EditMoves(benchmark::State& state, const EditRow& row)
{
    gLibrary.Initialize();
    {
        EditGarment g;
        g.editor.SetToolMode(row.mode);
        g.Select();
        EditGesture gesture(g, row);
        // A first gesture sizes the editor's kept lists and grids.
        gesture.Run();
        std::vector<double> all;
        long allocations = 0;
        int64_t moves = 0;
        double releasing = 0, checking = 0;
        int64_t steps = 0;
        for (auto _ : state) {
            allocations += gesture.Run();
            moves += 1000;
            double total = 0;
            for (double t : gesture.moveSeconds) total += t;
            state.SetIterationTime(total);
            all.insert(all.end(), gesture.moveSeconds.begin(), gesture.moveSeconds.end());
            releasing += gesture.releaseMs;
            checking += gesture.validityMs;
            steps += gesture.steps;
        }
        const auto quantile = [&all](double q) {
            const auto at = all.begin() + std::ptrdiff_t(q * double(all.size() - 1));
            std::nth_element(all.begin(), at, all.end());
            return *at * 1e6;
        };
        state.counters["allocations/move"] = double(allocations) / double(moves);
        state.counters["median_us"] = quantile(0.5);
        state.counters["p99_us"] = quantile(0.99);
        if (!row.drag)
            state.counters["hovered/move"] = double(gesture.hovered) / double(moves + 1000);
        if (row.drag) {
            const double n = double(state.iterations());
            state.counters["release_ms"] = releasing / n;
            state.counters["validity_ms"] = checking / n;
            state.counters["copies"] = double(gesture.copies);
            // Undo steps a release left (the committed drag; in mode 14 the
            // press's selection step too).
            state.counters["steps"] = double(steps) / n;
        }
        state.counters["messages"] = gMessages;
    }
    gLibrary.ClearAll();
}

} // namespace

// ---- Trace and layer cloning ----
// BM_TraceGrid: 200 straight internal lines of one pattern, ten rows and ten
// columns of ten end-to-end pieces each, crossing in a 10 x 10 grid, all
// selected, traced as a pattern (the undo of each result untimed).
// BM_TraceCurveOutline: a pattern's closed curved outline of about 2,000
// samples (counter: samples), selected whole and traced. BM_ClonePattern:
// ClonePatternLayer of a pattern of 71 x 71 = 5,041 vertices, its undo
// untimed.
struct TraceGarment {
    PatternEditor editor;
    TraceGarment() { gLibrary.root.AddChild(&editor); }
    Pattern* Add(Pattern* p)
    {
        gLibrary.patterns.push_back(p);
        editor.patterns.push_back(p);
        editor.AddChild(p);
        ++p->referenceCount;
        p->UpdateAll();
        return p;
    }
    ~TraceGarment()
    {
        editor.ResetEditState();
        editor.ClearPreviewCopies();
        editor.ClearUndoStack();
        for (Pattern* p : editor.patterns) {
            p->DetachFromParent();
            while (p->referenceCount > 0) p->MinusRefer();
        }
        editor.DetachFromParent();
        editor.patterns.Clear(false);
    }
};

void RunTrace(benchmark::State& state, TraceGarment& g)
{
    const size_t before = g.editor.patterns.size();
    for (auto _ : state) {
        g.editor.CreateTraceShape(true);
        state.PauseTiming();
        if (g.editor.patterns.size() != before + 1) state.SkipWithError("no pattern traced");
        g.editor.Undo();
        state.ResumeTiming();
    }
}

void BM_TraceGrid(benchmark::State& state)
{
    TraceGarment g;
    // The pattern centred on the origin, so that its inner shapes' points
    // are given in editor coordinates.
    Pattern* p = g.Add(new Pattern({{-1100, -1100}, {1100, -1100}, {1100, 1100}, {-1100, 1100}}));
    std::vector<Shape2D*> lines;
    for (int row = 0; row < 10; ++row)
        for (int k = 0; k < 10; ++k) {
            const float a = float(k) * 100.0f, c = float(row) * 100.0f + 50.0f;
            for (int dir = 0; dir < 2; ++dir) {
                const Vector2 from = dir == 0 ? Vector2(a, c) : Vector2(c, a);
                const Vector2 to = dir == 0 ? Vector2(a + 100.0f, c) : Vector2(c, a + 100.0f);
                auto* line = new Shape2D({from, to}, std::vector<int>{0, 0}, nullptr, false, false);
                g.editor.AddInnerShapeWithUndo(p, line);
                lines.push_back(line);
            }
        }
    g.editor.ClearUndoStack();
    gLibrary.DeselectAll();
    for (Shape2D* line : lines) {
        line->Element::Select();
        for (Line* l : line->Lines) l->selected = true;
    }
    RunTrace(state, g);
    state.counters["lines"] = double(lines.size());
}
BENCHMARK(BM_TraceGrid)->Unit(benchmark::kMillisecond);

void BM_TraceCurveOutline(benchmark::State& state)
{
    TraceGarment g;
    // Four corners and 24 curve points between each two: four curves.
    std::vector<Vector2> points;
    std::vector<int> kinds;
    for (int i = 0; i < 100; ++i) {
        const float angle = float(i) * 6.2831853f / 100.0f;
        points.emplace_back(1700.0f * std::cos(angle), 1700.0f * std::sin(angle));
        kinds.push_back(i % 25 == 0 ? 0 : 2);
    }
    Pattern* p = g.Add(new Pattern(points, kinds));
    size_t samples = 0;
    for (Line* line : p->Lines) samples += line->samples.size();
    g.editor.ClearUndoStack();
    gLibrary.DeselectAll();
    p->Element::Select();
    for (Line* l : p->Lines) l->selected = true;
    RunTrace(state, g);
    state.counters["samples"] = double(samples);
}
BENCHMARK(BM_TraceCurveOutline)->Unit(benchmark::kMillisecond);

void BM_ClonePattern(benchmark::State& state)
{
    TraceGarment g;
    Pattern* p = g.Add(new Pattern({{0, 0}, {700, 0}, {700, 700}, {0, 700}}));
    VstTest::MakePatternGrid(*p, 70, 70, 10.0f, Vector2());
    p->SetSimulationThickness(3.0f);
    for (auto _ : state) {
        state.PauseTiming();
        gLibrary.DeselectAll();
        p->SelectAllPointsAndLines();
        state.ResumeTiming();
        g.editor.ClonePatternLayer();
        state.PauseTiming();
        if (g.editor.patterns.size() != 2) state.SkipWithError("no clone");
        g.editor.Undo();
        state.ResumeTiming();
    }
    state.counters["vertices"] = double(p->Mesh3D::vertexCount);
}
BENCHMARK(BM_ClonePattern)->Unit(benchmark::kMillisecond);

// ---- Outline editing ----
// BM_PointAddMoves: 1,000 pointer moves of the add-point tool (mode 8) over
// a garment of 50 squares, along an edge and off it; allocations per move.
// BM_InsertPoint: a point inserted on the hovered line of a 400-point
// outline (the pattern's trial copy and check included), its undo untimed.
// BM_Unfold: a 200-point half with 10 inner shapes unfolded on its straight
// edge with its step, its undo untimed. BM_ChangeOrder: every other of 200
// patterns brought to the front, its undo untimed. BM_SymmetricMerge: a
// 200-point half and its mirror twin merged, its undo untimed.

// A half disc of n points: the arc, then the straight edge from its last
// point back to the first (line n - 1) as the fold.
std::vector<Vector2> HalfDisc(size_t n, const Vector2& centre, float radius, bool mirrored)
{
    std::vector<Vector2> points;
    for (size_t i = 0; i < n; ++i) {
        const float a = -1.5707963f + 3.1415927f * float(i) / float(n - 1);
        const float x = radius * std::cos(a);
        points.emplace_back(centre.x + (mirrored ? -x : x), centre.y + radius * std::sin(a));
    }
    return points;
}

// Squares of 100 mm, 50 mm apart, perRow to a row.
void AddSquares(TraceGarment& g, int count, int perRow)
{
    for (int i = 0; i < count; ++i) {
        const float x = float(i % perRow) * 150.0f;
        const float y = float(i / perRow) * 150.0f;
        g.Add(new Pattern({{x, y}, {x + 100, y}, {x + 100, y + 100}, {x, y + 100}}));
    }
}

// The row's body on a garment of its own in a fresh store; the messages
// it caused are counted.
template <class Body> void OnGarment(benchmark::State& state, Body body)
{
    gLibrary.Initialize();
    {
        TraceGarment g;
        body(g);
        state.counters["messages"] = gMessages;
    }
    gLibrary.ClearAll();
}

void BM_PointAddMoves(benchmark::State& state)
{
    OnGarment(state, [&](TraceGarment& g) {
        PatternEditor& editor = g.editor;
        editor.camera.halfWidth = editor.camera.halfHeight = 500.0f;
        editor.camera.viewport[2] = editor.camera.viewport[3] = 1000;
        AddSquares(g, 50, 10);
        editor.SetToolMode(8);
        int cursor = 0;
        PatternEditor::SetInputState(0, 0);
        editor.MouseMove(0, Vector2(20, 1), Vector2(), false, cursor);
        long allocations = 0;
        int64_t moves = 0;
        for (auto _ : state) {
            allocations += VstBench::CountAllocations([&] {
                for (int i = 0; i < 1000; ++i) {
                    const bool off = i % 4 == 3;
                    const Vector2 at(float(10 + (i * 7) % 80), off ? 50.0f : 1.0f);
                    benchmark::DoNotOptimize(editor.MouseMove(0, at, Vector2(1, 1), false, cursor));
                }
            });
            moves += 1000;
        }
        state.counters["allocations/move"] = double(allocations) / double(moves);
        state.counters["move_us"] = benchmark::Counter(
            double(moves), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    });
}
BENCHMARK(BM_PointAddMoves)->Unit(benchmark::kMillisecond);

void BM_InsertPoint(benchmark::State& state)
{
    OnGarment(state, [&](TraceGarment& g) {
        PatternEditor& editor = g.editor;
        std::vector<Vector2> ring;
        for (int i = 0; i < 400; ++i) {
            const float a = 6.2831853f * float(i) / 400.0f;
            ring.emplace_back(500.0f * std::cos(a), 500.0f * std::sin(a));
        }
        Pattern* p = g.Add(new Pattern(ring));
        size_t points = 0;
        for (auto _ : state) {
            state.PauseTiming();
            p->HoveredLine = p->Lines[10];
            p->HoveredParameter = 0.5f;
            p->HoveredPosition = p->Lines[10]->GetPointAt(0.5f);
            state.ResumeTiming();
            if (!editor.InsertPointOnHoveredLine(p)) state.SkipWithError("refused");
            state.PauseTiming();
            points = p->Points.size();
            editor.Undo();
            state.ResumeTiming();
        }
        state.counters["points_after"] = double(points);
    });
}
BENCHMARK(BM_InsertPoint)->Unit(benchmark::kMillisecond);

void BM_Unfold(benchmark::State& state)
{
    OnGarment(state, [&](TraceGarment& g) {
        PatternEditor& editor = g.editor;
        Pattern* p = g.Add(new Pattern(HalfDisc(200, Vector2(), 500.0f, false)));
        for (int k = 0; k < 10; ++k) {
            const float y = -400.0f + 80.0f * float(k);
            std::vector<Vector2> square = {{100, y}, {150, y}, {150, y + 40}, {100, y + 40}};
            for (Vector2& v : square) v = TransformPoint2D(p->GetInverseWorldMatrix(), v);
            auto* inner = new Shape2D;
            inner->InitFromPoints(square, std::vector<int>(4, 0), nullptr, true, false, false);
            p->innerShapes.push_back(inner);
            p->ownedInnerShapes.push_back(inner);
            p->AddChild(inner);
            inner->UpdateGeometry(false);
        }
        p->ownedInnerShapes.ownsElements = true;
        p->RenumberChildren();
        size_t points = 0, inner = 0;
        for (auto _ : state) {
            editor.Unfold(p, p->Lines[p->Lines.size() - 1], true);
            state.PauseTiming();
            points = p->Points.size();
            inner = p->innerShapes.size();
            editor.Undo();
            state.ResumeTiming();
        }
        state.counters["points_after"] = double(points);
        state.counters["inner_after"] = double(inner);
    });
}
BENCHMARK(BM_Unfold)->Unit(benchmark::kMillisecond);

void BM_ChangeOrder(benchmark::State& state)
{
    OnGarment(state, [&](TraceGarment& g) {
        PatternEditor& editor = g.editor;
        AddSquares(g, 200, 20);
        for (size_t i = 0; i < editor.patterns.size(); i += 2) editor.patterns[i]->Select();
        const size_t steps = editor.undoStack.size();
        size_t recorded = 0;
        for (auto _ : state) {
            editor.ChangeOrder(1);
            state.PauseTiming();
            recorded += editor.undoStack.size() - steps;
            editor.Undo();
            state.ResumeTiming();
        }
        state.counters["steps"] = double(recorded) / double(state.iterations());
    });
}
BENCHMARK(BM_ChangeOrder)->Unit(benchmark::kMillisecond);

void BM_SymmetricMerge(benchmark::State& state)
{
    OnGarment(state, [&](TraceGarment& g) {
        PatternEditor& editor = g.editor;
        Pattern* p = g.Add(new Pattern(HalfDisc(200, Vector2(), 500.0f, false)));
        Pattern* t = g.Add(new Pattern(HalfDisc(200, Vector2(-1200, 0), 500.0f, true)));
        p->LinkTwin(t);
        size_t points = 0;
        for (auto _ : state) {
            state.PauseTiming();
            gLibrary.DeselectAll();
            p->Select();
            p->HoveredLine = p->Lines[p->Lines.size() - 1];
            state.ResumeTiming();
            editor.SymmetricMerge();
            state.PauseTiming();
            points = p->Points.size();
            if (editor.patterns.Contains(t)) state.SkipWithError("not merged");
            editor.Undo();
            state.ResumeTiming();
        }
        state.counters["points_after"] = double(points);
    });
}
BENCHMARK(BM_SymmetricMerge)->Unit(benchmark::kMillisecond);

// ---- Sewing commands ----
// BM_CollectSelected: the editor's selection walk over 100 patterns of 10
// outline stitches each, every other pattern and every other stitch
// selected, into a kept vector; allocations per walk. BM_SeamTaping: 400
// selected outline lines of 100 meshed patterns taped on their built cloth,
// the step's undo untimed.

void BM_CollectSelected(benchmark::State& state)
{
    OnGarment(state, [&](TraceGarment& g) {
        for (int i = 0; i < 100; ++i) {
            const float x = float(i % 10) * 150.0f;
            const float y = float(i / 10) * 150.0f;
            Pattern* p = g.Add(new Pattern({{x, y}, {x + 100, y}, {x + 100, y + 100}, {x, y + 100}}));
            for (int k = 0; k < 10; ++k) {
                auto* stitch = new OuterLineStitchShape2D();
                Line* line = p->Lines[size_t(k % 4)];
                stitch->Set(p, line, line, 0.0f, 1.0f, true);
                if (k % 2 == 0) stitch->Select();
                p->OuterLineStitches.push_back(stitch);
                p->OwnedOuterLineStitches.push_back(stitch);
            }
            if (i % 2 == 0) p->SelectAllPointsAndLines();
        }
        std::vector<Element*> selected;
        g.editor.CollectSelected(selected);
        selected.reserve(selected.size());
        long allocations = 0;
        for (auto _ : state) {
            selected.clear();
            allocations += VstBench::CountAllocations([&] { g.editor.CollectSelected(selected); });
            benchmark::DoNotOptimize(selected.data());
        }
        state.counters["elements"] = double(selected.size());
        state.counters["allocs_per_walk"] =
            state.iterations() ? double(allocations) / double(state.iterations()) : 0.0;
    });
}
BENCHMARK(BM_CollectSelected)->Unit(benchmark::kMicrosecond);

void BM_SeamTaping(benchmark::State& state)
{
    OnGarment(state, [&](TraceGarment& g) {
        auto* fabric = new Fabric(QStringLiteral("BenchTapingFabric"));
        gLibrary.AddFabric(fabric, false);
        for (int i = 0; i < 100; ++i) {
            const float x = float(i % 10) * 150.0f;
            const float y = float(i / 10) * 150.0f;
            auto* p = new Pattern({{x, y}, {x + 100, y}, {x + 100, y + 100}, {x, y + 100}});
            p->SetFabric(fabric);
            p->particleDistance = 10.0f;
            g.Add(p);
        }
        // Meshed as a sync meshes them, so that the lines know their springs.
        if (!g.editor.ValidateAndBuildSeams()) state.SkipWithError("not meshed");
        auto* cloth = new ClothController(g.editor, {}, nullptr, 0, gLibrary.clothDisplayState);
        ++cloth->referenceCount;
        gLibrary.AddController(cloth);
        cloth->BuildSimulationData({});
        if (g.editor.patterns[0]->Lines[0]->springIndices.empty()) state.SkipWithError("no springs");
        size_t lines = 0;
        for (Pattern* p : g.editor.patterns)
            for (Line* line : p->Lines) {
                line->selected = true;
                ++lines;
            }
        for (Pattern* p : g.editor.patterns) p->SyncSelectedFlag();
        for (auto _ : state) {
            g.editor.SetSeamTaping(true);
            state.PauseTiming();
            if (g.editor.tapingChanges.size() != 100) state.SkipWithError("not taped");
            g.editor.Undo();
            state.ResumeTiming();
        }
        state.counters["lines"] = double(lines);
        state.counters["springs"] = double(cloth->springs.size());
        cloth->MinusRefer();
        gLibrary.RemoveClothController(cloth);
    });
}
BENCHMARK(BM_SeamTaping)->Unit(benchmark::kMillisecond);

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
    for (const EditRow& row : kEditRows)
        benchmark::RegisterBenchmark(row.name, BM_EditMoves, row)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return gMessages == 0 ? 0 : 1;
}

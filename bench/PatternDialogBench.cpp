// The pattern window's value dialogs on every keystroke: one preview step
// of the scale dialog (a typed width percentage, the linked height, the
// dimensions and the copies restored and rescaled) over 50 and 500 selected
// patterns of 200 points; one by-length split preview of 99 segments; and
// the select-alike (same fold angle) over 100,000 registered
// shapes. Each in ms per step.
#include "app/dialogs/DialogEditScale.h"
#include "core/frame/MainFrameBase.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "pattern/curves/Line.h"
#include "pattern/pieces/Pattern.h"
#include "view/QtView2D.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDoubleSpinBox>

#include <cmath>
#include <memory>
#include <vector>

using namespace Sartorine;

namespace {

// Times three editing steps by calling the dialog, the editor or the view directly, with no event
// loop running. Two of them work on a garment whose patterns are held by both the global library
// and an editor; the third gives a view on a stub frame a list of bare shapes. All runs share
// gLibrary, so each initialises it first and clears it last, after its undo steps are gone.
class BenchPatternFrame : public MainFrameBase {
public:
    bool SaveFileOfKind(int, int, const QString&, bool) override { return false; }
    bool SaveGarmentAs(const QString&, int, bool) override { return false; }
};

// A ring of 200 points, 100 mm across, at (x, y).
Pattern* RingPattern(float x, float y)
{
    std::vector<Vector2> points;
    for (int k = 0; k < 200; ++k) {
        // Dividing by the point count stops the ring one step short of a full turn, so the first
        // point is not repeated at the end.
        const float a = 6.2831853f * float(k) / 200.0f;
        points.emplace_back(x + 50.0f * std::cos(a), y + 50.0f * std::sin(a));
    }
    return new Pattern(points);
}

struct BenchGarment {
    explicit BenchGarment(int patterns)
    {
        gLibrary.Initialize();
        for (int i = 0; i < patterns; ++i) {
            // Fifty rings to a row at a pitch of 120 leave 20 mm between them: i = 73 gives column
            // 23, row 1, at (2760, 120).
            Pattern* p = RingPattern(float(i % 50) * 120.0f, float(i / 50) * 120.0f);
            gLibrary.patterns.push_back(p);
            editor.patterns.push_back(p);
            editor.AddChild(p);
            ++p->referenceCount;
            p->Select();
            p->SelectAllPointsAndLines();
        }
        editor.SetToolMode(19);
        editor.RecentreTransformBox();
        editor.transformBox.PressedHandle = 4;
    }
    // Undo steps go before the patterns do, and the editor's list is emptied before the library is
    // cleared, while the editor itself still exists.
    ~BenchGarment()
    {
        editor.ResetEditState();
        editor.ClearUndoStack();
        for (Pattern* p : editor.patterns) {
            p->DetachFromParent();
            while (p->referenceCount > 0) p->MinusRefer();
        }
        editor.patterns.Clear(false);
        gLibrary.ClearAll();
    }
    PatternEditor editor;
};

void BM_ScaleDialogPreviewStep(benchmark::State& state)
{
    BenchGarment garment(int(state.range(0)));
    const float percentages[2] = {100.0f, 100.0f};
    const float dimensions[2] = {500.0f, 300.0f};
    DialogEditScale dialog(nullptr, &garment.editor, percentages, dimensions, false);
    bool wider = false;
    for (auto _ : state) {
        // A spin box signals only a changed value, so the width alternates between 150 and 120 to
        // make every pass do a preview.
        wider = !wider;
        dialog.per_Width->setValue(wider ? 150.0 : 120.0);
        benchmark::DoNotOptimize(garment.editor.previewShapes.size());
    }
}
BENCHMARK(BM_ScaleDialogPreviewStep)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond);

void BM_SplitByLengthPreview(benchmark::State& state)
{
    BenchGarment garment(0);
    Pattern* line = new Pattern(std::vector<Vector2>{{0, 0}, {990, 0}, {990, 10}, {0, 10}});
    gLibrary.patterns.push_back(line);
    garment.editor.patterns.push_back(line);
    garment.editor.AddChild(line);
    ++line->referenceCount;
    garment.editor.pickedShape = line;
    line->HoveredLine = line->Lines[0];
    for (auto _ : state) {
        // The step is about 0.010111, which fits 98.9 times into 1: 98 whole steps and a shorter
        // last one. The small addend keeps rounding from deciding the count.
        benchmark::DoNotOptimize(garment.editor.MarkDivisionsByLength(1.0f / 99.0f + 1e-5f, false));
    }
    state.counters["points"] = double(line->PendingInsertPositions.size());
    garment.editor.pickedShape = nullptr;
}
BENCHMARK(BM_SplitByLengthPreview)->Unit(benchmark::kMillisecond);

void BM_SelectAllWithSameFoldAngle(benchmark::State& state)
{
    gLibrary.Initialize();
    BenchPatternFrame frame;
    {
        QtView2D view(nullptr, &frame, nullptr);
        std::vector<std::unique_ptr<Shape2D>> shapes;
        for (int i = 0; i < int(state.range(0)); ++i) {
            shapes.push_back(std::make_unique<Shape2D>());
            // The sines cycle through 0, 0.25, 0.5 and 0.75, all exact in a float, so a quarter of
            // these shapes match shapes[0].
            shapes.back()->FoldAngleSine = (i % 4) * 0.25f;
        }
        view.Editor()->pickedShape = shapes[0].get();
        for (auto _ : state) view.OnSelectAllShapeWithSameFoldAngle();
        // The shapes are destroyed before the view, being declared after it, so the pick, undo
        // steps and selection are dropped while they still exist.
        view.Editor()->pickedShape = nullptr;
        view.Editor()->ClearUndoStack();
        gLibrary.DeselectAll();
    }
    gLibrary.ClearAll();
}
BENCHMARK(BM_SelectAllWithSameFoldAngle)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform plugin when the application is constructed, so this must come first; a
    // value already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

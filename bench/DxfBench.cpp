// DXF/AAMA import: load a generated file and build its pieces, and the same
// followed by the import of the pieces into a garment. Each piece has a
// 1,000-point boundary with curve points, a sew line, notches, a grain line,
// 10 internal lines and a name; the ENTITIES section places every piece.
// Time per piece should stay flat as the piece count grows. The largest case
// is also read in the DXF 2000 form (LWPOLYLINE, handles, subclass markers),
// which should cost no more than its R12 twin. Last, the undoable import
// through the main frame, replacing or merging into a garment of 50
// patterns: its bookkeeping (before and after snapshots, the undo record,
// the store's registration) beside the plain load, build and import. And a
// file that piles every piece on one place, which the import lays out side
// by side: its overlap search should cost about what the placement does.
#include "exchange/DxfText.h"

#include "core/DialogMessageBox.h"
#include "core/frame/View2DBase.h"
#include "document/Library.h"
#include "exchange/DxfLoader.h"
#include "exchange/DxfPatternBuilder.h"
#include "editor/PatternEditor.h"
#include "pattern/pieces/Pattern.h"
#include "support/RecordingFrame.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>

using namespace Sartorine;
using VstTest::DxfText;

namespace {

std::string GeneratedAama(int pieces, bool form2000, bool piled = false)
{
    constexpr int kBoundaryPoints = 1000;
    constexpr int kInternalLines = 10;
    constexpr int kInternalPoints = 20;
    DxfText t;
    if (form2000)
        t.Form2000().Header("AC1015", "ANSI_1252");
    else
        t.Section("HEADER").Pair(9, "$INSUNITS").Pair(70, 4).EndSection();
    t.Section("BLOCKS");
    std::vector<std::pair<double, double>> points;
    for (int p = 0; p < pieces; ++p) {
        const std::string name = "P" + std::to_string(p);
        t.Block(name);
        points.clear();
        for (int i = 0; i < kBoundaryPoints; ++i) {
            const double a = 2.0 * M_PI * i / kBoundaryPoints;
            // An oval with a flat side: long curve runs and a few corners.
            points.emplace_back(300.0 * std::cos(a), std::max(-150.0, 200.0 * std::sin(a)));
        }
        t.Polyline("1", points, true, 2);
        for (int i = 0; i < kBoundaryPoints; i += 10) t.Point("3", points[i].first, points[i].second);
        for (int i = 0; i < kBoundaryPoints; i += 100) t.Point("4", points[i].first, points[i].second, 90);
        for (auto& q : points) q = {q.first * 0.95, q.second * 0.95};
        t.Polyline("14", points, true);
        for (int l = 0; l < kInternalLines; ++l) {
            std::vector<std::pair<double, double>> line;
            for (int i = 0; i < kInternalPoints; ++i) line.emplace_back(-200.0 + 20.0 * i, -100.0 + 20.0 * l + std::sin(i * 0.3));
            t.Polyline("8", line, false, 1);
        }
        t.Line("7", 0, -100, 0, 100).Circle("13", 10, 10, 4);
        t.Text("PIECE NAME: Piece " + std::to_string(p)).Text("QUANTITY: 2").EndBlock();
    }
    t.EndSection().Section("ENTITIES").Text("Author: someone").Text("VERSION:2");
    for (int p = 0; p < pieces; ++p)
        t.Insert("P" + std::to_string(p), piled ? 500.0 : 700.0 * p, piled ? 500.0 : 0.0);
    t.EndSection().End();
    return t.str();
}

bool WriteFile(const QString& path, const std::string& text)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    return f.write(text.data(), qint64(text.size())) == qint64(text.size());
}

// withImport: the pieces also become patterns of a fresh garment.
void RunDxfRead(benchmark::State& state, bool withImport, bool form2000 = false, bool piled = false)
{
    const int pieces = int(state.range(0));
    QTemporaryDir dir;
    const QString path = dir.filePath("generated.dxf");
    const std::string text = GeneratedAama(pieces, form2000, piled);
    if (!WriteFile(path, text)) {
        state.SkipWithError("cannot write the generated file");
        return;
    }
    const QByteArray local = QFile::encodeName(path);
    size_t built = 0;
    for (auto _ : state) {
        PatternEditor editor;
        DxfPatternBuilder builder(1.0f, false, 5.0f);
        if (!LoadDxfFile(builder.GetLoader(), local.constData())) {
            state.SkipWithError("load failed");
            return;
        }
        builder.BuildPieces();
        if (withImport) editor.patterns.ImportDxfPieces(&editor, path, builder, 0);
        built = withImport ? editor.patterns.size() : builder.GetPieces().size();
        benchmark::DoNotOptimize(built);
        builder.Release();
        state.PauseTiming();
        for (Pattern* p : editor.patterns) {
            editor.RemoveChild(p);
            p->MinusRefer();
            delete p;
        }
        editor.patterns.Clear(false);
        state.ResumeTiming();
    }
    state.counters[withImport ? "patterns" : "pieces"] = double(built);
    state.counters["MB"] = double(text.size()) / 1e6;
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

// The open document: the store's pattern editor in the 2D view of a main
// window stand-in, with a garment of 50 patterns.
struct OpenGarment {
    VstTest::RecordingFrame frame;
    VstTest::RecordingView2D view;
    PatternEditor editor;

    OpenGarment()
    {
        gLibrary.mainFrame = &frame;
        frame.view2D = &view;
        view.editor = &editor;
        gLibrary.root.AddChild(&editor);
    }
    ~OpenGarment()
    {
        Clear();
        editor.DetachFromParent();
        gLibrary.mainFrame = nullptr;
    }
    // A cleared editor leaves the counts of its lists: the store deletes
    // what nothing else holds.
    void Clear()
    {
        editor.ClearAll();
        for (Pattern* p : gLibrary.patterns)
            while (p && p->referenceCount > 0) p->MinusRefer();
        gLibrary.DeleteUnreferencedElements();
    }
    void Generate(int count)
    {
        Clear();
        for (int i = 0; i < count; ++i) {
            const float x = float(i % 10) * 700.0f, y = -float(i / 10) * 700.0f;
            auto* p = new Pattern(std::vector<Vector2>{{x, y}, {x + 500, y}, {x + 500, y + 600}, {x, y + 600}});
            gLibrary.patterns.push_back(p);
            editor.patterns.AddPattern(p, &editor);
        }
    }
};

void RunUndoableImport(benchmark::State& state, bool merge)
{
    const int pieces = int(state.range(0));
    QTemporaryDir dir;
    const QString path = dir.filePath("generated.dxf");
    if (!WriteFile(path, GeneratedAama(pieces, false))) {
        state.SkipWithError("cannot write the generated file");
        return;
    }
    OpenGarment garment;
    for (auto _ : state) {
        state.PauseTiming();
        garment.Generate(50);
        const size_t records = garment.editor.undoStack.size();
        state.ResumeTiming();
        garment.frame.ImportPatternCadFile(path, merge, 1.0f, 5.0f, false, 1, false);
        state.PauseTiming();
        // A merge into an unsynchronised garment also marks its sync.
        if (garment.editor.undoStack.size() <= records) {
            state.SkipWithError("the import made no undo step");
            break;
        }
        state.counters["patterns"] = double(garment.editor.patterns.size());
        state.ResumeTiming();
    }
}

void BM_DxfUndoableReplace(benchmark::State& state) { RunUndoableImport(state, false); }
void BM_DxfUndoableMerge(benchmark::State& state) { RunUndoableImport(state, true); }

void BM_DxfLoadAndBuild(benchmark::State& state) { RunDxfRead(state, false); }
void BM_DxfLoadBuildAndImport(benchmark::State& state) { RunDxfRead(state, true); }
void BM_DxfLoadAndBuild2000(benchmark::State& state) { RunDxfRead(state, false, true); }
void BM_DxfLoadBuildAndImport2000(benchmark::State& state) { RunDxfRead(state, true, true); }
void BM_DxfLoadBuildAndImportPiled(benchmark::State& state)
{
    RunDxfRead(state, true, false, true);
}

} // namespace

BENCHMARK(BM_DxfLoadAndBuild)->Arg(25)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DxfLoadBuildAndImport)->Arg(25)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DxfLoadAndBuild2000)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DxfLoadBuildAndImport2000)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DxfLoadBuildAndImportPiled)->Arg(25)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DxfUndoableReplace)->Arg(25)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DxfUndoableMerge)->Arg(25)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // No dialog may wait for a click in a timed run.
    DialogMessageBox::SetPresenter([](DialogMessageBox&) {});
    gLibrary.Initialize();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    gLibrary.ClearAll();
    return 0;
}

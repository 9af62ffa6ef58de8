// The refresh of an open, sewn garment from its PACX file read again: 60
// pieces of 100 outline points, each sewn to the next, refreshed from a
// file in which every piece grew; without the sync. The same garment
// refreshed from the program's own DXF export of the grown pieces (matched
// by name), and the DXF export of the garment into its buffer. The same 60
// pieces imported from an AMX file, sewn by its sewing section, merged with
// the file in which every piece grew.
#include "exchange/AmxText.h"
#include "exchange/PacxText.h"

#include "core/DialogMessageBox.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "exchange/DxfExport.h"
#include "exchange/PacxFile.h"
#include "pattern/curves/Line.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/shapes/InterchangeShapeRecord.h"
#include "sewing/SeamLinePair.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <unordered_set>

using namespace Sartorine;
using namespace VstTest;

namespace {

constexpr int kPieces = 60;
constexpr int kPoints = 100;

// Writes an ellipse per piece with half axes 200 and 150 times grow, about the piece's own centre.
// Ids, names and positions do not depend on grow, so the text for 1.1 describes the same pieces as
// the text for 1.0 with only the outline larger.
std::string Garment(double grow)
{
    std::string body;
    for (int piece = 0; piece < kPieces; ++piece) {
        PacxXY points;
        for (int i = 0; i < kPoints; ++i) {
            const double a = 2.0 * M_PI * i / kPoints;
            points.emplace_back(200.0 * grow * std::cos(a), 150.0 * grow * std::sin(a));
        }
        std::string outline = PacxPointListXml("M", points);
        // Line ids are raised before use: piece 0 takes 1001 to 1100 and piece 1 takes 2001 to
        // 2100, so no two lines of the garment share an id.
        unsigned gid = 1000u * unsigned(piece + 1);
        for (int i = 0; i < kPoints; ++i)
            outline += PacxLineXml(++gid, 0, {unsigned(i), unsigned((i + 1) % kPoints)});
        // Ten pieces to a row, with integer division giving the row: piece 23 lies at (1500, 800).
        // At grow 1.1 an ellipse is 440 by 330 and still fits its 500 by 400 cell.
        body += PacxPatternXml(PacxInstanceXml(unsigned(piece + 1), "Piece " + std::to_string(piece),
                                               500.0 * (piece % 10), 400.0 * (piece / 10)) +
                               PacxBoundaryXml(outline));
    }
    return PacxDocument(body);
}

// WriteOnly empties an existing file first. A short write counts as failure, and the file is
// closed when f goes out of scope, before the caller can read it.
bool WriteFile(const QString& path, const std::string& text)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    return f.write(text.data(), qint64(text.size())) == qint64(text.size());
}

// Expects empty lists in the editor, because the seam loop starts at index 0 and would sew older
// pieces again. The pairs made here point into the patterns, so Drop has to take both down
// together.
void Build(PatternEditor& editor, const QString& path)
{
    PacxFile file(&editor, false);
    file.Read(path, path);
    editor.patterns.AddPatternsFromInterchange(file.ToInterchangeRecords(), &editor, file.GetVersion());
    // Comparing i + 1 avoids size() - 1, which would wrap round on an empty list. Sixty pieces
    // give 59 pairs, an open chain.
    for (size_t i = 0; i + 1 < editor.patterns.size(); ++i) {
        Pattern* a = editor.patterns[i];
        Pattern* b = editor.patterns[i + 1];
        auto* pair = new SeamLinePair();
        pair->firstLine.SetUp(a, a->Lines[0], a->Lines[0], 0, 1, true);
        pair->secondLine.SetUp(b, b->Lines[kPoints / 2], b->Lines[kPoints / 2], 0, 1, false);
        editor.seamLinePairs.push_back(pair);
        // The reference is counted by hand along with the list entry; Drop brings the count back
        // to zero before deleting.
        ++pair->referenceCount;
    }
}

// Takes down what Build made, and the order matters: pairs go before patterns because their seam
// lines were set up on those patterns. Afterwards the same editor can be filled again.
void Drop(PatternEditor& editor)
{
    editor.ClearUndoStack();
    for (SeamLinePair* pair : editor.seamLinePairs) {
        while (pair->referenceCount > 0) pair->MinusRefer();
        delete pair;
    }
    // The loop has already freed the pairs, so the list holds dead addresses until this line
    // empties it.
    editor.seamLinePairs.Clear(false);
    for (Pattern* p : editor.patterns) {
        // The pattern leaves the editor's children while it still exists, so the editor is not
        // left with a child that has been deleted.
        editor.RemoveChild(p);
        while (p->referenceCount > 0) p->MinusRefer();
        delete p;
    }
    editor.patterns.Clear(false);
}

// Times the refresh alone. The refresh changes the garment, so an iteration builds a fresh one and
// drops it with the clock stopped.
void BM_PacxRefresh(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString source = dir.filePath("source.pacx");
    const QString changed = dir.filePath("changed.pacx");
    if (!WriteFile(source, Garment(1.0)) || !WriteFile(changed, Garment(1.1))) {
        state.SkipWithError("cannot write the generated files");
        return;
    }
    PatternEditor editor;
    size_t kept = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Build(editor, source);
        state.ResumeTiming();
        if (!editor.RefreshFromGarmentFile(changed, QString(), changed)) state.SkipWithError("not refreshed");
        state.PauseTiming();
        // Read before Drop, which empties the list.
        kept = editor.seamLinePairs.size();
        Drop(editor);
        state.ResumeTiming();
    }
    // The chain has 59 seams, and a refresh that loses one would do less work than the benchmark
    // claims to time. The count checked is that of the last iteration.
    if (kept != size_t(kPieces - 1)) state.SkipWithError("seams were lost");
}

void BM_DxfRefresh(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString source = dir.filePath("source.pacx");
    const QString grown = dir.filePath("grown.pacx");
    const QString changed = dir.filePath("changed.dxf");
    if (!WriteFile(source, Garment(1.0)) || !WriteFile(grown, Garment(1.1))) {
        state.SkipWithError("cannot write the generated files");
        return;
    }
    PatternEditor editor;
    {
        // The grown garment exists only to be exported. It is dropped before the loop, so the
        // editor is empty when the first source garment is built.
        Build(editor, grown);
        // These are borrowed pointers, good only until Drop; the text is therefore built first and
        // written to disk afterwards.
        const std::vector<Pattern*> patterns(editor.patterns.begin(), editor.patterns.end());
        ExportDxf exporter;
        const QByteArray text = exporter.BuildText(patterns, changed, false);
        Drop(editor);
        if (!WriteFile(changed, text.toStdString())) {
            state.SkipWithError("cannot write the DXF file");
            return;
        }
    }
    size_t kept = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Build(editor, source);
        state.ResumeTiming();
        const bool refreshed = editor.RefreshFromDxf(changed);
        // The clock stops before the result is looked at, so neither the failure path nor the
        // teardown is timed.
        state.PauseTiming();
        if (!refreshed) {
            state.SkipWithError("not refreshed");
            Drop(editor);
            break;
        }
        kept = editor.seamLinePairs.size();
        Drop(editor);
        state.ResumeTiming();
    }
    // Reported as a figure and not compared with 59 as in BM_PacxRefresh; it is the count after
    // the last refresh that succeeded.
    state.counters["seams kept"] = double(kept);
}

// Draws the same ellipses as Garment, but adds the grid position to the corners themselves and
// passes zeros to Pos. Corner 0 of piece 23 at grow 1.0 is therefore (1700, 800), and growth still
// spreads from the piece's own centre.
std::string AmxGarment(double grow)
{
    AmxText t;
    t.Sized();
    std::vector<AmxText::Entry> entries;
    for (int piece = 0; piece < kPieces; ++piece) {
        std::vector<std::pair<double, double>> corners;
        const double x = 500.0 * (piece % 10), y = 400.0 * (piece / 10);
        for (int i = 0; i < kPoints; ++i) {
            const double a = 2.0 * M_PI * i / kPoints;
            corners.emplace_back(x + 200.0 * grow * std::cos(a), y + 150.0 * grow * std::sin(a));
        }
        t.Part("Piece " + std::to_string(piece)).Pos(piece + 1, 0, 0, 0, 100, 0);
        // The number given is the id of the first line, 1001 for piece 0. The sewing section below
        // relies on the ids counting up from there along the chain.
        t.SewLines(AmxText::Chain(corners), 1000 * (piece + 1) + 1).Close();
        entries.push_back({"normalPos", piece + 1, "", 50, true});
    }
    t.Open("sewing");
    for (int piece = 0; piece + 1 < kPieces; ++piece) {
        const int a = 1000 * (piece + 1) + 1, b = 1000 * (piece + 2) + 1 + kPoints / 2;
        t.Open("seam", {{"gid", std::to_string(piece + 1)}});
        t.Side(piece + 1, 0, a, 0, a, 1).Side(piece + 2, 0, b, 0, b, 1, true).Close();
    }
    t.Close();
    t.Open("arrangement").Group("all", "", entries).Close();
    return t.str();
}

// The import and the refresh register what they make with the document:
// the garment's own patterns and pairs leave its lists before they go.
void DropRegistered(PatternEditor& editor)
{
    // The addresses must be collected before Drop clears the editor's lists. Hash sets let one
    // pass over the library's list decide what to remove.
    const std::unordered_set<const void*> live(editor.patterns.begin(), editor.patterns.end());
    const std::unordered_set<const void*> pairs(editor.seamLinePairs.begin(), editor.seamLinePairs.end());
    auto& registered = gLibrary.patterns.elements;
    // Removes entries without deleting the patterns, and keeps the others in order. Left in place,
    // they would be dead addresses when main calls ClearAll.
    registered.erase(std::remove_if(registered.begin(), registered.end(),
                                    [&](const Pattern* p) { return live.count(p) != 0; }),
                     registered.end());
    auto& sewn = gLibrary.seamLinePairs.elements;
    sewn.erase(std::remove_if(sewn.begin(), sewn.end(),
                              [&](const SeamLinePair* p) { return pairs.count(p) != 0; }),
               sewn.end());
    // Comes last, since it frees the objects whose addresses were compared above.
    Drop(editor);
}

// Unlike the two refreshes above, the garment comes from a full import, whose file already
// describes the seams, so Build is not used and teardown goes through DropRegistered.
void BM_AmxRefresh(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString source = dir.filePath("source.amx");
    const QString changed = dir.filePath("changed.amx");
    if (!WriteFile(source, AmxGarment(1.0)) || !WriteFile(changed, AmxGarment(1.1))) {
        state.SkipWithError("cannot write the generated files");
        return;
    }
    PatternEditor editor;
    size_t seams = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const bool imported =
            editor.ReadGarmentBody(nullptr, 241, false, source, 100.0f, 5.0f, false, 2, false, false, source);
        // A partial import is refused, because refreshing fewer than 60 pieces would give a time
        // that looks good but means little.
        if (!imported || editor.patterns.size() != size_t(kPieces)) {
            state.SkipWithError("not imported");
            DropRegistered(editor);
            break;
        }
        state.ResumeTiming();
        const bool refreshed = editor.RefreshFromGarmentFile(changed, QString(), changed);
        state.PauseTiming();
        seams = editor.seamLinePairs.size();
        // Runs before the result is tested, so success and failure leave the editor and the
        // library in the same state.
        DropRegistered(editor);
        if (!refreshed) {
            state.SkipWithError("not refreshed");
            break;
        }
        state.ResumeTiming();
    }
    state.counters["seams"] = double(seams);
}

// The whole file text of the 60 pieces, built as the export command builds
// it before writing (the piece records and the buffer).
void BM_DxfExport(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString source = dir.filePath("source.pacx");
    if (!WriteFile(source, Garment(1.0))) {
        state.SkipWithError("cannot write the generated file");
        return;
    }
    PatternEditor editor;
    // One garment serves the whole run and is built and dropped outside the loop. The pointers
    // copied next stay good until that Drop.
    Build(editor, source);
    const std::vector<Pattern*> patterns(editor.patterns.begin(), editor.patterns.end());
    const QString target = dir.filePath("garment.dxf");
    size_t bytes = 0;
    for (auto _ : state) {
        // A new exporter per iteration starts without records from the last one; making and
        // destroying it is part of the time.
        ExportDxf exporter;
        bytes = size_t(exporter.BuildText(patterns, target, false).size());
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["bytes"] = double(bytes);
    Drop(editor);
}

} // namespace

BENCHMARK(BM_PacxRefresh)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DxfRefresh)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AmxRefresh)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DxfExport)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Has to be set before QApplication is constructed, which is when Qt picks its platform. It
    // replaces a value already in the environment, so the run needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The DXF refresh's question is answered YES.
    DialogMessageBox::SetPresenter([](DialogMessageBox& box) {
        // Boxes of another kind get no click from this presenter.
        if (box.GetKind() == 3) box.ClickButton(QStringLiteral("YES"));
    });
    gLibrary.Initialize();
    // QApplication has already taken its own options out of argc and argv; the benchmark library
    // now takes its own from what is left.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // The editors are local to the benchmark functions, so they are gone by the time the library
    // is cleared.
    gLibrary.ClearAll();
    return 0;
}

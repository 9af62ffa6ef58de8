// PACX interchange files: the read of a generated file with the patterns
// built from it, the editor's undoable import, and the write of the garment
// those patterns make. 40 pieces of 300 outline points (straight lines and a
// cubic Bézier every tenth line) with a hole, in 1 and 5 sizes. Allocations
// of one call are counted beside the time.
#include "AllocationCounter.h"
#include "ByteHash.h"

#include "exchange/PacxText.h"

#include "core/DialogMessageBox.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "exchange/PacxFile.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/shapes/InterchangeShapeRecord.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>

using namespace Sartorine;
using namespace VstTest;

namespace {

// Also the figure that the read and build benchmarks check their results against.
constexpr int kPieces = 40;
constexpr int kPoints = 300;

// Builds the document as text. Every size gets its own point list, but the lines are written once
// per piece and name points by index, so all sizes must keep the same number and order of points.
// The sizes argument must be 1 to 5, the length of kNames.
std::string GeneratedPacx(int sizes)
{
    static const char* const kNames[] = {"XS", "S", "M", "L", "XL"};
    std::string body;
    for (int piece = 0; piece < kPieces; ++piece) {
        std::string outline;
        for (int s = 0; s < sizes; ++s) {
            // Each size is 5% larger than the base: the first outline has radii 300 by 200, the
            // fifth 360 by 240.
            const double grow = 1.0 + 0.05 * s;
            PacxXY points;
            for (int i = 0; i < kPoints; ++i) {
                const double a = 2.0 * M_PI * i / kPoints;
                points.emplace_back(300.0 * grow * std::cos(a), 200.0 * grow * std::sin(a));
            }
            outline += PacxPointListXml(kNames[s], points);
        }
        // Every piece has its own block of 1,000 ids. Thirty points make one curve and 27 straight
        // lines, so the outline takes 280 ids and the hole 4: piece 0 uses 1001 to 1284, clear of
        // piece 1, which starts at 2001.
        unsigned gid = 1000u * unsigned(piece + 1);
        for (int i = 0; i < kPoints;) {
            const unsigned a = unsigned(i);
            // A curve takes four points and moves on by three, since its last point starts the
            // next line: points 0 to 3, then a straight line from 3 to 4. The bound keeps the
            // indices inside the list.
            if (i % 30 == 0 && i + 3 < kPoints) {
                outline += PacxLineXml(++gid, 3, {a, a + 1, a + 2, a + 3});
                i += 3;
            } else {
                // The remainder closes the outline: point 299 joins back to point 0.
                outline += PacxLineXml(++gid, 0, {a, unsigned((i + 1) % kPoints)});
                i += 1;
            }
        }
        std::string hole;
        // The hole keeps the same square in every size, and its line indices start again at 0
        // because they count within its own points.
        for (int s = 0; s < sizes; ++s) hole += PacxPointListXml(kNames[s], PacxSquare(-20, -20, 40));
        for (unsigned i = 0; i < 4; ++i) hole += PacxLineXml(++gid, 0, {i, (i + 1) % 4});
        // Eight pieces to a row; the integer division picks the row, so piece 10 lands at (1400,
        // 500).
        body += PacxPatternXml(PacxInstanceXml(unsigned(piece + 1), "Piece " + std::to_string(piece),
                                               700.0 * (piece % 8), 500.0 * (piece / 8)) +
                               PacxBoundaryXml(outline) + PacxInternalXml(unsigned(90000 + piece), hole));
    }
    // The size named here has to be among those written, and "M" exists only from three sizes up.
    return PacxDocument(body, "2", sizes > 2 ? "M" : kNames[0]);
}

bool WriteFile(const QString& path, const std::string& text)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    // A short write counts as failure too, so no benchmark goes on to read a truncated file.
    return f.write(text.data(), qint64(text.size())) == qint64(text.size());
}

void DropPatterns(PatternEditor& editor)
{
    // Each pattern leaves the editor's children and gives up its references before it is deleted.
    // The list is emptied last, since the loop walks it and its pointers are dead by then.
    for (Pattern* p : editor.patterns) {
        editor.RemoveChild(p);
        while (p->referenceCount > 0) p->MinusRefer();
        delete p;
    }
    editor.patterns.Clear(false);
}

// The read, and the patterns built from the records into a fresh editor.
void BM_PacxReadAndBuild(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("generated.pacx");
    const std::string text = GeneratedPacx(int(state.range(0)));
    if (!WriteFile(path, text)) {
        state.SkipWithError("cannot write the generated file");
        return;
    }
    PatternEditor editor;
    int built = 0;
    // Shared by the timed loop and the allocation count. Each call adds 40 patterns to the editor,
    // so DropPatterns must follow it or they would pile up.
    auto once = [&] {
        PacxFile file(&editor, false);
        file.Read(path, path);
        built = editor.patterns.AddPatternsFromInterchange(file.ToInterchangeRecords(), &editor,
                                                           file.GetVersion());
    };
    for (auto _ : state) {
        once();
        state.PauseTiming();
        DropPatterns(editor);
        state.ResumeTiming();
    }
    if (built != kPieces) state.SkipWithError("not every piece was built");
    // One more call outside the timed loop, which is why the patterns are dropped again below.
    state.counters["allocations"] = double(VstBench::CountAllocations(once));
    DropPatterns(editor);
    state.counters["MB"] = double(text.size()) / 1e6;
}

// The read into records alone, and the records made for the pattern list.
void BM_PacxRead(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("generated.pacx");
    if (!WriteFile(path, GeneratedPacx(int(state.range(0))))) {
        state.SkipWithError("cannot write the generated file");
        return;
    }
    size_t pieces = 0;
    auto once = [&] {
        // No editor is needed to read into records. A new object per call keeps one read's records
        // out of the next.
        PacxFile file(nullptr, false);
        file.Read(path, path);
        pieces = file.ToInterchangeRecords().size();
    };
    for (auto _ : state) once();
    if (pieces != size_t(kPieces)) state.SkipWithError("not every piece was read");
    state.counters["allocations"] = double(VstBench::CountAllocations(once));
}

// The file written from the garment those patterns make.
void BM_PacxWrite(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString source = dir.filePath("generated.pacx");
    if (!WriteFile(source, GeneratedPacx(int(state.range(0))))) {
        state.SkipWithError("cannot write the generated file");
        return;
    }
    PatternEditor editor;
    {
        // Read and built once, ahead of the timed loop, so only the write is measured.
        PacxFile file(&editor, false);
        file.Read(source, source);
        // The sizes as the import keeps them, so a graded garment writes a
        // point list per size.
        for (const QString& name : file.GetSizeNames()) editor.patterns.sizeNames.push_back(name);
        editor.patterns.currentSize = file.GetCurrentSize();
        editor.patterns.AddPatternsFromInterchange(file.ToInterchangeRecords(), &editor, file.GetVersion());
    }
    const QString target = dir.filePath("written.pacx");
    for (auto _ : state) {
        // Every pass writes to the same path, so the file examined below is the one from the last
        // write.
        if (!PacxFile(&editor, false).Write(target)) {
            state.SkipWithError("the write failed");
            break;
        }
    }
    state.counters["allocations"] = double(VstBench::CountAllocations([&] { PacxFile(&editor, false).Write(target); }));
    state.counters["patterns"] = double(editor.patterns.size());
    QFile written(target);
    // A file that cannot be opened gives empty bytes, and the MB counter then shows 0.
    const QByteArray bytes = written.open(QIODevice::ReadOnly) ? written.readAll() : QByteArray();
    state.counters["MB"] = double(bytes.size()) / 1e6;
    // Lets two runs be compared for changed output as well as for speed.
    state.counters["digest"] = double(VstBench::ByteHash(bytes.constData(), size_t(bytes.size())));
    DropPatterns(editor);
}

} // namespace

// The arguments are the number of sizes, read through state.range(0).
BENCHMARK(BM_PacxRead)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PacxReadAndBuild)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PacxWrite)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Must come before the QApplication, which chooses its platform plugin when constructed;
    // offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // A box would wait for a click; the generated file shows none.
    DialogMessageBox::SetPresenter([](DialogMessageBox&) {});
    gLibrary.Initialize();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // Emptied while the application object still exists.
    gLibrary.ClearAll();
    return 0;
}

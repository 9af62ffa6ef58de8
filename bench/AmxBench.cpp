// AMX pattern files: the read of a generated grading file alone, and its
// undoable import into the editor (patterns, arrangement, seams). 60 parts
// of 400 outline points in 8 sizes (one of them chosen) with 150 seams and
// an arrangement entry per part. Allocations of one call are counted beside
// the time.
#include "AllocationCounter.h"

#include "exchange/AmxText.h"

#include "core/DialogMessageBox.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "exchange/AmxFile.h"
#include "pattern/pieces/Pattern.h"
#include "sewing/SeamLinePair.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>

using namespace Sartorine;
using namespace VstTest;

namespace {

constexpr int kParts = 60;
constexpr int kPoints = 400;
constexpr int kSizes = 8;
constexpr int kSeams = 150;

// Part p's outline line k has the gid 1000 p + k + 1; its placement p + 1.
int LineGid(int part, int line) { return 1000 * part + line + 1; }

std::string GeneratedAmx()
{
    AmxText t;
    std::vector<std::vector<int>> sizes;
    for (int s = 0; s < kSizes; ++s) sizes.push_back({0, s, s});
    t.Sizes(sizes).View(0, 3);
    for (int s = 0; s < kSizes; ++s)
        for (int p = 0; p < kParts; ++p) {
            const double grow = 1.0 + 0.03 * s;
            const double cx = 800.0 * (p % 10), cy = 600.0 * (p / 10);
            std::vector<std::pair<double, double>> corners;
            for (int i = 0; i < kPoints; ++i) {
                const double a = 2.0 * M_PI * i / kPoints;
                corners.emplace_back(cx + 300.0 * grow * std::cos(a), cy + 200.0 * grow * std::sin(a));
            }
            t.Part("Part " + std::to_string(p), {{"size", std::to_string(s)}});
            t.Pos(p + 1, 0, cx, cy, cx + 100, cy);
            t.SewLines(AmxText::Chain(corners), LineGid(p, 0));
            t.Close();
        }
    t.Open("sewing");
    for (int i = 0; i < kSeams; ++i) {
        const int a = i % kParts, b = (i + 1) % kParts, line = i / kParts;
        t.Open("seam", {{"gid", std::to_string(100000 + i)}, {"foldAngle", "180"}});
        t.Side(a + 1, 0, LineGid(a, line), 0, LineGid(a, line + 5), 1);
        t.Side(b + 1, 0, LineGid(b, line + 200), 0, LineGid(b, line + 205), 1, true);
        t.Close();
    }
    t.Close().Open("arrangement");
    for (int p = 0; p < kParts; ++p)
        t.Group("g" + std::to_string(p), "", {{"normalPos", p + 1, "Front", 50, true}});
    t.Close();
    return t.str();
}

bool WriteFile(const QString& path, const std::string& text)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    return f.write(text.data(), qint64(text.size())) == qint64(text.size());
}

// The store holds what the import registered: everything goes back to it.
void DropGarment(PatternEditor& editor)
{
    editor.ClearUndoStack();
    editor.ClearAll();
    for (Pattern* p : gLibrary.patterns)
        while (p && p->referenceCount > 0) p->MinusRefer();
    for (SeamLinePair* p : gLibrary.seamLinePairs)
        while (p && p->referenceCount > 0) p->MinusRefer();
    gLibrary.DeleteUnreferencedElements();
}

// The document read into the records of the chosen size.
void BM_AmxRead(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("generated.amx");
    const std::string text = GeneratedAmx();
    if (!WriteFile(path, text)) {
        state.SkipWithError("cannot write the generated file");
        return;
    }
    size_t parts = 0, seams = 0;
    auto once = [&] {
        AmxFile file;
        file.Open(path);
        parts = file.parts.size();
        seams = file.seams.size();
    };
    for (auto _ : state) once();
    if (parts != size_t(kParts) || seams != size_t(kSeams))
        state.SkipWithError("not every part or seam was read");
    state.counters["allocations"] = double(VstBench::CountAllocations(once));
    state.counters["MB"] = double(text.size()) / 1e6;
}

// The read and the import as one undoable step.
void BM_AmxImport(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("generated.amx");
    if (!WriteFile(path, GeneratedAmx())) {
        state.SkipWithError("cannot write the generated file");
        return;
    }
    PatternEditor editor;
    size_t patterns = 0, pairs = 0;
    auto once = [&] {
        editor.ReadGarmentBody(nullptr, 241, false, path, 100.0f, 5.0f, false, 2, false, false, path);
        patterns = editor.patterns.size();
        pairs = editor.seamLinePairs.size();
    };
    for (auto _ : state) {
        once();
        state.PauseTiming();
        DropGarment(editor);
        state.ResumeTiming();
    }
    if (patterns != size_t(kParts) || pairs != size_t(kSeams))
        state.SkipWithError("not every pattern or seam was made");
    state.counters["allocations"] = double(VstBench::CountAllocations(once));
    state.counters["patterns"] = double(patterns);
    state.counters["seams"] = double(pairs);
    DropGarment(editor);
}

} // namespace

BENCHMARK(BM_AmxRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AmxImport)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // A box would wait for a click; the generated file shows none.
    DialogMessageBox::SetPresenter([](DialogMessageBox&) {});
    gLibrary.Initialize();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    gLibrary.ClearAll();
    return 0;
}

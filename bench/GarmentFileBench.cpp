// Save and load of a generated garment (40 patterns of 2,500 vertices, 200
// seam-line pairs) as a plain ".pac" and as a ".zpac" without textures,
// beside the write and read of the pattern and seam-pair records alone, so
// the frame's share shows in the same run.
#include "core/DialogMessageBox.h"
#include "core/Utility.h"
#include "core/frame/View2DBase.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "cloth/ClothController.h"
#include "files/GarmentFile.h"
#include "scene/SimulationProperties.h"
#include "pattern/curves/Line.h"
#include "pattern/pieces/ClothFileInfo.h"
#include "pattern/pieces/Fabric.h"
#include "pattern/pieces/Pattern.h"
#include "sewing/SeamLinePair.h"
#include "support/PatternGrid.h"
#include "support/RecordingFrame.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPixmap>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Sartorine;

namespace {

// Answers a thumbnail request with a plain grey picture, so no view has to be drawn for it in a
// timed run.
class BenchFrame : public VstTest::RecordingFrame {
public:
    QPixmap* RenderThumbnail(const QSize& size) override
    {
        // An empty size falls back to 300 x 400. The fill is needed because a new QImage of a
        // given size starts with undefined pixels.
        QImage image(size.isEmpty() ? QSize(300, 400) : size, QImage::Format_RGB32);
        image.fill(Qt::gray);
        // The frame keeps no pointer to the new pixmap, so it is the caller's to delete.
        return new QPixmap(QPixmap::fromImage(image));
    }
};

// The one document that all the cases work on. The library, the frame and the view keep plain
// pointers into this object, so it has to stay in place for as long as they are used.
struct Garment {
    BenchFrame frame;
    VstTest::RecordingView2D view;
    PatternEditor editor;
    QString folder = QDir::tempPath() + "/vst-garment-bench";

    Garment()
    {
        QDir().mkpath(folder);
        gLibrary.mainFrame = &frame;
        frame.view2D = &view;
        view.editor = &editor;
        gLibrary.root.AddChild(&editor);
    }

    // Clears the editor first, so each case starts from the same 40 patterns and 200 pairs
    // whatever the case before it left there.
    void Generate()
    {
        editor.ClearAll();
        auto* fabric = new Fabric("Bench");
        gLibrary.AddFabric(fabric, false);
        for (int i = 0; i < 40; ++i) {
            // Eight patterns to a row, five rows, 600 apart: pattern 13 sits at (3000, 600). At
            // 490 wide they leave gaps of 110 and never overlap.
            const float x = float(i % 8) * 600.0f, y = float(i / 8) * 600.0f;
            auto* p = new Pattern(std::vector<Vector2>{{x, y}, {x + 490, y}, {x + 490, y + 490}, {x, y + 490}});
            p->SetFabric(fabric);
            // 49 cells of 10 span the 490 of the outline exactly, and their 50 x 50 corners are
            // the 2,500 vertices. A change to the outline's size has to be matched here.
            VstTest::MakePatternGrid(*p, 49, 49, 10.0f, Vector2(x, y));
            gLibrary.patterns.push_back(p);
            editor.patterns.AddPattern(p, &editor);
        }
        for (int j = 0; j < 200; ++j) {
            Pattern* a = editor.patterns[size_t(j % 40)];
            Pattern* b = editor.patterns[size_t((j + 1) % 40)];
            const int line = (j / 40) % 4;
            auto* pair = new SeamLinePair;
            pair->firstLine.Set(a, a->Lines[line], a->Lines[line], 0.0f, 1.0f, true);
            pair->secondLine.Set(b, b->Lines[(line + 2) % 4], b->Lines[(line + 2) % 4], 0.0f, 1.0f, true);
            gLibrary.seamLinePairs.push_back(pair);
            editor.seamLinePairs.push_back(pair);
            // The push_back calls are followed by a count taken by hand, which stands for the
            // editor's hold on the pair.
            ++pair->referenceCount;
        }
        editor.syncFlag = true; // already in step: no sync before a packed save
    }

    // The generated garment saved and read back: the editor holds the read
    // garment and the library its cloth. The path of the file.
    QString Loaded()
    {
        Generate();
        const QString path = folder + "/coat.pac";
        frame.SaveGarmentFile(path);
        Load(path);
        return path;
    }

    bool Load(const QString& path)
    {
        // The same history is handed to the load below, so it is emptied to give each load an
        // equal start.
        GarmentHistory().clear();
        return LoadGarmentFile(nullptr, path, &editor, false, &GarmentHistory(), &GarmentIdText(),
                               false, true, false, false);
    }
};

// Built on the first call, which comes from a running benchmark and so after main has made the
// application and initialised the library.
Garment& TheGarment()
{
    static Garment g;
    return g;
}

// Every iteration overwrites the same file, and the size is read once after the loop.
void BM_SavePac(benchmark::State& state)
{
    Garment& g = TheGarment();
    g.Generate();
    const QString path = g.folder + "/coat.pac";
    for (auto _ : state)
        if (!g.frame.SaveGarmentFile(path)) state.SkipWithError("save failed");
    state.counters["bytes"] = double(QFileInfo(path).size());
}

// The file is written once, untimed. The first iteration loads over the generated garment, each
// later one over the garment read before it, so the time is that of a replacing load.
void BM_LoadPac(benchmark::State& state)
{
    Garment& g = TheGarment();
    g.Generate();
    const QString path = g.folder + "/coat.pac";
    g.frame.SaveGarmentFile(path);
    for (auto _ : state)
        if (!g.Load(path)) state.SkipWithError("load refused");
}

void BM_SaveZpac(benchmark::State& state)
{
    Garment& g = TheGarment();
    g.Generate();
    const QString path = g.folder + "/coat.zpac";
    for (auto _ : state)
        if (!g.frame.SaveZpacFile(path, QString())) state.SkipWithError("save failed");
    state.counters["bytes"] = double(QFileInfo(path).size());
}

void BM_LoadZpac(benchmark::State& state)
{
    Garment& g = TheGarment();
    g.Generate();
    const QString path = g.folder + "/coat.zpac";
    g.frame.SaveZpacFile(path, QString());
    for (auto _ : state)
        if (!g.Load(path)) state.SkipWithError("load refused");
}

// The records the frame is built around: the pattern list and the pairs.
void BM_WriteRecordsOnly(benchmark::State& state)
{
    Garment& g = TheGarment();
    g.Generate();
    const QByteArray path = QFile::encodeName(g.folder + "/records.bin");
    for (auto _ : state) {
        FILE* f = std::fopen(path.constData(), "wb");
        // Patterns first, then pairs: BM_ReadRecordsOnly depends on the same order.
        const bool ok = g.editor.patterns.Write(f) && g.editor.seamLinePairs.Write(f);
        std::fclose(f);
        if (!ok) state.SkipWithError("write failed");
    }
}

// Reads into a scratch editor, so the shared garment's own lists are not the target. What was read
// is taken apart again with the clock stopped.
void BM_ReadRecordsOnly(benchmark::State& state)
{
    Garment& g = TheGarment();
    g.Generate();
    const QByteArray path = QFile::encodeName(g.folder + "/records.bin");
    {
        FILE* f = std::fopen(path.constData(), "wb");
        g.editor.patterns.Write(f);
        g.editor.seamLinePairs.Write(f);
        std::fclose(f);
    }
    for (auto _ : state) {
        PatternEditor scratch;
        std::vector<Fabric*> fabrics;
        FILE* f = std::fopen(path.constData(), "rb");
        const bool ok = scratch.patterns.Read(f, 241, &scratch, "/tmp/g.pac", 0, 0, false, fabrics, 0) &&
                        scratch.seamLinePairs.Read(f, 241, &scratch, 0, QStringLiteral("/tmp/"));
        std::fclose(f);
        if (!ok) state.SkipWithError("read refused");
        state.PauseTiming();
        auto& stored = gLibrary.seamLinePairs.elements;
        // Pairs go before patterns because their lines refer to them. Each is also dropped from
        // the library's list before its delete, or that list would keep a dangling pointer.
        for (SeamLinePair* p : scratch.seamLinePairs) {
            stored.erase(std::remove(stored.begin(), stored.end(), p), stored.end());
            p->MinusRefer();
            delete p;
        }
        scratch.seamLinePairs.Clear(false);
        for (Pattern* p : scratch.patterns) {
            p->DetachFromParent();
            p->MinusRefer();
            delete p;
        }
        // The list still holds the addresses of deleted patterns, so it is emptied before scratch
        // itself is destroyed.
        scratch.patterns.Clear(false);
        scratch.children.Clear(false);
        state.ResumeTiming();
    }
}

// The parts of a replacing load beyond the records, apart: the clear-out of
// the garment it replaces, the cloth controller built over the read
// garment, and its render shapes.
void BM_LoadPartClear(benchmark::State& state)
{
    Garment& g = TheGarment();
    const QString path = g.Loaded();
    for (auto _ : state) {
        // The clear-out uses up the garment, so a new one is loaded for each iteration with the
        // clock stopped.
        state.PauseTiming();
        const bool loaded = g.Load(path);
        state.ResumeTiming();
        if (!loaded) state.SkipWithError("load refused");
        // The controller goes first, while the patterns it was built over still exist.
        gLibrary.RemoveClothController(gLibrary.currentClothController);
        g.editor.ClearAll();
    }
}

void BM_LoadPartController(benchmark::State& state)
{
    Garment& g = TheGarment();
    g.Loaded();
    if (!gLibrary.currentClothController) state.SkipWithError("load refused");
    // The load left a controller of its own over these patterns; it is removed so that the timed
    // ones are built without it.
    gLibrary.RemoveClothController(gLibrary.currentClothController);
    const std::vector<Mesh*> colliders;
    for (auto _ : state) {
        auto* cloth = new ClothController(g.editor, colliders, &gLibrary.simulationProperties.solver, 0,
                                          gLibrary.clothDisplayState);
        cloth->RebuildVertexJoins(false);
        state.PauseTiming();
        delete cloth;
        state.ResumeTiming();
    }
}

void BM_LoadPartRenderShapes(benchmark::State& state)
{
    Garment& g = TheGarment();
    g.Loaded();
    if (!gLibrary.currentClothController) state.SkipWithError("load refused");
    // The same controller serves all iterations and nothing is undone between them, so each pass
    // rebuilds over the shapes of the last.
    for (auto _ : state) gLibrary.currentClothController->RebuildRenderShapes(true);
}

// Each case prepares its own garment, so a filter may pick any one of them alone.
BENCHMARK(BM_WriteRecordsOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SavePac)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveZpac)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadRecordsOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadPac)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadZpac)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadPartClear)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadPartController)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadPartRenderShapes)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Qt reads this when the application object is constructed, so it has to be set before that.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // No dialog may wait for a click in a timed run.
    DialogMessageBox::SetPresenter([](DialogMessageBox&) {});
    gLibrary.Initialize();
    // No autosave in a timed run: one started inside a packed save wrote
    // and removed the work folder's files under it.
    gLibrary.lastAutosaveTime = 1e300;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // The garment is a static and outlives main's locals, so its content is released here while
    // the application still exists.
    TheGarment().editor.ClearAll();
    // The frame is part of that static garment; the library must not point to it once it is
    // destroyed.
    gLibrary.mainFrame = nullptr;
    return 0;
}

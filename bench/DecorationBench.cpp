// The rebuild of a pattern's outer-line stitches that follows every drag
// move of an outline point: a 600 x 800 mm piece with a curved armhole and
// neck, one whole-outline stitch with curved corners and one open stitch
// over four lines. Reports the allocations per rebuild once warm.
//
// Then the thick-line bands on the same piece: two thick lines and one seam
// line whose sewing style has two stitches of two lines each, with their
// puckering, and a shown seam allowance (eight bands per line), beside the
// two outer-line stitches: the whole drag rebuild, the band rebuild step by
// step, the mapping onto a 5 mm mesh and one cloth tick.
#include "AllocationCounter.h"

#include "core/Failure.h"
#include "core/Matrix3.h"
#include "core/Voxel.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "graphics/ClothShape.h"
#include "graphics/MatShape.h"
#include "pattern/curves/Line.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/seams/ThickParametricLine.h"
#include "pattern/seams/ThickRegion.h"
#include "scene/ColorScheme.h"
#include "sewing/MultiStitchProperty.h"
#include "sewing/OuterLineStitchShape2D.h"
#include "sewing/SeamAllowanceProperty.h"
#include "sewing/SeamLinePair.h"
#include "sewing/SewingStyleProperty.h"
#include "sewing/SewingStyleStitchProperty.h"
#include "support/PatternGrid.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

using namespace Sartorine;

namespace {

int gFailedChecks = 0;

std::unique_ptr<Pattern> Bodice()
{
    const int c = Line::CUBIC_CURVE;
    const std::vector<Vector2> points = {{0, 0},     {600, 0},   {600, 650}, {590, 720}, {540, 780},
                                         {450, 800}, {370, 800}, {330, 740}, {270, 740}, {230, 800},
                                         {150, 800}, {60, 780},  {10, 720},  {0, 650}};
    const std::vector<int> kinds = {0, 0, 0, c, c, 0, 0, c, c, 0, 0, c, c, 0};
    auto p = std::make_unique<Pattern>(points, kinds, nullptr);
    p->UpdateGeometry(false);
    return p;
}

void BM_RebuildStitchesAfterAMove(benchmark::State& state)
{
    FillColorScheme();
    std::unique_ptr<Pattern> p = Bodice();
    auto whole = std::make_unique<OuterLineStitchShape2D>();
    whole->Set(p.get(), p->Lines[0], p->Lines[p->Lines.size() - 1], 0.0f, 1.0f, true);
    whole->WholeLoop = true;
    whole->curvedCorner = true;
    auto open = std::make_unique<OuterLineStitchShape2D>();
    open->Set(p.get(), p->Lines[1], p->Lines[4], 0.2f, 0.5f, true);
    p->OuterLineStitches.push_back(whole.get());
    p->OuterLineStitches.push_back(open.get());
    Point* moved = p->Lines[2]->end;
    float step = 1.0f;
    auto rebuild = [&] {
        moved->position.x += step;
        step = -step;
        p->UpdateGeometry(false);
        p->OuterLineStitches.RebuildAll();
    };
    for (int i = 0; i < 3; ++i) rebuild();
    const long warm = VstBench::CountAllocations(rebuild);
    moved->position.x += step;
    step = -step;
    p->UpdateGeometry(false);
    const long stitchesOnly = VstBench::CountAllocations([&] { p->OuterLineStitches.RebuildAll(); });
    for (auto _ : state) {
        rebuild();
        benchmark::DoNotOptimize(whole->cells.data());
    }
    state.counters["allocs/call"] = double(warm);
    state.counters["stitch allocs/call"] = double(stitchesOnly);
    state.counters["cells"] = double(whole->cells.size() + open->cells.size());
    state.counters["edges"] = double(whole->pathEdges.size() + open->pathEdges.size());
    p->OuterLineStitches.elements.clear();
}
BENCHMARK(BM_RebuildStitchesAfterAMove)->Unit(benchmark::kMicrosecond);

// The bodice held by the store and the editor, with its thick lines, seam
// line and outer-line stitches, meshed as a 5 mm grid over its box. Made
// once for all the rows below and left to the end of the process.
class BandScene {
public:
    BandScene()
    {
        FillColorScheme();
        gLibrary.Initialize();
        gLibrary.shadersReady = true;
        gLibrary.root.AddChild(&editor);
        pattern = Bodice().release();
        pattern->matrix = Matrix3::Identity();
        pattern->particleDistance = 10.0f;
        gLibrary.patterns.push_back(pattern);
        editor.patterns.push_back(pattern);
        pattern->UpdateGeometry(false);
        const Vector2 origin = TransformPoint2D(pattern->GetWorldMatrix(), pattern->Lines[0]->GetPointAt(0.0f));
        VstTest::MakePatternGrid(*pattern, 120, 160, 5.0f, origin);

        style = std::make_unique<SewingStyleProperty>();
        for (SewingStyleStitchProperty* s : style->multiStitch->stitches) s->used = false;
        for (int i = 0; i < 2; ++i) {
            SewingStyleStitchProperty* s = style->multiStitch->stitches[size_t(i)];
            s->used = true;
            s->lineCount = 2;
            s->lineDistance = 3.0f;
            s->offset = 4.0f + 8.0f * float(i);
            s->stitchThickness = 1.0f;
        }
        style->seamAllowance->shown = true;
        style->seamAllowance->allowanceWidth = 10.0f;

        // The hem over the bottom and up the right side, and the armhole
        // curve; the seam line along the left side.
        hem = Thick(*pattern->Lines[0], *pattern->Lines[1], 0.1f, 0.9f);
        armhole = Thick(*pattern->Lines[3], *pattern->Lines[4], 0.0f, 1.0f);
        pair = std::make_unique<SeamLinePair>();
        pair->firstLine.Set(pattern, pattern->Lines[13], pattern->Lines[13], 0.1f, 0.9f, true);
        pair->firstLine.Style = ThickParametricLine::SeamLineStyle;
        pair->firstLine.SetSewingStyle(style.get());
        editor.seamLinePairs.push_back(pair.get());

        whole = std::make_unique<OuterLineStitchShape2D>();
        whole->Set(pattern, pattern->Lines[0], pattern->Lines[pattern->Lines.size() - 1], 0.0f, 1.0f, true);
        whole->WholeLoop = true;
        whole->curvedCorner = true;
        open = std::make_unique<OuterLineStitchShape2D>();
        open->Set(pattern, pattern->Lines[1], pattern->Lines[4], 0.2f, 0.5f, true);
        pattern->OuterLineStitches.push_back(whole.get());
        pattern->OuterLineStitches.push_back(open.get());
        pattern->UpdateGeometry(true);
    }
    std::vector<ThickRegion*> Regions() const
    {
        std::vector<ThickRegion*> out;
        for (const auto& line : lines)
            for (ThickRegion* r : line->CurrentRegions) out.push_back(r);
        for (ThickRegion* r : pair->firstLine.CurrentRegions) out.push_back(r);
        return out;
    }
    size_t PieceCount() const
    {
        size_t n = 0;
        for (const ThickRegion* r : Regions()) n += r->Pieces.size();
        return n;
    }
    size_t BandVertexCount() const
    {
        size_t n = 0;
        for (const ThickRegion* r : Regions()) n += r->Mesh2D::vertexCount;
        return n;
    }

    // A layered render shape over the grid whose front rises with `lift`,
    // the back 1 mm below; normals +z.
    void MakeCloth()
    {
        if (cloth) return;
        const uint32_t n = pattern->Mesh2D::vertexCount;
        std::vector<float> xyz(6 * size_t(n)), normals(6 * size_t(n), 0.0f);
        for (uint32_t i = 0; i < n; ++i) {
            const Vector2 q = pattern->Mesh2D::positions[i];
            const float front[3] = {q.x, q.y, 0.0f}, back[3] = {q.x, q.y, -1.0f};
            for (int k = 0; k < 3; ++k) {
                xyz[3 * size_t(i) + k] = front[k];
                xyz[3 * (size_t(n) + i) + k] = back[k];
            }
            normals[3 * size_t(i) + 2] = 1.0f;
            normals[3 * (size_t(n) + i) + 2] = 1.0f;
        }
        const uint32_t tri[3] = {0, 1, 2};
        cloth = new ClothShape(2 * n, xyz.data(), normals.data(), nullptr, nullptr, nullptr, nullptr, {3}, {},
                               {tri}, pattern);
        cloth->hasBackSide = true;
        float* held = cloth->GetNormals();
        for (size_t k = 0; k < 2 * size_t(n); ++k) held[3 * k] = 0.0f, held[3 * k + 1] = 0.0f, held[3 * k + 2] = 1.0f;
        gLibrary.shapes.push_back(cloth);
        auto* render = new MatShape(true, false, cloth);
        gLibrary.matShapes.push_back(render);
        pattern->renderShapeId = int32_t(render->id);
    }
    // The front of the cloth moved as a solver step would: a wave in z.
    void MoveCloth(float phase)
    {
        const uint32_t n = pattern->Mesh2D::vertexCount;
        float* xyz = cloth->GetPositions();
        for (uint32_t i = 0; i < n; ++i) xyz[3 * size_t(i) + 2] = 2.0f * std::sin(0.01f * xyz[3 * size_t(i)] + phase);
    }

    PatternEditor editor;
    Pattern* pattern = nullptr;
    ClothShape* cloth = nullptr;
    std::unique_ptr<SewingStyleProperty> style;
    std::vector<std::unique_ptr<ThickParametricLine>> lines;
    ThickParametricLine* hem = nullptr;
    ThickParametricLine* armhole = nullptr;
    std::unique_ptr<SeamLinePair> pair;
    std::unique_ptr<OuterLineStitchShape2D> whole, open;

private:
    ThickParametricLine* Thick(Line& from, Line& to, float t0, float t1)
    {
        lines.push_back(std::make_unique<ThickParametricLine>());
        ThickParametricLine* line = lines.back().get();
        line->Set(pattern, &from, &to, t0, t1, true);
        line->Style = ThickParametricLine::Stitch;
        line->SetSewingStyle(style.get());
        pattern->ThickLines.push_back(line);
        return line;
    }
};

BandScene* gScene = nullptr;

BandScene& Scene()
{
    if (!gScene) gScene = new BandScene;
    return *gScene;
}

// (a) A drag move of the armhole's corner point: UpdateGeometry(true)
// rebuilds the outer-line stitches, both thick lines and the seam line.
void BM_DragRebuildsEveryDecoration(benchmark::State& state)
{
    BandScene& scene = Scene();
    Point* moved = scene.pattern->Lines[2]->end;
    float step = 1.0f;
    auto move = [&] {
        moved->position.x += step;
        step = -step;
        scene.pattern->UpdateGeometry(true);
    };
    for (int i = 0; i < 3; ++i) move();
    const long warm = VstBench::CountAllocations(move);
    for (auto _ : state) {
        move();
        benchmark::DoNotOptimize(scene.hem->CurrentRegions[0]->Pieces.data());
    }
    state.counters["allocs/call"] = double(warm);
    state.counters["bands"] = double(scene.Regions().size());
    state.counters["pieces"] = double(scene.PieceCount());
}
BENCHMARK(BM_DragRebuildsEveryDecoration)->Unit(benchmark::kMicrosecond);

// The band rebuild of the 24 regions alone, step by step (the order of
// ThickRegion::Rebuild), each step's share in microseconds per rebuild of
// them all.
void BM_BandRebuildSteps(benchmark::State& state)
{
    BandScene& scene = Scene();
    const std::vector<ThickRegion*> regions = scene.Regions();
    using Clock = std::chrono::steady_clock;
    double spent[7] = {};
    auto steps = [&](bool timed) {
        for (ThickRegion* r : regions) {
            Clock::time_point t = Clock::now();
            auto lap = [&](int k) {
                if (!timed) return;
                const Clock::time_point now = Clock::now();
                spent[k] += std::chrono::duration<double, std::micro>(now - t).count();
                t = now;
            };
            r->BuildBorder();
            lap(0);
            bool startTrimmed = false, endTrimmed = false;
            if (!r->Edges.empty()) {
                r->SplitEdgesAtCrossings();
                lap(1);
                r->DropInvalidEdges(startTrimmed, endTrimmed);
                lap(2);
                r->RoundCorners();
                lap(3);
                r->FitEndsToOutline(startTrimmed, endTrimmed);
                lap(4);
            }
            if (r->OwnerLine->Reversed) r->ReverseBorder();
            r->BuildPieces();
            lap(5);
            r->ComputePieceTexCoords();
            lap(6);
        }
    };
    for (int i = 0; i < 3; ++i) steps(false);
    const long warm = VstBench::CountAllocations([&] {
        for (ThickRegion* r : regions) r->Rebuild();
    });
    int64_t runs = 0;
    for (auto _ : state) {
        steps(true);
        ++runs;
    }
    const char* names[7] = {"border us", "crossings us", "clip us", "round us", "fit ends us", "pieces us",
                            "tex coords us"};
    for (int k = 0; k < 7; ++k) state.counters[names[k]] = spent[k] / double(runs);
    state.counters["Rebuild allocs/call"] = double(warm);
    state.counters["pieces"] = double(scene.PieceCount());
}
BENCHMARK(BM_BandRebuildSteps)->Unit(benchmark::kMicrosecond);

// (b) The mapping a synchronisation runs: the triangle records and their
// grid, then every decoration of the pattern clipped onto its 38,400
// triangles.
void BM_MapDecorationsToMesh(benchmark::State& state)
{
    BandScene& scene = Scene();
    scene.pattern->MapDecorationsToMesh();
    const long warm = VstBench::CountAllocations([&] { scene.pattern->MapDecorationsToMesh(); });
    for (auto _ : state) {
        scene.pattern->MapDecorationsToMesh();
        benchmark::DoNotOptimize(scene.hem->CurrentRegions[0]->Mesh2D::vertexCount);
    }
    state.counters["allocs/call"] = double(warm);
    state.counters["band vertices"] = double(scene.BandVertexCount());
}
BENCHMARK(BM_MapDecorationsToMesh)->Unit(benchmark::kMillisecond);

// The bands' share of the mapping: ThickRegion::MapToPatternMesh of the 24
// regions on records and a grid built once.
void BM_MapBandsOnly(benchmark::State& state)
{
    BandScene& scene = Scene();
    std::vector<MeshTriangleRecord> records;
    Voxel grid;
    if (!scene.pattern->BuildTriangleRecords(records, grid)) {
        state.SkipWithError("no triangle records");
        return;
    }
    const std::vector<ThickRegion*> regions = scene.Regions();
    auto map = [&] {
        for (ThickRegion* r : regions) r->MapToPatternMesh(records, grid);
    };
    map();
    const long warm = VstBench::CountAllocations(map);
    for (auto _ : state) {
        map();
        benchmark::DoNotOptimize(regions[0]->Mesh2D::vertexCount);
    }
    state.counters["allocs/call"] = double(warm);
    state.counters["band vertices"] = double(scene.BandVertexCount());
}
BENCHMARK(BM_MapBandsOnly)->Unit(benchmark::kMillisecond);

// (c) One tick of the cloth: the puckering and seam-allowance bands (kinds 1
// to 3) blend their front and reversed back copies from the moving cloth
// through their stored bindings. The stitch-line bands follow as overlays
// of render shapes the cloth controller makes; there is none here.
void BM_ClothTickUpdatesBands(benchmark::State& state)
{
    BandScene& scene = Scene();
    scene.MakeCloth();
    scene.pattern->MapDecorationsToMesh();
    size_t following = 0, vertices = 0;
    for (ThickRegion* r : scene.Regions())
        if (r->SourceKind != ThickRegion::StitchLine) {
            r->PrepareTwoSidedBuffers(nullptr, 0);
            ++following;
            vertices += r->Mesh2D::vertexCount;
        }
    PatternList& patterns = gLibrary.patterns;
    auto tick = [&] {
        scene.pattern->ThickLines.UpdateRegions3D(patterns, false);
        scene.pair->firstLine.UpdateRegions3D(patterns, false);
    };
    tick();
    const long warm = VstBench::CountAllocations(tick);
    float phase = 0.0f;
    for (auto _ : state) {
        state.PauseTiming();
        scene.MoveCloth(phase += 0.1f);
        state.ResumeTiming();
        tick();
        benchmark::DoNotOptimize(scene.hem->CurrentRegions[2]->Positions3D.data());
    }
    state.counters["allocs/call"] = double(warm);
    state.counters["bands"] = double(following);
    state.counters["band vertices"] = double(vertices);
}
BENCHMARK(BM_ClothTickUpdatesBands)->Unit(benchmark::kMicrosecond);

} // namespace

// The editor makes widgets; the seam-allowance texture is looked up beside
// the program.
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // A failed check is counted and named, not shown in a dialog.
    SetAssertHandler([](const char* file, int line) {
        ++gFailedChecks;
        std::fprintf(stderr, "check failed: %s %d\n", file, line);
    });
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The scene stays in the store to the end: the process ends without
    // tearing either down.
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(gFailedChecks ? 1 : 0);
}

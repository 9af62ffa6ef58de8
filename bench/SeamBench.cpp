// The seam steps of every sewing and every 2D-to-3D sync, run by the
// pattern editor on a generated garment (5 seam pairs per pattern; 40
// patterns and 200 pairs is the reference size; the sweep shows how it
// grows): the seam build after its preparation, and the whole sewing
// check. Then the junction search on one pattern crossed by curved inner
// lines (about 10,000 to 80,000 pieces) and on the generated garments with
// such lines in every pattern, the per-frame refill of the seam
// ribbons (200 seams of 200 vertices) and the automatic fold direction of a
// 2,000-vertex seam between two patterns of about 50,000 triangles.
#include "AllocationCounter.h"
#include "BenchClock.h"

#include "../tests/support/DrapedSeam.h"
#include "../tests/support/EditorGarment.h"

#include "editor/JunctionSearch.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "editor/SeamValidationSteps.h"
#include "pattern/curves/Line.h"
#include "pattern/pieces/Fabric.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/seams/SeamLine.h"
#include "pattern/seams/SegmentSet.h"
#include "sewing/SeamLinePair.h"

#include <benchmark/benchmark.h>
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <memory>
#include <set>
#include <vector>

using namespace Sartorine;

namespace {

constexpr int kLinesPerPattern = 32;
constexpr int kSeamsPerPattern = 5;

// Patterns: squares of 200 mm, each side cut into lines of 25, 25, 20 and
// 30 mm twice. Pair n joins lines 4s, 4s + 1 of pattern n mod P (s = n div
// P), cut at their middle, to lines 4s + 2, 4s + 3 of pattern
// (n mod P + 1 + s) mod P, cut at two fifths, every other one running
// backward, so the build has sets to split.
struct GeneratedGarment {
    VstTest::EditorGarment g;
    SeamLinePairList pairs;

    explicit GeneratedGarment(int patternCount)
    {
        const float steps[4] = {25, 25, 20, 30};
        std::vector<Pattern*> made;
        for (int i = 0; i < patternCount; ++i) {
            std::vector<Vector2> corners;
            const float x = 300.0f * float(i);
            for (int side = 0; side < 4; ++side) {
                float u = 0.0f;
                for (int k = 0; k < kLinesPerPattern / 4; ++k) {
                    const Vector2 at[4] = {{x + u, 0}, {x + 200, u}, {x + 200 - u, 200}, {x, 200 - u}};
                    corners.push_back(at[side]);
                    u += steps[k % 4];
                }
            }
            made.push_back(&g.AddPattern(corners));
        }
        const int count = patternCount * kSeamsPerPattern;
        for (int n = 0; n < count; ++n) {
            const int s = n / patternCount;
            Pattern& a = *made[size_t(n % patternCount)];
            Pattern& b = *made[size_t((n % patternCount + 1 + s) % patternCount)];
            const bool forward = n % 2 == 0;
            pairs.push_back(
                forward
                    ? g.Sew(a, 4 * s, 0, 4 * s + 1, 1, true, b, 4 * s + 2, 0, 4 * s + 3, 1, true)
                    : g.Sew(a, 4 * s, 0, 4 * s + 1, 1, true, b, 4 * s + 3, 1, 4 * s + 2, 0, false));
        }
    }

    // The seam build of the validation's first stage and of the sewing
    // check, on segment point counts: its preparation (junction search,
    // segments), then the build; the size of the largest set. Not the mesh-
    // point build of the sync's step 18, which BM_ValidateAndBuildSeams
    // times inside its run.
    size_t Build()
    {
        SeamLinePairList extras(true);
        g.editor.PrepareSeamBuild(pairs, extras);
        SeamLinePairList work;
        for (SeamLinePair* p : pairs) work.push_back(p);
        g.editor.MatchSeamSegments(work, pairs, extras, false, false);
        size_t largest = 0;
        for (SegmentSet* s : g.editor.segmentSets) largest = std::max(largest, s->Segments.size());
        return largest;
    }
};

void BM_SeamBuild(benchmark::State& state)
{
    GeneratedGarment garment(int(state.range(0)));
    size_t largest = 0;
    for (auto _ : state) benchmark::DoNotOptimize(largest = garment.Build());
    state.SetItemsProcessed(state.iterations() * int64_t(garment.pairs.size()));
    state.counters["pairs"] = double(garment.pairs.size());
    state.counters["largest_set"] = double(largest);
}
BENCHMARK(BM_SeamBuild)->Arg(40)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SeamBuild)->RangeMultiplier(2)->Range(10, 160)->Unit(benchmark::kMicrosecond);

void BM_CheckSewingOverlap(benchmark::State& state)
{
    GeneratedGarment garment(int(state.range(0)));
    bool refused = false;
    for (auto _ : state)
        benchmark::DoNotOptimize(refused = garment.g.editor.CheckSewingOverlap(garment.pairs));
    if (refused) state.SkipWithError("the generated sewing was refused");
    state.SetItemsProcessed(state.iterations() * int64_t(garment.pairs.size()));
    state.counters["pairs"] = double(garment.pairs.size());
}
BENCHMARK(BM_CheckSewingOverlap)->Arg(40)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CheckSewingOverlap)->RangeMultiplier(2)->Range(10, 160)->Unit(benchmark::kMicrosecond);

// The gate of every sync that rebuilds the cloth, on the same garment with
// an inner line and a hole in every pattern: the whole validation, with the
// seam build on the mesh points and the re-mesh of every pattern timed
// inside it; and the re-mesh alone on a validated garment, one pattern after
// another. The validation meshes the patterns on the OpenMP team (the
// simulation's thread count, at most the processors the run may use).
// The store with one fabric, for the meshes; made before the garment and
// cleared after it.
struct BenchFabric {
    BenchFabric()
    {
        gLibrary.Initialize();
        fabric = new Fabric("SeamBenchFabric");
        gLibrary.AddFabric(fabric, false);
    }
    ~BenchFabric() { gLibrary.ClearAll(); }
    Fabric* fabric = nullptr;
};

struct ValidatedGarment : BenchFabric, GeneratedGarment {
    explicit ValidatedGarment(int patternCount) : GeneratedGarment(patternCount)
    {
        for (Pattern* p : g.editor.patterns) {
            p->SetFabric(fabric);
            const float x = p->Lines[0]->start->position.x;
            g.AddInner(*p, {{x + 40, 60}, {x + 160, 60}});
            g.AddInner(*p, VstTest::Rectangle(x + 80, 110, 40, 40), {}, true, true);
        }
        for (SeamLinePair* pair : pairs) g.editor.seamLinePairs.push_back(pair);
    }
};

// The seam build on the mesh points (thread time) and the re-mesh (wall
// time), timed inside the run they belong to, on the state the steps before
// them left.
struct StepClock {
    double began[2] = {};
    double ms[2] = {};
    double threadAtRemesh = 0;
};
StepClock gSteps;

void WatchSteps(SeamValidationStep step, bool begins)
{
    const int i = int(step);
    const bool remesh = step == SeamValidationStep::Remesh;
    // The steps before the re-mesh run on this thread alone (and the timing
    // core may be shared); the re-mesh meshes the patterns on the whole
    // OpenMP team, so it takes the wall clock.
    if (remesh && begins) gSteps.threadAtRemesh = VstBench::ThreadCpuMs();
    const double now = remesh ? VstBench::WallMs() : VstBench::ThreadCpuMs();
    if (begins)
        gSteps.began[i] = now;
    else
        gSteps.ms[i] += now - gSteps.began[i];
}

void BM_ValidateAndBuildSeams(benchmark::State& state)
{
    ValidatedGarment garment(int(state.range(0)));
    bool ok = true;
    gSteps = {};
    gSeamValidationWatcher = WatchSteps;
    double whole = 0, beforeRemesh = 0, meshSum = 0;
    for (auto _ : state) {
        const double start = VstBench::ThreadCpuMs(), wallStart = VstBench::WallMs();
        benchmark::DoNotOptimize(ok = garment.g.editor.ValidateAndBuildSeams());
        whole += VstBench::WallMs() - wallStart;
        beforeRemesh += gSteps.threadAtRemesh - start;
        // The sum of the patterns' BuildMesh times, beside every run so
        // that both see the same machine: the same re-mesh, one pattern
        // after another on this thread, building the meshes the run built.
        state.PauseTiming();
        const double at = VstBench::ThreadCpuMs();
        for (Pattern* p : garment.g.editor.patterns) p->BuildMesh(true, false);
        meshSum += VstBench::ThreadCpuMs() - at;
        state.ResumeTiming();
    }
    gSeamValidationWatcher = nullptr;
    if (!ok) state.SkipWithError("the generated garment was refused");
    state.SetItemsProcessed(state.iterations() * int64_t(garment.pairs.size()));
    state.counters["patterns"] = double(state.range(0));
    state.counters["threads"] = double(omp_get_max_threads());
    // Per run, ms: steps 1 to 24 (thread time), the seam build of step 18
    // among them, the re-mesh of step 25 inside the run (wall time), the
    // whole run (wall time) and the sum of the BuildMesh times; the two
    // ratios the targets bound (1.2 each), and the steps' share of the
    // meshing on one thread.
    const double runs = double(state.iterations());
    const double build = gSteps.ms[int(SeamValidationStep::SeamBuild)];
    state.counters["steps1_24_ms"] = beforeRemesh / runs;
    state.counters["build_ms"] = build / runs;
    state.counters["remesh_ms"] = gSteps.ms[int(SeamValidationStep::Remesh)] / runs;
    state.counters["whole_ms"] = whole / runs;
    state.counters["mesh_sum_ms"] = meshSum / runs;
    state.counters["steps_per_build"] = beforeRemesh / build;
    state.counters["whole_per_remesh"] = whole / meshSum;
    state.counters["steps_per_mesh_sum"] = beforeRemesh / meshSum;
    // Of one more run over the storage the timed runs left.
    state.counters["allocations"] = double(
        VstBench::CountAllocations([&] { ok = garment.g.editor.ValidateAndBuildSeams(); }));
}
BENCHMARK(BM_ValidateAndBuildSeams)->RangeMultiplier(2)->Range(10, 160)->Unit(benchmark::kMillisecond);

void BM_RemeshAfterValidation(benchmark::State& state)
{
    ValidatedGarment garment(int(state.range(0)));
    if (!garment.g.editor.ValidateAndBuildSeams()) state.SkipWithError("refused");
    const auto remesh = [&] {
        for (Pattern* p : garment.g.editor.patterns) p->BuildMesh(true, false);
    };
    for (auto _ : state) remesh();
    state.counters["patterns"] = double(state.range(0));
    state.counters["allocations"] = double(VstBench::CountAllocations(remesh));
}
BENCHMARK(BM_RemeshAfterValidation)->RangeMultiplier(2)->Range(10, 160)->Unit(benchmark::kMillisecond);

// A tile of 100 mm with its corner at (x, y): two wavy inner curves that
// cross twice and end on a third, straight inner line along the tile's foot.
void AddCurvedTile(VstTest::EditorGarment& g, Pattern& p, float x, float y)
{
    g.AddInner(p, {{x + 5, y + 10}, {x + 95, y + 10}});
    g.AddInner(p, {{x + 10, y + 10}, {x + 40, y + 80}, {x + 70, y + 30}, {x + 90, y + 90}},
               {0, 2, 2, 0});
    g.AddInner(p, {{x + 90, y + 10}, {x + 60, y + 80}, {x + 30, y + 30}, {x + 10, y + 90}},
               {0, 2, 2, 0});
}

void RunJunctionSearch(benchmark::State& state, VstTest::EditorGarment& g, SeamLinePairList& pairs)
{
    JunctionSearch search;
    size_t found = 0, edges = 0;
    for (auto _ : state) {
        g.editor.BuildVirtualSeamPoints(pairs, search);
        found = edges = 0;
        for (Pattern* p : g.editor.patterns) found += p->virtualSeamPointPairs.size();
        benchmark::DoNotOptimize(found);
    }
    // The search keeps the pieces of the last pattern only: count them all.
    for (Pattern* p : g.editor.patterns) {
        search.BuildEdges(*p);
        edges += search.Edges().size();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(edges));
    state.counters["edges"] = double(edges);
    state.counters["pairs"] = double(found);
}

// One pattern of n x n tiles: junctions grow with the pieces, as in a real
// garment, and so does the pattern (the grid's slots fill as its side grows).
void BM_BuildVirtualSeamPoints(benchmark::State& state)
{
    VstTest::EditorGarment g;
    const int n = int(state.range(0));
    Pattern& p = g.AddPattern(VstTest::Rectangle(0, 0, 100.0f * float(n), 100.0f * float(n)));
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) AddCurvedTile(g, p, 100.0f * float(i), 100.0f * float(j));
    SeamLinePairList none;
    RunJunctionSearch(state, g, none);
}
BENCHMARK(BM_BuildVirtualSeamPoints)
    ->Arg(8)
    ->Arg(12)
    ->Arg(16)
    ->Arg(21)
    ->Unit(benchmark::kMicrosecond);

// The generated garments (10 to 160 patterns, 5 pairs each), every pattern
// holding four tiles: the search of every sewing check and sync.
void BM_BuildVirtualSeamPointsGarment(benchmark::State& state)
{
    GeneratedGarment garment(int(state.range(0)));
    for (Pattern* p : garment.g.editor.patterns) {
        const float x = p->Lines[0]->start->position.x;
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 2; ++j)
                AddCurvedTile(garment.g, *p, x + 100.0f * float(i), 100.0f * float(j));
    }
    RunJunctionSearch(state, garment.g, garment.pairs);
}
BENCHMARK(BM_BuildVirtualSeamPointsGarment)
    ->Arg(10)
    ->Arg(40)
    ->Arg(160)
    ->Unit(benchmark::kMicrosecond);

constexpr uint32_t kRibbonSeams = 200;
constexpr uint32_t kRibbonVertices = 200;

// Two patterns whose render shapes hold every seam's vertices on a wavy
// surface; each seam runs over its own 200 of them on both patterns.
struct RibbonGarment {
    Pattern patterns[2];
    std::vector<std::unique_ptr<VstTest::RenderShape>> renders;
    std::vector<std::unique_ptr<SeamLinePair>> pairs;

    RibbonGarment()
    {
        const uint32_t n = kRibbonSeams * kRibbonVertices;
        for (Pattern& p : patterns) {
            p.kind = KindPattern;
            std::vector<float> pos, nor;
            for (uint32_t v = 0; v < n; ++v) {
                const float x = float(v % kRibbonVertices) * 5.0f, y = float(v / kRibbonVertices) * 20.0f;
                pos.insert(pos.end(), {x, y, 10.0f * std::sin(x * 0.01f)});
                nor.insert(nor.end(), {-0.1f * std::cos(x * 0.01f), 0.0f, 1.0f});
            }
            renders.push_back(std::make_unique<VstTest::RenderShape>(pos, nor));
            p.renderShapeId = renders.back()->render->id;
            p.renderRefreshed = 1;
        }
        for (uint32_t k = 0; k < kRibbonSeams; ++k) {
            auto pair = std::make_unique<SeamLinePair>();
            for (int side = 0; side < 2; ++side) {
                SeamLine& line = side == 0 ? pair->firstLine : pair->secondLine;
                line.OwnerShape = &patterns[side];
                for (uint32_t i = 0; i < kRibbonVertices; ++i)
                    line.MeshVertexIndices.push_back(k * kRibbonVertices + i);
            }
            pair->AllocateRibbon();
            pairs.push_back(std::move(pair));
        }
    }
};

void BM_SeamRibbonUpdate(benchmark::State& state)
{
    RibbonGarment garment;
    const auto update = [&] {
        for (auto& pair : garment.pairs) pair->UpdateRibbon();
    };
    for (auto _ : state) {
        update();
        benchmark::DoNotOptimize(garment.pairs.front()->ribbonPositions[0]);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kRibbonSeams));
    state.counters["allocations"] = double(VstBench::CountAllocations(update));
}
BENCHMARK(BM_SeamRibbonUpdate)->Unit(benchmark::kMicrosecond);

// 2,000 seam vertices and 13 rows of quads on each side: 51,974 triangles
// per pattern, the second side folded up along the seam.
void BM_SeamAutoFoldDirection(benchmark::State& state)
{
    constexpr uint32_t kColumns = 2000, kRows = 13;
    Pattern a, b;
    a.kind = b.kind = KindPattern;
    VstTest::MakeFlap(a, kColumns, kRows, 1.0f, false, [](uint32_t) { return 0.0f; });
    VstTest::MakeFlap(b, kColumns, kRows, -1.0f, true, [](uint32_t i) { return 0.3f + 0.0001f * float(i); });
    SeamLinePair pair;
    pair.firstLine.OwnerShape = &a;
    pair.secondLine.OwnerShape = &b;
    for (uint32_t i = 0; i < kColumns; ++i) {
        pair.firstLine.MeshVertexIndices.push_back(i);
        pair.secondLine.MeshVertexIndices.push_back(i);
    }
    for (auto _ : state) {
        pair.AutoSetFoldDirection();
        benchmark::DoNotOptimize(pair.foldValue);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kColumns - 1));
    state.counters["triangles"] = double(a.Mesh3D::triangleCount);
}
BENCHMARK(BM_SeamAutoFoldDirection)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();

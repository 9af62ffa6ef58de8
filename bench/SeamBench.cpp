// The seam build that runs on every 2D-to-3D sync: break parameters,
// segments with their sets, then seam pair by seam pair the split and merge
// of segment sets along both sides, and the unified point counts, on a
// generated garment (5 seam pairs per pattern; 40 patterns and 200 pairs is
// the reference size; the sweep shows how it grows). Then the per-frame
// refill of the seam ribbons (200 seams of 200 vertices) and the automatic
// fold direction of a 2,000-vertex seam between two patterns of about
// 50,000 triangles.
#include "AllocationCounter.h"

#include "../tests/support/DrapedSeam.h"
#include "../tests/support/SeamBuild.h"

#include "pattern/curves/Line.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/seams/SeamLine.h"
#include "pattern/seams/SegmentSet.h"
#include "scene/Transformer.h"
#include "sewing/SeamLinePair.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <vector>

using namespace Sartorine;

namespace {

constexpr int kLinesPerPattern = 32; // list parameters k / 32, exact in floats
constexpr int kSeamsPerPattern = 5;

// Patterns: squares of 32 lines of 25 mm. Pair n joins lines 4s, 4s + 1 of
// pattern n mod P (s = n div P) to lines 4s + 2, 4s + 3 of pattern
// (n mod P + 1 + s) mod P, every other one running backward; the second
// sides carry an extra break in the middle of each line, so the build has
// sets to split.
struct GeneratedGarment {
    Transformer editor;
    std::vector<std::unique_ptr<Pattern>> patterns;
    std::vector<std::pair<SeamLine, SeamLine>> seams;

    explicit GeneratedGarment(int patternCount)
    {
        editor.kind = KindPatternEditor;
        for (int i = 0; i < patternCount; ++i) {
            std::vector<Vector2> corners;
            const float x = 300.0f * float(i);
            for (int side = 0; side < 4; ++side)
                for (int k = 0; k < kLinesPerPattern / 4; ++k) {
                    const float u = 25.0f * float(k);
                    const Vector2 at[4] = {{x + u, 0}, {x + 200, u}, {x + 200 - u, 200}, {x, 200 - u}};
                    corners.push_back(at[side]);
                }
            auto p = std::make_unique<Pattern>();
            p->InitFromPointsStraight(corners, nullptr, true, false, false);
            p->kind = KindPattern;
            p->UpdateGeometry(false);
            for (int l = 0; l < kLinesPerPattern; ++l)
                if (l % 4 >= 2) p->Lines[size_t(l)]->divisionParameters = {0.5f};
            editor.AddChild(p.get());
            patterns.push_back(std::move(p));
        }
        editor.RenumberChildren();
        const int pairs = patternCount * kSeamsPerPattern;
        seams.resize(size_t(pairs));
        for (int n = 0; n < pairs; ++n) {
            const int s = n / patternCount;
            Pattern& a = *patterns[size_t(n % patternCount)];
            Pattern& b = *patterns[size_t((n % patternCount + 1 + s) % patternCount)];
            const Vector3 color(1, 1, 1);
            seams[size_t(n)].first.SetWithColor(&a, color, a.Lines[size_t(4 * s)],
                                                a.Lines[size_t(4 * s + 1)], 0.0f, 1.0f, true);
            Line* from = b.Lines[size_t(4 * s + 2)];
            Line* to = b.Lines[size_t(4 * s + 3)];
            if (n % 2 == 0)
                seams[size_t(n)].second.SetWithColor(&b, color, from, to, 0.0f, 1.0f, true);
            else
                seams[size_t(n)].second.SetWithColor(&b, color, to, from, 1.0f, 0.0f, false);
        }
    }
    ~GeneratedGarment()
    {
        for (auto& p : patterns) p->DetachFromParent();
    }

    // One whole build from the outlines; the size of the largest set.
    size_t Build(SegmentSetList& sets)
    {
        std::vector<Pattern*> all;
        for (auto& p : patterns) {
            p->ClearSegments();
            all.push_back(p.get());
        }
        sets.Clear(true);
        VstTest::PrepareSegments(all, sets, 0.4f, false);
        for (auto& [a, b] : seams) VstTest::BuildSeam(a, b);
        std::set<SegmentSet*> canonical;
        for (auto& p : patterns)
            for (Segment* s : p->Segments) canonical.insert(s->ContainingSet);
        size_t largest = 0;
        for (SegmentSet* s : canonical) {
            s->UnifyPointCounts();
            largest = std::max(largest, s->Segments.size());
        }
        return largest;
    }
};

void BM_SeamBuild(benchmark::State& state)
{
    GeneratedGarment garment(int(state.range(0)));
    SegmentSetList sets;
    size_t largest = 0;
    for (auto _ : state) benchmark::DoNotOptimize(largest = garment.Build(sets));
    state.SetItemsProcessed(state.iterations() * int64_t(garment.seams.size()));
    state.counters["pairs"] = double(garment.seams.size());
    state.counters["largest_set"] = double(largest);
}
BENCHMARK(BM_SeamBuild)->Arg(40)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SeamBuild)->RangeMultiplier(2)->Range(10, 160)->Unit(benchmark::kMicrosecond);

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

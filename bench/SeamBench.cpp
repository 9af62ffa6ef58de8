// The seam build that runs on every 2D-to-3D sync: break parameters,
// segments with their sets, then seam pair by seam pair the split and merge
// of segment sets along both sides, and the unified point counts, on a
// generated garment (5 seam pairs per pattern; 40 patterns and 200 pairs is
// the reference size; the sweep shows how it grows).
#include "../tests/support/SeamBuild.h"

#include "pattern/curves/Line.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/seams/SeamLine.h"
#include "pattern/seams/SegmentSet.h"
#include "scene/Transformer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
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

} // namespace

BENCHMARK_MAIN();

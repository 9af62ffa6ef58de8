// Outline edits of the pattern window: inserting points on the hovered line
// of a pattern of 200 lines with 40 seams and 10 thick lines on it, the
// merge at a point with its trial on a copy of the pattern, and the
// insertion preview drawn every frame while hovering (with its allocations).
#include "AllocationCounter.h"
#include "BenchGLContext.h"
#include "GridGarmentScene.h"

#include "pattern/curves/Line.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/seams/ParametricLineForUndo.h"
#include "pattern/seams/ThickParametricLine.h"
#include "pattern/shapes/ShapeGeometrySnapshot.h"
#include "sewing/SeamLinePair.h"
#include "undo/UnReMergeLine.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace Sartorine;

namespace {

// Shared by the garment scene below and by RunGLBenchmarks in main, so both work with the same
// figure.
constexpr int kView = 256;
// Handed to RunGLBenchmarks in main. The preview benchmark skips itself when this is empty or its
// valid flag is off.
std::unique_ptr<VstBench::GLContext> gContext;

// A 200-gon of radius 500 mm and a partner pattern; 40 seam pairs from the
// pattern's lines to the partner's, 10 thick lines on the pattern.
struct OutlineScene {
    Pattern pattern;
    Pattern partner;
    // Owns the pairs, while pairList holds bare pointers to the same objects. Members are
    // destroyed in reverse order, so pairs and thick lines go before the two patterns they point
    // to.
    std::vector<std::unique_ptr<SeamLinePair>> pairs;
    std::vector<std::unique_ptr<ThickParametricLine>> thick;
    SeamLinePairList pairList;

    OutlineScene()
    {
        std::vector<Vector2> ring;
        // The ring stops one step short of a full turn, so the first point is not repeated: i = 50
        // gives a quarter turn, about (0, 500), and i = 199 ends at 358.2 degrees.
        for (int i = 0; i < 200; ++i) {
            const float a = 6.2831853f * float(i) / 200.0f;
            ring.emplace_back(500.0f * std::cos(a), 500.0f * std::sin(a));
        }
        pattern.InitFromPoints(ring, std::vector<int>(ring.size(), 0), nullptr, true, false, false);
        pattern.kind = KindPattern;
        pattern.UpdateGeometry(false);
        partner.InitFromPoints({{2000, 0}, {2400, 0}, {2400, 400}, {2000, 400}}, std::vector<int>(4, 0),
                               nullptr, true, false, false);
        partner.kind = KindPattern;
        partner.UpdateGeometry(false);
        for (int i = 0; i < 40; ++i) {
            auto pair = std::make_unique<SeamLinePair>();
            pair->firstLine.SetWithColor(&pattern, Vector3(1, 0, 0), pattern.Lines[size_t(5 * i)],
                                         pattern.Lines[size_t(5 * i + 1)], 0.3f, 0.7f, true);
            // All pairs share the partner's first line over its full length, so only the pattern's
            // side differs from pair to pair.
            pair->secondLine.SetWithColor(&partner, Vector3(1, 0, 0), partner.Lines[0], partner.Lines[0],
                                          0.0f, 1.0f, true);
            pairList.push_back(pair.get());
            pairs.push_back(std::move(pair));
        }
        for (int i = 0; i < 10; ++i) {
            auto t = std::make_unique<ThickParametricLine>();
            t->OwnerShape = &pattern;
            // Each thick line stays within a single line: 0, 20, 40 and so on up to 180, from 0.2
            // to 0.8 of it.
            t->StartLine = t->EndLine = pattern.Lines[size_t(20 * i)];
            t->StartT = 0.2f;
            t->EndT = 0.8f;
            pattern.ThickLines.push_back(t.get());
            thick.push_back(std::move(t));
        }
    }
    ~OutlineScene()
    {
        // The unique_ptrs own what these lists point to. The thick lines are freed before the
        // pattern is, so its list has to let go of them here.
        pattern.ThickLines.Clear(false);
        pairList.Clear(false);
    }
    // Puts the pattern in the state of a pointer resting on the middle of the given line. It also
    // empties the pending positions, so a caller that wants some must add them after this call.
    void Hover(size_t line)
    {
        pattern.HoveredLine = pattern.Lines[line];
        pattern.HoveredParameter = 0.5f;
        pattern.HoveredPosition = pattern.Lines[line]->GetPointAt(0.5f);
        pattern.PendingInsertPositions.clear();
    }
};

void BM_InsertPointsOnHoveredLine(benchmark::State& state)
{
    OutlineScene scene;
    for (auto _ : state) {
        state.PauseTiming();
        // Set again on every pass, so the insertion does not rely on a line pointer from before
        // the last restore.
        scene.Hover(5);
        ShapeGeometrySnapshot snapshot;
        std::vector<ParametricLineForUndo> copies;
        std::vector<SeamLinePair*> affected;
        state.ResumeTiming();
        scene.pattern.InsertPointsOnHoveredLine(snapshot, scene.pairList, copies, affected, false);
        state.PauseTiming();
        // The undo runs with the clock stopped: first the seam lines' copies are exchanged back,
        // then the outline is restored. Without it every pass would work on a pattern with more
        // lines than the one before.
        for (ParametricLineForUndo& c : copies) c.Exchange();
        snapshot.Restore();
        state.ResumeTiming();
    }
    // Read after the last undo, so a figure other than 200 shows that the passes did not all start
    // from the same outline.
    state.counters["lines"] = double(scene.pattern.Lines.size());
}
BENCHMARK(BM_InsertPointsOnHoveredLine)->Unit(benchmark::kMillisecond);

void BM_MergeLinesAtHoveredPoint(benchmark::State& state)
{
    OutlineScene scene;
    for (auto _ : state) {
        state.PauseTiming();
        // Looked up afresh, as the merge and its undo may leave another object at this index.
        scene.pattern.HoveredPoint = scene.pattern.Points[6];
        std::vector<PointList> points;
        std::vector<LineList> lines;
        std::vector<LineList*> merged;
        std::vector<ParametricLine*> seams;
        std::vector<Line*> oldLines;
        std::vector<float> oldParameters;
        std::vector<bool> starts;
        state.ResumeTiming();
        const bool done = scene.pattern.MergeLinesAtHoveredPoint(scene.pairList, points, lines, merged, seams,
                                                                 oldLines, oldParameters, starts);
        state.PauseTiming();
        if (!done) {
            state.SkipWithError("the merge was refused");
            break;
        }
        // The undo record is built from what the merge handed back, with the per-pattern results
        // wrapped in lists of one because a single pattern is involved. Undoing it gives the next
        // pass the same point to merge.
        UnReMergeLine record(nullptr, {&scene.pattern}, points, lines, merged, {seams}, {oldLines},
                             {oldParameters}, {starts}, {}, {});
        record.Undo(nullptr);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MergeLinesAtHoveredPoint)->Unit(benchmark::kMillisecond);

void BM_DrawInsertionPreview(benchmark::State& state)
{
    if (!gContext || !gContext->valid) {
        state.SkipWithError("no GL context");
        return;
    }
    OutlineScene scene;
    scene.Hover(5);
    // Has to follow Hover, which clears this list.
    scene.pattern.PendingInsertPositions = {scene.pattern.HoveredPosition};
    const Vector3 colour(1, 0, 0);
    // One call ahead of the loop keeps first-use setup out of both the time and the allocation
    // count.
    scene.pattern.DrawInsertionPreview(colour);
    long allocations = 0;
    for (auto _ : state) {
        allocations += VstBench::CountAllocations([&] { scene.pattern.DrawInsertionPreview(colour); });
        // Waits until the GL commands are finished, so the time covers the drawing and not just
        // its queuing. It stands outside the counted call, so its own allocations are not
        // included.
        glFinish();
    }
    state.counters["allocations_per_call"] = double(allocations) / double(state.iterations());
}
BENCHMARK(BM_DrawInsertionPreview)->Unit(benchmark::kMicrosecond);

// A ratio change on 20 selected lines along the bottom row of a simulated
// grid garment of about 100,000 particles: the lines, then the garment's
// line properties into the solver once.
void BM_SetSelectedLineRatio(benchmark::State& state)
{
    VstBench::GridGarmentScene scene(316, 0, kView);
    Pattern* p = scene.cloth->patterns[0];
    p->clothController = scene.cloth;
    std::vector<std::unique_ptr<Line>> lines;
    for (uint32_t i = 0; i < 20; ++i) {
        auto line = std::make_unique<Line>();
        for (uint32_t v = 15 * i; v <= 15 * i + 15; ++v) {
            line->meshVertices.push_back(v);
            line->meshVertexFlags.push_back(true);
        }
        line->selected = true;
        line->elastic = true;
        p->Lines.push_back(line.get());
        lines.push_back(std::move(line));
    }
    scene.cloth->ApplyElasticLineRestLengths();
    int percent = 50;
    for (auto _ : state) {
        p->SetSelectedLineRatio(percent);
        // Alternates between 50 and 60, so each call after the first brings a real change of
        // ratio.
        percent = percent == 50 ? 60 : 50;
    }
    state.counters["particles"] = double(p->Mesh3D::vertexCount);
    // The first line's count times 20; it can speak for the rest because every line spans 15
    // steps.
    state.counters["springs_on_lines"] = double(lines[0]->springIndices.size() * lines.size());
    // The lines belong to the local vector, which is destroyed before the scene, so the pattern
    // must drop its pointers first.
    p->Lines.Clear(false);
}
BENCHMARK(BM_SetSelectedLineRatio)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return VstBench::RunGLBenchmarks(argc, argv, kView, gContext); }

// Trims: FindPath across the merged graph of a 20-piece sewn garment (each
// piece a ring of 4 x 50 outline vertices, each sewn to the next along a
// side), from a point on the first piece to one on the last, once warm; the
// strip of a 1 m piping at 1 mm particle distance mapped onto its tube round
// a flat pattern's edge; and the 3D draw of 100 tacks. All report
// allocations per call. The draw needs a display for a GL context; skipped
// without one.
#include <GL/glew.h>

#include "AllocationCounter.h"
#include "BenchGLContext.h"

#include "cloth/ClothController.h"
#include "pattern/curves/Line.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/pieces/PatternList.h"
#include "pattern/pieces/PipingPattern.h"
#include "pattern/seams/MergedGraph.h"
#include "pattern/seams/ParametricLine.h"
#include "sewing/Piping.h"
#include "sewing/SeamLinePair.h"
#include "sewing/Tack.h"
#include "support/OneLayerRenderShape.h"
#include "support/PatternGrid.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

using namespace Sartorine;

namespace {

constexpr uint32_t kPieces = 20;
constexpr uint32_t kSide = 50; // outline steps per side

std::unique_ptr<VstBench::GLContext> gContext;

// Ring vertex r of a piece: side r / kSide, the 3D ring on a cylinder
// section so that the lengths differ from side to side.
struct Garment {
    std::vector<std::unique_ptr<Pattern>> pieces;
    std::vector<std::unique_ptr<SeamLinePair>> pairs;
    PatternList patterns;
    SeamLinePairList seams;
    MergedGraph graph;

    Garment()
    {
        const uint32_t ring = 4 * kSide;
        for (uint32_t k = 0; k < kPieces; ++k) {
            auto p = std::make_unique<Pattern>();
            const float x = 200.0f * float(k);
            p->InitFromPoints({{x, 0}, {x + 100, 0}, {x + 100, 100}, {x, 100}}, std::vector<int>(4, 0),
                              nullptr, true, false, false);
            p->kind = KindPattern;
            p->Mesh3D::vertexCount = ring;
            p->Mesh3D::vertices.reset(new Vector3[ring]);
            for (uint32_t r = 0; r < ring; ++r) {
                const float a = 6.2831853f * float(r) / float(ring);
                p->Mesh3D::vertices[r] = Vector3(x + 100.0f * std::cos(a), 100.0f * std::sin(a), float(k));
            }
            for (uint32_t side = 0; side < 4; ++side) {
                Line* line = p->Lines[side];
                line->meshVertices.clear();
                for (uint32_t s = 0; s <= kSide; ++s) line->meshVertices.push_back((side * kSide + s) % ring);
                line->meshVertexFlags.assign(kSide + 1, true);
            }
            patterns.push_back(p.get());
            pieces.push_back(std::move(p));
        }
        // Side 1 of piece k to side 3 of piece k + 1, run the other way.
        for (uint32_t k = 0; k + 1 < kPieces; ++k) {
            auto pair = std::make_unique<SeamLinePair>();
            pair->firstLine.OwnerShape = pieces[k].get();
            pair->secondLine.OwnerShape = pieces[k + 1].get();
            pair->firstLine.MeshVertexIndices = pieces[k]->Lines[1]->meshVertices;
            pair->secondLine.MeshVertexIndices = pieces[k + 1]->Lines[3]->meshVertices;
            std::reverse(pair->secondLine.MeshVertexIndices.begin(), pair->secondLine.MeshVertexIndices.end());
            seams.push_back(pair.get());
            pairs.push_back(std::move(pair));
        }
        graph.Build(patterns, seams);
    }
    ~Garment() { seams.Clear(false); }

    // A point on side 0 of the piece, half-way along its middle step.
    MergedGraphPoint On(uint32_t piece)
    {
        const int a = graph.FindNode(int(piece), int(kSide / 2)), b = graph.FindNode(int(piece), int(kSide / 2 + 1));
        return {graph.FindEdge(uint32_t(a), uint32_t(b)), 0.5f};
    }
};

void BM_FindPath(benchmark::State& state)
{
    Garment g;
    const MergedGraphPoint from = g.On(0), to = g.On(kPieces - 1);
    MergedGraphPath avoided, result;
    g.graph.FindPath(from, avoided, to, result); // warm
    long allocations = 0;
    for (auto _ : state) {
        allocations += VstBench::CountAllocations([&] { g.graph.FindPath(from, avoided, to, result); });
        benchmark::DoNotOptimize(result.Steps.data());
    }
    state.counters["nodes"] = double(g.graph.Nodes.size());
    state.counters["steps"] = double(result.Steps.size());
    state.counters["allocs/call"] = double(allocations) / double(state.iterations());
}
BENCHMARK(BM_FindPath)->Unit(benchmark::kMicrosecond);

void BM_PipingMapMeshOntoCloth(benchmark::State& state)
{
    constexpr float kLength = 1000.0f, kCircumference = 3.0f * 3.1415927f;
    // The garment: one flat pattern whose line 0 is the 1 m edge sewn to.
    Pattern body;
    body.InitFromPoints({{0, 0}, {kLength, 0}, {kLength, 100}, {0, 100}}, std::vector<int>(4, 0), nullptr,
                        true, false, false);
    body.kind = KindPattern;
    VstTest::MakePatternGrid(body, 100, 10, 10.0f, Vector2(0.0f, 0.0f));
    body.Lines[0]->meshVertices.clear();
    body.Lines[0]->meshVertexParameters.clear();
    for (uint32_t i = 0; i <= 100; ++i) {
        body.Lines[0]->meshVertices.push_back(i);
        body.Lines[0]->meshVertexParameters.push_back(float(i) / 100.0f);
    }
    body.BuildVertexTriangleLists();
    body.secondJoinTable.assign(body.Mesh2D::vertexCount, {});
    VstTest::OneLayerRenderShape render(body);
    ClothController cloth;
    cloth.patterns.push_back(&body);

    Piping piping;
    auto* stretch = new ParametricLine;
    stretch->Set(&body, body.Lines[0], body.Lines[0], 0.0f, 1.0f, true);
    piping.Stretches.push_back(stretch);
    piping.UpdateFractions();
    PipingPattern strip(kLength, kCircumference);
    VstTest::MakePatternGrid(strip, 1000, 9, Vector2(1.0f, kCircumference / 9.0f),
                             Vector2(-0.5f * kLength, -0.5f * kCircumference));

    if (!strip.MapMeshOntoCloth(cloth, piping)) {
        cloth.patterns.Clear(false);
        state.SkipWithError("the strip found no place on the cloth");
        return;
    }
    long allocations = 0;
    for (auto _ : state) {
        allocations += VstBench::CountAllocations([&] { strip.MapMeshOntoCloth(cloth, piping); });
        benchmark::DoNotOptimize(strip.Mesh3D::vertices.get());
    }
    cloth.patterns.Clear(false);
    state.counters["vertices"] = double(strip.Mesh2D::vertexCount);
    state.counters["allocs/call"] = double(allocations) / double(state.iterations());
}
BENCHMARK(BM_PipingMapMeshOntoCloth)->Unit(benchmark::kMillisecond);

void BM_TackDraw3D(benchmark::State& state)
{
    if (!gContext || !gContext->valid) {
        state.SkipWithError("no display for a GL context");
        return;
    }
    Pattern p;
    Mesh3D& mesh = p;
    mesh.vertexCount = 3;
    mesh.vertices.reset(new Vector3[3]{{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}});
    mesh.triangleCount = 1;
    mesh.triangleIndices.reset(new int32_t[3]{0, 1, 2});
    std::vector<std::unique_ptr<Tack>> tacks;
    for (int i = 0; i < 100; ++i) {
        ParametricPoint a, b;
        a.pattern = b.pattern = &p;
        a.triangle = b.triangle = 0;
        b.weights[0] = 0.0f;
        b.weights[1 + i % 2] = 1.0f;
        tacks.push_back(std::make_unique<Tack>(a, b));
    }
    BastingDrawStyle style;
    style.colour = Vector3(0.4f, 0.3f, 1.0f);
    style.selectionColour = Vector3(1, 1, 0);
    style.showEnds = true;
    long allocations = 0;
    for (auto _ : state) {
        allocations += VstBench::CountAllocations([&] {
            for (auto& t : tacks) t->Draw3D(style);
        });
        glFinish();
    }
    state.counters["allocs/frame"] = double(allocations) / double(state.iterations());
}
BENCHMARK(BM_TackDraw3D)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) { return VstBench::RunGLBenchmarks(argc, argv, 256, gContext); }

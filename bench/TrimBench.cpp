// Trims: FindPath across the merged graph of a 20-piece sewn garment (each
// piece a ring of 4 x 50 outline vertices, each sewn to the next along a
// side), from a point on the first piece to one on the last, once warm; the
// strip of a 1 m piping at 1 mm particle distance mapped onto its tube round
// a flat pattern's edge; one simulation tick (the solver's step and the
// controller's rest of it) of a garment of five 200 x 400 mm panels at 5 mm
// sewn side by side, falling onto the drop sphere, with no piping and with
// a piping on each of its four seams (a strip 3 mm round, three or six
// cells round and one per seam step along, rolled round the seam and sewn
// to it; three round also as wide as the triangle it makes), the
// same 30 ticks of the fall for both, with the particle count, the time per
// particle, the solver's phases and the intersection paths per step, the
// first ticks alone (the garments fall alike until they land, so those
// compare the pipings' own cost), and which contacts and crossings touch a
// strip, the contact springs the solve couples cloth rows by and how many
// rows the colour sweeps redo one at a time for them (a spring between two
// rows of one colour), and a hash of the positions after the last tick
// (--plain_solve: the solve preconditioned by the inverse diagonal blocks,
// for comparison); and the 3D draw
// of 100 tacks. All report allocations per call. The draw needs a display for a GL
// context; skipped without one.
#include <GL/glew.h>

#include "../tests/cloth/solver/ClothDropScene.h"
#include "AllocationCounter.h"
#include "BenchGLContext.h"
#include "ByteHash.h"

#include "cloth/ClothController.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "pattern/pieces/Fabric.h"
#include "scene/SimulationProperties.h"
#include "pattern/curves/Line.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/pieces/PatternList.h"
#include "pattern/pieces/PipingPattern.h"
#include "pattern/seams/MergedGraph.h"
#include "pattern/seams/ParametricLine.h"
#include "sewing/Piping.h"
#include "sewing/SeamLinePair.h"
#include "sewing/Tack.h"
#include "support/CoveredSeamPair.h"
#include "support/OneLayerRenderShape.h"
#include "support/PatternGrid.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace Sartorine;

namespace {

constexpr uint32_t kPieces = 20;
constexpr uint32_t kSide = 50; // outline steps per side

std::unique_ptr<VstBench::GLContext> gContext;
bool gPlainSolve = false;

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

// Five panels side by side along x, flat at 800 mm, each sewn to the next
// along its right side; with pipings, one on every seam, its strip
// roundCells cells round the cord. Its vertices lie on the cord's circle,
// so a strip as wide as the circle is round starts shorter round than its
// rest (by 17 % at three cells, 4.5 % at six) and opens out; a fitted strip
// is as wide as the polygon it makes. The store's garment over the drop
// sphere; everything goes with the store.
class PipedPanels {
public:
    static constexpr uint32_t kPanels = 5, kAcross = 40, kAlong = 80;
    static constexpr float kCell = 5.0f, kHeight = 800.0f;

    PipedPanels(bool withPipings, const std::vector<Mesh*>& colliders, uint32_t roundCells = 3,
                bool fitted = false)
    {
        gLibrary.Initialize();
        gLibrary.root.AddChild(&editor);
        fabric = new Fabric(QStringLiteral("Bench"));
        gLibrary.AddFabric(fabric, false);
        const float width = kCell * float(kAcross), depth = kCell * float(kAlong);
        std::vector<Pattern*> panels;
        for (uint32_t k = 0; k < kPanels; ++k) {
            const float x0 = width * (float(k) - 0.5f * float(kPanels));
            auto* p = new Pattern(std::vector<Vector2>{{x0, 0}, {x0 + width, 0}, {x0 + width, depth}, {x0, depth}});
            VstTest::MakePatternGrid(*p, kAcross, kAlong, kCell, Vector2(x0, 0.0f));
            for (uint32_t v = 0; v < p->Mesh3D::vertexCount; ++v) {
                const Vector2 q = p->positions[v];
                p->vertices[v] = Vector3(q.x, kHeight, 0.5f * depth - q.y);
            }
            List(p);
            panels.push_back(p);
        }
        const float r = 3.0f * kPipingPi / 6.2831855f;
        for (uint32_t k = 0; k + 1 < kPanels; ++k) {
            // The right column of panel k, the left one of panel k + 1.
            std::vector<uint32_t> right, left;
            for (uint32_t j = 0; j <= kAlong; ++j) {
                right.push_back(j * (kAcross + 1) + kAcross);
                left.push_back(j * (kAcross + 1));
            }
            Sew(panels[k], right, panels[k + 1], left);
            if (!withPipings) continue;
            auto* strip = new PipingPattern(depth, 3.0f * kPipingPi);
            const float roundWidth = fitted ? 2.0f * r * float(roundCells) * std::sin(kPipingPi / float(roundCells))
                                       : strip->circumference;
            VstTest::MakePatternGrid(*strip, kAlong, roundCells, Vector2(kCell, roundWidth / float(roundCells)),
                                     Vector2(-0.5f * depth, -0.5f * roundWidth));
            const float xs = panels[k]->vertices[right[0]].x;
            for (uint32_t v = 0; v < strip->Mesh3D::vertexCount; ++v) {
                const Vector2 q = strip->positions[v];
                const float angle = 6.2831855f * (q.y / roundWidth + 0.5f);
                strip->vertices[v] = Vector3(xs + r * std::sin(angle), kHeight + r - r * std::cos(angle),
                                             -q.x);
            }
            List(strip);
            // Both long edges of the strip, each to the seam step by step.
            std::vector<uint32_t> top, bottom;
            for (uint32_t i = 0; i <= kAlong; ++i) {
                top.push_back(roundCells * (kAlong + 1) + i);
                bottom.push_back(i);
            }
            auto piping = std::make_unique<Piping>();
            auto* stretch = new ParametricLine;
            stretch->Set(panels[k], panels[k]->Lines[1], panels[k]->Lines[1], 0.0f, 1.0f, true);
            piping->Stretches.push_back(stretch);
            piping->UpdateFractions();
            piping->pattern = strip;
            piping->seamPairs.push_back(Sew(panels[k], right, strip, top));
            piping->seamPairs.push_back(Sew(panels[k], right, strip, bottom));
            piping->placed = true;
            editor.pipings.push_back(piping.get());
            pipings.push_back(std::move(piping));
        }
        controller = new ClothController(editor, colliders, nullptr, 0, gLibrary.clothDisplayState);
        gLibrary.AddController(controller);
    }
    ~PipedPanels()
    {
        gLibrary.RemoveClothController(controller);
        for (Pattern* p : editor.patterns) --p->referenceCount;
        for (SeamLinePair* pair : editor.seamLinePairs) --pair->referenceCount;
        editor.pipings.clear();
        pipings.clear();
        editor.DetachFromParent();
        editor.patterns.Clear(false);
        editor.seamLinePairs.Clear(false);
        gLibrary.ClearAll();
    }
    PipedPanels(const PipedPanels&) = delete;
    PipedPanels& operator=(const PipedPanels&) = delete;

    ClothController* controller = nullptr;

private:
    void List(Pattern* p)
    {
        p->SetFabric(fabric);
        p->ResetVertexFlags(true);
        gLibrary.patterns.push_back(p);
        ++p->referenceCount;
        editor.patterns.push_back(p);
    }
    SeamLinePair* Sew(Pattern* a, const std::vector<uint32_t>& first, Pattern* b,
                      const std::vector<uint32_t>& second)
    {
        SeamLinePair* pair = VstTest::MakeCoveredSeamPair(a, first, b, second, true, segments);
        gLibrary.seamLinePairs.push_back(pair);
        editor.seamLinePairs.push_back(pair);
        ++pair->referenceCount;
        return pair;
    }

    PatternEditor editor;
    Fabric* fabric = nullptr;
    std::vector<std::unique_ptr<Segment>> segments;
    std::vector<std::unique_ptr<Piping>> pipings;
};

double MillisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Per solver triangle, 1 when it is a piping strip's; per edge and vertex,
// 1 when all of their triangles are (the particles of a sewn edge are the
// strip's and the panels' both, and count as the panels').
struct PipingStripMarks {
    std::vector<uint8_t> triangles, edges, vertices;

    explicit PipingStripMarks(const ClothController& c)
    {
        triangles.assign(c.triangleCount, 0);
        for (size_t i = 0; i < c.patterns.size(); ++i) {
            const Pattern* p = c.patterns[i];
            if (!dynamic_cast<const PipingPattern*>(p)) continue;
            for (uint32_t t = 0; t < p->GetTriangleCount(); ++t) {
                const int32_t solver = c.patterns.GetTriangleIndex(PatternList::MakeKey(int(i), int(t)));
                if (solver >= 0 && uint32_t(solver) < c.triangleCount) triangles[size_t(solver)] = 1;
            }
        }
        // 1 strip only, 2 some other triangle.
        edges.assign(c.edgeRecords.size(), 0);
        vertices.assign(c.vertexRecords.size(), 0);
        for (uint32_t t = 0; t < c.triangleCount && t < c.triangleRecords.size(); ++t) {
            const uint8_t mark = triangles[t] ? 1 : 2;
            for (uint32_t e : c.triangleRecords[t].edges) edges[e] = std::max(edges[e], mark);
            for (int k = 0; k < 3; ++k) {
                uint8_t& v = vertices[c.indices[3 * size_t(t) + k]];
                v = std::max(v, mark);
            }
        }
        for (uint8_t& e : edges) e = e == 1;
        for (uint8_t& v : vertices) v = v == 1;
    }
};

// What the last step's searches left: proximities (vertex-triangle and
// edge-edge) between a strip and the rest, and crossings (edge through
// triangle) in all and with a strip's triangle or edge.
struct StepContacts {
    double stripToRest = 0.0, crossings = 0.0, stripCrossings = 0.0;

    void Add(const ClothController& c, const PipingStripMarks& m)
    {
        for (uint32_t v = 0; v < m.vertices.size(); ++v)
            for (const VertexTriangleProximity& p : c.vertexRecords[v].proximities)
                stripToRest += double(m.vertices[v] != m.triangles[p.triangle]);
        for (uint32_t e = 0; e < m.edges.size(); ++e)
            for (const EdgeEdgeProximity& p : c.edgeRecords[e].proximities)
                stripToRest += double(m.edges[e] != m.edges[p.otherEdge]);
        for (uint32_t t = 0; t < m.triangles.size(); ++t)
            for (const TriangleEdgeIntersection& r : c.triangleRecords[t].intersections) {
                crossings += 1.0;
                stripCrossings += double(m.triangles[t] || m.edges[r.edge]);
            }
    }
};

// The last solve's contact springs between cloth rows, those between two
// rows of one colour, and the rows those tie, which the colour sweeps pass
// over one at a time after each colour's lanes.
struct SweepCouplings {
    double springs = 0.0, sameColour = 0.0, serialRows = 0.0;
    std::vector<uint8_t> serial;

    void Add(const ClothController& c)
    {
        const BlockSparseMatrix& A = c.systemMatrix;
        const ColourSweeps& o = c.sweepOrder;
        const uint32_t n = o.RowCount();
        if (!A.dynamicCount || A.dynamicRowStart.size() <= n) return;
        serial.assign(n, 0);
        for (uint32_t r = 0; r < n; ++r)
            for (uint32_t k = A.dynamicRowStart[r]; k < A.dynamicRowStart[r + 1]; ++k) {
                const uint32_t column = A.dynamicColumns[k];
                if (column >= n) continue; // a held row
                springs += 1.0;
                if (o.colourOf[r] != o.colourOf[column]) continue;
                sameColour += 1.0;
                serial[r] = 1;
            }
        for (uint8_t s : serial) serialRows += double(s);
    }
};

// A digest of the bits of every solver position.
uint32_t PipedPositionHash(const ClothController& c)
{
    return VstBench::ByteHash(c.positions.data(), sizeof(Vector3) * size_t(c.vertexCount));
}

void BM_StepWithPipings(benchmark::State& state)
{
    SkinMesh sphere;
    VstTest::BuildDropSphere(sphere);
    PipedPanels garment(state.range(0) != 0, {&sphere}, uint32_t(state.range(1)), state.range(2) != 0);
    ClothController& c = *garment.controller;
    c.BuildSimulationData(c.colliders);
    if (!c.HasSimulationData()) {
        state.SkipWithError("the garment built no simulation data");
        return;
    }
    c.PrepareCollision();
    DeforSartorProperties properties = gLibrary.simulationProperties.solver;
    const float dt = 1.0f / 30.0f;
    properties.timeStep = dt;
    c.DeforSartor::ApplyProperties(properties);
    if (gPlainSolve) c.preconditioner = DeforSartor::Preconditioner::BlockDiagonal;
    const auto tick = [&] {
        c.DeforSartor::Step(2);
        c.StepN(2, 0, dt, &properties);
    };
    tick(); // sizes every buffer
    const PipingStripMarks marks(c);
    StepContacts contacts;
    SweepCouplings couplings;
    constexpr long kFirstTicks = 3;
    double ms = 0.0, firstMs = 0.0, phase[5] = {0, 0, 0, 0, 0}, paths = 0.0;
    long ticks = 0, allocations = 0;
    for (auto _ : state) {
        allocations += VstBench::CountAllocations([&] {
            const auto start = std::chrono::steady_clock::now();
            tick();
            const double tickMs = MillisecondsSince(start);
            ms += tickMs;
            if (ticks < kFirstTicks) firstMs += tickMs;
        });
        for (int i = 0; i < 5; ++i) phase[i] += c.phaseTimes[i] * 1000.0;
        paths += double(c.intersectionPaths.size());
        contacts.Add(c, marks);
        if (!gPlainSolve) couplings.Add(c);
        ++ticks;
    }
    const double k = double(std::max<long>(ticks, 1));
    state.counters["ms_first_ticks"] = firstMs / double(std::max<long>(std::min(ticks, kFirstTicks), 1));
    state.counters["strip_proximities"] = contacts.stripToRest / k;
    state.counters["crossings"] = contacts.crossings / k;
    state.counters["strip_crossings"] = contacts.stripCrossings / k;
    state.counters["particles"] = double(c.vertexCount);
    state.counters["ms_per_step"] = ms / k;
    state.counters["ms_assembly"] = phase[0] / k;
    state.counters["ms_solve"] = phase[1] / k;
    state.counters["ms_self_collision"] = phase[2] / k;
    state.counters["ms_proximity"] = phase[3] / k;
    state.counters["ms_contacts"] = phase[4] / k;
    state.counters["us_per_particle"] = 1000.0 * ms / k / double(std::max<uint32_t>(c.vertexCount, 1));
    state.counters["allocs/step"] = double(allocations) / k;
    state.counters["intersection_paths"] = paths / k;
    state.counters["contact_springs"] = couplings.springs / k;
    state.counters["same_colour_springs"] = couplings.sameColour / k;
    state.counters["serial_rows"] = couplings.serialRows / k;
    // The low 24 bits of a hash of the positions after the last step: the
    // same on every thread count and for every change that keeps the result.
    state.counters["result"] = double(PipedPositionHash(c) & 0xffffffu);
}
// The same second of the fall for both.
// Strips three cells round are prisms their own edges hold; six round
// carry a cord inside.
BENCHMARK(BM_StepWithPipings)
    ->Args({0, 3, 0})
    ->Args({4, 3, 0})
    ->Args({4, 3, 1})
    ->Args({4, 6, 0})
    ->ArgNames({"pipings", "round", "fitted"})
    ->Iterations(30)
    ->Unit(benchmark::kMillisecond);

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

int main(int argc, char** argv)
{
    for (int i = 1; i < argc;) {
        if (std::string(argv[i]) != "--plain_solve") {
            ++i;
            continue;
        }
        gPlainSolve = true;
        for (int k = i; k + 1 < argc; ++k) argv[k] = argv[k + 1];
        --argc;
    }
    return VstBench::RunGLBenchmarks(argc, argv, 256, gContext);
}

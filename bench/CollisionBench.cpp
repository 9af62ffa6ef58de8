// The cloth's self-collision searches on two fixed-seed scenes: a sheet lying
// 2 mm over a second sheet (every vertex near a triangle) and a crumpled sheet
// folded through itself. Per call: one proximity search (box updates, grid
// fill, pair search with the path post-processing) or one collision pass
// (continuous detection). Reports records found, allocations per call and,
// for the collision pass, result: the low 24 bits of a hash of every record
// a crossing set, and for the proximity search of every record it listed
// (the same on every build that finds the same bits).
#include "cloth/solver/CollisionGridInserts.h"
#include "cloth/solver/DeforSartor.h"

#include <benchmark/benchmark.h>
#include <omp.h>

#include "AllocationCounter.h"
#include "ByteHash.h"

#include <cmath>
#include <memory>
#include <random>
#include <vector>

using namespace Sartorine;

namespace {

constexpr float kSpacing = 5.0f; // mm between neighbouring vertices

struct Scene {
    std::vector<Vector3> before, after;
    std::vector<uint32_t> indices;

    template <class Place> void AddGrid(int side, Place place)
    {
        const uint32_t first = uint32_t(before.size());
        for (int k = 0; k < side; ++k)
            for (int i = 0; i < side; ++i) before.push_back(place(i, k));
        for (int k = 0; k + 1 < side; ++k)
            for (int i = 0; i + 1 < side; ++i) {
                const uint32_t a = first + uint32_t(k * side + i), b = a + 1,
                               c = a + uint32_t(side) + 1, d = a + uint32_t(side);
                indices.insert(indices.end(), {a, b, c, a, c, d});
            }
    }
};

// Two sheets of vertices / 2 each, the upper one 2 mm above, sinking 1 mm.
Scene TwoSheets(int vertices)
{
    Scene s;
    const int side = int(std::lround(std::sqrt(vertices / 2.0)));
    std::mt19937 random(3);
    std::uniform_real_distribution<float> jitter(-0.2f, 0.2f);
    for (float height : {0.0f, 2.0f})
        s.AddGrid(side, [&](int i, int k) {
            return Vector3(kSpacing * i + jitter(random), height + 0.3f * jitter(random),
                           kSpacing * k + jitter(random));
        });
    s.after = s.before;
    for (size_t v = s.after.size() / 2; v < s.after.size(); ++v)
        s.after[v] += Vector3(jitter(random), -1.0f + jitter(random), jitter(random));
    return s;
}

// One sheet folded back over itself with a twist, so the folded half passes
// through the first half; the fold sinks 4 mm during the step.
Scene Crumpled(int vertices)
{
    Scene s;
    const int side = int(std::lround(std::sqrt(double(vertices))));
    std::mt19937 random(5);
    std::uniform_real_distribution<float> jitter(-0.6f, 0.6f);
    const float width = kSpacing * float(side - 1), half = 0.5f * width;
    s.AddGrid(side, [&](int i, int k) {
        const float u = kSpacing * i, v = kSpacing * k;
        Vector3 p;
        if (u <= half)
            p = Vector3(u, 4.0f * std::sin(0.05f * u) * std::cos(0.04f * v), v);
        else
            p = Vector3(half - (u - half),
                        0.2f * (u - half) * std::sin(6.2831853f * 3.0f * v / width) + 2.0f, v);
        return p + Vector3(jitter(random), jitter(random), jitter(random));
    });
    s.after = s.before;
    for (Vector3& p : s.after)
        p += Vector3(jitter(random), (p.y > 1.0f ? -4.0f : 0.5f) + jitter(random), jitter(random));
    return s;
}

std::unique_ptr<DeforSartor> Prepare(const Scene& scene, int threads)
{
    omp_set_num_threads(threads);
    auto cloth = std::make_unique<DeforSartor>();
    cloth->InteractiveMesh::Setup(uint32_t(scene.before.size()), scene.before.data(),
                                  uint32_t(scene.indices.size() / 3), scene.indices.data());
    cloth->ReleaseCollisionBuffers();
    cloth->triangleGrid.Allocate(2 * cloth->triangleCount, 20);
    cloth->sweptGrid.Allocate(2 * cloth->vertexCount, 40);
    cloth->sweptEdgeGrid.Allocate(2 * cloth->edgeCount, 40);
    return cloth;
}

size_t ProximitySearch(DeforSartor& cloth)
{
    cloth.UpdateVertexBoxes(0.02f);
    cloth.UpdateEdgeBoxes(0.02f);
    cloth.triangleGrid.cellSize = 2.0f * cloth.UpdateTriangleBoxes(0.02f);
    InsertCollisionTriangles(cloth.triangleGrid, cloth.triangleCount,
                             cloth.triangleRecords.data());
    cloth.FindCandidatePairs(&cloth, true, true, true);
    size_t records = 0;
    for (const InteractiveVertex& v : cloth.vertexRecords) records += v.proximities.size();
    for (const InteractiveEdge& e : cloth.edgeRecords) records += e.proximities.size();
    for (const InteractiveTriangle& t : cloth.triangleRecords) records += t.intersections.size();
    return records;
}

size_t CollisionPass(DeforSartor& cloth)
{
    cloth.DetectContinuousCollisions();
    size_t records = 0;
    for (const InteractiveVertex& v : cloth.vertexRecords)
        records += v.earliestCollision.time <= 1.0f;
    for (const InteractiveEdge& e : cloth.edgeRecords) records += e.earliestCollision.time <= 1.0f;
    return records;
}

// Every record's time, and the fields of those that hold a crossing; field by
// field, as the records' padding is not theirs to hash.
uint32_t CrossingHash(const DeforSartor& cloth)
{
    uint32_t h = 2166136261u;
    const auto add = [&h](const auto& value) { h = VstBench::ByteHash(&value, sizeof value, h); };
    for (const InteractiveVertex& v : cloth.vertexRecords) {
        const VertexTriangleCollision& c = v.earliestCollision;
        add(c.time);
        if (!(c.time <= 1.0f)) continue;
        add(c.triangle), add(c.weights), add(c.normal), add(c.handled), add(c.frontSide);
    }
    for (const InteractiveTriangle& t : cloth.triangleRecords) {
        const TriangleVertexCollision& c = t.earliestCollision;
        add(c.time);
        if (!(c.time <= 1.0f)) continue;
        add(c.vertex), add(c.weights), add(c.normal);
    }
    for (const InteractiveEdge& e : cloth.edgeRecords) {
        const EdgeEdgeCollision& c = e.earliestCollision;
        add(c.time);
        if (!(c.time <= 1.0f)) continue;
        add(c.otherEdge), add(c.edgeParameter), add(c.otherParameter);
        add(c.normal), add(c.handled);
    }
    return h;
}

// Every proximity and crossing record of the lists, in list order, field by
// field.
uint32_t ProximityHash(const DeforSartor& cloth)
{
    uint32_t h = 2166136261u;
    const auto add = [&h](const auto& value) { h = VstBench::ByteHash(&value, sizeof value, h); };
    for (const InteractiveVertex& v : cloth.vertexRecords)
        for (const VertexTriangleProximity& p : v.proximities)
            add(p.triangle), add(p.weights), add(p.distance), add(p.normal), add(p.insideRegion),
                add(p.active);
    for (const InteractiveEdge& e : cloth.edgeRecords)
        for (const EdgeEdgeProximity& p : e.proximities)
            add(p.otherEdge), add(p.edgeParameter), add(p.otherParameter), add(p.normal),
                add(p.distance), add(p.insideRegion), add(p.active);
    for (const InteractiveTriangle& t : cloth.triangleRecords)
        for (const TriangleEdgeIntersection& c : t.intersections)
            add(c.edge), add(c.weights), add(c.edgeParameter), add(c.direction), add(c.weight);
    return h;
}

template <Scene (*Make)(int), size_t (*Work)(DeforSartor&)>
void Run(benchmark::State& state)
{
    const int restore = omp_get_max_threads();
    const Scene scene = Make(int(state.range(0)));
    std::unique_ptr<DeforSartor> cloth = Prepare(scene, int(state.range(1)));
    if (Work == CollisionPass) cloth->positions = scene.after;
    // The first calls grow the lists and the pool of reused paths.
    size_t records = Work(*cloth);
    records = Work(*cloth);
    // Counted outside the timed loop, which allocates for itself.
    constexpr int kCounted = 3;
    const long allocations = VstBench::CountAllocations([&] {
        for (int k = 0; k < kCounted; ++k) records = Work(*cloth);
    });
    for (auto _ : state) {
        records = Work(*cloth);
        benchmark::DoNotOptimize(records);
    }
    state.counters["vertices"] = double(cloth->vertexCount);
    state.counters["records"] = double(records);
    state.counters["allocs/call"] = double(allocations) / kCounted;
    const uint32_t hash = Work == CollisionPass ? CrossingHash(*cloth) : ProximityHash(*cloth);
    state.counters["result"] = double(hash & 0xffffffu);
    omp_set_num_threads(restore);
}

void Sizes(benchmark::internal::Benchmark* b)
{
    for (int vertices : {10000, 22500})
        for (int threads : {1, 8}) b->Args({vertices, threads});
    b->ArgNames({"vertices", "threads"})->Unit(benchmark::kMillisecond)->UseRealTime();
}

} // namespace

BENCHMARK_TEMPLATE(Run, TwoSheets, ProximitySearch)->Name("ProximitySearch/TwoSheets")->Apply(Sizes);
BENCHMARK_TEMPLATE(Run, Crumpled, ProximitySearch)->Name("ProximitySearch/Crumpled")->Apply(Sizes);
BENCHMARK_TEMPLATE(Run, TwoSheets, CollisionPass)->Name("CollisionPass/TwoSheets")->Apply(Sizes);
BENCHMARK_TEMPLATE(Run, Crumpled, CollisionPass)->Name("CollisionPass/Crumpled")->Apply(Sizes);

BENCHMARK_MAIN();

// The quad remesher's local steps on the triangulation of a 600 x 800 mm
// piece sampled at 20 mm and 5 mm:
//   FormQuad - one quad formed on a pair of triangles that share an edge (its
//              time must not grow with the mesh);
//   Heap     - 100,000 pushes then 100,000 pops of the front heap;
//   SwapBack - a diagonal swap and the swap that takes it back;
//   SmoothVertex - one plain smoothing move of an interior vertex;
//   FinishLevel  - the smoothing passes and state updates at a level change;
//   SmoothAllVertices - the whole-mesh pass alone, its lists kept: the cost
//              of one move off the lists (reported per move).
// Each reports the allocations per call once the vectors are warm.
#include "AllocationCounter.h"

#include "meshing/MeshQuad.h"
#include "meshing/Triangulation.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

using namespace Sartorine;

namespace {

// The copy goes into a triangulateio that PieceMesh hands to FreeTriangulation, so a vector must
// not lend its own storage here. The bytes are copied raw, which limits T to trivially copyable
// types such as the double and int used below.
template <typename T> T* MallocCopy(const std::vector<T>& v)
{
    T* p = static_cast<T*>(std::malloc(v.size() * sizeof(T)));
    std::memcpy(p, v.data(), v.size() * sizeof(T));
    return p;
}

// The piece's outline every `step` mm, meshed as the pattern's build does.
std::unique_ptr<MeshQuad> PieceMesh(double step)
{
    std::vector<double> xy;
    std::vector<int> segments;
    const double corners[5][2] = {{0, 0}, {600, 0}, {600, 800}, {0, 800}, {0, 0}};
    for (int k = 0; k < 4; ++k) {
        const double length = std::hypot(corners[k + 1][0] - corners[k][0], corners[k + 1][1] - corners[k][1]);
        // Rounded to whole parts, so the spacing is exact only where step divides the side: at 20
        // mm the sides give 30 and 40 parts, 140 outline points in all; at 5 mm they give 560.
        const int parts = int(std::lround(length / step));
        // Each side adds its start corner and leaves its end to the next side, so no corner is
        // entered twice.
        for (int s = 0; s < parts; ++s) {
            xy.push_back(corners[k][0] + (corners[k + 1][0] - corners[k][0]) * s / parts);
            xy.push_back(corners[k][1] + (corners[k + 1][1] - corners[k][1]) * s / parts);
        }
    }
    const int n = int(xy.size() / 2);
    // The modulo joins the last point to point 0 and closes the outline.
    for (int i = 0; i < n; ++i) segments.insert(segments.end(), {i, (i + 1) % n});
    triangulateio in, out;
    in.pointlist = MallocCopy(xy);
    in.numberofpoints = n;
    in.segmentlist = MallocCopy(segments);
    in.numberofsegments = n;
    char switches[64];
    // The area limit is that of an equilateral triangle with sides of step: about 173.2 square mm
    // at 20 mm and 10.8 at 5 mm. The z switch numbers from zero, as the segments and the copying
    // loops below expect. YY forbids new points on the segments, so the outline keeps its spacing.
    std::snprintf(switches, sizeof switches, "pa%fzenYY", std::sin(M_PI / 3) * 0.5 * step * step);
    triangulate(switches, &in, &out, nullptr);
    auto mesh = std::make_unique<MeshQuad>();
    for (int i = 0; i < out.numberofpoints; ++i)
        mesh->AddVertex(float(out.pointlist[2 * i]), float(out.pointlist[2 * i + 1]));
    for (int t = 0; t < out.numberoftriangles; ++t)
        mesh->AddTriangle(uint32_t(out.trianglelist[3 * t]), uint32_t(out.trianglelist[3 * t + 1]),
                          uint32_t(out.trianglelist[3 * t + 2]));
    // The input segments still describe the outline here, because the triangulator keeps the input
    // points first and splits no segment.
    mesh->BuildEdges(uint32_t(n), segments.data());
    mesh->InitFront();
    // Room for as many faces again, so that faces appended within it cause no reallocation inside
    // a counted call.
    mesh->faces.reserve(2 * mesh->faces.size());
    FreeTriangulation(in);
    FreeTriangulation(out);
    return mesh;
}

// One argument for FormQuad: entries 0 and 1 come from the shared edge's first triangle, 2 and 3
// from its second.
struct Bounding {
    uint32_t edge[4];
};

// The four outer sides, counter-clockwise, of triangle pairs that share no
// triangle with one another.
std::vector<Bounding> DisjointPairs(const MeshQuad& mesh)
{
    std::vector<Bounding> pairs;
    std::vector<bool> used(mesh.faces.size(), false);
    for (uint32_t e = 0; e < mesh.edges.size(); ++e) {
        const QuadEdge& edge = mesh.edges[e];
        // The NoIndex test has to come before used[edge.face[1]], which would otherwise be read
        // out of range for an edge with one triangle. Pairs are taken greedily in edge order.
        if (edge.boundary || edge.face[1] == NoIndex || used[edge.face[0]] || used[edge.face[1]]) continue;
        Bounding b;
        uint32_t at = 0;
        for (uint32_t f : edge.face) {
            const QuadFace& t = mesh.faces[f];
            uint32_t k = 0;
            while (t.edge[k] != e) ++k;
            // Starting after the shared edge keeps each triangle's own winding: with the shared
            // edge at k = 1, sides 2 and 0 are taken, in that order.
            b.edge[at++] = t.edge[(k + 1) % 3];
            b.edge[at++] = t.edge[(k + 2) % 3];
            used[f] = true;
        }
        pairs.push_back(b);
    }
    return pairs;
}

void BM_FormQuad(benchmark::State& state)
{
    const double step = double(state.range(0));
    std::unique_ptr<MeshQuad> mesh = PieceMesh(step);
    std::vector<Bounding> pairs = DisjointPairs(*mesh);
    size_t next = 0;
    long allocations = 0, calls = 0;
    for (auto _ : state) {
        // Every pair is used once per mesh. When they run out, a new mesh and its pairs are made
        // with the clock stopped, as the old edge indices belong to the old mesh.
        if (next == pairs.size()) {
            state.PauseTiming();
            mesh = PieceMesh(step);
            pairs = DisjointPairs(*mesh);
            next = 0;
            state.ResumeTiming();
        }
        uint32_t made = NoIndex;
        // The first call warms the stamp array; count the rest.
        if (next == 0) {
            // next is 0 again after each rebuild, so the first call on every new mesh stays out of
            // the allocation count, though its time is measured.
            made = mesh->FormQuad(pairs[next].edge);
        } else {
            allocations += VstBench::CountAllocations([&] { made = mesh->FormQuad(pairs[next].edge); });
            ++calls;
        }
        benchmark::DoNotOptimize(made);
        if (made == NoIndex) {
            state.SkipWithError("a pair was refused");
            break;
        }
        ++next;
    }
    state.counters["triangles"] = double(mesh->faces.size());
    // calls is still 0 when the run had a single iteration, hence the guard.
    state.counters["allocs/call"] = calls ? double(allocations) / double(calls) : 0.0;
}
BENCHMARK(BM_FormQuad)->Arg(20)->Arg(5)->Unit(benchmark::kMicrosecond);

void BM_Heap(benchmark::State& state)
{
    constexpr uint32_t count = 100000;
    MeshQuad mesh;
    mesh.edges.resize(count);
    // A fixed seed gives every run the same keys.
    std::mt19937 random(106);
    for (QuadEdge& e : mesh.edges) {
        // Levels 0 to 7 and states 0 to 3 make 32 combinations, so among 100,000 edges very many
        // carry equal values.
        e.level = random() % 8;
        e.state = int32_t(random() % 4);
    }
    // Reserved up front so that the pushes need not grow the vector while allocations are counted.
    mesh.front.reserve(count);
    long allocations = 0;
    for (auto _ : state) {
        allocations += VstBench::CountAllocations([&] {
            // The pops below drain the heap completely, so each iteration starts from an empty
            // one.
            for (uint32_t e = 0; e < count; ++e) mesh.PushFront(e);
            uint32_t last = 0;
            while (!mesh.front.empty()) last = mesh.PopFront();
            benchmark::DoNotOptimize(last);
        });
    }
    state.counters["allocs/run"] = double(allocations) / double(state.iterations());
    // Each edge counts twice, once pushed and once popped: 200,000 items per iteration.
    state.SetItemsProcessed(int64_t(state.iterations()) * 2 * count);
}
BENCHMARK(BM_Heap)->Unit(benchmark::kMillisecond);

// Interior edges whose two triangles form a convex pair.
std::vector<uint32_t> SwappableEdges(const MeshQuad& mesh)
{
    std::vector<uint32_t> swappable;
    for (uint32_t e = 0; e < mesh.edges.size(); ++e)
        if (mesh.CanSwapEdge(e)) swappable.push_back(e);
    return swappable;
}

void BM_SwapBack(benchmark::State& state)
{
    std::unique_ptr<MeshQuad> mesh = PieceMesh(double(state.range(0)));
    const std::vector<uint32_t> swappable = SwappableEdges(*mesh);
    size_t next = 0;
    long allocations = 0, calls = 0;
    for (auto _ : state) {
        const uint32_t e = swappable[next];
        next = (next + 1) % swappable.size();
        bool done = false;
        // The second swap runs only if the first was accepted, and uses the same edge index. With
        // the diagonal taken back, the list of swappable edges made before the loop stays usable.
        allocations += VstBench::CountAllocations([&] { done = mesh->SwapEdge(e) && mesh->SwapEdge(e); });
        ++calls;
        if (!done) {
            state.SkipWithError("a swap was refused");
            break;
        }
    }
    state.counters["edges"] = double(mesh->edges.size());
    state.counters["allocs/call"] = calls ? double(allocations) / double(calls) : 0.0;
}
BENCHMARK(BM_SwapBack)->Arg(20)->Arg(5)->Unit(benchmark::kMicrosecond);

void BM_SmoothVertex(benchmark::State& state)
{
    std::unique_ptr<MeshQuad> mesh = PieceMesh(double(state.range(0)));
    std::vector<uint32_t> inner;
    for (uint32_t v = 0; v < mesh->vertices.size(); ++v)
        if (!mesh->IsBoundaryVertex(v)) inner.push_back(v);
    size_t next = 0;
    long allocations = 0, calls = 0;
    for (auto _ : state) {
        const uint32_t v = inner[next];
        // The vertices are visited in turn and the mesh is never rebuilt, so later rounds smooth
        // positions left by earlier ones.
        next = (next + 1) % inner.size();
        allocations += VstBench::CountAllocations([&] { mesh->SmoothVertex(v, true); });
        ++calls;
    }
    state.counters["vertices"] = double(mesh->vertices.size());
    state.counters["allocs/call"] = calls ? double(allocations) / double(calls) : 0.0;
}
BENCHMARK(BM_SmoothVertex)->Arg(20)->Arg(5)->Unit(benchmark::kMicrosecond);

void BM_FinishLevel(benchmark::State& state)
{
    std::unique_ptr<MeshQuad> mesh = PieceMesh(double(state.range(0)));
    long allocations = 0;
    // Every iteration works on the mesh the previous one left behind.
    for (auto _ : state) allocations += VstBench::CountAllocations([&] { mesh->FinishLevel(); });
    state.counters["vertices"] = double(mesh->vertices.size());
    state.counters["allocs/run"] = double(allocations) / double(state.iterations());
}
BENCHMARK(BM_FinishLevel)->Arg(20)->Arg(5)->Unit(benchmark::kMillisecond);

void BM_SmoothAllVertices(benchmark::State& state)
{
    std::unique_ptr<MeshQuad> mesh = PieceMesh(double(state.range(0)));
    // An uncounted first pass lets the lists grow before measuring starts.
    mesh->SmoothAllVertices();
    uint32_t inner = 0;
    for (uint32_t v = 0; v < mesh->vertices.size(); ++v)
        if (!mesh->IsBoundaryVertex(v)) ++inner;
    long allocations = 0;
    for (auto _ : state) allocations += VstBench::CountAllocations([&] { mesh->SmoothAllVertices(); });
    state.counters["vertices"] = double(mesh->vertices.size());
    state.counters["allocs/run"] = double(allocations) / double(state.iterations());
    // The inverted rate gives seconds per move: a pass of 2 ms over 1,000 interior vertices would
    // report 2 microseconds.
    state.counters["per move"] = benchmark::Counter(double(state.iterations()) * inner,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SmoothAllVertices)->Arg(20)->Arg(5)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

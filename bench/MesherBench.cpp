// The simulation mesher on a 600 x 800 mm piece with one hole and two inner
// lines, sampled at the particle distance (20 mm and 5 mm), two ways on the
// same points, segments, hole point and area bound:
//   Layer - triangulate() with its index mapping and output arrays;
//   Raw   - CGAL's mesher levels called directly with the same criteria and
//           segment test, no index mapping and no output arrays.
// Then the pattern's own mesh build on the same piece (boundary points from
// its segments, the mesher, the 3D layout and the rebuild), and a remesh at
// 5 mm that carries the draped shape over.
// Quad mode: the quad-dominant remesher alone on the triangulation of the
// same piece (counters: faces, quad share, smallest angle, allocations per
// call), the pattern's mesh build in both modes, and the mesh build of a
// 10-piece garment on the OpenMP team in both modes.
#include "AllocationCounter.h"
#include "ByteHash.h"

#include "core/Failure.h"
#include "document/Library.h"
#include "meshing/CgalMeshLevels.h"
#include "meshing/QuadDominantMesh.h"
#include "meshing/Triangulation.h"
#include "pattern/pieces/Fabric.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/pieces/PatternList.h"
#include "pattern/pieces/PatternMeshBuild.h"
#include "support/PatternMeshing.h"

#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Delaunay_mesh_area_criteria_2.h>
#include <CGAL/Delaunay_mesh_face_base_2.h>
#include <CGAL/Delaunay_mesh_vertex_base_2.h>
#include <CGAL/Delaunay_mesher_no_edge_refinement_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>

#include <benchmark/benchmark.h>

#include <QApplication>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

using namespace Sartorine;

namespace {

std::atomic<long> gFailedChecks{0};

struct PieceInput {
    std::vector<double> xy;
    std::vector<int> segments;
    double hole[2] = {300.0, 550.0};
    char switches[512] = {};
    double maxArea = 0.0;
};

// Points every `step` mm along a polyline; closed loops end on their start.
void Sample(PieceInput& in, const std::vector<std::pair<double, double>>& corners, bool closed, double step)
{
    const int first = int(in.xy.size() / 2);
    const size_t legs = closed ? corners.size() : corners.size() - 1;
    for (size_t k = 0; k < legs; ++k) {
        const auto a = corners[k], b = corners[(k + 1) % corners.size()];
        const double length = std::hypot(b.first - a.first, b.second - a.second);
        const int parts = std::max(1, int(std::lround(length / step)));
        for (int s = 0; s < parts; ++s)
            in.xy.insert(in.xy.end(), {a.first + (b.first - a.first) * s / parts,
                                       a.second + (b.second - a.second) * s / parts});
    }
    if (!closed) in.xy.insert(in.xy.end(), {corners.back().first, corners.back().second});
    const int last = int(in.xy.size() / 2) - 1;
    for (int i = first; i < last; ++i) in.segments.insert(in.segments.end(), {i, i + 1});
    if (closed) in.segments.insert(in.segments.end(), {last, first});
}

PieceInput MakePiece(float distance)
{
    PieceInput in;
    Sample(in, {{0, 0}, {600, 0}, {600, 800}, {0, 800}}, true, distance);
    Sample(in, {{220, 480}, {380, 480}, {380, 620}, {220, 620}}, true, distance); // the hole
    Sample(in, {{80, 120}, {520, 140}}, false, distance);
    Sample(in, {{100, 250}, {100, 700}}, false, distance);
    // As the pattern formats it: single precision, "%f", C numeric locale.
    Pattern::FormatMeshSwitches(distance, in.switches);
    in.maxArea = std::atof(in.switches + 2);
    return in;
}

void BM_MeshLayer(benchmark::State& state)
{
    const PieceInput piece = MakePiece(float(state.range(0)));
    triangulateio in;
    in.pointlist = const_cast<double*>(piece.xy.data());
    in.numberofpoints = int(piece.xy.size() / 2);
    in.segmentlist = const_cast<int*>(piece.segments.data());
    in.numberofsegments = int(piece.segments.size() / 2);
    in.holelist = const_cast<double*>(piece.hole);
    in.numberofholes = 1;
    int triangles = 0;
    for (auto _ : state) {
        triangulateio out;
        triangulate(piece.switches, &in, &out, nullptr);
        triangles = out.numberoftriangles;
        benchmark::DoNotOptimize(out.trianglelist);
        FreeTriangulation(out);
    }
    state.counters["triangles"] = triangles;
}

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using Tds = CGAL::Triangulation_data_structure_2<CGAL::Delaunay_mesh_vertex_base_2<Kernel>,
                                                 CGAL::Delaunay_mesh_face_base_2<Kernel>>;
using Cdt = CGAL::Constrained_Delaunay_triangulation_2<Kernel, Tds, CGAL::Exact_predicates_tag>;
using Criteria = CgalMesh::AreaCriteria<Cdt>;
using SegmentLevel = CgalMesh::SegmentLevel<Cdt>;
using FaceLevel = CgalMesh::FaceLevel<Cdt>;
using Mesher = CgalMesh::Mesher<Cdt>;

void BM_MeshRaw(benchmark::State& state)
{
    const PieceInput piece = MakePiece(float(state.range(0)));
    std::vector<Cdt::Point> points;
    for (size_t i = 0; i < piece.xy.size(); i += 2) points.emplace_back(piece.xy[i], piece.xy[i + 1]);
    std::vector<std::pair<std::size_t, std::size_t>> constraints;
    for (size_t i = 0; i < piece.segments.size(); i += 2)
        constraints.emplace_back(size_t(piece.segments[i]), size_t(piece.segments[i + 1]));
    const Cdt::Point seeds[1] = {Cdt::Point(piece.hole[0], piece.hole[1])};
    size_t faces = 0;
    for (auto _ : state) {
        Cdt cdt;
        cdt.insert_constraints(points.begin(), points.end(), constraints.begin(), constraints.end());
        Mesher::mark_facets(cdt, seeds, seeds + 1, false);
        Criteria criteria(piece.maxArea);
        CGAL::Null_mesher_level none;
        CGAL::Null_mesh_visitor visitor;
        SegmentLevel segments(cdt, none);
        FaceLevel level(cdt, criteria, segments);
        segments.scan_triangulation();
        level.scan_triangulation();
        level.refine(visitor);
        faces = cdt.number_of_faces();
        benchmark::DoNotOptimize(faces);
    }
    state.counters["faces"] = double(faces);
}


// The piece as a pattern: outline, hole and two inner lines, made ready
// for meshing as the sync leaves it.
struct PieceOfCloth {
    PieceOfCloth()
    {
        gLibrary.Initialize();
        fabric = new Fabric("MesherBenchFabric");
        gLibrary.AddFabric(fabric, false);
        pattern = std::make_unique<Pattern>(std::vector<Vector2>{{0, 0}, {600, 0}, {600, 800}, {0, 800}});
        pattern->SetFabric(fabric);
        AddInner({{220, 480}, {380, 480}, {380, 620}, {220, 620}}, true);
        AddInner({{80, 120}, {520, 140}}, false);
        AddInner({{100, 250}, {100, 700}}, false);
    }
    ~PieceOfCloth()
    {
        pattern->innerShapes.Clear(false);
        pattern.reset();
        inner.clear();
        gLibrary.ClearAll();
    }
    void AddInner(const std::vector<Vector2>& points, bool hole)
    {
        inner.push_back(std::make_unique<FabricShape2D>());
        FabricShape2D* s = inner.back().get();
        s->SetFabric(fabric);
        pattern->innerShapes.push_back(s);
        pattern->AddChild(s);
        s->InitFromPointsStraight(points, pattern.get(), hole, hole, false);
    }
    void Prepare(float distance)
    {
        pattern->particleDistance = distance;
        VstTest::PrepareForMeshing(*pattern, sets);
    }

    Fabric* fabric = nullptr;
    std::unique_ptr<Pattern> pattern;
    std::vector<std::unique_ptr<FabricShape2D>> inner;
    SegmentSetList sets;
};

// FNV-1a over the result's positions, triangles and quads, 32 bits (a
// counter holds it exactly).
uint32_t QuadResultDigest(const QuadDominantResult& result)
{
    uint32_t h =
        VstBench::ByteHash(result.positions.data(), result.positions.size() * sizeof(Vector2));
    h = VstBench::ByteHash(result.triangles.data(), result.triangles.size() * sizeof(uint32_t), h);
    return VstBench::ByteHash(result.quads.data(), result.quads.size() * sizeof(uint32_t), h);
}

// The remesher alone on the piece's triangulation.
void BM_QuadRemesh(benchmark::State& state)
{
    const PieceInput piece = MakePiece(float(state.range(0)));
    triangulateio in, out;
    in.pointlist = const_cast<double*>(piece.xy.data());
    in.numberofpoints = int(piece.xy.size() / 2);
    in.segmentlist = const_cast<int*>(piece.segments.data());
    in.numberofsegments = int(piece.segments.size() / 2);
    in.holelist = const_cast<double*>(piece.hole);
    in.numberofholes = 1;
    triangulate(piece.switches, &in, &out, nullptr);
    QuadDominantResult result;
    long allocations = 0;
    int64_t runs = 0;
    for (auto _ : state) {
        allocations += VstBench::CountAllocations([&] {
            BuildQuadDominantMesh(result, uint32_t(out.numberofpoints), out.pointlist,
                                  uint32_t(out.numberoftriangles), out.trianglelist,
                                  uint32_t(in.numberofsegments), in.segmentlist);
        });
        ++runs;
        benchmark::DoNotOptimize(result.quads.data());
    }
    uint32_t quads = 0;
    double smallest = 10.0;
    for (uint32_t f = 0; f < result.quadCount; ++f) {
        const uint32_t* c = &result.quads[4 * f];
        const uint32_t n = c[3] == c[2] ? 3 : 4;
        quads += n == 4;
        for (uint32_t k = 0; k < n; ++k) {
            const Vector2 p = result.positions[c[(k + n - 1) % n]], o = result.positions[c[k]],
                          q = result.positions[c[(k + 1) % n]];
            const double ux = p.x - o.x, uy = p.y - o.y, wx = q.x - o.x, wy = q.y - o.y;
            smallest =
                std::min(smallest, std::atan2(std::fabs(ux * wy - uy * wx), ux * wx + uy * wy));
        }
    }
    state.counters["triangles in"] = out.numberoftriangles;
    state.counters["faces"] = result.quadCount;
    state.counters["quad share"] = result.quadCount ? double(quads) / result.quadCount : 0.0;
    state.counters["smallest angle"] = smallest * 180.0 / M_PI;
    state.counters["allocations"] = runs ? double(allocations) / double(runs) : 0.0;
    // The bits of the result, so that a change made for speed can show it
    // gives the same mesh.
    state.counters["digest"] = double(QuadResultDigest(result));
    in.pointlist = nullptr, in.segmentlist = nullptr, in.holelist = nullptr;
    FreeTriangulation(out);
}

void BM_BuildMesh(benchmark::State& state)
{
    PieceOfCloth piece;
    piece.Prepare(float(state.range(0)));
    piece.pattern->quadMode = state.range(1) != 0;
    for (auto _ : state) {
        piece.pattern->BuildMesh(false, false);
        benchmark::DoNotOptimize(piece.pattern->triangles.data());
    }
    state.counters["triangles"] = double(piece.pattern->Mesh2D::triangleCount);
}

// A 5 mm mesh draped into a wave, remeshed at 5 mm keeping its shape.
void BM_RemeshKeepingDrape(benchmark::State& state)
{
    PieceOfCloth piece;
    piece.Prepare(5.0f);
    Pattern& p = *piece.pattern;
    p.BuildMesh(false, false);
    std::vector<Vector3> draped(p.Mesh3D::vertexCount);
    for (uint32_t v = 0; v < p.Mesh3D::vertexCount; ++v)
        draped[v] = Vector3(p.positions[v].x, p.positions[v].y, 40.0f * std::sin(p.positions[v].x / 60.0f));
    for (auto _ : state) {
        state.PauseTiming();
        std::copy(draped.begin(), draped.end(), p.Mesh3D::vertices.get());
        state.ResumeTiming();
        p.BuildMesh(true, false);
        benchmark::DoNotOptimize(p.Mesh3D::vertices.get());
    }
    state.counters["triangles"] = double(p.Mesh2D::triangleCount);
}

// Ten pieces of different sizes at 8 mm, meshed side by side.
void BM_GarmentMeshes(benchmark::State& state)
{
    gLibrary.Initialize();
    auto* fabric = new Fabric("MesherBenchGarmentFabric");
    gLibrary.AddFabric(fabric, false);
    std::vector<std::unique_ptr<Pattern>> owned;
    PatternList list;
    std::vector<SegmentSetList> sets(10);
    for (int k = 0; k < 10; ++k) {
        const float w = 200.0f + 20.0f * float(k), h = 300.0f + 10.0f * float(k);
        owned.push_back(
            std::make_unique<Pattern>(std::vector<Vector2>{{0, 0}, {w, 0}, {w, h}, {0, h}}));
        Pattern* p = owned.back().get();
        p->SetFabric(fabric);
        p->particleDistance = 10.0f;
        p->quadMode = state.range(0) != 0;
        VstTest::PrepareForMeshing(*p, sets[size_t(k)]);
        list.push_back(p);
    }
    const long checksBefore = gFailedChecks.load();
    int64_t runs = 0;
    for (auto _ : state) {
        ++runs;
        BuildPatternMeshes(list, false, false);
        benchmark::DoNotOptimize(owned[0]->triangles.data());
    }
    uint32_t faces = 0;
    for (const auto& p : owned) faces += p->quadCount ? p->quadCount : p->Mesh2D::triangleCount;
    state.counters["faces"] = faces;
    state.counters["checks"] =
        runs ? double(gFailedChecks.load() - checksBefore) / double(runs) : 0.0;
    list.Clear(false);
    owned.clear();
    gLibrary.ClearAll();
}

} // namespace

BENCHMARK(BM_MeshLayer)->Arg(20)->Arg(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MeshRaw)->Arg(20)->Arg(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuadRemesh)->Arg(20)->Arg(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildMesh)
    ->Args({20, 0})
    ->Args({5, 0})
    ->Args({20, 1})
    ->Args({5, 1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GarmentMeshes)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RemeshKeepingDrape)->Unit(benchmark::kMillisecond);

// An application for the program's services that want one (the garment's
// mesh build on the OpenMP team reaches them).
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // A failed check is counted (the "checks" counter), not shown.
    Sartorine::SetAssertHandler([](const char*, int) { ++gFailedChecks; });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

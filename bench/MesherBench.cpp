// The simulation mesher on a 600 x 800 mm piece with one hole and two inner
// lines, sampled at the particle distance (20 mm and 5 mm), two ways on the
// same points, segments, hole point and area bound:
//   Layer - triangulate() with its index mapping and output arrays;
//   Raw   - CGAL's mesher levels called directly with the same criteria and
//           segment test, no index mapping and no output arrays.
// Then the pattern's own mesh build on the same piece (boundary points from
// its segments, the mesher, the 3D layout and the rebuild), and a remesh at
// 5 mm that carries the draped shape over.
#include "document/Library.h"
#include "meshing/CgalMeshLevels.h"
#include "meshing/Triangulation.h"
#include "pattern/pieces/Fabric.h"
#include "pattern/pieces/Pattern.h"
#include "support/PatternMeshing.h"

#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Delaunay_mesh_area_criteria_2.h>
#include <CGAL/Delaunay_mesh_face_base_2.h>
#include <CGAL/Delaunay_mesh_vertex_base_2.h>
#include <CGAL/Delaunay_mesher_no_edge_refinement_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

using namespace Sartorine;

namespace {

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

void BM_BuildMesh(benchmark::State& state)
{
    PieceOfCloth piece;
    piece.Prepare(float(state.range(0)));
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

} // namespace

BENCHMARK(BM_MeshLayer)->Arg(20)->Arg(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MeshRaw)->Arg(20)->Arg(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildMesh)->Arg(20)->Arg(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RemeshKeepingDrape)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

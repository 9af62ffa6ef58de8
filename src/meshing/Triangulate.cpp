// triangulate(): the mesher behind the pattern code, on CGAL's constrained
// Delaunay triangulation. The only source that includes CGAL: it is slow to
// compile, so it stays small and changes rarely.
//
// What the callers rely on: input point i stays output point i; points the
// mesher adds follow from n on; every input segment stays whole except where
// it runs through an input point or crosses another segment; triangles are
// counter-clockwise and zero-based, and cover only the domain the outline,
// its holes (by hole point) and its open inner lines leave.
#include "meshing/Triangulation.h"

#include "core/Failure.h"
#include "meshing/CgalMeshLevels.h"

#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Delaunay_mesh_area_criteria_2.h>
#include <CGAL/Delaunay_mesh_face_base_2.h>
#include <CGAL/Delaunay_mesh_vertex_base_2.h>
#include <CGAL/Delaunay_mesher_no_edge_refinement_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>
#include <CGAL/property_map.h>
#include <CGAL/spatial_sort.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace Sartorine {

namespace {

// The output index of a vertex; -1 until numbered (points the mesher adds).
struct OutputIndex {
    int value = -1;
};

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using VertexInfo = CGAL::Triangulation_vertex_base_with_info_2<OutputIndex, Kernel>;
using VertexBase = CGAL::Delaunay_mesh_vertex_base_2<Kernel, VertexInfo>;
using FaceBase = CGAL::Delaunay_mesh_face_base_2<Kernel>;
using DataStructure = CGAL::Triangulation_data_structure_2<VertexBase, FaceBase>;
// Crossing segments are accepted: a vertex goes in at the crossing.
using Cdt = CGAL::Constrained_Delaunay_triangulation_2<Kernel, DataStructure, CGAL::Exact_predicates_tag>;
using Criteria = CgalMesh::AreaCriteria<Cdt>;
using SegmentLevel = CgalMesh::SegmentLevel<Cdt>;
using FaceLevel = CgalMesh::FaceLevel<Cdt>;
using Mesher = CgalMesh::Mesher<Cdt>;
using Point = Cdt::Point;
using VertexHandle = Cdt::Vertex_handle;

// The three switch strings the callers pass. 'a' carries the maximum area.
struct Switches {
    bool valid = false;
    double maxArea = 0.0; // 0: no refinement
};

Switches ParseSwitches(const char* text)
{
    Switches s;
    if (!text) return s;
    if (std::strcmp(text, "pzYY") == 0 || std::strcmp(text, "pzYP") == 0) {
        s.valid = true;
        return s;
    }
    static const char kTail[] = "zenYY";
    const size_t length = std::strlen(text);
    if (length <= 2 + sizeof(kTail) - 1 || std::strncmp(text, "pa", 2) != 0) return s;
    const char* last = text + length - (sizeof(kTail) - 1);
    if (std::strcmp(last, kTail) != 0) return s;
    // Printed with "%f" in the C locale; from_chars reads it whatever the locale.
    double area = 0.0;
    const std::from_chars_result r = std::from_chars(text + 2, last, area, std::chars_format::fixed);
    if (r.ec != std::errc() || r.ptr != last || !std::isfinite(area) || area <= 0.0) return s;
    s.valid = true;
    s.maxArea = area;
    return s;
}

bool InputIsSound(const triangulateio& in)
{
    if (in.numberofpoints < 0 || in.numberofsegments < 0 || in.numberofholes < 0) return false;
    if (in.numberofpoints > 0 && !in.pointlist) return false;
    if (in.numberofsegments > 0 && !in.segmentlist) return false;
    if (in.numberofholes > 0 && !in.holelist) return false;
    for (size_t i = 0; i < 2 * size_t(in.numberofpoints); ++i)
        if (!std::isfinite(in.pointlist[i])) return false;
    for (size_t i = 0; i < 2 * size_t(in.numberofsegments); ++i)
        if (in.segmentlist[i] < 0 || in.segmentlist[i] >= in.numberofpoints) return false;
    for (size_t i = 0; i < 2 * size_t(in.numberofholes); ++i)
        if (!std::isfinite(in.holelist[i])) return false;
    return true;
}

template <typename T>
T* Allocate(size_t count)
{
    return static_cast<T*>(std::malloc(count == 0 ? sizeof(T) : count * sizeof(T)));
}

// Inserts the points in spatial order (as CGAL's own range insertion does);
// equal points share one vertex, which keeps the first index.
void InsertPoints(Cdt& cdt, const triangulateio& in, std::vector<VertexHandle>& handles)
{
    const int n = in.numberofpoints;
    std::vector<Point> points;
    points.reserve(size_t(n));
    for (int i = 0; i < n; ++i) points.emplace_back(in.pointlist[2 * i], in.pointlist[2 * i + 1]);
    std::vector<size_t> order(static_cast<size_t>(n));
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    using Traits = CGAL::Spatial_sort_traits_adapter_2<Kernel, CGAL::Pointer_property_map<Point>::type>;
    CGAL::spatial_sort(order.begin(), order.end(), Traits(CGAL::make_property_map(points)));
    handles.assign(size_t(n), VertexHandle());
    Cdt::Face_handle hint;
    for (size_t k : order) {
        const int i = int(k);
        const VertexHandle v = cdt.insert(points[k], hint);
        if (v->info().value < 0 || i < v->info().value) v->info().value = i;
        handles[k] = v;
        hint = v->face();
    }
}

// Faces reachable from the outside or from a hole point without crossing a
// segment leave the domain, as with a planar graph whose concavities are
// not filled.
void MarkDomain(Cdt& cdt, const triangulateio& in)
{
    std::vector<Point> seeds;
    seeds.reserve(size_t(in.numberofholes));
    for (int h = 0; h < in.numberofholes; ++h) seeds.emplace_back(in.holelist[2 * h], in.holelist[2 * h + 1]);
    Mesher::mark_facets(cdt, seeds.begin(), seeds.end(), false);
}

void WriteOutput(Cdt& cdt, const triangulateio& in, triangulateio& out)
{
    const int n = in.numberofpoints;
    int next = n;
    for (auto v = cdt.finite_vertices_begin(); v != cdt.finite_vertices_end(); ++v)
        if (v->info().value < 0) v->info().value = next++;

    out.numberofpoints = next;
    out.pointlist = Allocate<double>(2 * size_t(next));
    if (n > 0) std::memcpy(out.pointlist, in.pointlist, 2 * size_t(n) * sizeof(double));
    for (auto v = cdt.finite_vertices_begin(); v != cdt.finite_vertices_end(); ++v) {
        const int i = v->info().value;
        if (i < n) continue;
        out.pointlist[2 * i] = v->point().x();
        out.pointlist[2 * i + 1] = v->point().y();
    }

    size_t count = 0;
    if (cdt.dimension() == 2)
        for (auto f = cdt.finite_faces_begin(); f != cdt.finite_faces_end(); ++f) count += f->is_in_domain();
    out.numberofcorners = 3;
    out.numberoftriangles = int(count);
    out.trianglelist = Allocate<int>(3 * count);
    int* corner = out.trianglelist;
    if (cdt.dimension() == 2)
        for (auto f = cdt.finite_faces_begin(); f != cdt.finite_faces_end(); ++f) {
            if (!f->is_in_domain()) continue;
            corner[0] = f->vertex(0)->info().value;
            corner[1] = f->vertex(1)->info().value;
            corner[2] = f->vertex(2)->info().value;
            corner += 3;
        }
}

void MeshPlanarGraph(const Switches& s, const triangulateio& in, triangulateio& out)
{
    Cdt cdt;
    std::vector<VertexHandle> handles;
    InsertPoints(cdt, in, handles);
    for (int k = 0; k < in.numberofsegments; ++k) {
        const VertexHandle a = handles[size_t(in.segmentlist[2 * k])];
        const VertexHandle b = handles[size_t(in.segmentlist[2 * k + 1])];
        if (a != b) cdt.insert_constraint(a, b);
    }

    MarkDomain(cdt, in);
    if (s.maxArea > 0.0 && cdt.dimension() == 2) {
        Criteria criteria(s.maxArea);
        CGAL::Null_mesher_level none;
        CGAL::Null_mesh_visitor visitor;
        SegmentLevel segments(cdt, none);
        FaceLevel faces(cdt, criteria, segments);
        segments.scan_triangulation();
        faces.scan_triangulation();
        faces.refine(visitor);
    }
    WriteOutput(cdt, in, out);
}

bool AcceptsInput(const Switches& s, const triangulateio* in, const triangulateio* out)
{
    return s.valid && in && out && InputIsSound(*in);
}

} // namespace

bool TriangulationAccepts(const char* switches, const triangulateio* in, const triangulateio* out)
{
    return AcceptsInput(ParseSwitches(switches), in, out);
}

void TriangulateAccepted(const char* switches, triangulateio* in, triangulateio* out)
{
    const Switches s = ParseSwitches(switches);
    if (AcceptsInput(s, in, out)) MeshPlanarGraph(s, *in, *out);
}

void triangulate(const char* switches, triangulateio* in, triangulateio* out, triangulateio* vorout)
{
    (void)vorout; // no Voronoi output is asked for
    const Switches s = ParseSwitches(switches);
    ST_ASSERT(s.valid);
    ST_ASSERT(in && out);
    if (!s.valid || !in || !out) return;
    ST_ASSERT(InputIsSound(*in));
    if (!InputIsSound(*in)) return;
    MeshPlanarGraph(s, *in, *out);
}

} // namespace Sartorine

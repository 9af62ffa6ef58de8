// The refinement levels the triangulation layer meshes with, over any
// constrained Delaunay triangulation type: the area bound alone, every
// segment kept whole, and refinement points only off the segments. Shared
// with the raw-mesher benchmark so both mesh the same way. Include only
// from sources that already pay for CGAL's mesher headers.
#pragma once

#include <CGAL/Delaunay_mesh_area_criteria_2.h>
#include <CGAL/Delaunay_mesher_no_edge_refinement_2.h>

namespace Sartorine::CgalMesh {

// The area bound alone. CGAL's area criteria never hand their aspect bound
// to their virtual base, which keeps its default of 0.125 (about 20.7
// degrees): without edge refinement that refines for ever along the
// outline. The most derived class sets the base itself.
template <class Cdt>
struct AreaCriteria : CGAL::Delaunay_mesh_area_criteria_2<Cdt> {
    explicit AreaCriteria(double maxArea)
        : CGAL::Delaunay_mesh_criteria_2<Cdt>(0.0), CGAL::Delaunay_mesh_area_criteria_2<Cdt>(0.0, maxArea)
    {
    }
};

// Every segment taken as conforming: no segment is ever split here, so a
// circumcentre close to one is no reason to refuse it. CGAL's own test
// (Gabriel) would drop it and leave outline triangles above the area bound.
template <class Cdt>
struct SegmentsAlwaysConform {
    using Face = typename Cdt::Face_handle;
    using Vertex = typename Cdt::Vertex_handle;
    using Point = typename Cdt::Point;
    bool operator()(const Cdt&, const Face&, int) const { return true; }
    bool operator()(const Cdt&, const Vertex&, const Vertex&) const { return true; }
    bool operator()(const Cdt&, const Vertex&, const Vertex&, const Point&) const { return true; }
    bool operator()(const Cdt&, const Face&, int, const Point&) const { return true; }
};

// A refinement point goes in strictly inside a face of the domain or on an
// edge that is no segment; on a segment or a vertex, or outside, the bad
// face is given up.
template <class Cdt>
class PointOffSegments : public CGAL::Mesh_2::Do_not_refine_edges<Cdt, SegmentsAlwaysConform<Cdt>> {
public:
    using Base = CGAL::Mesh_2::Do_not_refine_edges<Cdt, SegmentsAlwaysConform<Cdt>>;
    using Zone = typename CGAL::Triangulation_mesher_level_traits_2<Cdt>::Zone;
    explicit PointOffSegments(Cdt& cdt) : Base(cdt) {}
    CGAL::Mesher_level_conflict_status test_point_conflict_from_superior_impl(const typename Cdt::Point&, Zone& z)
    {
        const bool free = z.fh->is_in_domain() &&
                          (z.locate_type == Cdt::FACE || (z.locate_type == Cdt::EDGE && !z.fh->is_constrained(z.i)));
        return free ? CGAL::NO_CONFLICT : CGAL::CONFLICT_AND_ELEMENT_SHOULD_BE_DROPPED;
    }
};

template <class Cdt>
using SegmentLevel = CGAL::Mesh_2::Refine_edges<Cdt, SegmentsAlwaysConform<Cdt>, PointOffSegments<Cdt>>;
template <class Cdt>
using FaceLevel = CGAL::Mesh_2::Refine_faces<Cdt, AreaCriteria<Cdt>, SegmentLevel<Cdt>>;
template <class Cdt>
using Mesher = CGAL::Delaunay_mesher_no_edge_refinement_2<Cdt, AreaCriteria<Cdt>>;

} // namespace Sartorine::CgalMesh

/*
 * Releases the heap arrays of a mesher record and resets it to the state its default member values
 * give, so the same record can be filled again.
 */
#include "meshing/Triangulation.h"

#include <cstdlib>

namespace Sartorine {

namespace {
// The pointer comes by reference so that the record's own field becomes null, and std::free
// ignores null, which spares a test for arrays never set.
template <typename T>
void Release(T*& p)
{
    std::free(p);
    p = nullptr;
}
} // namespace

void FreeTriangulation(triangulateio& r)
{
    Release(r.pointlist);
    Release(r.pointattributelist);
    Release(r.pointmarkerlist);
    Release(r.trianglelist);
    Release(r.triangleattributelist);
    Release(r.trianglearealist);
    Release(r.neighborlist);
    Release(r.segmentlist);
    Release(r.segmentmarkerlist);
    Release(r.holelist);
    Release(r.regionlist);
    Release(r.edgelist);
    Release(r.edgemarkerlist);
    Release(r.normlist);
    r.numberofpoints = 0;
    r.numberofpointattributes = 0;
    r.numberoftriangles = 0;
    r.numberofcorners = 0;
    r.numberoftriangleattributes = 0;
    r.numberofsegments = 0;
    r.numberofholes = 0;
    r.numberofregions = 0;
    r.numberofedges = 0;
}

} // namespace Sartorine

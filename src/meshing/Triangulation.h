// triangulateio: the mesher's input and output record, with the field names
// and memory conventions the pattern code was written against. Every array is
// allocated with malloc (by the caller for input, by triangulate() for
// output) and released with FreeTriangulation. Counts are ints as the
// callers index with them.
#pragma once

namespace Sartorine {

struct triangulateio {
    double* pointlist = nullptr;            // 2 per point
    double* pointattributelist = nullptr;   // numberofpointattributes per point
    int* pointmarkerlist = nullptr;         // 1 per point
    int numberofpoints = 0;
    int numberofpointattributes = 0;

    int* trianglelist = nullptr;            // numberofcorners per triangle
    double* triangleattributelist = nullptr;
    double* trianglearealist = nullptr;
    int* neighborlist = nullptr;            // 3 per triangle
    int numberoftriangles = 0;
    int numberofcorners = 0;
    int numberoftriangleattributes = 0;

    int* segmentlist = nullptr;             // 2 per segment
    int* segmentmarkerlist = nullptr;       // 1 per segment
    int numberofsegments = 0;

    double* holelist = nullptr;             // 2 per hole
    int numberofholes = 0;

    double* regionlist = nullptr;           // 4 per region
    int numberofregions = 0;

    int* edgelist = nullptr;                // 2 per edge
    int* edgemarkerlist = nullptr;
    double* normlist = nullptr;             // 2 per edge
    int numberofedges = 0;
};

// Frees every array that is set and zeroes every count; all pointers are
// null afterwards, so a second call is harmless.
void FreeTriangulation(triangulateio& record);

// Meshes the planar graph of in (points, segments, hole points) into out,
// whose arrays it allocates. Switches: "pa<area>zenYY" (refined to the
// maximum triangle area, printed with "%f"), "pzYY" and "pzYP" (no point
// added except where segments cross). Any other string fails the internal
// check and leaves out untouched, as does an input whose counts, indices or
// coordinates are unusable. Output point i < in->numberofpoints is input
// point i; equal input points keep their slots and triangles use the first.
// Triangles are counter-clockwise with zero-based corners; edge, neighbour
// and segment outputs stay empty, and out never shares in's hole list.
// vorout is not used.
void triangulate(const char* switches, triangulateio* in, triangulateio* out, triangulateio* vorout);

// Whether triangulate() takes these switches and this input. It checks
// nothing else and asserts nothing, so any thread may ask.
bool TriangulationAccepts(const char* switches, const triangulateio* in, const triangulateio* out);
// triangulate() without its internal checks, for a caller that asked
// TriangulationAccepts on the GUI thread: input it would refuse leaves out
// untouched. It reads and writes only the two records, so the patterns of
// a garment can be meshed on several threads at once.
void TriangulateAccepted(const char* switches, triangulateio* in, triangulateio* out);

} // namespace Sartorine

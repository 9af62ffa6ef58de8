// PatternMeshBuild: one pattern's mesh build between its start and its end,
// so that the patterns of a garment can be meshed side by side. The start
// (Pattern::BeginMeshBuild) takes the mesher input and the old mesh on the
// GUI thread; the mesher (Run) reads and writes nothing but this record, so
// it may run on any thread; the end (Pattern::EndMeshBuild) puts the new
// mesh in place on the GUI thread. A pattern's start reads only the
// pattern's own points, segments, pins and mesh, and its end writes only
// the pattern's own mesh, lines, pins and stitch sides, so every start may
// come before the first end.
#pragma once

#include "core/Matrix3.h"
#include "core/Vector2.h"
#include "core/Vector3.h"
#include "core/Voxel.h"
#include "meshing/QuadDominantMesh.h"
#include "meshing/Triangulation.h"

#include <exception>
#include <vector>

namespace Sartorine {

class Pattern;
class PatternList;

struct PatternMeshBuild {
    PatternMeshBuild() = default;
    PatternMeshBuild(const PatternMeshBuild&) = delete;
    PatternMeshBuild& operator=(const PatternMeshBuild&) = delete;
    ~PatternMeshBuild()
    {
        FreeTriangulation(in);
        FreeTriangulation(out);
    }

    // The mesher on the input; any thread. What it throws is kept for the
    // GUI thread.
    void Run();

    Matrix3 world;
    // The present 3D shape is carried over to the new vertices.
    bool keep = false;
    std::vector<Vector3> oldPositions;
    std::vector<Vector2> oldVertices2D;
    std::vector<MeshTriangleRecord> oldTriangles;
    // The old triangles filed by their boxes, for the carry-over.
    Voxel grid;
    char switches[512] = {};
    triangulateio in, out;
    std::exception_ptr failure;
    // Quad mode: the remesher's result, or where its check failed (the
    // piece then keeps the triangulation).
    bool quadMode = false;
    bool quadDone = false;
    QuadDominantResult quad;
    const char* quadFailureFile = nullptr;
    int quadFailureLine = 0;
    bool quadFailureReported = false;
};

// Every pattern of the list meshed as its BuildMesh would, in list order;
// the mesher of each runs on the OpenMP team, so the meshes are those of
// the calls one after another, whatever the team.
void BuildPatternMeshes(PatternList& patterns, bool keepDrapedShape, bool resetArrangement);

} // namespace Sartorine

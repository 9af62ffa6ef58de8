// The quad-dominant remeshing of one piece's triangulation: the triangle
// mesh turned into quads (and the triangles left) by an advancing front from
// the segments inwards, written into a Mesh2D as its triangle list and its
// quad list. Any thread; a failed internal check leaves through
// QuadMeshError with the mesh untouched.
#pragma once

#include "core/Vector2.h"

#include <cstdint>
#include <vector>

namespace Sartorine {

class Mesh2D;

// What the remesher writes: positions, the triangle list, and the quad list
// (four corners a face, a triangle repeating its third).
struct QuadDominantResult {
    std::vector<Vector2> positions;
    std::vector<uint32_t> triangles;
    std::vector<uint32_t> quads;
    uint32_t triangleCount = 0;
    uint32_t quadCount = 0;
};

// Test seam: called with the point count at the start of every remeshing,
// on the remeshing's thread; it may fail a check (FailQuadCheck) to force
// the escape path. Null (the default) calls nothing.
using QuadRemeshProbe = void (*)(uint32_t pointCount);
void SetQuadRemeshProbe(QuadRemeshProbe probe);

void BuildQuadDominantMesh(QuadDominantResult& result, uint32_t pointCount, const double* points,
                           uint32_t triangleCount, const int* corners, uint32_t segmentCount,
                           const int* segments);

// points: pointCount (x, y) pairs; corners: three counter-clockwise point
// indices per triangle; segments: the mesher's input segments (outline,
// holes, inner lines), two point indices each, every one an edge of the
// triangulation. The points keep their indices in the result. Writes the
// positions, triangles, quads and quad sides of mesh; its quadMode and
// texture coordinates stay as they were.
void BuildQuadDominantMesh(Mesh2D& mesh, uint32_t pointCount, const double* points,
                           uint32_t triangleCount, const int* corners, uint32_t segmentCount,
                           const int* segments);

} // namespace Sartorine

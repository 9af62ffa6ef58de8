// The collision mesh's records filed into a Voxel grid by the boxes they
// hold. Free functions over the records; the grid itself only knows boxes.
#pragma once

#include <cstdint>

namespace Sartorine {

class InteractiveEdge;
class InteractiveTriangle;
class InteractiveVertex;
class Voxel;

void InsertCollisionVertices(Voxel& grid, uint32_t count, const InteractiveVertex* vertices);
// Without the byte array every edge; with it the edges whose byte is not 0.
void InsertCollisionEdges(Voxel& grid, uint32_t count, const InteractiveEdge* edges,
                          const uint8_t* include = nullptr);
void InsertCollisionTriangles(Voxel& grid, uint32_t count, const InteractiveTriangle* triangles);
// Without the value array every triangle; with it those whose value is
// greater than 0.
void InsertCollisionTrianglesMasked(Voxel& grid, uint32_t count,
                                    const InteractiveTriangle* triangles,
                                    const int32_t* include = nullptr);

} // namespace Sartorine

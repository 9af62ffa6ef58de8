/*
 * Hands the box corners held inside vertex, edge and triangle records to a Voxel grid: each public
 * function picks the item kind and filter array, and one shared template makes the packing call.
 */
#include "cloth/solver/CollisionGridInserts.h"

#include "cloth/solver/InteractiveMesh.h"
#include "core/Voxel.h"

namespace Sartorine {

namespace {

// Packed: the grids are refilled every step, and packing keeps them from
// allocating once warm.
template <class Record>
void InsertRecords(Voxel& grid, Voxel::ItemKind kind, uint32_t count, const Record* records,
                   const uint8_t* bytes, const int32_t* values)
{
    // An empty or null set still makes the packing call, with a count of 0, and records[0] is
    // never touched.
    if (count == 0 || !records) {
        grid.PackStridedBoxes3D(kind, 0, nullptr, nullptr, sizeof(Record));
        return;
    }
    // The stride is the whole record, so box 2 starts 2 * sizeof(Record) bytes past box 0.
    grid.PackStridedBoxes3D(kind, count, &records[0].boxMin, &records[0].boxMax, sizeof(Record),
                            bytes, values);
}

} // namespace

void InsertCollisionVertices(Voxel& grid, uint32_t count, const InteractiveVertex* vertices)
{
    InsertRecords(grid, Voxel::VertexItems, count, vertices, nullptr, nullptr);
}

void InsertCollisionEdges(Voxel& grid, uint32_t count, const InteractiveEdge* edges,
                          const uint8_t* include)
{
    InsertRecords(grid, Voxel::EdgeItems, count, edges, include, nullptr);
}

void InsertCollisionTriangles(Voxel& grid, uint32_t count, const InteractiveTriangle* triangles)
{
    InsertRecords(grid, Voxel::TriangleItems, count, triangles, nullptr, nullptr);
}

void InsertCollisionTrianglesMasked(Voxel& grid, uint32_t count,
                                    const InteractiveTriangle* triangles, const int32_t* include)
{
    // This mask is int32_t, so it takes the values slot and the byte slot stays null.
    InsertRecords(grid, Voxel::TriangleItems, count, triangles, nullptr, include);
}

} // namespace Sartorine

// InteractiveMesh: a collision Mesh with one record per vertex, per distinct
// edge and per triangle, the previous step's positions and face normals, the
// motion flags of the current step and the spatial grids of the searches.
// Base of the cloth solver and the skin body, owner of its records and grids.
// GUI thread; the parallel loops write only the records of their items.
#pragma once

#include "core/Mesh.h"
#include "core/Voxel.h"
#include "cloth/solver/VertexTriangleCollision.h"

#include <cfloat>
#include <cstdint>
#include <vector>

namespace Sartorine {

class InteractiveVertex {
public:
    virtual ~InteractiveVertex() = default;

    float halfThickness = 1.5f; // mm; also the vertex's offset from solids
    std::vector<uint32_t> incidentEdges;     // in edge order
    std::vector<uint32_t> incidentTriangles; // non-degenerate ones, in triangle order
    Vector3 boxMin;
    Vector3 boxMax;
    std::vector<VertexSolidTriangleCollision> solidContacts; // earliest first
    int contactId = -1;
    int layer = 0;
};

class InteractiveEdge {
public:
    virtual ~InteractiveEdge() = default;

    uint32_t vertex0 = 0; // the smaller index
    uint32_t vertex1 = 0;
    std::vector<uint32_t> adjacentTriangles; // non-degenerate ones, in triangle order
    float halfThickness = 1.5f;
    int layer = 0;
    Vector3 boxMin;
    Vector3 boxMax;
    int contactId = -1;
};

class InteractiveTriangle {
public:
    virtual ~InteractiveTriangle() = default;

    bool degenerate = false;
    uint32_t edges[3] = {0, 0, 0}; // sides 0-1, 1-2, 2-0
    float halfThickness = 1.5f;
    // First triangle in index order to list corner k / edge k.
    bool ownsVertex[3] = {false, false, false};
    bool ownsEdge[3] = {false, false, false};
    uint32_t intersectionSteps = 1;
    int layer = 0;
    int groupId = -1;
    Vector3 boxMin;
    Vector3 boxMax;
    int contactId = -1;
};

class InteractiveMesh : public Mesh {
public:
    InteractiveMesh() = default;
    ~InteractiveMesh() override = default;

    // Copies the arrays (Mesh::Setup) and builds every collision record.
    void Setup(uint32_t vertexCount, const Vector3* positions, uint32_t triangleCount,
               const uint32_t* indices);
    // Records, edges, adjacency and ownership from the current Mesh arrays.
    void BuildCollisionData();
    // Frees the records and per-thread buffers (counts kept); with all also
    // the grids.
    void ReleaseCollisionData(bool all);
    // Half thickness h of every triangle and of its edges and corners.
    void SetUniformHalfThickness(float h);

    // Per-thread visit stamps sized to the current OpenMP thread count.
    void ReleaseCollisionBuffers() override;
    void ClearMovedFlag() override { moved = false; }
    void LatchMovedFlag() override { movedLatched = moved; }
    void ResetContactIds() override;
    void ResetEdgeContactIds();
    void ResetVertexContactIds();
    Vector3 GetVertexDisplacement(uint32_t i) const override;
    virtual uint32_t GetVertexCount() const { return vertexCount; }
    // Called by vertex animation playback once it has set the positions.
    virtual void SetAnimationFrame(double stepLength, int situation, float distance)
    {
        (void)stepLength;
        (void)situation;
        (void)distance;
    }
    // Position i = (b - a) t + a.
    virtual void SetVertexLerp(uint32_t i, const Vector3& a, const Vector3& b, float t);

    // Boxes over the current and previous positions, grown by the margin only;
    // the triangle one returns the mean box side (10 without triangles).
    void UpdateSweptVertexBoxesForGrid(float margin);
    float UpdateSweptTriangleBoxesForGrid(float margin);
    // The end of edge k of the vertex that is not the vertex.
    uint32_t OtherEndOfIncidentEdge(uint32_t vertex, uint32_t k) const;

    int vertexAnimated = 0; // 1 while a vertex animation drives the mesh
    std::vector<Vector3> previousPositions; // end of the previous step
    std::vector<Vector3> velocities;
    std::vector<Vector3> previousFaceNormals;
    std::vector<InteractiveVertex> vertexRecords;
    uint32_t edgeCount = 0;
    std::vector<InteractiveEdge> edgeRecords;
    std::vector<InteractiveTriangle> triangleRecords;
    bool movedLatched = false; // what collision reads in this step
    bool moved = false;        // raised by whoever moves the mesh since the last clear
    Voxel triangleGrid;
    Voxel intersectionEdgeGrid;
    Voxel sweptGrid;
    Voxel sweptEdgeGrid;
    std::vector<std::vector<uint32_t>> threadContactIds;
    // Arbitration of animation samples: 0 none, 1 before the first frame,
    // 2 after the last, 3 inside; the distance is how far outside.
    int animationSituation = 0;
    float animationDistance = FLT_MAX;
    int clothVertexCount = 0;
    int clothTriangleCount = 0;
    int threadBufferCount = -1;

private:
    void BuildEdges();
    void BuildAdjacency();
    void AssignOwnership();
};

} // namespace Sartorine

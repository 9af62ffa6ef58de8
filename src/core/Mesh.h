// Mesh: the triangle mesh at the root of every collision body (avatar skin,
// cloth, ground). Owns its positions (mm), triangle indices and normals, and
// defines the interface the cloth solver asks any collider through; most of
// it is empty here and filled in by the derived meshes. GUI thread; the
// solver's workers read a mesh concurrently but never write it.
#pragma once

#include "core/Vector3.h"

#include <cstdint>
#include <cstdio>
#include <vector>

namespace Sartorine {

class DeforSartor;
struct VertexSolidTriangleCollision;

class Mesh {
public:
    Mesh() = default;
    // Copies both arrays, then allocates and computes the normals.
    Mesh(uint32_t vertexCount, const Vector3* positions, uint32_t triangleCount,
         const uint32_t* indices);
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;
    virtual ~Mesh();

    virtual Vector3 GetVertexPosition(uint32_t i) const { return positions[i]; }
    virtual void SetVertexPosition(uint32_t i, const Vector3& p) { positions[i] = p; }
    virtual void ReleaseCollisionBuffers() {}
    virtual void RebuildCollisionStructures(bool force) {}
    virtual void ClearMovedFlag() {}
    virtual void LatchMovedFlag() {}
    virtual void SavePreviousPositions() {}
    virtual void Advance(float dt) {}
    // Distance from p to triangle i, with the weights of its second and third
    // corner at the closest point. Slivers (a side from the first corner
    // shorter than 1e-6, or 1 - cos^2 of the angle there below 1e-4) give the
    // largest float and leave the weights alone.
    virtual float ClosestPointOnTriangle(uint32_t i, const Vector3& p, float& wB, float& wC) const;
    // The same on the triangle a, b, c.
    static float ClosestPointOnTriangle(const Vector3& a, const Vector3& b, const Vector3& c,
                                        const Vector3& p, float& wB, float& wC);
    virtual void CollideCloth(DeforSartor* cloth, bool testClothVertices, bool testSolidVertices,
                              bool initialTest)
    {
    }
    virtual void GetVertexFrame(uint32_t i, Vector3& tangent, Vector3& normal,
                                Vector3& binormal) const
    {
    }
    // Swept test of one cloth vertex path from start to end; contacts found
    // go into the list, earliest first.
    virtual void TestVertexAgainstSolid(uint32_t i, const Vector3& end, const Vector3& start,
                                        bool inContact, float offset,
                                        std::vector<VertexSolidTriangleCollision>& contacts)
    {
    }
    virtual void ResetContactIds() {}
    // w0 a + w1 b + w2 c + d n, n the face normal of triangle i.
    virtual Vector3 PointOnTriangle(uint32_t i, float w0, float w1, float w2, float d) const;
    virtual Vector3 GetCollisionPosition(uint32_t i) const { return positions[i]; }
    virtual Vector3 GetVertexDisplacement(uint32_t i) const { return {}; }
    virtual Vector3 InterpolateTriangleVelocity(uint32_t i, float w0, float w1, float w2) const
    {
        return {};
    }
    // Removes from v its component along the face normal of triangle i.
    virtual void ProjectOntoTrianglePlane(Vector3& v, uint32_t i) const;
    // The same for the point of triangle i at weights w; colliders that
    // move give it its own meaning.
    virtual void ProjectOntoTrianglePlane(Vector3& v, uint32_t i, float /*w0*/, float /*w1*/,
                                          float /*w2*/) const
    {
        ProjectOntoTrianglePlane(v, i);
    }
    // Removes from v its component along the vertex normal of vertex i.
    virtual void ProjectOntoVertexPlane(Vector3& v, uint32_t i) const;

    // Replaces the mesh by the record of a garment file before version 200:
    // binary from version 50, text before. False on a short or damaged record
    // (a count larger than the bytes left, an index outside the vertices);
    // the mesh is then unchanged.
    bool Read(FILE* f, int version);
    // Replaces both arrays by copies of the given ones, then AllocateNormals.
    void Setup(uint32_t vertexCount, const Vector3* positions, uint32_t triangleCount,
               const uint32_t* indices);
    // Fresh normal arrays sized to the counts, then ComputeNormals.
    void AllocateNormals();
    // Unit face normals and unit area-weighted vertex normals. Each vertex
    // sums its triangles in triangle order, as a serial scatter would.
    void ComputeNormals();
    // ComputeNormals in two parts, for a caller whose parallel region has
    // other work: PrepareNormals on one thread before the region (false: the
    // arrays do not fit the counts, and there is nothing to do), then
    // ComputeNormalsShared on every thread of the region. Its loops share
    // the work among the region's threads and end without a barrier.
    bool PrepareNormals();
    void ComputeNormalsShared();
    // Code that rewrites indices or triangleCount in place must call this;
    // Setup, Read, AllocateNormals and Release call it themselves.
    void InvalidateTriangleAdjacency() { adjacencyCurrent_ = false; }
    // Frees every array; the counts stay.
    void Release();
    // w0 a + w1 b + w2 c of triangle i.
    Vector3 GetPointOnTriangle(uint32_t i, float w0, float w1, float w2) const;
    // Index of the nearest triangle hit by origin + t dir, or -1; on a hit
    // (u, v) are the weights of its second and third corner. The earlier
    // triangle wins a tie in t.
    int IntersectRay(const Vector3& origin, const Vector3& dir, float& u, float& v,
                     float& t) const;

    uint32_t vertexCount = 0;
    std::vector<Vector3> positions;
    std::vector<Vector3> vertexNormals;
    uint32_t triangleCount = 0;
    std::vector<uint32_t> indices; // three per triangle, counter-clockwise from the front
    std::vector<Vector3> faceNormals;
    // Kept for the derived collision meshes: collision structures prepared,
    // and the mesh's static and kinetic friction as a collider.
    bool built = false;
    float staticFriction = 0.8f;
    float kineticFriction = 0.05f;

protected:
    // The non-degenerate triangles around vertex v in increasing order, as
    // the last ComputeNormals listed them: null (count 0) when that list is
    // out of date or v is past it.
    const uint32_t* TrianglesAroundVertex(uint32_t v, size_t& count) const;

private:
    void RebuildTriangleAdjacency();

    // Unnormalised face normals of the last ComputeNormals.
    std::vector<Vector3> faceCrosses_;
    // Non-degenerate triangles around each vertex, in increasing order:
    // those of vertex v are vertexTriangles_[vertexTriangleStart_[v] ..
    // vertexTriangleStart_[v + 1]).
    std::vector<uint32_t> vertexTriangleStart_;
    std::vector<uint32_t> vertexTriangles_;
    bool adjacencyCurrent_ = false;
    // The counts the adjacency was built for.
    uint32_t adjacencyVertexCount_ = 0;
    uint32_t adjacencyTriangleCount_ = 0;
};

} // namespace Sartorine

// SkinMesh: the avatar's skin as a solid collision body for the cloth: the
// skinned mesh pushed out so that each face lies the skin offset out (the
// offset mitred at edges and corners, never cut), the
// surface of the previous sub-step, the skin velocity per vertex and a grid of
// the swept skin triangles. The collision part of every skin controller, which
// writes its positions and owns it. GUI thread; the surface and box updates
// are OpenMP loops.
#pragma once

#include "cloth/solver/InteractiveMesh.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace Sartorine {

class SkinMesh : public InteractiveMesh {
public:
    SkinMesh() = default;
    ~SkinMesh() override = default;

    // Takes the mesh with skin offset 3 and no thickness of its own. The
    // collision records wait for EnsureCollisionData, which the rebuild,
    // the surface update and the cloth's questions call: an opened body
    // that never meets cloth never pays for them.
    void Initialize(uint32_t vertexCount, const Vector3* positions, uint32_t triangleCount,
                    const uint32_t* indices);
    void EnsureCollisionData();
    // The surface follows at its next update.
    virtual void SetSkinOffset(float offset) { skinOffset = offset; }

    // The surface arrays and the swept grid, once unless forced.
    void RebuildCollisionStructures(bool force) override;
    // Keeps the surface and face normals of the sub-step that ends.
    void SavePreviousPositions() override;
    // A moving skin refreshes its surface, velocities and grid; a skin that
    // has just stopped does so once with zero velocity.
    void Advance(float dt) override;
    Vector3 GetCollisionPosition(uint32_t i) const override { return surfacePositions[i]; }
    Vector3 GetVertexDisplacement(uint32_t i) const override;

    // --- The cloth's questions -------------------------------------------
    // Cloth vertices against the swept skin triangles and skin vertices
    // against the moving cloth triangles, into the contact lists, earliest
    // first; a later hit than a list's first is dropped. The cloth's swept
    // boxes (grown by clothBoxMargin and the element's half thickness) are
    // made here, where they are read, and not kept in its records.
    void CollideCloth(DeforSartor* cloth, bool testClothVertices, bool testSkinVertices,
                      bool initialTest) override;
    // One vertex path against the grid; a later hit than the first is
    // appended. queryStamp marks the triangles already tried.
    void TestVertexAgainstSolid(uint32_t queryStamp, const Vector3& end, const Vector3& start,
                                bool allowResting, float thickness,
                                std::vector<VertexSolidTriangleCollision>& contacts) override;
    // Cloth vertex from start to end against skin triangle s moving from the
    // previous surface to the current one: result (u, v, time).
    bool SweptVertexTest(uint32_t s, const Vector3& end, const Vector3& start, bool allowResting,
                         float thickness, Vector3& result) const;
    // The contact record of a swept test's result r on skin triangle s.
    VertexSolidTriangleCollision SweptVertexHit(uint32_t s, const Vector3& r);
    // The contact record of a swept point test's result r for skin vertex q.
    TriangleSolidVertexCollision SkinVertexHit(uint32_t q, const Vector3& r);
    float ClosestPointOnTriangle(uint32_t i, const Vector3& p, float& wB,
                                 float& wC) const override;
    // On the surface, offset along the face normal.
    Vector3 PointOnTriangle(uint32_t i, float w0, float w1, float w2, float d) const override;
    Vector3 InterpolateTriangleVelocity(uint32_t i, float w0, float w1, float w2) const override;
    // The velocity relative to the skin keeps only its normal part, so the
    // cloth follows the skin along it.
    using Mesh::ProjectOntoTrianglePlane;
    void ProjectOntoTrianglePlane(Vector3& v, uint32_t i, float w0, float w1,
                                  float w2) const override;
    void ProjectOntoVertexPlane(Vector3& v, uint32_t i) const override;

    // Surface = position + SurfaceDirection x offset; velocities zero when
    // stopped.
    void UpdateSkinSurface(bool stopped, float dt);
    // Vertex i's push per unit offset: on a crease one offset out along
    // every incident face's normal (at most three offsets long), elsewhere
    // the vertex normal.
    Vector3 SurfaceDirection(uint32_t i) const;
    // Files the triangles of positive flag by their swept surface boxes.
    void RebuildTriangleGrid();
    void UpdateMotion(bool stopped, float dt);

    std::vector<int32_t> triangleFlags;
    std::vector<Vector3> surfacePositions;
    std::vector<Vector3> previousSurfacePositions;
    float skinOffset = 3.0f;     // mm
    float clothBoxMargin = 0.3f; // mm
    // The skin is stepped only while this is 0.
    uint32_t suspended = 0;
    // CollideCloth keeps each cloth triangle's candidate skin triangles,
    // found with its box grown by candidateMargin, while its box stays
    // inside the grown one and the grid is not filed again; the contacts are
    // those of a search of the grid. Off, every call searches the grid.
    bool keepsCandidates = true;
    float candidateMargin = 4.0f; // mm
    // Cloth triangle queries of CollideCloth, by how they were answered:
    // from a kept list, by a list made anew, by the grid alone.
    uint64_t keptCandidateQueries = 0;
    uint64_t madeCandidateLists = 0;
    uint64_t gridCandidateQueries = 0;
    // How deep under the surface the first cloth test after the surface was
    // put somewhere new (not swept) looks for cloth vertices left inside.
    float buriedReach = 20.0f; // mm

private:
    void Rebuild();
    void FindBuriedVertices(DeforSartor* cloth, int threads, bool parallel);
    bool surfaceJumped_ = false;
    // SurfaceDirection from the faces listed around vertex i.
    Vector3 SurfaceDirectionAround(uint32_t i, const uint32_t* around, size_t faces) const;
    // The cloth triangles' kept candidates. A list is one cloth triangle's,
    // in the pool of its block of triangles: each block is one thread's at a
    // time, so a list is written by the thread that owns its triangle.
    // An entry is the skin triangle's index shifted up 8, below it bit k
    // set when the k-th cell of the grown box's cell range (x outermost, as
    // the grid's walk goes) holds the triangle: four bytes, so a list
    // spans at most 8 cells and the skin has fewer than 2^24 triangles.
    using CandidateEntry = uint32_t;
    // Read at every call, so small: the grown box with the cell range of
    // the triangle's grown box (lowest cell, cells along each axis); no
    // room, no list. A tested list, made while no skin vertex was tested,
    // holds only the skin triangles that meet the box around the cloth
    // triangle's tested vertices' boxes, and grown is that box grown;
    // otherwise grown is the triangle's box grown.
    struct CandidateList {
        float grown[6]; // minimum then maximum
        int32_t first[3];
        uint8_t span[3];
        bool tested = false;
        uint16_t count = 0, room = 0;
        uint32_t begin = 0;
    };
    // The lists of a block hold room only while its epoch is candidateEpoch_.
    struct CandidatePool {
        std::vector<CandidateEntry> entries;
        uint64_t epoch = 0;
        size_t live = 0; // entries the block's lists hold room for
    };
    // Per thread: the list being made with the place of each skin triangle
    // in it, and the passing candidates of one query with their walk order.
    struct CandidateScratch {
        std::vector<CandidateEntry> entries;
        uint32_t count = 0;
        std::vector<uint32_t> place;
        std::vector<uint32_t> order;
    };
    // Cloth triangle t's list anew (its box [lo, hi] in cells b0 to b1), in
    // the pool of its block [first, last): 1 kept there, 2 in the scratch
    // only (no room in the pool), 0 none (the grown box spans too many cells).
    // With a box around the tested vertices' boxes (testedLo, testedHi) the
    // list is that box's.
    int MakeCandidateList(uint32_t t, const Vector3& lo, const Vector3& hi, const int64_t b0[3],
                          const int64_t b1[3], const Vector3* testedLo, const Vector3* testedHi,
                          const float* filed, uint32_t* stamps, CandidateScratch& scratch,
                          CandidatePool& pool, uint32_t first, uint32_t last);
    // Moves the lists of cloth triangles [first, last) down over the room
    // that longer lists left behind.
    void CompactCandidatePool(CandidatePool& pool, uint32_t first, uint32_t last);
    std::vector<CandidateList> candidateLists_;
    std::vector<CandidatePool> candidatePools_;
    std::vector<CandidateScratch> candidateScratch_;
    // Raised by every filing of the grid; lists start over when it, the
    // cloth or the cloth's triangle count changed since the last call.
    uint64_t filing_ = 0;
    uint64_t filingSeen_ = 0;
    const void* clothSeen_ = nullptr;
    int64_t clothTrianglesSeen_ = -1;
    uint64_t candidateEpoch_ = 1;
    // The triangles' boxes as the grid filed them, six floats each: the
    // cloth's collision reads one for every candidate, and the records they
    // are copied from are far apart in memory.
    std::vector<float> filedBoxes_;
    // The box around all of them: a cloth triangle outside it meets none.
    Vector3 filedMin_, filedMax_;
};

// Point moving from start to end against the triangle moving from (a0, b0,
// c0) to (a1, b1, c1); pointNormal is the point's outward normal. Result
// (u, v, time) on the moving triangle.
bool SweptPointTriangleTest(const Vector3& pointEnd, const Vector3& pointStart,
                            const Vector3& pointNormal, const Vector3& a1, const Vector3& b1,
                            const Vector3& c1, const Vector3& a0, const Vector3& b0,
                            const Vector3& c0, bool allowResting, float thickness,
                            Vector3& result);

// The swept tests' crossing search: the point moving from p0 to p1 against
// the triangle moving from (a0, b0, c0) to (a1, b1, c1); result (u, v, time)
// of the first time the four are coplanar inside the triangle.
bool FindCrossing(const Vector3& a0, const Vector3& b0, const Vector3& c0, const Vector3& a1,
                  const Vector3& b1, const Vector3& c1, const Vector3& p0, const Vector3& p1,
                  Vector3& result);

// Whether the point moving from p0 to p1 cannot cross the plane of the
// triangle (a, b, c) held still: then the crossing search of the swept
// tests, given the same corners before and after, finds nothing (the same
// answer without its cubic). False where it cannot tell.
bool FixedTriangleMissed(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& p0,
                         const Vector3& p1);

} // namespace Sartorine

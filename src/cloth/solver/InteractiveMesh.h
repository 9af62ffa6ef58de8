// InteractiveMesh: a collision Mesh with one record per vertex, per distinct
// edge and per triangle, the previous step's positions and face normals, the
// motion flags of the current step and the spatial grids of the searches.
// Base of the cloth solver and the skin body, owner of its records and grids.
// GUI thread; the parallel loops write only the records of their items, and
// the parallel searches keep each thread's findings apart and apply them in
// the order of a one-thread run, so no result depends on the thread count.
#pragma once

#include "cloth/solver/CollisionSearch.h"
#include "cloth/solver/EdgeEdgeCollision.h"
#include "cloth/solver/EdgeEdgeProximity.h"
#include "cloth/solver/IntersectionPath.h"
#include "cloth/solver/ItemLists.h"
#include "cloth/solver/TriangleEdgeIntersection.h"
#include "cloth/solver/TriangleVertexCollision.h"
#include "cloth/solver/VertexTriangleCollision.h"
#include "cloth/solver/VertexTriangleProximity.h"
#include "core/Mesh.h"
#include "core/Voxel.h"

#include <cfloat>
#include <cstdint>
#include <cstdio>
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
    VertexTriangleCollision earliestCollision; // self-collision of the step
    std::vector<VertexSolidTriangleCollision> solidContacts; // earliest first
    ItemList<VertexTriangleProximity> proximities;           // of the last search
    int contactId = -1;
    // Some solid contact pushes against the first one.
    bool OpposingSolidContacts() const
    {
        for (size_t k = 1; k < solidContacts.size(); ++k)
            if (solidContacts[k].normal.Dot(solidContacts[0].normal) < 0.0f) return true;
        return false;
    }
    int layer = 0;
    std::vector<uint32_t> groupIds; // of the triangles around the vertex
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
    ItemList<EdgeEdgeProximity> proximities;    // found at this edge by the last search
    EdgeEdgeCollision earliestCollision;        // held only by the edge that found it
    int contactId = -1;
    std::vector<uint32_t> groupIds;

    // Clears active of the first proximity with that other edge.
    void DisableProximityWith(uint32_t otherEdge);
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
    ItemList<TriangleEdgeIntersection> intersections; // edges that pass through it
    TriangleVertexCollision earliestCollision;
    std::vector<TriangleSolidVertexCollision> solidContacts; // earliest first
};

// Of triangle x0-x1-x2 with corner normals n0-n2: c3, k2, k1, then e1 x m2,
// e1 x e2, m1 x m2, m1 x e2 of the cubic whose roots place a point along
// the normal interpolated from the corners, into k.
void ProjectionCoefficients(const Vector3& x0, const Vector3& x1, const Vector3& x2,
                            const Vector3& n0, const Vector3& n1, const Vector3& n2, float k[15]);

// Closest points of the segments p0-p1 and q0-q1: params (on p, on q, 0 to
// 1), the unit separation from q's point to p's and the distance. False for
// nearly parallel (|cos| > 0.99999) or short (< 0.1) segments, or when a
// closest point of the lines falls outside its segment.
bool SegmentSegmentClosestPoints(const Vector3& p0, const Vector3& p1, const Vector3& q0,
                                 const Vector3& q1, float params[2], Vector3& separation,
                                 float& distance);
// Crossing of the segment p-q with triangle x0-x1-x2 of face normal n:
// result (u, v, t). False when both ends lie on one side, an end lies on the
// plane, the triangle is a sliver or the crossing point is outside it.
bool SegmentTriangleIntersection(const Vector3& x0, const Vector3& x1, const Vector3& x2,
                                 const Vector3& n, const Vector3& p, const Vector3& q,
                                 Vector3& result);

class InteractiveMesh : public Mesh {
public:
    InteractiveMesh() = default;
    ~InteractiveMesh() override = default;

    // Copies the arrays (Mesh::Setup) and builds every collision record.
    void Setup(uint32_t vertexCount, const Vector3* positions, uint32_t triangleCount,
               const uint32_t* indices);
    // As Setup, but the records wait for BuildCollisionData: until then
    // there are none and CollisionDataPending holds. For a body that may
    // never collide (an opened avatar until the cloth first steps).
    void SetupDeferred(uint32_t vertexCount, const Vector3* positions, uint32_t triangleCount,
                       const uint32_t* indices);
    bool CollisionDataPending() const { return collisionDataPending_; }
    // Records, edges, adjacency and ownership from the current Mesh arrays.
    void BuildCollisionData();
    // Replaces the mesh by the record of a garment file (Mesh::Read) and
    // builds the collision data; versions 23 to 25 carry the thickness
    // block after it. False on a damaged record or block; the mesh is then
    // unchanged. Numbers are read in the C numeric locale.
    bool ReadText(FILE* file, uint32_t version);
    // Frees the records and per-thread buffers (counts kept); with all also
    // the paths and the grids.
    void ReleaseCollisionData(bool all);
    // Half thickness h of every triangle and of its edges and corners.
    void SetUniformHalfThickness(float h);
    // Half of thickness into each listed triangle, its edges and corners.
    void SetThickness(uint32_t count, const uint32_t* triangles, float thickness);
    // The layer of the triangle, its corners and its edges.
    void SetTriangleLayer(uint32_t triangle, int layer);
    // Face normals of the triangles around the vertex, then the vertex
    // normals of their corners; an index out of range changes nothing.
    void UpdateNormalsAroundVertex(uint32_t vertex);
    // The same for each listed vertex (negative ones skipped), with every
    // face and corner refreshed once: the result of the calls in turn.
    void UpdateNormalsAroundVertices(const int32_t* vertices, size_t count);
    // Normal, tangent along the first incident edge, binormal = tangent x
    // normal. The vertex needs an incident edge.
    void GetVertexFrame(uint32_t i, Vector3& tangent, Vector3& normal,
                        Vector3& binormal) const override;

    // Per-thread visit stamps sized to the current OpenMP thread count.
    void ReleaseCollisionBuffers() override;
    void ClearMovedFlag() override { moved = false; }
    void LatchMovedFlag() override { movedLatched = moved; }
    void ResetContactIds() override;
    void ResetEdgeContactIds();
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

    // Boxes of the records; "expanded by r" moves every side out by r. The
    // ones that give a mean extent return (sum of x, y and z sides) / (3
    // items), 10 without items; callers make the grid cells twice that.
    // The static ones and the swept ones of the grids also leave flat
    // copies of what their search reads (boxes, edge ends, half thickness,
    // triangle edges and ownership) once the search storage is sized: the
    // searches and grid fills after them read those instead of the records.
    // Static boxes, grown by the margin and the half thickness:
    void UpdateVertexBoxes(float margin);
    void UpdateEdgeBoxes(float margin);
    float UpdateTriangleBoxes(float margin);
    // Swept boxes over the current and previous positions: the edge one by
    // the margin only, the counted ones by the margin and the half thickness.
    // With included, the edge one also marks there, in the same pass, the
    // edges long enough for the edge grids (as MarkIncludedEdges does).
    float UpdateSweptEdgeBoxes(float margin, uint8_t* included = nullptr);
    void UpdateSweptVertexBoxes(uint32_t count, float margin);
    void UpdateSweptTriangleBoxes(uint32_t count, float margin);
    // Swept boxes grown by the margin only.
    void UpdateSweptVertexBoxesForGrid(float margin);
    float UpdateSweptTriangleBoxesForGrid(float margin);
    // Swept edge boxes (margin 0.1) into sweptEdgeGrid, edges shorter than
    // 1e-5 left out.
    void FillSweptEdgeGrid();
    // The grids filed with the boxes of the last update of their kind:
    // triangleGrid with the static triangle boxes, sweptGrid with the swept
    // vertex boxes (the ones for the grid).
    void FillTriangleGrid();
    void FillSweptVertexGrid();

    // Sizes the step's work storage before the first step: the search
    // buffers, the region walk lists, room for the intersection paths and the
    // filings of the grids the switched-on searches fill, so that a step
    // allocates only when a search outgrows them.
    void ReserveStepStorage(bool proximity, bool sweptVertices, bool sweptEdges,
                            bool intersectionEdges);
    // Refills every proximity and intersection list from triangleGrid
    // (triangles filed by their static boxes), then traces the paths. other
    // supplies the far edge's positions in the edge-edge test.
    void FindCandidatePairs(InteractiveMesh* other, bool vertexTriangle, bool edgeEdge,
                            bool triangleEdge);
    // Kept candidate pairs: a search from the grid can keep every triangle
    // pair whose boxes, each grown by margin, overlap. While every triangle's
    // box stays inside its grown box of then, the kept pairs hold every pair
    // whose boxes overlap, and a search over them refills the lists with the
    // same records as a search from the grid (the lists are sorted by their
    // own items), without filling the grid or walking it.
    // Fills triangleGrid itself; extent is the mean extent of the boxes.
    void FindCandidatePairsKeeping(float margin, float extent, bool vertexTriangle,
                                   bool edgeEdge, bool triangleEdge);
    bool KeptCandidatePairsHold() const;
    void FindKeptCandidatePairs(bool vertexTriangle, bool edgeEdge, bool triangleEdge);
    void ForgetKeptCandidatePairs() { keptPairsValid_ = false; }
    // Searches over kept pairs so far.
    long keptPairSearches = 0;
    // The pairs of triangles that share a corner tested from a list made at
    // the build rather than met in the grid; the lists are the same either
    // way (off serves as the reference).
    bool listsNeighbourPairs = true;
    // An edge direction that points into an adjacent triangle's side of the
    // edge must make at least 30 degrees with that triangle's plane.
    bool EdgeNormalConeTest(uint32_t edge, const Vector3& direction) const;
    // The re-check: static boxes (margin 0.1) and the edges into
    // intersectionEdgeGrid, which gets cells when it has none.
    void FillIntersectionEdgeGrid();
    // This mesh's edges through other's triangles, into other's lists; then
    // the path post-processing on this mesh.
    void FindIntersections(InteractiveMesh* other);
    // The post-processing of the searches, in this order.
    void BuildIntersectionPaths();
    void SmoothPathDirections();
    void MarkIntersectionRegions();
    void DisableCrossingEdgeProximities();
    void TraceIntersectionPath(uint32_t startTriangle, uint32_t startRecord,
                               uint32_t nextTriangle, IntersectionPath& a, IntersectionPath& b,
                               uint32_t side);
    void AppendToPath(IntersectionPath& path, uint32_t triangle, uint32_t record);
    // Flags the collisions of this pass between parts that already intersect.
    void MarkCollisionsInIntersections();
    // 2 vertex-triangle crossings (sweptGrid holding vertices), 1 edge-edge
    // crossings (sweptEdgeGrid holding edges) at their earliest time in the
    // step; other kinds do nothing.
    void FindContinuousCollisions(int kind);
    // The end of edge k of the vertex that is not the vertex.
    uint32_t OtherEndOfIncidentEdge(uint32_t vertex, uint32_t k) const;
    // One record's list replaced, the others kept: for set-ups that place
    // proximities and crossings by hand. An index past the records does
    // nothing.
    void SetVertexProximities(uint32_t vertex, const std::vector<VertexTriangleProximity>& list);
    void SetEdgeProximities(uint32_t edge, const std::vector<EdgeEdgeProximity>& list);
    void SetTriangleIntersections(uint32_t triangle,
                                  const std::vector<TriangleEdgeIntersection>& list);
    // The items of intersectionPaths[path] (a path set by hand; the tracing
    // sets its own).
    void SetPathItems(size_t path, const std::vector<PathItem>& items);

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
    std::vector<IntersectionPath> intersectionPaths; // in pairs: 2i first, 2i + 1 second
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

protected:
    // UpdateNormalsAroundVertices of a long list, in parallel.
    void UpdateNormalsAroundManyVertices(const int32_t* vertices, size_t count);
    // Scratch of UpdateNormalsAroundVertices: the faces and corners met, and
    // their marks (all clear between calls).
    std::vector<uint32_t> normalFaces_, normalCorners_;
    std::vector<uint8_t> normalFaceMarks_, normalCornerMarks_;
    // The items of the passes whose order fixes their result: the records
    // with close pairs (ListPairedRecords) and the chunk scratch of
    // CollisionSearch::ListItems, with room for every record from
    // ReserveStepStorage so a step does not allocate.
    std::vector<uint32_t> listedVertices_, listedEdges_;
    std::vector<size_t> listChunks_;
    // Marks the edges long enough for the edge grids in edgeIncluded_.
    void MarkIncludedEdges(uint32_t count);
    // The vertices and edges with triangles and close pairs, in index order,
    // into the listed vertices and edges.
    void ListPairedRecords();
    // The box updates of the step's searches: as UpdateVertexBoxes,
    // UpdateEdgeBoxes and UpdateTriangleBoxes, then as the swept triangle
    // and vertex updates for the grid, and FillSweptEdgeGrid, but once the
    // search storage is sized they leave the flat copies only: the searches
    // and grid fills after them read nothing else, and the records' boxes
    // are the solid contacts' (which set their own).
    // Each in one parallel region; the swept one, given edgeExtent, also
    // makes the swept edge boxes and marks as FillSweptEdgeGrid does (with
    // the same margin), and their mean extent, for PackSweptEdgeGrid.
    float UpdateProximityBoxes(float margin);
    float UpdateSweptGridBoxes(float margin, float* edgeExtent = nullptr);
    void FillSweptEdgeGrid(bool records);
    // sweptEdgeGrid from the swept edge boxes and marks of the last update.
    void PackSweptEdgeGrid(float extent);
    // The records holding a collision, ascending: vertices with a time of at
    // most 1, triangles and edges with none above 1. Each continuous search
    // refills the lists of its kinds from what it found, so they stay what
    // the records hold as long as only the searches set collisions;
    // ListCollisions refills all three from the records.
    std::vector<uint32_t> collidedVertices_, collidedTriangles_, collidedEdges_;
    void ListCollisions();
    // MarkCollisionsInIntersections over the listed collisions.
    void MarkListedCollisionsInIntersections();

private:
    bool collisionDataPending_ = false;
    // Setup's resets and Mesh::Setup, the records left as they are.
    void SetupMesh(uint32_t vertexCount, const Vector3* positions, uint32_t triangleCount,
                   const uint32_t* indices);
    // Findings of one thread, merged in the order a one-thread run would
    // make them; aligned so two threads never share a cache line.
    struct alignas(64) SearchBuffer {
        std::vector<std::pair<uint32_t, VertexTriangleProximity>> vertexProximities;
        std::vector<std::pair<uint32_t, EdgeEdgeProximity>> edgeProximities;
        std::vector<std::pair<uint32_t, TriangleEdgeIntersection>> intersections;
        struct Crossing {
            uint32_t triangle, vertex;
            float u, v, time;
            Vector3 normal;
            bool frontSide;
        };
        std::vector<Crossing> crossings;
        // Edge-edge crossings in the order met, the lower edge first.
        std::vector<std::pair<uint32_t, EdgeEdgeCollision>> edgeCollisions;
        // One grid cell's distinct items, their boxes and cell ranges (x y
        // z lowest, then highest), gathered for the cell's pair loop.
        std::vector<uint32_t> cellItems;
        std::vector<float> cellBoxes;
        std::vector<int32_t> cellRanges;
        // Their corners (a triangle's three, an edge's two ends) four to a
        // group as their boxes are, and for the edges per group the lanes
        // whose ends are both the cloth's.
        std::vector<uint32_t> cellCorners;
        std::vector<uint8_t> cellLanes;
        // The edge crossing search's row of a cell's distinct edges (their
        // boxes in cellBoxes): the ends, and the cell of the box's lowest
        // corner before the grid's origin is taken off.
        struct RowEdge {
            uint32_t edge, ends[2];
            int32_t low[3];
        };
        std::vector<RowEdge> cellEdges;
        void Reserve(size_t n)
        {
            vertexProximities.reserve(n);
            edgeProximities.reserve(n);
            intersections.reserve(n);
            crossings.reserve(n);
            edgeCollisions.reserve(n);
            cellItems.reserve(n);
            cellBoxes.reserve(6 * n);
            cellRanges.reserve(6 * n);
            cellCorners.reserve(3 * n + 12);
            cellLanes.reserve(n / 4 + 1);
            cellEdges.reserve(n);
        }
        void Clear()
        {
            vertexProximities.clear();
            edgeProximities.clear();
            intersections.clear();
            crossings.clear();
            edgeCollisions.clear();
        }
    };
    // One block of query items: the thread that ran it and where its
    // findings start and end in that thread's buffer.
    struct SearchChunk {
        int thread = 0;
        size_t begin[4] = {0, 0, 0, 0};
        size_t end[4] = {0, 0, 0, 0};
        // Where the search that kept pairs left this chunk's: set by that
        // search only, read by the searches over them.
        int keptThread = 0;
        size_t keptBegin = 0, keptEnd = 0;
    };
    void BuildEdges();
    void BuildAdjacency();
    void AssignOwnership();
    // Thread count of a parallel search: never above the stamp arrays.
    int SearchThreadCount();
    // The calling thread's visit stamps, the first length back to unused:
    // each search thread clears its own at the start of the search, so no
    // pass over the records' ids is needed (the searches read only these).
    uint32_t* ClearedStamps(int thread, size_t length);
    IntersectionPath& NewPath();
    void SizeRegionWork();
    void ClearPaths();
    // Room for the paths of that many crossing records: each pair
    // of paths starts at a record of its own and each record lies on one
    // path at most.
    void ReservePaths(size_t records);
    // Each path's view onto pathItems_, after the array moved.
    void RepointPaths();
    // The items traced for the pair's two paths go to the paths' array.
    void StorePathItems(IntersectionPath& a, IntersectionPath& b);
    // The crossing record of edge e (of edgeMesh) through triangle g (of
    // triangleMesh); checkPlane also refuses an edge along g's plane.
    static bool CrossingRecord(const InteractiveMesh& edgeMesh, uint32_t e,
                               const InteractiveMesh& triangleMesh, uint32_t g, bool checkPlane,
                               TriangleEdgeIntersection& record);
    // Its record from the hit (u, v, t) of edge p-q through a triangle of
    // face normal ng.
    static bool CrossingRecordOfHit(const InteractiveMesh& edgeMesh, uint32_t e, const Vector3& ng,
                                    const Vector3& p, const Vector3& q, const Vector3& hit,
                                    bool checkPlane, TriangleEdgeIntersection& record);
    // The pair tests of the proximity search. Each Test runs only on what
    // the matching May* test lets through: those cheap rejections (shared
    // corners, boxes apart) sit inline in the pair loop.
    struct Box;
    bool MayTouchVertexTriangle(uint32_t w, const uint32_t* corners, const Box& box) const;
    bool MayTouchEdgeEdge(uint32_t e, uint32_t f) const;
    bool MayCross(uint32_t e, uint32_t g, const uint32_t* corners, const Box& box) const;
    // MayCross without the shared-corner test.
    bool CrossingBoxesMeet(uint32_t e, uint32_t g, const Box& box) const;
    void TestVertexTriangle(uint32_t w, uint32_t g, SearchBuffer& out) const;
    void TestEdgeEdge(const InteractiveMesh& other, uint32_t e, uint32_t f,
                      SearchBuffer& out) const;
    void TestCrossing(uint32_t e, uint32_t g, SearchBuffer& out) const;
    // Its tests past the side test, for an edge p-q across the plane.
    void TestCrossingAcross(uint32_t e, uint32_t g, const Vector3& p, const Vector3& q,
                            SearchBuffer& out) const;
    enum class PairWalk : uint8_t { Fresh, Keep, Kept };
    void SearchCandidatePairs(InteractiveMesh* other, bool vertexTriangle, bool edgeEdge,
                              bool triangleEdge, PairWalk walk);
    void WalkRegion(uint32_t path);
    void ClearRegionWork(bool inside, bool sides, bool marks);
    void FindVertexTriangleCrossings();
    void FindEdgeEdgeCrossings();

    // Flat copies of the records' boxes and edge ends: the pair loops read
    // them for every candidate. The box updates write them beside the
    // records; a search gathers them from the records only when the last
    // update of a kind left none (storage not sized yet, or an update that
    // writes the records only).
    // Read as six floats by the packed box tests.
    struct Box {
        Vector3 lo, hi;
    };
    static_assert(sizeof(Vector3) == 3 * sizeof(float), "a box is six floats");
    enum class Flat : uint8_t { None, Static, Swept };
    Flat vertexFlat_ = Flat::None, edgeFlat_ = Flat::None, triangleFlat_ = Flat::None;
    // The copies of what the records hold from one build to the next (the
    // half thicknesses, the edges' ends, the triangles' edges and ownership)
    // match the records: set by a pass that wrote them from the records,
    // forgotten with the flat copies, which every writer of those record
    // fields forgets. A static box update then reads the copies, not the
    // records, whose lines it would otherwise fetch for three numbers.
    bool vertexHalvesKept_ = false, edgeEndsKept_ = false, triangleInfoKept_ = false;
    void ForgetFlatCopies()
    {
        vertexFlat_ = edgeFlat_ = triangleFlat_ = Flat::None;
        vertexHalvesKept_ = edgeEndsKept_ = triangleInfoKept_ = false;
    }
    // The copies have a slot per record (SearchThreadCount sizes them).
    bool VertexCopiesSized() const;
    bool EdgeCopiesSized() const;
    bool TriangleCopiesSized() const;
    // The box updates; records false leaves the records' boxes alone when
    // the copies are sized.
    void VertexBoxes(float margin, bool records);
    void EdgeBoxes(float margin, bool records);
    float TriangleBoxes(float margin, bool records);
    float SweptEdgeBoxes(float margin, uint8_t* included, bool records);
    void SweptVertexBoxesForGrid(float margin, bool records);
    float SweptTriangleBoxesForGrid(float margin, bool records);
    // Their loops, shared by the team of the region they are called in (or
    // run by the calling thread outside one), without a barrier at the end;
    // the counted ones leave each fixed chunk's extent in sums. The caller
    // marks the flat copies after the region.
    void VertexBoxesShared(float margin, bool records);
    void EdgeBoxesShared(float margin, bool records);
    void TriangleBoxesShared(float margin, bool records, float* sums);
    void SweptEdgeBoxesShared(float margin, uint8_t* included, bool records, float* sums);
    void SweptVertexBoxesForGridShared(float margin, bool records);
    void SweptTriangleBoxesForGridShared(float margin, bool records, float* sums);
    // The items a box update covers, and the flat box copy it fills (null
    // while the copies are not sized).
    int64_t VertexItems() const;
    int64_t EdgeItems() const;
    int64_t TriangleItems() const;
    Box* VertexFlatCopy();
    Box* EdgeFlatCopy();
    Box* TriangleFlatCopy();
    void GatherVertexBoxes(int64_t begin, int64_t end);
    void GatherEdgeBoxes(int64_t begin, int64_t end);
    void GatherTriangleBoxes(int64_t begin, int64_t end);
    std::vector<Box> vertexBoxes_, edgeBoxes_, triangleBoxes_;
    std::vector<uint32_t> edgeEnds_; // vertex0, vertex1 of every edge
    std::vector<float> vertexHalfThickness_, edgeHalfThickness_;
    // What the triangle pair loop reads of a candidate: its edges, half
    // thickness and ownership (bits 0-2 corners, 3-5 edges).
    struct TriangleInfo {
        uint32_t edges[3];
        float halfThickness;
        uint32_t owns;
    };
    std::vector<TriangleInfo> triangleInfo_;
    void GatherTriangleInfo(int64_t t);
    std::vector<SearchBuffer> searchBuffers_;
    // The records' proximity and crossing lists, one array per kind.
    ItemLists<VertexTriangleProximity> vertexProximityLists_;
    ItemLists<EdgeEdgeProximity> edgeProximityLists_;
    ItemLists<TriangleEdgeIntersection> intersectionLists_;
    std::vector<std::pair<uint32_t, TriangleEdgeIntersection>> recheckCrossings_;
    std::vector<SearchChunk> searchChunks_;
    // The kept pairs (h, g, h, g ...), one array per search thread holding
    // the chunks it ran one after another, and the grown boxes of the
    // search that kept them. Per thread, not per chunk: a crumpled region
    // fills some chunks with two or three times the mean, and an array per
    // chunk then grew in one step after another.
    std::vector<std::vector<uint32_t>> keptPairs_;
    // Triangle pairs that share a corner: three in four of the pairs whose
    // boxes meet, and the same pairs until the next build. Listed once, with
    // the tests their shared corners leave (kind 0 vertex a near triangle b,
    // 1 edges a and b, 2 edge a through triangle b); the grid walks skip
    // them, and only the box tests of those tests run per search.
    // Pairs (h, g > h) of h are [neighbourBegin_[h], neighbourBegin_[h + 1]);
    // a pair's tests [neighbourTestBegin_[k], neighbourTestBegin_[k + 1]).
    // Kind in the top two bits of the first item: a large garment has
    // about twenty tests a triangle.
    struct NeighbourTest {
        uint32_t kindAndA, b;
    };
    static constexpr uint32_t kNeighbourItemBits = 30;
    std::vector<uint32_t> neighbourBegin_, neighbourTriangles_, neighbourTestBegin_;
    std::vector<NeighbourTest> neighbourTests_;
    bool NeighbourPairsBuilt() const
    {
        return neighbourBegin_.size() == triangleRecords.size() + 1;
    }
    void BuildNeighbourPairs();
    std::vector<Box> keptBoxes_;
    uint32_t keptTriangles_ = 0, keptClothTriangles_ = 0;
    bool keptPairsValid_ = false;
    bool keptWithNeighbours_ = false; // the kept pairs leave out those that share a corner
    // Every path's items, run after run; the items of the pair being traced,
    // one array per path (tracing alternates between them).
    std::vector<PathItem> pathItems_;
    std::vector<PathItem> tracedItems_[2];
    const IntersectionPath* tracedPaths_[2] = {nullptr, nullptr};
    std::vector<uint8_t> edgeIncluded_; // edges long enough for the swept edge grid
    std::vector<float> extentSums_;     // per chunk, for the grids' cell sizes
    // Region walk: touched entries are listed so that only they are cleared.
    std::vector<int32_t> edgeMarks_;
    std::vector<uint8_t> vertexSides_;
    std::vector<uint8_t> vertexInside_;
    std::vector<uint32_t> markedEdges_, sidedVertices_, insideVertices_;
};

} // namespace Sartorine

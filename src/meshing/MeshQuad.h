// MeshQuad: the quad remesher's index-based working mesh of one pattern
// piece, with its front heap, built from a triangulation and thrown away once
// its result is copied out. It owns its elements; dead ones stay in place so
// every index stays valid. Lengths in mm, angles in radians. One thread at a
// time; a failed internal check leaves through QuadMeshError.
#pragma once

#include "meshing/QuadStructures.h"

#include <cstdint>
#include <vector>

namespace Sartorine {

// A front edge with its open triangle: the step of every walk along the front.
struct FrontSide {
    uint32_t edge = NoIndex;
    uint32_t triangle = NoIndex;
    bool operator==(const FrontSide& o) const { return edge == o.edge && triangle == o.triangle; }
};

class MeshQuad {
public:
    MeshQuad() = default;
    MeshQuad(const MeshQuad&) = delete;
    MeshQuad& operator=(const MeshQuad&) = delete;
    virtual ~MeshQuad() = default;

    // --- Filling -----------------------------------------------------------
    uint32_t AddVertex(float x, float y);
    // A triangle of three counter-clockwise corners, entered in their face sets.
    uint32_t AddTriangle(uint32_t a, uint32_t b, uint32_t c);
    // Edges of every face (numbered by smaller then larger end), their faces,
    // the segments (pairs of vertex indices) as boundary edges and L.
    void BuildEdges(uint32_t segmentCount, const int* segments);
    // Every alive boundary edge onto the front at level 0, classified.
    void InitFront();

    // --- Accessors ---------------------------------------------------------
    QuadVertex& GetVertex(uint32_t i);
    const QuadVertex& GetVertex(uint32_t i) const;
    QuadFace& GetFace(uint32_t i);
    const QuadFace& GetFace(uint32_t i) const;
    // The first edge of a's ascending set whose other end is b, or NoIndex.
    uint32_t FindEdge(uint32_t a, uint32_t b) const;
    // The other end of e at v, NoIndex when v is no end of e.
    uint32_t OtherEnd(uint32_t e, uint32_t v) const;

    // --- Queries and navigation (read-only) --------------------------------
    bool IsFrontEdge(uint32_t e) const;
    bool IsBoundaryEdge(uint32_t e) const;
    bool IsBoundaryVertex(uint32_t v) const;
    bool IsFrontVertex(uint32_t v) const;
    bool IsFrontQuad(uint32_t f) const;
    bool IsBetweenQuads(uint32_t e) const;
    bool IsSurroundedByQuads(uint32_t v) const;
    uint32_t SharedVertex(uint32_t e1, uint32_t e2) const;
    uint32_t FaceIntoVertex(uint32_t v, uint32_t e) const;
    uint32_t FaceOutOfVertex(uint32_t v, uint32_t e) const;
    uint32_t OtherSideAtVertex(uint32_t v, uint32_t e) const;
    uint32_t FaceAcross(uint32_t face, uint32_t side) const;
    uint32_t OpenTriangle(uint32_t e) const;
    uint32_t NextEdgeAroundVertex(uint32_t v, uint32_t e, bool leaving) const;
    uint32_t NextFrontEdgeAroundVertex(uint32_t v, uint32_t e, uint32_t dir) const;
    FrontSide NextFrontSide(FrontSide side, uint32_t dir) const;
    // An edge that does not end at v fails the check.
    float AngleBetweenEdges(uint32_t v, uint32_t e1, uint32_t e2) const;
    float FrontAngle(uint32_t e1, uint32_t e2, uint32_t dir) const;
    // 10000000 for a face that is neither an alive triangle nor quad.
    float CornerAngle(uint32_t face, uint32_t corner) const;
    float EdgeLength(uint32_t e) const;
    float TriangleArea(uint32_t face) const;
    bool IntersectEdge(const float p[2], const float q[2], uint32_t e, float out[2]) const;

    // --- Move limits ------------------------------------------------------
    // How far v may go along the unit direction u, as signed distances
    // (lowest, highest), before a face round it folds over; +-10000000 where
    // nothing limits it.
    void MoveLimits(uint32_t v, const float u[2], float out[2]) const;
    void MoveLimitsInTriangle(uint32_t v, uint32_t f, const float d[2], float out[2]) const;
    void MoveLimitsInQuad(uint32_t v, uint32_t f, const float d[2], float out[2]) const;

    // --- Front heap --------------------------------------------------------
    bool FrontPrecedes(uint32_t a, uint32_t b) const;
    void PushFront(uint32_t e);
    uint32_t PopFront();
    void RepositionInFront(uint32_t e);
    void UpdateFrontState(uint32_t e);
    void SetFrontLevel(uint32_t e, uint32_t level);
    void PostponeFrontEdge(uint32_t e);
    void RemoveFromFront(uint32_t e);
    void SiftUp(uint32_t p, bool compare);
    void SiftDown(uint32_t p);
    void SwapFrontEntries(uint32_t i, uint32_t j);
    void SwapWithParent(uint32_t i);
    void SwapWithChild(uint32_t i, uint32_t which);

    // --- Forming faces -----------------------------------------------------
    // The face bounded by the edges (in order around it) in place of the
    // triangles they enclose, or NoIndex with nothing changed.
    uint32_t FormQuad(const uint32_t edges[4]);
    uint32_t FormTriangle(const uint32_t edges[3]);

    std::vector<QuadVertex> vertices;
    std::vector<QuadFace> faces;
    std::vector<QuadEdge> edges;
    float meanBoundaryLength = 0.0f; // L, the scale of every length tolerance
    std::vector<uint32_t> front;     // binary heap of edge indices
    uint32_t currentLevel = 0;
    uint32_t boundaryEdgeCount = 0;

private:
    const QuadEdge& EdgeAt(uint32_t e) const;
    uint32_t FormFace(const uint32_t* bounding, uint32_t n);

    // Kept between calls so that a step allocates nothing once warm.
    std::vector<uint32_t> faceStamp_;
    uint32_t stamp_ = 0;
    std::vector<uint32_t> queue_;
    std::vector<uint32_t> region_;
    std::vector<uint32_t> scratch_;
};

} // namespace Sartorine

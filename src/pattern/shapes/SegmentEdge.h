// SegmentEdge: one straight piece of a pattern's sampled boundary, between
// two consecutive boundary-point entries of one segment, with its grown box
// and its neighbours along the same outline; SegmentEdgeList: the pieces of
// one pattern while its outer lines are checked. Plain values in a vector,
// filed by index in an EdgeVoxel; GUI thread only.
#pragma once

#include "core/Vector2.h"

#include <cstdint>
#include <vector>

namespace Sartorine {

class Segment;
class UBP;
struct UBPOnSegment;

struct SegmentEdge {
    // Live positions: those of the end points' representatives, so a merge
    // moves every piece that ends at the merged point.
    Vector2 StartPosition() const;
    Vector2 EndPosition() const;
    void UpdateBox(float tolerance);

    // The two pieces have exactly one end point in common (the points, not
    // their representatives).
    bool SharesOneEnd(const SegmentEdge& other) const;
    // Some entry of the segment from this piece's start entry to its end
    // entry has the point's representative.
    bool StretchHasPoint(UBP* point) const;
    // Inserts an entry for the point among this piece's entries after the
    // nearest gap, unless the stretch holds its representative already; the
    // point gets the seam mark.
    void AddPointToStretch(UBP* point);
    // The representative nearest to the position within the tolerance among
    // every boundary point of the segment; null when none.
    UBP* FindNearestSegmentPoint(const Vector2& position, float tolerance) const;
    // A point of this stretch and one of the other's share a representative.
    bool SharesStretchPoint(const SegmentEdge& other) const;
    // Positions of the two entries in the segment's list (kept renumbered).
    unsigned FirstEntry() const;
    unsigned LastEntry() const;

    Vector2 startPosition; // at creation, mm
    Vector2 endPosition;
    int32_t index = 0;
    Vector2 boxMin;
    Vector2 boxMax;
    uint8_t outer = 0; // 1 on the outline and holes
    int32_t visitMark = -1;
    Segment* segment = nullptr;
    UBPOnSegment* startEntry = nullptr;
    UBPOnSegment* endEntry = nullptr;
    UBP* startPoint = nullptr;
    UBP* endPoint = nullptr;
    int32_t previous = -1; // along the same outline, -1 at an open end
    int32_t next = -1;
};

class SegmentEdgeList : public std::vector<SegmentEdge> {
public:
    // Boxes grown by the tolerance; the mean of box width plus height.
    float AverageExtent(float tolerance);

    // The chain around an end of an edge: (previous, edge) at its start
    // (withPrevious), (edge, next) at its end; null where the outline ends.
    UBP* ChainStartPoint(int32_t edge, bool withPrevious) const;
    UBP* ChainEndPoint(int32_t edge, bool withPrevious) const;
    // An end point of a is a far end of the chain around b's start or end.
    bool TouchesChain(int32_t a, int32_t b, bool atStartOfB) const;
    // A far end of a's chain is a far end of b's chain.
    bool ChainsTouch(int32_t a, bool aWithPrevious, int32_t b, bool bWithPrevious) const;
    // The corner is nearer to the tested end of e than e's other end and the
    // far end of the list neighbour that shares that end.
    bool IsNearestToCorner(int32_t e, bool atStart, const Vector2& corner) const;
};

} // namespace Sartorine

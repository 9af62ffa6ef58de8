// StitchPathWork: the working storage of a stitch shape's path builders
// (outline lists, point index, edge grid, split lists, spare cells), kept
// between rebuilds so that a warm rebuild allocates nothing. Private to the
// stitch shape's sources.
#pragma once

#include "core/Vector2.h"
#include "sewing/StitchShape2D.h"

#include <cstdint>
#include <vector>

namespace Sartorine {

// Finds the first point of a list (in list order) within 1e-5 of a position
// through a hash of cells a little larger than that tolerance.
class PathPointIndex {
public:
    void Clear();
    // -1 when no point of `points` lies within 1e-5 of p.
    int32_t Find(const std::vector<StitchPathPoint>& points, const Vector2& p) const;
    // Adds points[i], which must be the last point added so far.
    void Add(const std::vector<StitchPathPoint>& points, uint32_t i);

private:
    struct Slot {
        int64_t cx = 0, cy = 0;
        uint32_t stamp = 0; // the slot is used when it equals stamp_
        int32_t head = -1;
    };
    size_t SlotOf(int64_t cx, int64_t cy) const;
    void Grow(const std::vector<StitchPathPoint>& points, uint32_t count);
    void Insert(const std::vector<StitchPathPoint>& points, uint32_t i);

    std::vector<Slot> slots_;
    std::vector<int32_t> next_; // per point: the next point of its cell
    uint32_t stamp_ = 1;
    uint32_t used_ = 0;
};

struct StitchPathWork {
    PathPointIndex outlineIndex;
    PathPointIndex pathIndex;
    std::vector<StitchPathEdge> outlineEdges;
    std::vector<StitchPathPoint> outlinePoints;
    std::vector<StitchPathEdge> scratch;
    std::vector<StitchPathEdge> inserted;
    std::vector<uint8_t> dead;
    std::vector<Vector2> boxMin, boxMax;
    std::vector<int32_t> bucketHead, bucketTail, entryNext;
    std::vector<uint32_t> entryEdge;
    struct Split {
        uint32_t edge = 0;
        uint32_t order = 0;
        float distance = 0.0f;
        Vector2 point;
    };
    std::vector<Split> splits;
    // The stretch's outline segments in the world frame, for the clearance test.
    std::vector<Vector2> segmentA, segmentB;
    bool segmentsReady = false;
    std::vector<StitchCell> spareCells;
    std::vector<StitchCell> cellScratch;
    // Points of the outline index while it is filled.
    std::vector<StitchPathPoint>* outlineTarget = nullptr;
};

} // namespace Sartorine

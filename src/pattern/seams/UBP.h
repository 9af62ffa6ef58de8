// UBP: a boundary point of a pattern outline with its union-find link to the
// points it was sewn to; UBPList: a pattern's pool of them (owning; cleared
// points are kept for the next build); UBPOnSegment and UBPOnSegmentList:
// the points on one outline segment, in order along it. Classes only grow:
// points are never unlinked. GUI thread only.
#pragma once

#include "core/BlockPool.h"
#include "core/FlatSet.h"
#include "core/KeptList.h"
#include "core/SuperVector.h"
#include "core/Vector2.h"

#include <cstdint>
#include <vector>

namespace Sartorine {

class Segment;
class Shape2D;
class UBPOnSegmentList;

class UBP;
// Points in the order they were made.
using UBPSet = SerialSet<UBP>;

class UBP {
public:
    // A pattern's points are made together: its pool's slabs keep them
    // side by side.
    static void* operator new(size_t size);
    static void operator delete(void* p, size_t size) noexcept;

    UBP(const Vector2& position, Shape2D* owner);
    UBP(const UBP&) = delete;
    UBP& operator=(const UBP&) = delete;

    void Reset();
    // As newly made with these arguments, keeping the room of its members.
    void Reinitialize(const Vector2& position, Shape2D* owner);
    // The representative of the class. Without path compression: callers
    // observe which point represents a class.
    UBP* FindRoot()
    {
        UBP* p = this;
        while (p->Parent && p->Parent != p) p = p->Parent;
        return p;
    }
    // Read from the owner shape, not from the flag.
    bool IsOnPatternOrHole() const;
    // The two classes hold points that were placed next to each other on a
    // segment.
    bool IsAdjacent(UBP* other);
    // This point (a representative) joins the class of other.
    void Union(UBP* other);
    // Merges the two classes, keeping a pattern or hole point's
    // representative; false (nothing changed) for adjacent points or when
    // both lie on patterns or holes.
    bool MergeWith(UBP* other);
    // The points of the segment's entries this point lies between.
    void SetNeighboursOnSegment(Segment* segment);

    // What the walks over every boundary point read comes first, on the
    // block's first cache line.
    UBP* Parent = nullptr;
    Vector2 Position;
    Shape2D* Owner = nullptr;
    int32_t Index = 0;
    float SeamParameter = -1.0f;
    bool SegmentFlag = false;
    bool OnPatternOrHole = false;
    bool Sewn = false;
    bool Merged = false;
    bool InUse = false;
    UBP* PreviousNeighbour = nullptr;
    UBP* NextNeighbour = nullptr;
    // Made-order number: classes list their members the same way every run.
    uint64_t Serial = 0;
    UBPSet Members;
};

// Cleared points are kept for AddPoint.
class UBPList : public KeptList<UBP*> {
public:
    UBPList() : KeptList<UBP*>(true) {}
    UBPList(const UBPList&) = delete;
    UBPList& operator=(const UBPList&) = delete;

    UBP* AddPoint(const Vector2& position, Shape2D* owner);
    // The representative of the nearest entry of the segment within the
    // radius, else the nearest representative of the pool within it; raw
    // receives the point found itself (null when none).
    UBP* FindNearestPoint(const UBPOnSegmentList& entries, const Vector2& position, float radius,
                          UBP*& raw);
};

struct UBPOnSegment {
    // Every build makes and drops thousands: their blocks are reused.
    static void* operator new(size_t size) { return BlockPool<sizeof(UBPOnSegment)>::Take(size); }
    static void operator delete(void* p, size_t size) noexcept
    {
        BlockPool<sizeof(UBPOnSegment)>::Give(p, size);
    }

    UBP* GetRoot() const { return Point ? Point->FindRoot() : nullptr; }

    UBP* Point = nullptr;
    bool Sewn = false;
    int32_t Index = 0;
    float SeamPosition = -1.0f;
    float ListParameter = 0.0f;
};

// Entries in order along the segment, the first and last at its ends; the
// segment's own list owns its entries, never their points.
class UBPOnSegmentList : public SuperVector<UBPOnSegment*> {
public:
    explicit UBPOnSegmentList(bool owns = false) : SuperVector<UBPOnSegment*>(owns) {}

    void RenumberEntries();
    // The i in [first, last) whose stretch from entry i to i + 1 passes
    // nearest to the point's representative.
    unsigned FindNearestGap(UBP* point, unsigned first, unsigned last) const;
    // A sewn entry for the point after the nearest gap; its position.
    unsigned InsertPoint(UBP* point, unsigned first, unsigned last);
};

} // namespace Sartorine

// UBP: a boundary point of the sewing graph, with its merge link and the
// points that graph edges join it to; and UBPOnSegment, a reference to one on
// an outline segment. Owned by the sewing graph's point lists; GUI thread only.
#pragma once

#include "core/SuperVector.h"
#include "core/Vector2.h"

#include <vector>

namespace Sartorine {

class Shape2D;

class UBP {
public:
    // The representative of this point's merge class.
    UBP* FindRoot()
    {
        UBP* p = this;
        while (p->parent && p->parent != p) p = p->parent;
        return p;
    }

    // True when a graph edge joins the representatives of a and b; a null
    // argument fails the internal check.
    static bool IsAdjacent(UBP* a, UBP* b);
    // Unites the classes of this point and other unless an edge joins them
    // or both lie on patterns or holes; a point on a pattern or hole stays
    // the representative.
    void MergeWith(UBP* other);
    // Whether the owner is a pattern or a hole (read from the owner, so it
    // follows the shape).
    bool IsOnPatternOrHole() const;

    Vector2 position;        // pattern coordinates
    UBP* parent = nullptr;   // the point this one was merged into
    std::vector<UBP*> neighbours; // the ends of this point's graph edges
    Shape2D* owner = nullptr;     // the shape on whose outline it lies
};

struct UBPOnSegment {
    UBP* point = nullptr;
    float parameter = 0.0f; // list parameter on the segment's outline

    // The point's representative: its parent's root, or the point itself
    // when it has no parent of its own.
    UBP* GetRoot() const
    {
        if (point && point->parent && point->parent != point) return point->parent->FindRoot();
        return point;
    }
};

// The boundary points on one segment, in order along it; owning when its
// holder says so (a segment's list is).
class UBPOnSegmentList : public SuperVector<UBPOnSegment*> {
public:
    explicit UBPOnSegmentList(bool owns = false) : SuperVector<UBPOnSegment*>(owns) {}
};

} // namespace Sartorine

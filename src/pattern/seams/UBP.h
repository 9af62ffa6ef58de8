// UBP: a boundary point of the sewing graph, with its merge link; and
// UBPOnSegment, a reference to one on an outline segment. Owned by the
// sewing graph's point lists; GUI thread only.
#pragma once

#include "core/Vector2.h"

namespace Sartorine {

class UBP {
public:
    // The representative of this point's merge class.
    UBP* FindRoot()
    {
        UBP* p = this;
        while (p->parent && p->parent != p) p = p->parent;
        return p;
    }

    Vector2 position;        // pattern coordinates
    UBP* parent = nullptr;   // the point this one was merged into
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

} // namespace Sartorine

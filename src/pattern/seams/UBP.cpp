#include "pattern/seams/UBP.h"

#include "core/Failure.h"
#include "pattern/shapes/Shape2D.h"

namespace Sartorine {

bool UBP::IsAdjacent(UBP* a, UBP* b)
{
    if (!a || !b) {
        ST_ASSERT(false);
        return false;
    }
    UBP* ra = a->FindRoot();
    UBP* rb = b->FindRoot();
    // Edges stay listed on the points they were made for: look at the
    // point and at its representative.
    for (UBP* n : a->neighbours)
        if (n && n->FindRoot() == rb) return true;
    if (ra != a)
        for (UBP* n : ra->neighbours)
            if (n && n->FindRoot() == rb) return true;
    return false;
}

void UBP::MergeWith(UBP* other)
{
    if (!other) {
        ST_ASSERT(false);
        return;
    }
    // Read from the points as given, not their classes: a class may already
    // hold points of other shapes.
    const bool mine = IsOnPatternOrHole();
    const bool theirs = other->IsOnPatternOrHole();
    if (mine && theirs) return;
    UBP* a = FindRoot();
    UBP* b = other->FindRoot();
    if (a == b || IsAdjacent(a, b)) return;
    if (theirs)
        a->parent = b;
    else
        b->parent = a;
}

bool UBP::IsOnPatternOrHole() const
{
    return owner && (owner->kind == KindPattern || owner->IsHole);
}

} // namespace Sartorine

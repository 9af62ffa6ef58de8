#include "pattern/seams/UBP.h"

#include "core/Failure.h"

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
    UBP* a = FindRoot();
    UBP* b = other->FindRoot();
    if (a == b || IsAdjacent(a, b)) return;
    if (b->onPattern && !a->onPattern)
        a->parent = b;
    else
        b->parent = a;
}

} // namespace Sartorine

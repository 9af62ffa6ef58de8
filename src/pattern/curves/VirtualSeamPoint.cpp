#include "pattern/curves/VirtualSeamPoint.h"

#include "core/Failure.h"
#include "pattern/curves/Line.h"
#include "pattern/curves/Segment.h"
#include "pattern/seams/UBP.h"

#include <cmath>
#include <utility>

namespace Sartorine {

UBP* VirtualSeamPoint::GetBoundaryPoint() const
{
    if (!line) {
        ST_ASSERT(false);
        return nullptr;
    }
    const float q = line->ToListParameter(parameter);
    for (const Segment* s : line->segments) {
        if (!s || s->Entries.empty()) continue;
        if (std::fabs(s->StartListParameter - q) < 1e-7f) return s->Entries[0]->Point;
        if (std::fabs(s->EndListParameter - q) < 1e-7f)
            return s->Entries[s->Entries.size() - 1]->Point;
    }
    // A place between segment ends is ordinary input (a pair drawn off a
    // corner): there is nothing to sew there, so the caller skips the pair.
    return nullptr;
}

void VirtualSeamPointPair::Merge()
{
    UBP* a = first.GetBoundaryPoint();
    UBP* b = second.GetBoundaryPoint();
    if (!a || !b) return;
    a->FindRoot()->MergeWith(b->FindRoot());
}

void VirtualSeamPointPair::Swap() { std::swap(first, second); }

bool CompareByFirstParameter(const VirtualSeamPointPair* a, const VirtualSeamPointPair* b)
{
    return a->first.parameter < b->first.parameter;
}

} // namespace Sartorine

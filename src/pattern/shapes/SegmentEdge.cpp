// The pieces of a sampled boundary and the chain queries of the outer-line
// check.
#include "pattern/shapes/SegmentEdge.h"

#include "pattern/curves/Segment.h"
#include "pattern/seams/UBP.h"

#include <algorithm>
#include <cfloat>

namespace Sartorine {

Vector2 SegmentEdge::StartPosition() const { return startPoint->FindRoot()->Position; }
Vector2 SegmentEdge::EndPosition() const { return endPoint->FindRoot()->Position; }

// The box follows the current positions of the representatives, so it is out of date once a merge
// moves an end. A piece from (0, 0) to (10, 0) with tolerance 1 gets a box of about (-1, -1) to
// (11, 1). The small addition keeps the growth above zero at tolerance 0.
void SegmentEdge::UpdateBox(float tolerance)
{
    const Vector2 a = StartPosition();
    const Vector2 b = EndPosition();
    const float grow = tolerance + 0.00001f;
    boxMin = Vector2(std::min(a.x, b.x) - grow, std::min(a.y, b.y) - grow);
    boxMax = Vector2(std::max(a.x, b.x) + grow, std::max(a.y, b.y) + grow);
}

// Two pieces over the same two points, in either direction, count 2 and give false.
bool SegmentEdge::SharesOneEnd(const SegmentEdge& other) const
{
    const int shared = (startPoint == other.startPoint) + (startPoint == other.endPoint) +
                       (endPoint == other.startPoint) + (endPoint == other.endPoint);
    return shared == 1;
}

// The entry's stored index is its place in the list only while the entries are numbered, hence the
// renumbering after each insertion in AddPointToStretch.
unsigned SegmentEdge::FirstEntry() const { return static_cast<unsigned>(startEntry->Index); }
unsigned SegmentEdge::LastEntry() const { return static_cast<unsigned>(endEntry->Index); }

bool SegmentEdge::StretchHasPoint(UBP* point) const
{
    UBP* root = point->FindRoot();
    const UBPOnSegmentList& entries = segment->Entries;
    for (unsigned k = FirstEntry(), last = LastEntry(); k <= last; ++k)
        if (entries[k]->GetRoot() == root) return true;
    return false;
}

void SegmentEdge::AddPointToStretch(UBP* point)
{
    if (StretchHasPoint(point)) return;
    UBPOnSegmentList& entries = segment->Entries;
    entries.InsertPoint(point, FirstEntry(), LastEntry());
    // Later pieces of the segment find their entries by index.
    entries.RenumberEntries();
}

// Searches the whole segment and not just this piece's stretch. A point exactly at the tolerance
// counts, and of equal distances the earlier entry stays.
UBP* SegmentEdge::FindNearestSegmentPoint(const Vector2& position, float tolerance) const
{
    UBP* best = nullptr;
    float bestDistance = FLT_MAX;
    for (const UBPOnSegment* e : segment->Entries) {
        UBP* root = e->GetRoot();
        const float d = (root->Position - position).Length();
        if (d <= tolerance && d < bestDistance) {
            bestDistance = d;
            best = root;
        }
    }
    return best;
}

// Compares representatives, so two different points that have been merged count as shared.
bool SegmentEdge::SharesStretchPoint(const SegmentEdge& other) const
{
    const UBPOnSegmentList& mine = segment->Entries;
    const UBPOnSegmentList& theirs = other.segment->Entries;
    for (unsigned i = FirstEntry(), li = LastEntry(); i <= li; ++i) {
        const UBP* a = mine[i]->GetRoot();
        for (unsigned j = other.FirstEntry(), lj = other.LastEntry(); j <= lj; ++j)
            if (theirs[j]->GetRoot() == a) return true;
    }
    return false;
}

// Also refreshes the box of each piece on the way. With tolerance 1, pieces from (0, 0) to (10, 0)
// and from (10, 0) to (10, 20) give 12 + 2 and 2 + 22, so the mean is about 19.
float SegmentEdgeList::AverageExtent(float tolerance)
{
    if (empty()) return 0.0f;
    double sum = 0.0;
    for (SegmentEdge& e : *this) {
        e.UpdateBox(tolerance);
        sum += double(e.boxMax.x - e.boxMin.x) + double(e.boxMax.y - e.boxMin.y);
    }
    return static_cast<float>(sum / double(size()));
}

UBP* SegmentEdgeList::ChainStartPoint(int32_t edge, bool withPrevious) const
{
    const SegmentEdge& e = (*this)[static_cast<size_t>(edge)];
    if (!withPrevious) return e.startPoint;
    return e.previous < 0 ? nullptr : (*this)[static_cast<size_t>(e.previous)].startPoint;
}

UBP* SegmentEdgeList::ChainEndPoint(int32_t edge, bool withPrevious) const
{
    const SegmentEdge& e = (*this)[static_cast<size_t>(edge)];
    if (withPrevious) return e.endPoint;
    return e.next < 0 ? nullptr : (*this)[static_cast<size_t>(e.next)].endPoint;
}

bool SegmentEdgeList::TouchesChain(int32_t a, int32_t b, bool atStartOfB) const
{
    const UBP* far0 = ChainStartPoint(b, atStartOfB);
    const UBP* far1 = ChainEndPoint(b, atStartOfB);
    const SegmentEdge& ea = (*this)[static_cast<size_t>(a)];
    for (const UBP* p : {ea.startPoint, ea.endPoint})
        if (p && (p == far0 || p == far1)) return true;
    return false;
}

// The null test on p keeps two open outlines from touching merely because both lack a far end.
// Points are compared by address, not by representative.
bool SegmentEdgeList::ChainsTouch(int32_t a, bool aWithPrevious, int32_t b, bool bWithPrevious) const
{
    const UBP* a0 = ChainStartPoint(a, aWithPrevious);
    const UBP* a1 = ChainEndPoint(a, aWithPrevious);
    const UBP* b0 = ChainStartPoint(b, bWithPrevious);
    const UBP* b1 = ChainEndPoint(b, bWithPrevious);
    for (const UBP* p : {a0, a1})
        if (p && (p == b0 || p == b1)) return true;
    return false;
}

// With the corner at (0, 0) and e from (1, 0) to (5, 0), its start is tested at distance 1. A
// previous piece starting at (0, 3) leaves the answer true, one starting at (0.5, 0) makes it
// false. Equal distances pass.
bool SegmentEdgeList::IsNearestToCorner(int32_t e, bool atStart, const Vector2& corner) const
{
    const SegmentEdge& edge = (*this)[static_cast<size_t>(e)];
    const UBP* tested = atStart ? edge.startPoint : edge.endPoint;
    const UBP* other = atStart ? edge.endPoint : edge.startPoint;
    const float d = (tested->Position - corner).Length();
    if ((other->Position - corner).Length() < d) return false;
    if (atStart && e == 0) return true;
    if (!atStart && static_cast<size_t>(e) + 1 == size()) return true;
    // The neighbour is the one beside e in the list, not the one its previous or next names. If it
    // does not share exactly one end with e, it says nothing about this corner.
    const SegmentEdge& neighbour = (*this)[static_cast<size_t>(atStart ? e - 1 : e + 1)];
    if (!neighbour.SharesOneEnd(edge)) return true;
    const UBP* far = atStart ? neighbour.startPoint : neighbour.endPoint;
    return !((far->Position - corner).Length() < d);
}

} // namespace Sartorine

// UBP, UBPList and the segment entries: union-find classes of boundary
// points and the nearest-point and nearest-gap queries on a segment.
#include "pattern/seams/UBP.h"

#include "core/Failure.h"
#include "pattern/curves/Segment.h"
#include "pattern/shapes/Shape2D.h"

#include <cfloat>

namespace Sartorine {

// Keeps boundary points in union-find classes and answers nearest-point and nearest-gap queries on
// a segment's entries. Parent links lead to a class's representative, whose Members list the whole
// class; the neighbour links set from a segment let MergeWith refuse points that sit next to each
// other. UBPList makes or reuses the points, while UBPOnSegmentList holds their order along a
// segment. The queries measure from representatives, so a merged point counts at the place of its
// class.
void* UBP::operator new(size_t size) { return BlockPool<sizeof(UBP)>::Take(size); }

void UBP::operator delete(void* p, size_t size) noexcept { BlockPool<sizeof(UBP)>::Give(p, size); }

UBP::UBP(const Vector2& position, Shape2D* owner) { Reinitialize(position, owner); }

// The order matters. Members is emptied and Serial renewed before Reset inserts the point into its
// own set, which is ordered by that number. Position, Owner and Parent follow because Reset clears
// them, and the flag needs the new Owner.
void UBP::Reinitialize(const Vector2& position, Shape2D* owner)
{
    Members.clear();
    Index = 0;
    Serial = NextCreationSerial();
    Reset();
    Position = position;
    Owner = owner;
    OnPatternOrHole = IsOnPatternOrHole();
    Parent = this;
}

// Leaves Parent null, unlike Reinitialize: FindRoot still ends at the point itself, but the pool
// search in FindNearestPoint passes over it.
void UBP::Reset()
{
    Parent = nullptr;
    SegmentFlag = OnPatternOrHole = Sewn = Merged = InUse = false;
    Position = Vector2();
    Owner = nullptr;
    SeamParameter = -1.0f;
    PreviousNeighbour = NextNeighbour = nullptr;
    Members.insert(this);
}

bool UBP::IsOnPatternOrHole() const
{
    return Owner && (Owner->kind == KindPattern || Owner->IsHole);
}

namespace {

bool NeighbourIn(const UBP* n, UBP* root) { return n && const_cast<UBP*>(n)->FindRoot() == root; }

} // namespace

// Looks from both classes, since SetNeighboursOnSegment sets links on one point without touching
// its neighbours. The links hold plain points, so their roots are looked up afresh.
bool UBP::IsAdjacent(UBP* other)
{
    if (!other) {
        stAssert(false, "UBP", 213);
        return false;
    }
    UBP* a = FindRoot();
    UBP* b = other->FindRoot();
    for (const UBP* m : a->Members)
        if (NeighbourIn(m->NextNeighbour, b) || NeighbourIn(m->PreviousNeighbour, b)) return true;
    for (const UBP* m : b->Members)
        if (NeighbourIn(m->NextNeighbour, a) || NeighbourIn(m->PreviousNeighbour, a)) return true;
    return false;
}

// Moves only this point's link and Members, which is why it must be a representative. If any of
// the four points involved is on a pattern or hole, all four get the flag.
void UBP::Union(UBP* other)
{
    if (!other) {
        stAssert(false, "UBP", 213);
        return;
    }
    UBP* root = other->FindRoot();
    UBP* four[4] = {this, Parent, other, root};
    bool any = false;
    for (UBP* p : four) any = any || (p && p->OnPatternOrHole);
    if (any)
        for (UBP* p : four)
            if (p) p->OnPatternOrHole = true;
    Parent = root;
    Sewn = true;
    root->Sewn = true;
    if (root != this) root->Members.insert(Members.begin(), Members.end());
}

bool UBP::MergeWith(UBP* other)
{
    if (other == this) return true;
    if (IsAdjacent(other) || !other) return false;
    const bool mine = IsOnPatternOrHole();
    if (mine && other->IsOnPatternOrHole()) return false;
    Merged = true;
    other->Merged = true;
    // The point that joins gives up its representative, so a pattern or hole point is the one
    // being joined.
    if (mine)
        other->Union(this);
    else
        Union(other);
    return true;
}

void UBP::SetNeighboursOnSegment(Segment* segment)
{
    UBPOnSegmentList& entries = segment->Entries;
    entries.RenumberEntries();
    const unsigned i = entries.FindNearestGap(this, 0, static_cast<unsigned>(entries.size()) - 1);
    // Covers lists with fewer than two entries: for an empty one i is the largest unsigned value
    // and i + 1 wraps to 0. The neighbours then stay unchanged.
    if (i + 1 >= entries.size()) return;
    PreviousNeighbour = entries[i]->Point;
    NextNeighbour = entries[i + 1]->Point;
}

UBP* UBPList::AddPoint(const Vector2& position, Shape2D* owner)
{
    UBP* p = TakeSpare();
    if (p)
        p->Reinitialize(position, owner);
    else
        p = new UBP(position, owner);
    p->Index = static_cast<int32_t>(size());
    push_back(p);
    return p;
}

UBP* UBPList::FindNearestPoint(const UBPOnSegmentList& entries, const Vector2& position,
                               float radius, UBP*& raw)
{
    raw = nullptr;
    UBP* best = nullptr;
    float bestDistance = FLT_MAX;
    for (const UBPOnSegment* e : entries) {
        UBP* root = e->GetRoot();
        if (!root) continue;
        const float d = (root->Position - position).Length();
        if (d <= radius && d < bestDistance) {
            bestDistance = d;
            best = root;
            raw = e->Point;
        }
    }
    // An entry of the segment wins even over a nearer pool point: with radius 1, an entry at 0.9
    // beats a pool point at 0.1.
    if (best) return best;
    for (UBP* p : *this) {
        if (!p || p->Parent != p) continue;
        const float d = (p->Position - position).Length();
        if (d <= radius && d < bestDistance) {
            bestDistance = d;
            best = p;
        }
    }
    raw = best;
    return best;
}

void UBPOnSegmentList::RenumberEntries()
{
    for (size_t i = 0; i < size(); ++i) (*this)[i]->Index = static_cast<int32_t>(i);
}

// Entries at x = 0, 4 and 10 and a point at (5,1) give distances 1.41 and 1, hence gap 1. On a tie
// the earlier gap stays. Entries in the range need a Point, as their roots are read unchecked.
unsigned UBPOnSegmentList::FindNearestGap(UBP* point, unsigned first, unsigned last) const
{
    if (last >= size() || !point) {
        stAssert(false, "UBPOnSegment", 159);
        return last;
    }
    const Vector2 p = point->FindRoot()->Position;
    if (first >= last) return last;
    unsigned best = first;
    float bestDistance = FLT_MAX;
    for (unsigned i = first; i < last; ++i) {
        const Vector2 a = (*this)[i]->GetRoot()->Position;
        const Vector2 b = (*this)[i + 1]->GetRoot()->Position;
        const float length = (b - a).Length();
        // A gap of almost no length has no usable direction; any unit vector will do, as the
        // clamping below keeps the result at its ends.
        const Vector2 d = length > 1e-5f ? (b - a) * (1.0f / length) : Vector2{1.0f, 0.0f};
        const float t = (p - a).Dot(d);
        const Vector2 nearest = t < 0.0f ? a : (t > length ? b : a + d * t);
        const float distance = (p - nearest).Length();
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}

// With first equal to last there is no gap, and the entry goes right after last. Later entries
// move up by one, and Index values are not updated until RenumberEntries runs.
unsigned UBPOnSegmentList::InsertPoint(UBP* point, unsigned first, unsigned last)
{
    const unsigned at = FindNearestGap(point, first, last) + 1;
    auto* entry = new UBPOnSegment;
    entry->Point = point;
    entry->Sewn = true;
    point->Sewn = true;
    insert(at, entry);
    return at;
}

} // namespace Sartorine

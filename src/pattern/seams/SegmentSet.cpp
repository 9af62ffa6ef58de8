// SegmentSet and SegmentSetList: unified point counts, the split of every
// segment of a set at one fraction, and the merge of two sets.
#include "pattern/seams/SegmentSet.h"

#include "core/Failure.h"
#include "pattern/curves/Segment.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/shapes/Shape2D.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace Sartorine {

namespace {

bool IsPatternOrHole(const Shape2D* s) { return s && (s->kind == KindPattern || s->IsHole); }

Pattern* OwningPattern(Shape2D* shape)
{
    return shape ? dynamic_cast<Pattern*>(shape->GetOwnerPattern()) : nullptr;
}

UBPOnSegment* CopyEntry(const UBPOnSegment& e) { return new UBPOnSegment(e); }

// The shared cut point of each pattern a split reaches: a set spans a few
// patterns, so a short list kept from split to split serves.
using SharedPoints = std::vector<std::pair<Pattern*, UBP*>>;

// A new pattern gets a null slot for the caller to fill. The reference lasts until the next call,
// since adding a slot can move the others.
UBP*& PointOf(SharedPoints& points, Pattern* pattern)
{
    for (auto& [p, point] : points)
        if (p == pattern) return point;
    points.emplace_back(pattern, nullptr);
    return points.back().second;
}

// The point-mode part of the split on one segment: the cut entry and the
// share of the entries between the old and the new segment. False after a
// failed check (nothing more is done to the segment).
bool SplitEntries(Segment& s, Segment& n, float t, float seamPosition, bool insertPoint,
                  bool entryOrientation, const std::vector<float>& positions, UBP* shared,
                  SharedPoints& pointOf)
{
    n.MidLine = s.MidLine;
    if (positions.size() < 2) {
        stAssert(false, "SegmentSet", 163);
        return false;
    }
    const bool descending = !(positions[1] > positions[0]);
    UBPOnSegmentList& entries = s.Entries;
    size_t g = 0;
    if (insertPoint) {
        // The cut goes into the gap around seamPosition: 0, 0.4, 1 and a cut at 0.5 give g = 2. A
        // value equal to a listed one fits no gap and is refused by the end checks below.
        for (size_t j = 0; j + 1 < positions.size(); ++j) {
            const float a = positions[j], b = positions[j + 1];
            if (descending ? !(a > b) : !(b > a)) {
                stAssert(false, "SegmentSet", descending ? 165 : 163);
                return false;
            }
            if ((a < seamPosition && seamPosition < b) || (b < seamPosition && seamPosition < a))
                g = j + 1;
        }
        // A segment oriented the other way holds its entries reversed, so the insertion index is
        // mirrored: with 4 entries, 1 becomes 3.
        if (entryOrientation != s.Orientation) g = entries.size() - g;
        UBP* r = nullptr;
        // With a shared point, segments of one pattern reuse a single cut point, created at the
        // first of them; without one, each segment gets its own.
        if (shared) {
            UBP*& mapped = PointOf(pointOf, s.OwnerPattern);
            if (!mapped && s.OwnerPattern)
                mapped = s.OwnerPattern->boundaryPoints.AddPoint(s.GetPositionAt(t), s.OutlineShape);
            r = mapped;
        } else if (s.OwnerPattern) {
            r = s.OwnerPattern->boundaryPoints.AddPoint(s.GetPositionAt(t), s.OutlineShape);
        }
        if (!r) {
            ST_ASSERT(false);
            return false;
        }
        r->Sewn = true;
        r->SegmentFlag = s.SegmentFlag;
        if (g == 0) {
            stAssert(false, "SegmentSet", 238);
            return false;
        }
        if (g + 1 >= entries.size() + 1) {
            stAssert(false, "SegmentSet", 241);
            return false;
        }
        auto* entry = new UBPOnSegment;
        entry->Point = r;
        entry->Sewn = true;
        entry->ListParameter = t;
        entries.insert(g, entry);
        UBP* before = entries[g - 1]->GetRoot();
        UBP* after = entries[g + 1]->GetRoot();
        // The neighbours are read after the insertion, so they flank the new entry; its point
        // counts as on a pattern or hole only if both of theirs do.
        r->OnPatternOrHole = before && after && before->OnPatternOrHole && after->OnPatternOrHole;
        entry->SeamPosition = seamPosition;
    } else {
        // Here the cut falls on an existing entry, found by exact equality, so seamPosition must
        // be a value copied from positions.
        const auto at = std::find(positions.begin(), positions.end(), seamPosition);
        if (at == positions.end()) {
            stAssert(false, "SegmentSet", 267);
            return false;
        }
        g = static_cast<size_t>(at - positions.begin());
        // An entry index mirrors one lower than the insertion index above: with 4 entries, 1
        // becomes 2.
        if (entryOrientation != s.Orientation) g = entries.size() - g - 1;
        if (g == 0 || g >= entries.size()) {
            stAssert(false, "SegmentSet", 275);
            return false;
        }
        if (g + 1 == entries.size()) {
            stAssert(false, "SegmentSet", 278);
            return false;
        }
    }
    entries.RenumberEntries();
    // Has to agree with along in Split, where the new segment runs from t to h or from l to t;
    // otherwise its entries would lie outside its extent.
    const bool newTakesTail = (descending && entryOrientation != s.Orientation) ||
                              (!descending && entryOrientation == s.Orientation);
    UBPOnSegmentList kept(false);
    const size_t last = entries.size() - 1;
    for (size_t i = 0; i <= last; ++i) {
        // The cut entry goes to both parts, so they stay joined: 5 entries cut at 2 become 0 to 2
        // and 2 to 4.
        const bool inTail = i >= g, inHead = i <= g;
        if (newTakesTail ? inTail : inHead) n.Entries.push_back(CopyEntry(*entries[i]));
        if (newTakesTail ? inHead : inTail) kept.push_back(CopyEntry(*entries[i]));
    }
    entries.Clear(true);
    for (UBPOnSegment* e : kept) entries.push_back(e);
    return true;
}

} // namespace

void* SegmentSet::operator new(size_t size) { return BlockPool<sizeof(SegmentSet)>::Take(size); }

void SegmentSet::operator delete(void* p, size_t size) noexcept
{
    BlockPool<sizeof(SegmentSet)>::Give(p, size);
}

// Copies the segment pointers only; the ContainingSet of those segments still names the set it
// named before.
SegmentSet& SegmentSet::operator=(const SegmentSet& other)
{
    if (this != &other) Segments = other.Segments;
    return *this;
}

// Takes the largest count unless that would crowd the shortest segment: counts 10 and 6 with a
// shortest length of 5 give 5 / 11, below 1, so both become 5; with a length of 20 both become 10.
void SegmentSet::UnifyPointCounts()
{
    if (Segments.empty()) {
        stAssert(false, "SegmentSet", 46);
        return;
    }
    uint32_t most = 0;
    float shortest = 0.0f;
    bool first = true;
    for (const Segment* s : Segments) {
        most = std::max(most, s->PointCount);
        const float length = s->GetLength();
        if (first || length < shortest) shortest = length;
        first = false;
    }
    uint32_t n = most;
    if (shortest / static_cast<float>(most + 1) < 1.0f)
        n = shortest > 0.0f ? static_cast<uint32_t>(shortest) : 0u;
    for (Segment* s : Segments) s->PointCount = n;
}

bool SegmentSet::HasPatternSegmentOf(const Pattern* ownerPattern) const
{
    for (const Segment* s : Segments)
        if (s->OwnerPattern == ownerPattern && IsPatternOrHole(s->OutlineShape)) return true;
    return false;
}

// Cuts the segments at fraction a, measured along direction c; b is the same cut as a seam
// position. The old segments keep the part before the cut and the returned set holds the rest.
// Null comes back before anything is changed.
SegmentSet* SegmentSet::Split(float a, float b, bool c, bool pointMode, bool insertPoint, bool f,
                              const std::vector<float>& positions, UBP* shared, SegmentSet* into)
{
    if (pointMode && insertPoint && shared && shared->IsOnPatternOrHole())
        for (const Segment* s : Segments)
            if (IsPatternOrHole(s->OutlineShape)) return nullptr;

    SegmentSet* result = into ? into : new SegmentSet;
    result->Segments.clear();
    thread_local SharedPoints pointOf;
    pointOf.clear();
    if (shared) PointOf(pointOf, OwningPattern(shared->Owner)) = shared;

    const Segment* previous = nullptr;
    for (Segment* s : Segments) {
        const float l = pointMode ? s->GetFirstPoint() : s->StartListParameter;
        const float h = pointMode ? s->GetLastPoint() : s->EndListParameter;
        const bool along = c == s->Orientation;
        // For l = 2, h = 6 and a = 0.25, t is 3 along the direction and 5 against it.
        const float t = along ? l + (h - l) * a : l + (h - l) * (1.0f - a);
        const float length = s->GetLength();
        // Taken before the cut, so both parts keep the point density of the whole.
        const float density = length > 0.0f ? static_cast<float>(s->PointCount) / length : 0.0f;
        SegmentList* list = s->OutlineShape ? &s->OutlineShape->Segments : nullptr;
        const auto make = [&](float from, float to) {
            return list ? list->Make(from, to, s->Orientation, s->OwnerPattern, s->OutlineShape,
                                     pointMode, s->SegmentFlag, density)
                        : new Segment(from, to, s->Orientation, s->OwnerPattern, s->OutlineShape,
                                      pointMode, s->SegmentFlag, density);
        };
        // Must mirror make: a segment made by the list goes back to the list, a plain one is
        // deleted.
        const auto drop = [&](Segment* n) {
            if (list)
                list->Drop(n);
            else
                delete n;
        };
        Segment* n = make(along ? t : l, along ? h : t);
        // A failed check drops this segment's new part and the loop goes on, so the result can
        // hold fewer segments than this set.
        if (pointMode &&
            !SplitEntries(*s, *n, t, b, insertPoint, f, positions, shared, pointOf)) {
            drop(n);
            continue;
        }
        result->Segments.insert(n);

        const int at = list ? list->IndexOf(s) : -1;
        if (at < 0) {
            stAssert(false, "SegmentSet", 341);
            // Taken out of the set before it is dropped, or the set would keep a dangling pointer.
            result->Segments.erase(n);
            drop(n);
            continue;
        }
        // Keeps the list in outline order, which the seam line's walk and binary search depend on.
        list->insert(static_cast<size_t>(along ? at + 1 : at), n);
        if (!pointMode) {
            if (along)
                s->EndListParameter = t;
            else
                s->StartListParameter = t;
            s->PointCount = static_cast<uint32_t>(s->GetLength() * density);
        }
        if (previous && s->Entries.size() != previous->Entries.size())
            stAssert(false, "SegmentSet", 363);
        previous = s;
    }
    return result;
}

void SegmentSetList::MergeSets(SegmentSet* target, SegmentSet* source, bool sameOrientation)
{
    if (MoveSegments(target, source, sameOrientation)) *source = *target;
}

// The source keeps its segments, so they end up listed in both sets. Flipping their orientation
// when the sets run opposite ways lets Split treat the joined set as one direction.
bool SegmentSetList::MoveSegments(SegmentSet* target, SegmentSet* source, bool sameOrientation)
{
    if (!target || !source || target == source) {
        stAssert(false, "SegmentSet", 391);
        return false;
    }
    // The target may be a copy whose segments belong to another set; that set is then the one
    // recorded.
    SegmentSet* canonical = target;
    if (!target->Segments.empty() && (*target->Segments.begin())->ContainingSet)
        canonical = (*target->Segments.begin())->ContainingSet;
    for (Segment* x : source->Segments) {
        x->ContainingSet = canonical;
        target->Segments.insert(x);
        if (!sameOrientation) x->Orientation = !x->Orientation;
    }
    const Segment* previous = nullptr;
    for (const Segment* x : target->Segments) {
        if (previous && previous->Entries.size() != x->Entries.size()) {
            stAssert(false, "SegmentSet", 421);
            break;
        }
        previous = x;
    }
    return true;
}

// A spare set may still list its old segments, hence the clear before it is used again.
SegmentSet* SegmentSetList::AddSet()
{
    SegmentSet* set = TakeSpare();
    if (set)
        set->Segments.clear();
    else
        set = new SegmentSet;
    push_back(set);
    return set;
}

void SegmentSetList::Drop(SegmentSet* set)
{
    if (ownsElements)
        Keep(set);
}

bool SegmentSetList::SharesSetWith(const SegmentSetList& other) const
{
    // Kept from call to call: the seam build asks for every pair.
    thread_local std::vector<const SegmentSet*> mine;
    // Set pointers are compared, not their segments. Sorting once makes each lookup logarithmic.
    mine.assign(begin(), end());
    std::sort(mine.begin(), mine.end());
    for (const SegmentSet* s : other)
        if (std::binary_search(mine.begin(), mine.end(), s)) return true;
    return false;
}

} // namespace Sartorine

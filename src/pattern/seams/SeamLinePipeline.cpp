// SeamLine: the seam pipeline's steps on the covered segments: the segment
// walk, segment starts in seam positions, cached-end snapping, entry seam
// positions, arc-length matching of the two sides and the merge of their
// boundary points. Both sides run through these same computations, so their
// float results compare exactly.
#include "pattern/seams/SeamLine.h"

#include "core/Failure.h"
#include "pattern/curves/Segment.h"
#include "pattern/seams/SegmentSet.h"
#include "pattern/shapes/Shape2D.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace Sartorine {

namespace {

float ExtentStart(const Segment& s, bool pointMode)
{
    return pointMode ? s.GetFirstPoint() : s.StartListParameter;
}

float ExtentEnd(const Segment& s, bool pointMode)
{
    return pointMode ? s.GetLastPoint() : s.EndListParameter;
}

// The first segment whose extent starts exactly at `start`, or -1. The list
// runs in outline order, so a binary search finds it; a list out of order
// (edited by hand) falls back to the scan. The hint (the last answer) is
// taken when it starts there and the segment before it starts earlier,
// which in outline order is where the search would land; the search would
// otherwise chase a segment and its first entry at every probe.
int FindSegmentStartingAt(const SegmentList& segments, float start, bool pointMode, int32_t& hint)
{
    const auto startOf = [pointMode](const Segment* s) {
        return pointMode ? (s->Entries.empty() ? -1.0f : s->Entries[0]->ListParameter)
                         : s->StartListParameter;
    };
    // Starts are compared exactly, so the wanted value has to be a copied one, not a recomputed
    // one. The hint's bounds are checked because the list may have shrunk since.
    if (hint >= 0 && size_t(hint) < segments.size() && startOf(segments[size_t(hint)]) == start &&
        (hint == 0 || startOf(segments[size_t(hint) - 1]) < start))
        return hint;
    // Starts of 0, 1, 1, 2.5 and a wanted start of 1 give index 1.
    const auto at = std::lower_bound(
        segments.begin(), segments.end(), start,
        [&](const Segment* s, float v) { return startOf(s) < v; });
    if (at != segments.end() && startOf(*at) == start) {
        // Earlier equal starts (empty segments) come first in outline order.
        return hint = static_cast<int>(at - segments.begin());
    }
    for (size_t i = 0; i < segments.size(); ++i)
        if (startOf(segments[i]) == start) return hint = static_cast<int>(i);
    return -1;
}

// Entries are stored in outline order, so a backward seam begins at the last one. Null if the
// segment has none.
UBPOnSegment* LeadingEntry(const Segment& s, bool forward)
{
    if (s.Entries.empty()) return nullptr;
    return forward ? s.Entries[0] : s.Entries[s.Entries.size() - 1];
}

UBPOnSegment* TrailingEntry(const Segment& s, bool forward) { return LeadingEntry(s, !forward); }

// The entries of a segment in seam direction.
template <class Visit> void ForEachInSeamOrder(const Segment& s, bool forward, Visit visit)
{
    const size_t n = s.Entries.size();
    for (size_t i = 0; i < n; ++i) visit(s.Entries[forward ? i : n - 1 - i], i + 1 == n);
}

float Distance(const UBP* a, const UBP* b) { return (b->Position - a->Position).Length(); }

} // namespace

// The walk runs in outline order for both directions, so a backward line starts it at its own end
// and the collectors reverse their results.
float SeamLine::WalkStart(bool pointMode) const
{
    float s, e;
    GetEnds(pointMode, s, e);
    return Forward ? s : e;
}

// False means the walk could not begin; true does not promise a visit, so the collectors test
// their output for emptiness.
template <class Visit> bool SeamLine::WalkCovered(bool pointMode, int line, Visit visit) const
{
    if (!OwnerShape) {
        stAssert(false, "SeamLine", line);
        return false;
    }
    const SegmentList& segments = OwnerShape->Segments;
    const int first =
        FindSegmentStartingAt(segments, WalkStart(pointMode), pointMode, walkHint_[pointMode]);
    if (first < 0) {
        stAssert(false, "SeamLine", line);
        return false;
    }
    // The covered segments follow one another from the walk start: stop at
    // the first one past them.
    const size_t n = segments.size();
    const Span span = GetSpan(pointMode);
    bool inside = false;
    for (size_t k = 0; k < n; ++k) {
        // With five segments and a first index of 3 the order is 3, 4, 0, 1, 2, so a line running
        // across the outline's start is covered.
        Segment* s = segments[(static_cast<size_t>(first) + k) % n];
        const float l = ExtentStart(*s, pointMode);
        const float h = ExtentEnd(*s, pointMode);
        // The midpoint settles the case where both ends pass but the stretch between them lies
        // outside: for a span from 3 round the outline to 1, a segment from 1 to 3 touches both
        // span ends while its midpoint 2 is off it.
        const bool covered =
            span.Contains(l, true) && span.Contains(h, true) && span.Contains((l + h) * 0.5f, true);
        if (covered) {
            inside = true;
            visit(s);
        } else if (inside) {
            break;
        }
    }
    return true;
}

// Only the order of the segments is reversed for a backward line; the entries inside them stay in
// outline order, hence the helpers that take a direction. Segments added to the outline later need
// another call.
void SeamLine::CollectSegments(bool pointMode)
{
    CoveredSegments.clear();
    WalkCovered(pointMode, 1007, [&](Segment* s) { CoveredSegments.push_back(s); });
    if (!Forward) std::reverse(CoveredSegments.begin(), CoveredSegments.end());
    if (CoveredSegments.empty()) stAssert(false, "SeamLine", 1026);
}

void SeamLine::CollectSegmentSets(SegmentSetList& out, bool pointMode)
{
    out.elements.clear();
    WalkCovered(pointMode, 654, [&](Segment* s) {
        // A segment without a set is reported and left out, so the result can be shorter than the
        // run of segments.
        if (!s->ContainingSet) {
            stAssert(false, "SeamLine", 661);
            return;
        }
        out.push_back(s->ContainingSet);
    });
    if (!Forward) std::reverse(out.elements.begin(), out.elements.end());
    if (out.empty()) stAssert(false, "SeamLine", 674);
}

// An index names the same segment in both lists, but not necessarily in CoveredSegments: a segment
// without a leading entry or root adds to neither.
void SeamLine::CollectSegmentStartSewnFlags(std::vector<bool>& rootFlags,
                                            std::vector<bool>& entryFlags, bool pointMode)
{
    rootFlags.clear();
    entryFlags.clear();
    WalkCovered(pointMode, 700, [&](Segment* s) {
        if (!s->ContainingSet) {
            stAssert(false, "SeamLine", 708);
            return;
        }
        const UBPOnSegment* lead = LeadingEntry(*s, Forward);
        if (!lead || !lead->GetRoot()) return;
        rootFlags.push_back(lead->GetRoot()->Sewn);
        entryFlags.push_back(lead->Sewn);
    });
    if (!Forward) {
        std::reverse(rootFlags.begin(), rootFlags.end());
        std::reverse(entryFlags.begin(), entryFlags.end());
    }
    if (entryFlags.empty()) stAssert(false, "SeamLine", 726);
}

// Writes segment starts as fractions of the line: forward, spans of 0, 1 and 3 from the walk start
// with a total of 4 give 0, 0.25 and 0.75.
void SeamLine::ComputeSegmentStartPositions(std::vector<float>& positions)
{
    positions.clear();
    const float a = GetFraction(false);
    const float b = WalkStart(false);
    if (!OwnerShape || FindSegmentStartingAt(OwnerShape->Segments, b, false, walkHint_[0]) < 0) {
        stAssert(false, "SeamLine", 944);
        return;
    }
    WalkCovered(false, 944, [&](Segment* s) {
        if (Forward) {
            positions.push_back(ParameterSpan(b, s->StartListParameter, true) / a);
        } else {
            // Backward, a segment begins at its outline end and the walk start is the seam's end,
            // so the fraction is turned round: end spans of 1, 3 and 4 out of 4 give 0.75, 0.25
            // and 0, which the reversal below puts in rising order.
            const float f = ParameterSpan(b, s->EndListParameter, true) / a;
            // A span of 0 means that the segment's end has come round to the walk start, as on a
            // closed line; that is the seam's beginning, so it stays 0 instead of becoming 1.
            positions.push_back(f == 0.0f ? 0.0f : 1.0f - f);
        }
    });
    if (!Forward) std::reverse(positions.begin(), positions.end());
}

// Point mode reads stored values, so the segments must be collected and their entry positions set
// beforehand; the other mode measures the outline afresh.
void SeamLine::CollectSegmentStartPositions(std::vector<float>& positions, bool pointMode)
{
    if (pointMode) {
        positions.clear();
        for (const Segment* s : CoveredSegments)
            if (const UBPOnSegment* lead = LeadingEntry(*s, Forward))
                positions.push_back(lead->SeamPosition);
    } else {
        ComputeSegmentStartPositions(positions);
    }
    if (positions.empty()) stAssert(false, "SeamLine", 910);
}

bool SeamLine::StartsAtSegmentBoundary() const
{
    return OwnerShape &&
           FindSegmentStartingAt(OwnerShape->Segments, WalkStart(true), true, walkHint_[1]) >= 0;
}

// Takes the ends from the entries themselves, so that the exact comparisons in the segment lookup
// succeed. Needs CollectSegments first.
void SeamLine::SnapEndsToSegments()
{
    if (CoveredSegments.empty()) {
        stAssert(false, "SeamLine", 1071);
        return;
    }
    const Segment& first = *CoveredSegments.front();
    const Segment& last = *CoveredSegments.back();
    if (first.Entries.empty() || last.Entries.empty()) {
        stAssert(false, "SeamLine", 1071);
        return;
    }
    const UBPOnSegment* start = LeadingEntry(first, Forward);
    const UBPOnSegment* end = TrailingEntry(last, Forward);
    SetCachedStart(start->ListParameter);
    SetCachedEnd(end->ListParameter);
    if (!StartsAtSegmentBoundary()) stAssert(false, "SeamLine", 1068);
}

Segment* SeamLine::PreviousSegment(const Segment* segment) const
{
    const auto at = std::find(CoveredSegments.begin(), CoveredSegments.end(), segment);
    if (at == CoveredSegments.end() || at == CoveredSegments.begin()) return nullptr;
    return *(at - 1);
}

// Gives unsewn entries their fraction of the line, measured from CachedStart in seam direction.
// Sewn entries are left for InterpolateSewnEntryPositions, which uses these values as its anchors
// and so must come later.
void SeamLine::AssignEntrySeamPositions()
{
    if (CoveredSegments.empty()) {
        stAssert(false, "SeamLine", 1100);
        return;
    }
    const float c = GetFraction(true);
    for (const Segment* s : CoveredSegments) {
        const size_t n = s->Entries.size();
        float previous = 0.0f;
        bool hasPrevious = false;
        for (size_t j = 0; j < n; ++j) {
            UBPOnSegment* e = s->Entries[j];
            if (e->Sewn) continue;
            float f = ParameterSpan(CachedStart, e->ListParameter, Forward) / c;
            // Where a closed seam line meets its own start it ends: 1, not 0.
            if (f == 0.0f) {
                // The index runs in outline order. Forward, a zero after the first entry is the
                // closing point: spans of 3, 3.5 and 0 over a length of 4 become 0.75, 0.875 and
                // 1.
                if (Forward && j > 0) {
                    if (j + 1 != n) stAssert(false, "SeamLine", 1120);
                    f = 1.0f;
                } else if (!Forward && j + 1 != n) {
                    // Backward, the seam's end is at index 0 and its start at the last index,
                    // which is why the last one keeps its 0.
                    if (j != 0) stAssert(false, "SeamLine", 1128);
                    f = 1.0f;
                }
            }
            e->SeamPosition = f;
            // Fractions must rise strictly along a forward segment and fall along a backward one.
            // The check starts afresh with each segment, because the two entries meeting at a join
            // have the same fraction.
            if (hasPrevious) {
                if (Forward && !(f > previous)) stAssert(false, "SeamLine", 1138);
                if (!Forward && !(f < previous)) stAssert(false, "SeamLine", 1140);
            }
            previous = f;
            hasPrevious = true;
        }
    }
}

namespace {

// Entries in seam direction without each segment's trailing one, leaving
// out the sewn ones.
void UnsewnLeadingEntries(const std::vector<Segment*>& covered, bool forward,
                          std::vector<UBPOnSegment*>& out)
{
    out.clear();
    for (const Segment* s : covered)
        ForEachInSeamOrder(*s, forward, [&](UBPOnSegment* e, bool trailing) {
            // The trailing entry stands where the next segment begins, so taking both would count
            // the join twice and shift the pairing with the partner.
            if (!trailing && !e->Sewn) out.push_back(e);
        });
}

// The working lists of the entry walks, kept for every seam of every sync.
struct WalkLists {
    std::vector<UBPOnSegment*> mine, partner;
    std::vector<float> along;
    std::vector<long> nextAnchor;
};

// The buffers are shared by the callers on one thread, so a caller fills them anew and must not
// call another user while still reading them.
WalkLists& Lists()
{
    thread_local WalkLists lists;
    return lists;
}

} // namespace

// Pairs unsewn entries by rank in seam direction, so the lines may run opposite ways on their
// outlines. If the counts differ, the partner is left unchanged.
void SeamLine::CopyEntrySeamPositionsTo(SeamLine& partner) const
{
    std::vector<UBPOnSegment*>& la = Lists().mine;
    std::vector<UBPOnSegment*>& lb = Lists().partner;
    UnsewnLeadingEntries(CoveredSegments, Forward, la);
    UnsewnLeadingEntries(partner.CoveredSegments, partner.Forward, lb);
    if (la.size() != lb.size()) {
        stAssert(false, "SeamLine", 1208);
        return;
    }
    for (size_t k = 0; k < la.size(); ++k) lb[k]->SeamPosition = la[k]->SeamPosition;
    if (la.empty()) return;
    if (la[0]->SeamPosition != 0.0f) stAssert(false, "SeamLine", 1214);
    if (lb[0]->SeamPosition != 0.0f) stAssert(false, "SeamLine", 1215);

    const std::vector<Segment*>& b = partner.CoveredSegments;
    if (b.empty()) return;
    // The pairing left out trailing entries, so one still at -1 takes the value of the leading
    // entry after it, say 0.4. One that already has a position keeps it.
    for (size_t j = 0; j + 1 < b.size(); ++j) {
        UBPOnSegment* trailing = TrailingEntry(*b[j], partner.Forward);
        const UBPOnSegment* next = LeadingEntry(*b[j + 1], partner.Forward);
        if (trailing && next && trailing->SeamPosition == -1.0f && next->SeamPosition >= 0.0f)
            trailing->SeamPosition = next->SeamPosition;
    }
    if (UBPOnSegment* end = TrailingEntry(*b.back(), partner.Forward)) end->SeamPosition = 1.0f;
}

// Places sewn entries between the nearest unsewn ones by distance. With anchors at 0.2 and 0.6,
// one unit behind and three ahead, t is 0.25 and the position 0.3. The unsewn positions must be
// set first.
void SeamLine::InterpolateSewnEntryPositions()
{
    std::vector<UBPOnSegment*>& list = Lists().mine;
    list.clear();
    for (const Segment* s : CoveredSegments)
        ForEachInSeamOrder(*s, Forward, [&](UBPOnSegment* e, bool) { list.push_back(e); });
    const size_t n = list.size();
    if (n == 0) return;
    // Arc length along the representatives, and the next unsewn entry of
    // every index, so each sewn entry costs a constant.
    std::vector<float>& along = Lists().along;
    along.assign(n, 0.0f);
    for (size_t k = 1; k < n; ++k)
        along[k] = along[k - 1] + Distance(list[k - 1]->GetRoot(), list[k]->GetRoot());
    std::vector<long>& nextAnchor = Lists().nextAnchor;
    nextAnchor.assign(n, -1);
    // The slot is written before its own entry is looked at, so it names an anchor strictly after
    // it. For unsewn, sewn, sewn, unsewn the table becomes 3, 3, 3, -1.
    for (long k = static_cast<long>(n) - 1, next = -1; k >= 0; --k) {
        nextAnchor[static_cast<size_t>(k)] = next;
        if (!list[static_cast<size_t>(k)]->Sewn) next = k;
    }
    long anchor = -1;
    for (size_t j = 0; j < n; ++j) {
        UBPOnSegment* e = list[j];
        if (!e->Sewn) {
            anchor = static_cast<long>(j);
            continue;
        }
        const long next = nextAnchor[j];
        if (anchor < 0 || next < 0) {
            stAssert(false, "SeamLine", 1388);
            continue;
        }
        const float before = along[j] - along[static_cast<size_t>(anchor)];
        const float after = along[static_cast<size_t>(next)] - along[j];
        const float t = before / (after + before);
        if (!(t > 0.0f && t < 1.0f)) stAssert(false, "SeamLine", 1382);
        e->SeamPosition = (1.0f - t) * list[static_cast<size_t>(anchor)]->SeamPosition +
                          t * list[static_cast<size_t>(next)]->SeamPosition;
        if (j > 0 && e->SeamPosition < list[j - 1]->SeamPosition)
            stAssert(false, "SeamLine", 1385);
    }
    const UBPOnSegment* lead = LeadingEntry(*CoveredSegments.front(), Forward);
    const UBPOnSegment* trail = TrailingEntry(*CoveredSegments.back(), Forward);
    if (!lead || lead->SeamPosition != 0.0f) stAssert(false, "SeamLine", Forward ? 1394 : 1399);
    if (!trail || trail->SeamPosition != 1.0f) stAssert(false, "SeamLine", Forward ? 1395 : 1400);
}

// MatchPointParameters takes -1 as "no parameter yet", so both lines need this reset first; a
// value left from another seam would pass for one of a shared point.
void SeamLine::ResetPointSeamParameters()
{
    for (const Segment* s : CoveredSegments)
        for (const UBPOnSegment* e : s->Entries)
            if (UBP* r = e->GetRoot()) r->SeamParameter = -1.0f;
}

// Lists the roots in seam direction with a join counted once: segments of 3 and 4 entries give 2 +
// 3 + 1 = 6 points.
void SeamLine::CollectRepresentatives(std::vector<UBP*>& out) const
{
    out.clear();
    for (const Segment* s : CoveredSegments)
        ForEachInSeamOrder(*s, Forward, [&](UBPOnSegment* e, bool trailing) {
            if (!trailing) out.push_back(e->GetRoot());
        });
    if (!CoveredSegments.empty())
        if (const UBPOnSegment* end = TrailingEntry(*CoveredSegments.back(), Forward))
            out.push_back(end->GetRoot());
}

namespace {

// Flags (absent from the other side) and parameters of every
// representative but the last; consecutive ones must differ.
void AppendSideLists(const std::vector<UBP*>& side, const std::vector<UBP*>& other, int line,
                     std::vector<bool>& flags, std::vector<float>& positions)
{
    if (side.size() == 1) return;
    const std::unordered_set<const UBP*> present(other.begin(), other.end());
    for (size_t f = 0; f + 1 < side.size(); ++f) {
        // True marks a point that this side does not share with the other.
        flags.push_back(present.count(side[f]) == 0);
        positions.push_back(side[f]->SeamParameter);
        if (side[f + 1] == side[f] || side[f + 1]->SeamParameter == side[f]->SeamParameter)
            stAssert(false, "SeamLine", line);
    }
}

} // namespace

// Parameters live on the points themselves, so numbering this side also numbers the points shared
// with the partner; the partner's remaining points are then interpolated between those.
void SeamLine::MatchPointParameters(SeamLine& partner, std::vector<bool>& ownFlags,
                                    std::vector<bool>& partnerFlags,
                                    std::vector<float>& ownPositions,
                                    std::vector<float>& partnerPositions)
{
    ownFlags.clear();
    partnerFlags.clear();
    ownPositions.clear();
    partnerPositions.clear();
    std::vector<UBP*> ra, rb;
    CollectRepresentatives(ra);
    partner.CollectRepresentatives(rb);
    // The sides must already share their end points as the same objects, because those anchor the
    // interpolation.
    if (ra.empty() || rb.empty() || ra.front() != rb.front() || ra.back() != rb.back()) {
        stAssert(false, "SeamLine", 798);
        return;
    }

    std::vector<float> along(ra.size(), 0.0f);
    for (size_t k = 1; k < ra.size(); ++k) along[k] = along[k - 1] + Distance(ra[k - 1], ra[k]);
    const float total = along.back();
    // Distances 0, 1 and 4 become 0, 0.25 and 1. If the points coincide, the total is 0 and the
    // last one gets its 1 from the assignment below the loop.
    for (size_t k = 0; k < ra.size(); ++k)
        ra[k]->SeamParameter = total > 0.0f ? along[k] / total : 0.0f;
    ra.front()->SeamParameter = 0.0f;
    ra.back()->SeamParameter = 1.0f;

    const size_t n = rb.size();
    std::vector<float> alongB(n, 0.0f);
    for (size_t k = 1; k < n; ++k) alongB[k] = alongB[k - 1] + Distance(rb[k - 1], rb[k]);
    // Only indices below the next parametrised one get parameters, so the
    // table of next parametrised indices stays valid through the pass.
    std::vector<long> next(n, -1);
    for (long k = static_cast<long>(n) - 1, found = -1; k >= 0; --k) {
        next[static_cast<size_t>(k)] = found;
        if (rb[static_cast<size_t>(k)]->SeamParameter != -1.0f) found = k;
    }
    size_t e = 0;
    for (size_t d = 1; d < n;) {
        if (rb[d]->SeamParameter != -1.0f) {
            e = d++;
            continue;
        }
        const long k = next[d];
        if (k < 0) {
            ++d;
            continue;
        }
        const size_t kk = static_cast<size_t>(k);
        // Between 0.25 at distance 1 and 0.75 at distance 5, points at distances 2 and 3 get s of
        // 0.25 and 0.5, hence 0.375 and 0.5.
        const float tot = alongB[kk] - alongB[e];
        for (size_t g = e + 1; g < kk; ++g) {
            const float s = tot > 0.0f ? (alongB[g] - alongB[e]) / tot : 0.0f;
            rb[g]->SeamParameter = (1.0f - s) * rb[e]->SeamParameter + s * rb[kk]->SeamParameter;
        }
        e = kk;
        d = kk + 1;
    }

    AppendSideLists(ra, rb, 866, ownFlags, ownPositions);
    AppendSideLists(rb, ra, 884, partnerFlags, partnerPositions);
}

namespace {

// The union-find state that merges change, kept so a refused seam can be
// put back exactly as it was.
struct PointState {
    UBP* parent;
    bool onPatternOrHole, sewn, merged;
    UBPSet members;
};

} // namespace

// Joins the points of the two lines pairwise in seam direction, all or none.
bool SeamLine::MergePointsWith(SeamLine& partner)
{
    std::vector<UBP*> ra, rb;
    CollectRepresentatives(ra);
    partner.CollectRepresentatives(rb);
    if (ra.size() != rb.size()) {
        stAssert(false, "SeamLine", 1304);
        return false;
    }
    if (ra.empty()) return false;

    // Every point a merge can touch: the points, their parents and the
    // representatives of their classes (later representatives are among
    // these, since merges only join existing classes).
    std::unordered_map<UBP*, PointState> saved;
    const auto keep = [&](UBP* p) {
        if (p && !saved.count(p))
            saved.emplace(p, PointState{p->Parent, p->OnPatternOrHole, p->Sewn, p->Merged,
                                        p->Members});
    };
    // This whole pass comes before the first merge, since a record taken later would hold changed
    // state.
    for (const std::vector<UBP*>* side : {&ra, &rb})
        for (UBP* p : *side) {
            keep(p);
            keep(p->Parent);
            keep(p->FindRoot());
        }

    bool accepted = true;
    for (size_t k = 0; k < ra.size() && accepted; ++k) accepted = ra[k]->MergeWith(rb[k]);
    if (accepted) return true;
    for (auto& [point, state] : saved) {
        point->Parent = state.parent;
        point->OnPatternOrHole = state.onPatternOrHole;
        point->Sewn = state.sewn;
        point->Merged = state.merged;
        point->Members = std::move(state.members);
    }
    return false;
}

// Sets the ends like SnapEndsToSegments but does not check that a segment starts there. Both
// entries are fetched first, so a missing one leaves the ends unchanged.
void SeamLine::UpdateCachedEnds()
{
    if (CoveredSegments.empty()) {
        stAssert(false, "SeamLine", 1071);
        return;
    }
    const Segment* first = CoveredSegments.front();
    const Segment* last = CoveredSegments.back();
    const UBPOnSegment* start = LeadingEntry(*first, Forward);
    const UBPOnSegment* end = TrailingEntry(*last, Forward);
    if (!start || !end) {
        stAssert(false, "SeamLine", 1068);
        return;
    }
    SetCachedStart(start->ListParameter);
    SetCachedEnd(end->ListParameter);
}

} // namespace Sartorine

// Shape2D: the segments as the sync's seam build leaves them after the
// boundary points were merged: cuts at sewn points, the boundary polyline's
// length and the entries' positions along it, and the check of the points.
#include "pattern/shapes/Shape2D.h"

#include "core/Failure.h"
#include "pattern/curves/Line.h"
#include "pattern/curves/Segment.h"
#include "pattern/pieces/Pattern.h"
#include "sewing/SeamLinePair.h"

#include <algorithm>
#include <cmath>

#include <vector>

namespace Sartorine {

namespace {

template <class Visit> void ForEachInnerShape(Shape2D& shape, Visit visit)
{
    // Shapes that are not patterns have no inner shapes to visit, which is what ends the recursion
    // of the methods that call themselves through here.
    if (shape.kind != KindPattern) return;
    if (auto* pattern = dynamic_cast<Pattern*>(&shape))
        for (Shape2D* s : pattern->innerShapes)
            if (s) visit(*s);
}

// The mark is read at the root, so points merged together count as sewn or unsewn as one.
bool CarriesSeamMark(const UBPOnSegment* e) { return e->GetRoot()->Sewn; }

// The list parameter of entry k, by its share of the segment's polyline
// (the points' own places, where the samples were put).
float ParameterAtEntry(const Segment& s, size_t k)
{
    // Needs at least two entries. With entries spaced 1 and 3 apart on a segment from 0.2 to 0.6,
    // entry 1 has the share 1/4 and the parameter 0.3. If all points coincide, the share falls
    // back to the entry's number, as if they were evenly spaced.
    const UBPOnSegmentList& e = s.Entries;
    float total = 0.0f, upTo = 0.0f;
    for (size_t i = 0; i + 1 < e.size(); ++i) {
        const float d = (e[i + 1]->Point->Position - e[i]->Point->Position).Length();
        total += d;
        if (i < k) upTo += d;
    }
    const float f = total > 0.0f ? upTo / total : float(k) / float(e.size() - 1);
    return s.StartListParameter + (s.EndListParameter - s.StartListParameter) * f;
}

// The working lists of the cuts, kept for every segment of every sync.
struct CutLists {
    std::vector<size_t> cuts;
    std::vector<float> at;
    std::vector<UBPOnSegment*> all;
    // The shape's new list, swapped with its old one.
    std::vector<Segment*> kept;
};

CutLists& Lists()
{
    // One set per thread, so no locking is needed, but users on a thread share it. CutAtSeamMarks
    // may use cuts, at and all while a caller is filling kept; it must not touch kept except
    // through `out`.
    thread_local CutLists lists;
    return lists;
}

// The segment cut at its interior entries that carry the seam mark; the
// pieces (the segment first, the others made by its shape's list) keep its
// flags, owner and orientation.
void CutAtSeamMarks(Segment* s, SegmentList& list, std::vector<Segment*>& out)
{
    UBPOnSegmentList& e = s->Entries;
    std::vector<size_t>& cuts = Lists().cuts;
    cuts.clear();
    // The first and last entries are ends already, so a mark there cuts nothing.
    for (size_t k = 1; k + 1 < e.size(); ++k)
        if (CarriesSeamMark(e[k])) cuts.push_back(k);
    if (cuts.empty()) {
        out.push_back(s);
        return;
    }
    std::vector<float>& at = Lists().at;
    at.resize(cuts.size());
    // All parameters are worked out before anything is changed, since ParameterAtEntry needs the
    // full entry list and the segment's old end.
    for (size_t c = 0; c < cuts.size(); ++c) at[c] = ParameterAtEntry(*s, cuts[c]);
    // The last entry closes the final piece. With six entries and marks at 2 and 4, cuts becomes
    // 2, 4, 5 and the pieces take entries 0-2, 2-4 and 4-5, while `at` keeps just the two cut
    // parameters.
    cuts.push_back(e.size() - 1);
    const float end = s->EndListParameter;
    std::vector<UBPOnSegment*>& all = Lists().all;
    // The first piece is the segment itself and refills this same list, so the entries are copied
    // out before it is cleared.
    all.assign(e.begin(), e.end());
    e.elements.clear();
    size_t from = 0;
    for (size_t c = 0; c < cuts.size(); ++c) {
        const size_t to = cuts[c];
        Segment* piece = s;
        if (c > 0) {
            const float start = at[c - 1];
            const float stop = c < at.size() ? at[c] : end;
            piece = list.Make(start, stop > start ? stop : start + 1e-7f, s->Orientation,
                              s->OwnerPattern, s->OutlineShape, false, s->SegmentFlag, 0.0f);
            // Make was given an end slightly above the start even where two cuts share a
            // parameter; the exact values are set here.
            piece->StartListParameter = start;
            piece->EndListParameter = stop;
        } else {
            s->EndListParameter = at[0];
        }
        for (size_t k = from; k <= to; ++k) {
            // The cut point starts the next piece with an entry of its own.
            UBPOnSegment* entry = (k == to && c + 1 < cuts.size()) ? new UBPOnSegment(*all[k]) : all[k];
            // At a cut the earlier piece gets a copy as its last entry, and the original becomes
            // the first entry of the next piece. Sharing one entry would let two lists number the
            // same object.
            piece->Entries.push_back(entry);
        }
        piece->Entries.RenumberEntries();
        // Counts the interior points only: three entries give 1. The cuts rise strictly from at
        // least 1, so a piece has two entries or more and the subtraction cannot wrap.
        piece->PointCount = static_cast<uint32_t>(piece->Entries.size() - 2);
        piece->ContainingSet = nullptr;
        out.push_back(piece);
        from = to;
    }
}

void ReplaceSegments(Shape2D& shape, std::vector<Segment*>& kept)
{
    // After the swap kept holds the old pointers, and clearing it frees no segment but keeps the
    // capacity. It has to be empty again before the callers go on to the inner shapes, which use
    // the same list.
    shape.Segments.elements.swap(kept);
    kept.clear();
    // The lines list the segments that lie on them now.
    shape.RebuildLineSegmentLists();
}

} // namespace

void Shape2D::SplitSegmentsAfterMerge()
{
    std::vector<Segment*>& kept = Lists().kept;
    kept.clear();
    kept.reserve(Segments.size());
    for (Segment* s : Segments) {
        if (!s) continue;
        if (s->Entries.size() < 2) {
            Segments.Drop(s);
            continue;
        }
        // Both ends of this segment were merged into one root, which leaves it without length. Its
        // first point is taken out of the group and made its own root again; if that point is the
        // root itself, the group stays as it is.
        if (s->Entries.size() == 2 && s->Entries[0]->GetRoot() == s->Entries[1]->GetRoot()) {
            UBP* first = s->Entries[0]->Point;
            UBP* root = first->FindRoot();
            if (root != first) {
                root->Members.erase(first);
                first->Parent = first;
                first->Members = {first};
            }
        }
        // Runs after the point was separated, because the seam marks are read through the roots.
        CutAtSeamMarks(s, Segments, kept);
    }
    ReplaceSegments(*this, kept);
    ForEachInnerShape(*this, [](Shape2D& s) { s.SplitSegmentsAfterMerge(); });
}

// Only cuts, without the repairs SplitSegmentsAfterMerge makes for short or collapsed segments.
// Null entries do not reach the new list.
void Shape2D::SplitSegmentsAtSeamMarks()
{
    std::vector<Segment*>& kept = Lists().kept;
    kept.clear();
    kept.reserve(Segments.size());
    for (Segment* s : Segments)
        if (s) CutAtSeamMarks(s, Segments, kept);
    ReplaceSegments(*this, kept);
    ForEachInnerShape(*this, [](Shape2D& s) { s.SplitSegmentsAtSeamMarks(); });
}

void Shape2D::UpdateBoundaryLength()
{
    // Measured between root positions, so merged points count where they ended up.
    // ComputeBoundaryParameters divides by this length, so it has to be brought up to date first.
    float length = 0.0f;
    for (const Segment* s : Segments) {
        const UBPOnSegmentList& e = s->Entries;
        for (size_t k = 0; k + 1 < e.size(); ++k)
            length += (e[k + 1]->GetRoot()->Position - e[k]->GetRoot()->Position).Length();
    }
    Lines.boundaryLength = length;
    ForEachInnerShape(*this, [](Shape2D& s) { s.UpdateBoundaryLength(); });
}

void Shape2D::ComputeBoundaryParameters()
{
    // Lines that no segment refers to keep the full range 0 to 1.
    for (Line* line : Lines) {
        line->secondListStart = 0.0f;
        line->secondListEnd = 1.0f;
    }
    const float total = Lines.boundaryLength;
    // Written as a negation so that a length that is not a number also lands here. The entries
    // then keep the parameters they had.
    if (!(total > 0.0f)) {
        if (!Segments.empty()) stAssert(false, "Shape2D", 9085);
    } else {
        float run = 0.0f;
        const Line* previousLine = nullptr;
        for (Segment* s : Segments) {
            UBPOnSegmentList& e = s->Entries;
            if (e.size() < 2) {
                stAssert(false, "Shape2D", 9092);
                continue;
            }
            for (size_t k = 0; k < e.size(); ++k) {
                // The run carries on from one segment to the next and adds the same distances as
                // UpdateBoundaryLength, so the last entry reaches 1. Two segments of length 4 and
                // 6 get 0 to 0.4 and 0.4 to 1.
                if (k > 0) run += (e[k]->GetRoot()->Position - e[k - 1]->GetRoot()->Position).Length();
                e[k]->ListParameter = run / total;
            }
            if (Line* line = s->MidLine) {
                // A line covered by several segments in a row takes its start from the first and
                // its end from the last: pieces 0.1 to 0.2 and 0.2 to 0.35 give 0.1 to 0.35.
                if (line != previousLine) line->secondListStart = e[0]->ListParameter;
                line->secondListEnd = e[e.size() - 1]->ListParameter;
                previousLine = line;
            }
        }
    }
    ForEachInnerShape(*this, [](Shape2D& s) { s.ComputeBoundaryParameters(); });
}

bool Shape2D::CheckBoundaryPoints() const
{
    bool ok = true;
    for (const Segment* s : Segments) {
        const UBPOnSegmentList& e = s->Entries;
        // A segment this short ends the check at once; the faults found below are reported and the
        // check goes on, so one run can report several.
        if (e.size() < 2) return false;
        for (size_t k = 0; k + 1 < e.size(); ++k) {
            const UBP* a = e[k]->GetRoot();
            const UBP* b = e[k + 1]->GetRoot();
            if (a == b) {
                stAssert(false, "Shape2D", 9058);
                ok = false;
            } else if ((a->Position - b->Position).Length() < 0.00001f) {
                stAssert(false, "Shape2D", 9062);
                ok = false;
            }
        }
    }
    if (kind == KindPattern)
        if (auto* pattern = dynamic_cast<const Pattern*>(this))
            for (const Shape2D* inner : pattern->innerShapes)
                if (inner && !inner->CheckBoundaryPoints()) ok = false;
    return ok;
}

namespace {

constexpr float kStretchStraightness = 0.1f;

// An entry of another point merged into root, and its segment, other than
// the segment itself and the segments that share the point object.
struct MergedEntry {
    // Both pointers only refer to objects held elsewhere.
    UBPOnSegment* entry;
    Segment* segment;
};

void MergedEntries(UBP* root, const UBP* own, const Segment* self,
                   const BoundaryEntryIndex& index, std::vector<MergedEntry>& out)
{
    // The output is reused between calls and emptied first. The index is asked by root, so it has
    // to match the current merging.
    out.clear();
    for (const BoundaryEntryIndex::Item& i : index.At(root))
        if (i.entry->Point != own && i.segment != self) out.push_back({i.entry, i.segment});
}

float DistanceToChord(const Vector2& p, const Vector2& a, const Vector2& b)
{
    // Measures to the endless line through a and b: for a chord from (0,0) to (10,0), the point
    // (3,0.05) gives 0.05, but (12,0) gives 0. DistanceToRun stops at the ends and gives 2 there.
    const Vector2 d = b - a;
    const float length = d.Length();
    // With a chord this short the division would blow up, so the distance to a stands in.
    if (length < 1e-6f) return (p - a).Length();
    return std::fabs(d.Cross(p - a)) / length;
}

// The seam line over the stretch of the shape from list parameter `from`
// to `to` (entry positions, taken as the cached ends too).
bool SetStretch(SeamLine& line, Shape2D& shape, float from, float to, float cachedFrom,
                float cachedTo, bool forward)
{
    float t0 = 0.0f, t1 = 0.0f;
    Line* l0 = shape.Lines.FindLineAt(from, t0);
    Line* l1 = shape.Lines.FindLineAt(to, t1);
    if (!l0 || !l1) return false;
    line.SetWithColor(&shape, Vector3(1.0f, 0.5f, 0.0f), l0, l1, t0, t1, forward);
    // The cached ends are positions along the boundary polyline, while from and to are list
    // parameters used to find the lines; the two scales must not be mixed.
    line.SetCachedStart(cachedFrom);
    line.SetCachedEnd(cachedTo);
    return line.IsValid(false) && line.IsValid(true);
}

} // namespace

void Shape2D::BuildMergedStretchPairs(const BoundaryEntryIndex& index,
                                      std::set<std::pair<const UBP*, const UBP*>>& joined,
                                      SeamLinePairList& out)
{
    // Applies to outlines of patterns and holes, which reject a stretch that passes another
    // outline point.
    const bool outer = kind == KindPattern || IsHole;
    std::vector<MergedEntry> atStart, atEnd;
    // The smaller pointer goes first, so a pair of points has one key whichever end it is met
    // from.
    const auto Joined = [](const UBP* a, const UBP* b) { return a < b ? std::make_pair(a, b) : std::make_pair(b, a); };
    for (Segment* s : Segments) {
        // Only a segment without interior points is considered: a single edge whose two ends may
        // both have been merged onto another segment.
        if (!s || s->Entries.size() != 2) continue;
        UBPOnSegment* a = s->Entries[0];
        UBPOnSegment* b = s->Entries[1];
        UBP* ra = a->GetRoot();
        UBP* rb = b->GetRoot();
        if (ra == rb || joined.count(Joined(ra, rb))) continue;
        MergedEntries(ra, a->Point, s, index, atStart);
        MergedEntries(rb, b->Point, s, index, atEnd);
        const MergedEntry* from = nullptr;
        const MergedEntry* to = nullptr;
        // Looks for one segment that meets both ends and takes the first such match.
        for (const MergedEntry& x : atStart) {
            for (const MergedEntry& y : atEnd)
                if (y.segment == x.segment) {
                    from = &x;
                    to = &y;
                    break;
                }
            if (from) break;
        }
        if (!from) continue;
        Segment* other = from->segment;
        // The entry indices are used as subscripts below, so they have to match the current order
        // of the list.
        other->Entries.RenumberEntries();
        const int i = from->entry->Index, j = to->entry->Index;
        // The other segment may run the opposite way. With i = 7 and j = 4, entries 4 to 7 are
        // tested for straightness, and only 5 and 6 can count as crossing the outline.
        const int lo = std::min(i, j), hi = std::max(i, j);
        bool straight = true, crossesOutline = false;
        for (int k = lo; k <= hi && straight; ++k) {
            UBP* r = other->Entries[size_t(k)]->GetRoot();
            straight = DistanceToChord(r->Position, ra->Position, rb->Position) <= kStretchStraightness;
            if (k != lo && k != hi && r->OnPatternOrHole) crossesOutline = true;
        }
        if (!straight || (outer && crossesOutline) || !other->OutlineShape) continue;

        auto* pair = new SeamLinePair;
        // The direction whose stretch length matches this segment's.
        const bool forward = PrefersForwardDirection(a->ListParameter, b->ListParameter,
                                                     *other->OutlineShape, from->entry->ListParameter,
                                                     to->entry->ListParameter);
        // This side runs forward from a to b, and only the other side's direction is chosen. The
        // entries' ListParameter values must be current, as they become the cached ends.
        const bool made =
            SetStretch(pair->firstLine, *this, s->StartListParameter, s->EndListParameter,
                       a->ListParameter, b->ListParameter, true) &&
            SetStretch(pair->secondLine, *other->OutlineShape, ParameterAtEntry(*other, size_t(i)),
                       ParameterAtEntry(*other, size_t(j)), from->entry->ListParameter,
                       to->entry->ListParameter, forward);
        if (!made) {
            // The pair is not in the list yet, so it is freed here, and the points are not marked
            // as joined.
            delete pair;
            continue;
        }
        out.push_back(pair);
        // The other segment may pair back to this one: the two points are
        // joined once.
        joined.insert(Joined(ra, rb));
    }
}

namespace {

// Length of the stretch from s to e along an outline of the length, taken
// forward or backward; -1 when an open outline has no such stretch.
float SeamStretchLength(float s, float e, float length, bool closed, bool forward)
{
    // On a closed outline 0 and 1 are the same place, so the end that suits the direction is
    // chosen: forward from 1 to 0.25 counts as 0 to 0.25.
    if (closed) {
        if (forward) {
            if (s == 1.0f) s = 0.0f;
            if (e == 0.0f) e = 1.0f;
        } else {
            if (s == 0.0f) s = 1.0f;
            if (e == 1.0f) e = 0.0f;
        }
    }
    const float direct = std::fabs(s - e) * length;
    // On a closed outline of length 100, forward from 0.9 to 0.1 has a direct length of 80 against
    // the direction, so the result is the other way round, 20.
    if (forward ? e >= s : e <= s) return direct;
    return closed ? length - direct : -1.0f;
}

float DistanceToRun(const Vector2& p, const Vector2& a, const Vector2& c)
{
    const Vector2 d = c - a;
    const float lengthSquared = d.x * d.x + d.y * d.y;
    // The share along the run is clamped to 0 to 1, so points past an end are measured to that
    // end. A run without length uses a.
    float t = lengthSquared > 0.0f ? ((p.x - a.x) * d.x + (p.y - a.y) * d.y) / lengthSquared : 0.0f;
    t = std::max(0.0f, std::min(1.0f, t));
    return (p - (a + d * t)).Length();
}

bool OnPatternOrHoleShape(const Shape2D* shape)
{
    return shape && (shape->kind == KindPattern || shape->IsHole);
}

} // namespace

bool Shape2D::PrefersForwardDirection(float startA, float endA, const Shape2D& other, float startB,
                                      float endB) const
{
    const float lA = SeamStretchLength(startA, endA, Lines.boundaryLength, Lines.IsClosed(), true);
    const float L = other.Lines.boundaryLength;
    const float f = SeamStretchLength(startB, endB, L, other.Lines.IsClosed(), true);
    const float b = SeamStretchLength(startB, endB, L, other.Lines.IsClosed(), false);
    // Negative means an open outline cannot be followed forward between these ends. Otherwise the
    // closer length wins: with 30 on this side and 28 forward or 72 backward on the other, forward
    // is chosen.
    if (f < 0.0f) return false;
    // A tie goes backward.
    if (b >= 0.0f && std::fabs(lA - b) <= std::fabs(lA - f)) return false;
    return true;
}

bool IsStraightSeamRun(UBP* p, UBP* q, const SeamLine& seamLineA, SeamLine& seamLineB)
{
    if (!p || !q) return false;
    const Vector2 a = p->FindRoot()->Position;
    const Vector2 c = q->FindRoot()->Position;
    const bool outline = OnPatternOrHoleShape(seamLineA.OwnerShape);
    // Fills CoveredSegments, which the loop walks, and is why seamLineB is not const.
    seamLineB.CollectSegments(true);
    for (const Segment* segment : seamLineB.CoveredSegments) {
        if (!segment) continue;
        for (const UBPOnSegment* entry : segment->Entries) {
            const UBP* r = entry ? entry->GetRoot() : nullptr;
            if (!r) continue;
            if (outline && r != p && r != q && OnPatternOrHoleShape(r->Owner)) return false;
            // The whole of each covered segment is tested, including entries beyond p and q. The
            // limit equals kStretchStraightness but is written out, so a change to one does not
            // reach the other.
            if (DistanceToRun(r->Position, a, c) > 0.1f) return false;
        }
    }
    return true;
}

} // namespace Sartorine

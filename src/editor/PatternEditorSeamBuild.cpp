// PatternEditor: the seam build that makes the two sides of every seam run
// through the same segment sets, and the sewing check built on it.
#include "core/Failure.h"
#include "editor/JunctionSearch.h"
#include "editor/PatternEditor.h"
#include "pattern/curves/Segment.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/seams/SeamLine.h"
#include "pattern/seams/SegmentSet.h"
#include "sewing/SeamLinePair.h"

#include <QCoreApplication>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

namespace Sartorine {

namespace {

constexpr float kSnapDistance = 0.55f;  // seam ends this near a line end move onto it
// A point spacing of 2 gives a tolerance of 0.6; a spacing of 0.2 would give 0.06 and is raised to
// the floor of 0.1.
constexpr float kToleranceShare = 0.3f; // of the smallest point spacing
constexpr float kToleranceFloor = 0.1f; // mm
// The longer side may be at most this many times the shorter: 300 against 10 is sewn, 310 against
// 10 is not.
constexpr float kLengthRatio = 30.0f;

QString Tr(const char* text) { return QCoreApplication::translate("PatternEditor", text); }

// What the walk does with the two current segments: join their sets as they are, or first cut the
// one on the first or second side where the other one begins.
enum class Step { Merge, SplitFirst, SplitSecond };

// The boundary point at the start of a segment in seam direction.
UBP* SeamStartPoint(const Segment& segment, bool forward)
{
    if (segment.Entries.empty()) return nullptr;
    // Entries follow the segment's own order, so a seam line running backward begins at the last
    // one.
    const UBPOnSegment* e =
        forward ? segment.Entries[0] : segment.Entries[segment.Entries.size() - 1];
    return e->GetRoot();
}

// The position slots of a segment's boundary points, as the split reads them.
void PositionSlots(const Segment& segment, bool join, std::vector<float>& out)
{
    out.clear();
    for (const UBPOnSegment* e : segment.Entries) {
        const UBP* root = e->GetRoot();
        // A joined seam reads the value from the shared root point, with -1 where there is none;
        // otherwise each entry carries its own position.
        out.push_back(join ? (root ? root->SeamParameter : -1.0f) : e->SeamPosition);
    }
}

// a and b receive the sides' lengths on the lines, which the ratio test reads.
bool IsSewable(SeamLinePair& pair, bool useMeshPoints, float& a, float& b)
{
    if (pair.rejected) return false;
    ParametricLine::Reading first, second;
    if (!pair.firstLine.IsValid(useMeshPoints, first) ||
        !pair.secondLine.IsValid(useMeshPoints, second))
        return false;
    if (pair.firstLine.Overlaps(&pair.secondLine, useMeshPoints)) return false;
    a = pair.firstLine.LengthAfter(first);
    b = pair.secondLine.LengthAfter(second);
    // Two sides of length zero pass this test, 0 being no more than 30 times 0, which is why the
    // build tests the lengths again by themselves.
    return std::max(a, b) <= kLengthRatio * std::min(a, b);
}

// Seam lines listed by their shape, in the order they were added; kept from
// build to build.
class SidesByShape {
public:
    // order is the place in which the side was added. std::sort isn't stable, so the comparison
    // needs it to keep sides of one shape in that order. pair and other are for the caller and
    // play no part in sorting.
    struct Side {
        const Shape2D* shape;
        size_t order;
        size_t pair;
        const SeamLine* line;
        const SeamLine* other;
        bool operator<(const Side& b) const
        {
            // std::less orders pointers to unrelated objects, which a plain < does not guarantee.
            return std::less<const Shape2D*>()(shape, b.shape) ||
                   (shape == b.shape && order < b.order);
        }
    };
    void Clear() { sides_.clear(); }
    void Add(size_t pair, const SeamLine* line, const SeamLine* other = nullptr)
    {
        sides_.push_back({line->OwnerShape, sides_.size(), pair, line, other});
    }
    // Has to run after the last Add and before the first On, whose binary search needs the sides
    // grouped by shape.
    void Sort() { std::sort(sides_.begin(), sides_.end()); }
    // The sides on the shape, in the order they were added.
    std::pair<const Side*, const Side*> On(const Shape2D* shape) const
    {
        if (sides_.empty()) return {nullptr, nullptr};
        const auto less = std::less<const Shape2D*>();
        const auto first = std::lower_bound(
            sides_.begin(), sides_.end(), shape,
            [&](const Side& s, const Shape2D* v) { return less(s.shape, v); });
        auto last = first;
        while (last != sides_.end() && last->shape == shape) ++last;
        // The range points into the vector, so the next Add, Sort or Clear makes it useless. A
        // shape without sides gives an empty range.
        return {sides_.data() + (first - sides_.begin()), sides_.data() + (last - sides_.begin())};
    }

private:
    std::vector<Side> sides_;
};

// Pairs moved behind the others: both sides lie within one seam line of
// another pair. Only pairs with both sides on one shape can be, so each is
// compared with the seam lines of that shape alone.
void OrderPrimary(const SeamLinePairList& primary, std::vector<SeamLinePair*>& out)
{
    thread_local SidesByShape byShape;
    thread_local std::vector<SeamLinePair*> contained;
    byShape.Clear();
    contained.clear();
    // Both sides are entered under the pair's index, so a pair can later be told apart from
    // itself. Null pairs add no sides.
    for (size_t i = 0; i < primary.size(); ++i)
        if (SeamLinePair* p = primary[i]) {
            byShape.Add(i, &p->firstLine);
            byShape.Add(i, &p->secondLine);
        }
    byShape.Sort();
    for (size_t i = 0; i < primary.size(); ++i) {
        SeamLinePair* p = primary[i];
        bool within = false;
        // Example: of the pairs A, B, C, where both sides of A lie within one side of B, the
        // result is B, C, A, so B is built before the pair it contains.
        if (p && p->firstLine.OwnerShape == p->secondLine.OwnerShape) {
            const auto [first, last] = byShape.On(p->firstLine.OwnerShape);
            for (const SidesByShape::Side* s = first; s != last; ++s)
                if (s->pair != i && p->firstLine.LiesWithin(s->line) &&
                    p->secondLine.LiesWithin(s->line)) {
                    within = true;
                    break;
                }
        }
        (within ? contained : out).push_back(p);
    }
    // Null pairs were passed along too, so out grows by exactly primary.size() entries.
    // MatchSeamSegments tells primary pairs from the others by that count. out is only appended
    // to; the caller empties it.
    out.insert(out.end(), contained.begin(), contained.end());
}

// The seam build's working lists, kept from build to build (GUI thread
// only).
struct BuildScratch {
    std::vector<SeamLinePair*> order;
    SidesByShape extraSides;
    // None of these lists owns its sets; they refer to sets held by the editor's list.
    SegmentSetList sets1{false}, sets2{false}, setsA{false}, setsB{false};
    // p1 and p2 hold the start position of each covered segment, in step with sets1 and sets2; f1
    // to g2 are the flags for the same places and are filled only with mesh points or joined ends.
    std::vector<float> p1, p2, slots;
    std::vector<bool> f1, f2, g1, g2;
    std::vector<const SeamLine*> sideA, sideB;
    std::vector<std::pair<const SegmentSet*, long>> firstInSets2;
    // Receives the pieces of every split; emptied by the move that follows.
    SegmentSet piece;
};

} // namespace

// Each pattern first computes its counts alone, then every set brings its segments to a common
// one. The order matters, as computing afterwards would undo the agreement.
void PatternEditor::PrepareSegmentPointCounts()
{
    for (Pattern* p : patterns)
        if (p) p->ComputeSegmentPointCounts();
    for (SegmentSet* set : segmentSets)
        if (set) set->UnifyPointCounts();
}

// Walks both sides of each pair from the seam's end to its start, cutting segments where the
// boundaries differ and merging the sets that face each other. work must begin with as many
// entries as primary has, followed by the extra pairs. Returns false only when a primary pair
// overlaps and reportOverlap is set; other pairs that can't be sewn are marked rejected and
// skipped.
bool PatternEditor::MatchSeamSegments(SeamLinePairList& work, SeamLinePairList& primary,
                                      SeamLinePairList& extras, bool reportOverlap,
                                      bool useMeshPoints)
{
    if (!useMeshPoints) PrepareSegmentPointCounts();

    thread_local BuildScratch scratch;
    std::vector<SeamLinePair*>& order = scratch.order;
    order.clear();
    OrderPrimary(primary, order);
    // The extras follow the reordered primary pairs, so the test k < primary.size() below still
    // tells the two groups apart.
    for (size_t i = primary.size(); i < work.size(); ++i) order.push_back(work[i]);

    // The valid extra sides by shape, for the overlap test.
    SidesByShape& extraSides = scratch.extraSides;
    extraSides.Clear();
    for (SeamLinePair* x : extras)
        if (x && x->IsValid(useMeshPoints, true)) {
            // Each side is listed with its partner, because the overlap test finds an extra pair
            // by one side and then needs the other. The pair number isn't used here, hence the 0.
            extraSides.Add(0, &x->firstLine, &x->secondLine);
            extraSides.Add(0, &x->secondLine, &x->firstLine);
        }
    extraSides.Sort();

    // Sets leave the editor's list by their slot; the gaps close at the end,
    // so a merge costs no search of the whole list. Each set notes its own
    // slot; sets added during the build lie past the first count and stay.
    const size_t setCount = segmentSets.size();
    for (size_t i = 0; i < setCount; ++i)
        if (SegmentSet* set = segmentSets[i]) set->Slot = i;
    const auto removeSet = [&](SegmentSet* set) {
        // The slot is trusted only if it still holds this very set, so a set added during the
        // build or removed before is left alone.
        if (!set || set->Slot >= setCount || segmentSets[set->Slot] != set) return;
        segmentSets[set->Slot] = nullptr;
        segmentSets.Drop(set);
    };
    // Has to run on every way out after the slots are in use, or null entries would stay in the
    // editor's list.
    const auto closeGaps = [&] {
        auto& v = segmentSets.elements;
        v.erase(std::remove(v.begin(), v.end(), nullptr), v.end());
    };

    SegmentSetList &sets1 = scratch.sets1, &sets2 = scratch.sets2, &setsA = scratch.setsA,
                   &setsB = scratch.setsB;
    std::vector<float> &p1 = scratch.p1, &p2 = scratch.p2, &slots = scratch.slots;
    std::vector<bool> &f1 = scratch.f1, &f2 = scratch.f2, &g1 = scratch.g1, &g2 = scratch.g2;
    std::vector<const SeamLine*> &sideA = scratch.sideA, &sideB = scratch.sideB;
    // Each set of sets2 with the first place it holds there, by set.
    std::vector<std::pair<const SegmentSet*, long>>& firstInSets2 = scratch.firstInSets2;
    // Searching with -1 lands on the lowest place of the set: for sets2 = A, B, A the answer is 0
    // for A and 1 for B.
    const auto firstPlaceInSets2 = [&](const SegmentSet* set) {
        const auto at = std::lower_bound(firstInSets2.begin(), firstInSets2.end(),
                                         std::pair<const SegmentSet*, long>(set, -1));
        return at != firstInSets2.end() && at->first == set ? at->second : 0L;
    };

    for (size_t k = 0; k < order.size(); ++k) {
        SeamLinePair* pair = order[k];
        float length1 = 0.0f, length2 = 0.0f;
        if (!pair || !IsSewable(*pair, useMeshPoints, length1, length2)) continue;
        const bool isPrimary = k < primary.size();
        SeamLine& first = pair->firstLine;
        SeamLine& second = pair->secondLine;
        // A side of no length has nothing to walk: not sewn, as a failed split.
        // Nothing below moves a side's ends: its length is read once.
        if (useMeshPoints) {
            length1 = first.GetLength(true);
            length2 = second.GetLength(true);
        }
        // The negated comparison also turns away a length that is NaN.
        if (!(length1 > 0.0f) || !(length2 > 0.0f)) {
            pair->rejected = true;
            continue;
        }
        first.CollectSegmentSets(sets1, useMeshPoints);
        second.CollectSegmentSets(sets2, useMeshPoints);

        // Overlap: a segment under one side already shares a set with one
        // under the other (extended by the implicit pairs on them).
        sideA.assign(1, &first);
        sideB.assign(1, &second);
        if (isPrimary) {
            // Adds the far side of every extra pair whose near side lies within this one, as those
            // segments are already tied to it. Only primary pairs are extended; an extra pair is
            // compared with its own two sides alone.
            const auto extend = [&](const SeamLine& side, std::vector<const SeamLine*>& into) {
                const auto [first, last] = extraSides.On(side.OwnerShape);
                for (const SidesByShape::Side* x = first; x != last; ++x)
                    if (x->line->LiesWithin(&side)) into.push_back(x->other);
            };
            extend(first, sideA);
            extend(second, sideB);
        }
        bool overlap = false;
        // Place 0 in either list is the pair's own side and uses the sets already collected. The
        // others are collected into setsA and setsB, so sets1 and sets2 stay intact for the walk.
        for (size_t a = 0; a < sideA.size() && !overlap; ++a) {
            SegmentSetList* la = &sets1;
            if (a > 0) {
                const_cast<SeamLine*>(sideA[a])->CollectSegmentSets(setsA, useMeshPoints);
                la = &setsA;
            }
            for (size_t b = 0; b < sideB.size() && !overlap; ++b) {
                SegmentSetList* lb = &sets2;
                if (b > 0) {
                    const_cast<SeamLine*>(sideB[b])->CollectSegmentSets(setsB, useMeshPoints);
                    lb = &setsB;
                }
                overlap = la->SharesSetWith(*lb);
            }
        }
        if (overlap) {
            // A reported overlap ends the whole build; otherwise only this pair is given up and
            // the loop goes on with the next one.
            if (reportOverlap && isPrimary) {
                ShowMessageBox(Tr("Overlapping Sewing Line.") +
                               QString(" %1 %2 ")
                                   .arg(Tr("Seam Name:"), 0, QChar(' '))
                                   .arg(pair->name, 0, QChar(' ')));
                closeGaps();
                return false;
            }
            pair->rejected = true;
            continue;
        }

        // Positions (0 at the seam start, 1 at its end) of each covered
        // segment's start, and the flags of the mesh mode.
        const bool join = first.EndsMerged;
        // Not every mode below fills the flags, so those of the previous pair must not remain.
        f1.clear();
        f2.clear();
        g1.clear();
        g2.clear();
        if (join) {
            first.CollectSegments(true);
            second.CollectSegments(true);
            bool innerOnBoundary = false;
            if (std::any_of(sets1.begin(), sets1.end(), [&](const SegmentSet* s) {
                    // Tested only when the first side runs over a segment of its own pattern. The
                    // second side is then refused if it touches a pattern or hole outline at an
                    // inner boundary. The last set is left out of the loop because its end is the
                    // end of the seam itself.
                    return s->HasPatternSegmentOf(SeamLinePair::OwningPattern(first));
                }))
                for (size_t i = 0; i + 1 < sets2.size() && !innerOnBoundary; ++i)
                    for (const Segment* s : sets2[i]->Segments) {
                        if (s->Entries.empty()) continue;
                        const UBPOnSegment* e =
                            second.Forward ? s->Entries[s->Entries.size() - 1] : s->Entries[0];
                        const UBP* root = e->GetRoot();
                        if (root && root->IsOnPatternOrHole()) {
                            innerOnBoundary = true;
                            break;
                        }
                    }
            if (innerOnBoundary) {
                pair->rejected = true;
                continue;
            }
            // Both sides lose their old parameters before either is matched; a point shared by the
            // two would otherwise bring a value in from an earlier pair.
            first.ResetPointSeamParameters();
            second.ResetPointSeamParameters();
            first.MatchPointParameters(second, f1, f2, p1, p2);
        } else if (useMeshPoints) {
            // -1 marks an entry as having no position yet. All segments of the sets are reset, not
            // just the covered ones, since a set's segments are split together.
            for (SegmentSetList* list : {&sets1, &sets2})
                for (SegmentSet* set : *list)
                    for (Segment* s : set->Segments)
                        for (UBPOnSegment* e : s->Entries) e->SeamPosition = -1.0f;
            first.CollectSegments(true);
            second.CollectSegments(true);
            // The order counts: the first side gets its positions, the second copies them, both
            // fill in what lies between, and only then are the segment starts read.
            first.AssignEntrySeamPositions();
            first.CopyEntrySeamPositionsTo(second);
            first.InterpolateSewnEntryPositions();
            second.InterpolateSewnEntryPositions();
            first.CollectSegmentStartPositions(p1, true);
            second.CollectSegmentStartPositions(p2, true);
            first.CollectSegmentStartSewnFlags(f1, g1, true);
            second.CollectSegmentStartSewnFlags(f2, g2, true);
        } else {
            first.CollectSegments(false);
            second.CollectSegments(false);
            first.CollectSegmentStartPositions(p1, false);
            second.CollectSegmentStartPositions(p2, false);
        }
        // Empty flag lists read as false, so the outline mode needs no case of its own in the
        // walk.
        const auto flag = [](const std::vector<bool>& v, long i) {
            return i >= 0 && size_t(i) < v.size() && v[size_t(i)];
        };

        // A seam line left with nothing to walk (a damaged file or edit) is
        // not sewn; the others still are.
        if (p1.empty() || p2.empty() || first.CoveredSegments.empty() ||
            second.CoveredSegments.empty() || p1.size() != sets1.size() ||
            p2.size() != sets2.size()) {
            pair->rejected = true;
            continue;
        }
        // Built anew for each pair, since it describes the places in this pair's sets2.
        firstInSets2.clear();
        for (size_t i = 0; i < sets2.size(); ++i) firstInSets2.emplace_back(sets2[i], long(i));
        std::sort(firstInSets2.begin(), firstInSets2.end());

        const bool sameLineDirection = first.Forward == second.Forward;
        // Example without mesh points, no boundaries near: starts 0, 0.5 and 0, 0.3. The second
        // side is cut at 0.5, then the first at 0.3, and the remaining pieces from 0 to 0.3 are
        // merged, which gives three matched stretches.
        long i1 = long(p1.size()) - 1, i2 = long(p2.size()) - 1;
        Segment* seg1 = first.CoveredSegments.back();
        Segment* seg2 = second.CoveredSegments.back();
        // The common end of the two current segments; everything beyond it is matched already. It
        // moves toward 0 with every step.
        float pos = 1.0f;
        while (i1 >= 0 && i2 >= 0 && seg1 && seg2) {
            // If segments remain once pos has reached 0, the sides don't match up, and the cut
            // fraction below would have no stretch left to divide.
            if (!(pos > 0.0f)) {
                pair->rejected = true;
                break;
            }
            SegmentSet* s1 = sets1[size_t(i1)];
            SegmentSet* s2 = sets2[size_t(i2)];
            // Earlier cuts and merges may have left a set with differing counts, and the spacing
            // read next depends on them.
            if (!useMeshPoints) {
                s1->UnifyPointCounts();
                s2->UnifyPointCounts();
            }
            // Taken over all segments of both sets, not just the two at hand, because a cut or
            // merge affects every one of them.
            float spacing = FLT_MAX;
            for (const SegmentSet* set : {s1, s2})
                for (const Segment* s : set->Segments)
                    spacing = std::min(spacing, s->GetMinPointSpacing(useMeshPoints));
            const float tol = std::max(spacing * kToleranceShare, kToleranceFloor);
            const float b1 = p1[size_t(i1)], b2 = p2[size_t(i2)];
            const float d = std::fabs(b2 - b1);
            // The gap is measured on both sides and one of them being small is enough: d = 0.004
            // on a length of 100 is 0.4, within a tolerance of 0.6.
            const bool near = length1 * d < tol || length2 * d < tol;
            const bool sameCount =
                !s1->Segments.empty() && !s2->Segments.empty() &&
                (*s1->Segments.begin())->Entries.size() == (*s2->Segments.begin())->Entries.size();
            const bool fixed1 = flag(f1, i1), fixed2 = flag(f2, i2);
            const bool own1 = flag(g1, i1), own2 = flag(g2, i2);
            // Stays Merge when both segments begin at the same position, and with mesh points also
            // when the later of the two boundaries isn't flagged as fixed.
            Step step = Step::Merge;
            if (b1 < b2) {
                // Merging treats b2 as if it were at b1. That works only if the second side's
                // previous segment begins before b1; otherwise a whole segment would be passed
                // over.
                const bool keepsPrevious = i2 > 0 && p2[size_t(i2 - 1)] < b1;
                // A boundary at 0 is the seam's start. Merging there would use up the first side
                // while the second still had a segment left, so it is cut instead.
                if (!useMeshPoints)
                    step = near && b1 != 0.0f && keepsPrevious ? Step::Merge : Step::SplitFirst;
                else if (fixed2 && !fixed1)
                    step = Step::SplitFirst;
                else if (fixed2)
                    step = near && b1 != 0.0f && keepsPrevious && sameCount && own1 == own2
                               ? Step::Merge
                               : Step::SplitFirst;
            } else if (b1 > b2) {
                // The same choice with the sides exchanged; a change to one branch has to be made
                // in the other as well.
                const bool keepsPrevious = i1 > 0 && p1[size_t(i1 - 1)] < b2;
                if (!useMeshPoints)
                    step = near && b2 != 0.0f && keepsPrevious ? Step::Merge : Step::SplitSecond;
                else if (fixed1 && !fixed2)
                    step = Step::SplitSecond;
                else if (fixed1)
                    step = near && b2 != 0.0f && keepsPrevious && sameCount && own1 == own2
                               ? Step::Merge
                               : Step::SplitSecond;
            }
            // True when the two segments run alike along the seam: either both lines and both
            // orientations agree, or both differ. The set operations need it to line up the
            // points.
            const bool sameDir = sameLineDirection == (seg1->Orientation == seg2->Orientation);

            // Cuts one side's segment (from `from` to pos) at the other side's
            // boundary `at`; the piece beyond joins the other side's set.
            const auto split = [&](const SeamLine& cutLine, Segment* cutSegment, SegmentSet* cutSet,
                                   float from, float at, bool allow, const SeamLine& otherLine,
                                   Segment* otherSegment, SegmentSet* otherSet) {
                PositionSlots(*cutSegment, join, slots);
                // The first argument is the cut as a share of the remaining stretch: from 0.3 to 1
                // with the cut at 0.5 it is 0.2 / 0.7, about 0.29.
                SegmentSet* piece = cutSet->Split(
                    (at - from) / (pos - from), at, cutLine.Forward == cutSegment->Orientation,
                    useMeshPoints, allow || join, cutSegment->Orientation, slots,
                    join ? SeamStartPoint(*otherSegment, otherLine.Forward) : nullptr,
                    &scratch.piece);
                if (!piece) return false;
                SegmentSetList::MoveSegments(otherSet, piece, sameDir);
                // piece is the scratch object used for the next split as well; its segments now
                // belong to otherSet and must not be found in it again.
                piece->Segments.clear();
                pos = at;
                return true;
            };
            if (step == Step::SplitFirst) {
                if (!split(first, seg1, s1, b1, b2, own2, second, seg2, s2)) {
                    pair->rejected = true;
                    break;
                }
                // Only the second side steps back. The first keeps its segment, now shortened to
                // end at the new pos, and meets the second side's previous one next.
                --i2;
                seg2 = second.PreviousSegment(seg2);
            } else if (step == Step::SplitSecond) {
                if (!split(second, seg2, s2, b2, b1, own1, first, seg1, s1)) {
                    pair->rejected = true;
                    break;
                }
                --i1;
                seg1 = first.PreviousSegment(seg1);
            } else {
                // Both sides already lie in one set, so there is nothing to merge and the seam
                // would be sewn to itself.
                if (s1 == s2) {
                    stAssert(false, "PatternEditor", 19149);
                    pair->rejected = true;
                    break;
                }
                SegmentSetList::MergeSets(s1, s2, sameDir);
                // With joined ends the facing points become one as well. This is done only within
                // one pattern and for equal counts, where each point has a partner.
                if (join && seg1->OwnerPattern == seg2->OwnerPattern &&
                    seg1->Entries.size() == seg2->Entries.size()) {
                    const size_t n = seg1->Entries.size();
                    for (size_t j = 0; j < n; ++j) {
                        UBP* a = seg1->Entries[j]->GetRoot();
                        // Lines that run in opposite directions pair the points crosswise: with n
                        // = 5, point 0 meets point 4.
                        UBP* b = seg2->Entries[sameLineDirection ? j : n - 1 - j]->GetRoot();
                        if (!a || !b || a == b) continue;
                        const bool aFixed = a->IsOnPatternOrHole(), bFixed = b->IsOnPatternOrHole();
                        // Two different points that both lie on a pattern or hole outline are left
                        // apart. If just one does, it is the one passed to Union.
                        if (aFixed && bFixed) continue;
                        if (aFixed)
                            b->Union(a);
                        else
                            a->Union(b);
                    }
                }
                // A set may stand at several places of sets2. While an earlier place still refers
                // to s2, the walk will come to it again, so it is removed only at its first place.
                if (firstPlaceInSets2(s2) >= i2) removeSet(s2);
                if (useMeshPoints) {
                    // Neighbouring entries with the same root mean that the segment has collapsed
                    // between them; this is checked after each merge with mesh points.
                    for (const Segment* s : {seg1, seg2})
                        for (size_t j = 0; j + 1 < s->Entries.size(); ++j)
                            if (s->Entries[j]->GetRoot() == s->Entries[j + 1]->GetRoot()) {
                                stAssert(false, "PatternEditor", s == seg1 ? 19155 : 19158);
                                break;
                            }
                }
                // For boundaries merged at 0.48 and 0.5 the walk goes on from 0.5, the later of
                // the two.
                pos = std::max(b1, b2);
                --i1;
                --i2;
                seg1 = first.PreviousSegment(seg1);
                seg2 = second.PreviousSegment(seg2);
            }
        }
    }
    closeGaps();

    // Only the outline build that isn't a mere check hands its segments back to the lines.
    if (!useMeshPoints && !reportOverlap)
        for (Pattern* p : patterns) {
            if (!p) continue;
            if (!p->AreSegmentsValid()) stAssert(false, "PatternEditor", 19177);
            p->AssignSegmentsToLines(false);
        }
    return true;
}

// The first loop clears the line links, so the seam ends may be marked only after it and before
// the search that follows. extras receives the pairs the patterns derive from their lines, and
// segmentSets the sets that MatchSeamSegments works on.
void PatternEditor::PrepareSeamBuild(SeamLinePairList& pairs, SeamLinePairList& extras)
{
    // Each pattern's steps run one after another while its lines are still
    // in the cache; only the seam ends' marks on the lines wait for every
    // pattern. The search keeps its storage for the next build.
    thread_local JunctionSearch search;
    for (Pattern* p : patterns) {
        if (!p) continue;
        p->UpdateLineParameters(true);
        p->ClearLineLinks();
        p->virtualSeamPointPairs.Clear(true);
    }
    JunctionSearch::MarkSeamEnds(pairs);
    segmentSets.Clear(false);
    for (Pattern* p : patterns) {
        if (!p) continue;
        search.Run(*p);
        p->CollectBreakParameters();
        p->BuildSegments(segmentSets);
        p->CollectLineSeamPairs(extras);
        // The links serve only the steps above and are dropped so that none stays behind on the
        // lines.
        p->ClearLineLinks();
    }
}

// Returns true when the sewing is refused, not when it is in order. Snapping changes the given
// pairs for good, while the extra pairs and the segment sets live only for the check.
bool PatternEditor::CheckSewingOverlap(SeamLinePairList& pairs)
{
    pairs.SnapAllSeamLineEnds(kSnapDistance);
    // This list owns its pairs; work only borrows them, so work must not be read once extras is
    // cleared.
    SeamLinePairList extras(true);
    PrepareSeamBuild(pairs, extras);

    SeamLinePairList work(false);
    work.reserve(pairs.size() + extras.size());
    for (SeamLinePair* p : pairs) work.push_back(p);
    for (SeamLinePair* p : extras) work.push_back(p);

    // Outline mode with reporting on: the first overlapping primary pair shows its message and
    // ends the check, and the loop below is skipped.
    bool refused = !MatchSeamSegments(work, pairs, extras, true, false);
    for (size_t i = 0; !refused && i < work.size(); ++i) {
        SeamLinePair* pair = work[i];
        if (!pair || !pair->IsValid(false, true)) continue;
        // Collected again, because the build has cut segments since they were last read.
        pair->firstLine.CollectSegments(false);
        pair->secondLine.CollectSegments(false);
        const std::vector<Segment*>& a = pair->firstLine.CoveredSegments;
        const std::vector<Segment*>& b = pair->secondLine.CoveredSegments;
        // Each segment on one side must share its set with the one at the same place on the other
        // side. Three segments against two, or one pair in different sets, counts as an overlap.
        bool sewn = a.size() == b.size();
        for (size_t k = 0; sewn && k < a.size(); ++k)
            sewn = a[k]->ContainingSet == b[k]->ContainingSet;
        if (!sewn) {
            ShowMessageBox(Tr("Overlapping Sewing Line."));
            refused = true;
        }
    }

    extras.Clear(true);
    segmentSets.Clear(false);
    // The sets are gone; no segment may keep pointing at one.
    for (Pattern* p : patterns) {
        if (!p) continue;
        // Inner shapes keep segments of their own, so they are cleared along with the pattern's.
        for (Segment* s : p->Segments) s->ContainingSet = nullptr;
        for (Shape2D* inner : p->innerShapes)
            if (inner)
                for (Segment* s : inner->Segments) s->ContainingSet = nullptr;
    }
    return refused;
}

} // namespace Sartorine

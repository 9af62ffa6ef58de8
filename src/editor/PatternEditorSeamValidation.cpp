// PatternEditor: the check and rebuild of every seam before the sync
// recreates the cloth: segments on the line junctions, boundary points
// merged across seams, junctions and nearby lines, the segments cut at every
// sewn point and grouped into sets, the seam build on the boundary points,
// and every pattern meshed again on them.
#include "editor/PatternEditor.h"
#include "editor/SeamValidationSteps.h"

#include "core/Failure.h"
#include "pattern/curves/Line.h"
#include "pattern/curves/Segment.h"
#include "pattern/curves/VirtualSeamPoint.h"
#include "pattern/pieces/CurvedPattern.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/pieces/PatternMeshBuild.h"
#include "pattern/seams/ParametricBasePolyline.h"
#include "pattern/seams/SeamLine.h"
#include "pattern/seams/SegmentSet.h"
#include "sewing/Basting.h"
#include "sewing/ButtonHead.h"
#include "sewing/SeamLinePair.h"

#include <algorithm>
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

namespace Sartorine {

SeamValidationWatcher gSeamValidationWatcher = nullptr;

namespace {

constexpr float kSeamEndSnap = 0.55f;

template <class Visit> void ForEachShape(Pattern& p, Visit visit)
{
    visit(static_cast<Shape2D&>(p));
    for (Shape2D* inner : p.innerShapes)
        if (inner) visit(*inner);
}

void ClearSides(SeamLinePair& pair)
{
    pair.firstLine.CoveredSegments.clear();
    pair.secondLine.CoveredSegments.clear();
}

// Both sides collected; false when they do not list equally many segments
// in the same sets, index by index.
void CollectBothSides(SeamLinePair& pair, bool pointMode, int lengthLine, int setLine)
{
    pair.firstLine.CollectSegments(pointMode);
    pair.secondLine.CollectSegments(pointMode);
    const std::vector<Segment*>& a = pair.firstLine.CoveredSegments;
    const std::vector<Segment*>& b = pair.secondLine.CoveredSegments;
    if (a.size() != b.size()) {
        stAssert(false, "PatternEditor", lengthLine);
        return;
    }
    for (size_t k = 0; k < a.size(); ++k)
        if (a[k]->ContainingSet != b[k]->ContainingSet) {
            stAssert(false, "PatternEditor", setLine);
            return;
        }
}

// Every pair's sides lie on one pattern of the list, and the pairs come in
// the list's order of their patterns (patterns numbered by their places).
bool ImplicitPairsByPattern(const SeamLinePairList& pairs, const PatternList& patterns)
{
    int last = 0;
    for (const SeamLinePair* pair : pairs) {
        const Pattern* p = pair ? pair->firstLine.GetPattern() : nullptr;
        if (!p || pair->secondLine.GetPattern() != p || p->index < last ||
            size_t(p->index) >= patterns.size() || patterns[size_t(p->index)] != p)
            return false;
        last = p->index;
    }
    return true;
}

// The pairs of the list by their first side's pattern (one pattern's pairs
// in list order), for the steps in which a pair reads nothing another pair
// writes: each pattern's lines and segments are then read while they are in
// the cache, not once for every pair on it scattered over the garment.
const std::vector<SeamLinePair*>& ByPattern(const SeamLinePairList& pairs)
{
    thread_local std::vector<std::pair<uint64_t, SeamLinePair*>> keyed;
    thread_local std::vector<SeamLinePair*> out;
    keyed.clear();
    for (size_t i = 0; i < pairs.size(); ++i) {
        SeamLinePair* pair = pairs[i];
        if (!pair) continue;
        const Pattern* p = pair->firstLine.GetPattern();
        const uint64_t place = p && p->index >= 0 ? uint64_t(p->index) : uint64_t(UINT32_MAX);
        keyed.emplace_back(place << 32 | uint64_t(i), pair);
    }
    std::sort(keyed.begin(), keyed.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    out.clear();
    for (const auto& k : keyed) out.push_back(k.second);
    return out;
}

} // namespace

bool PatternEditor::HasDuplicatedPoints()
{
    // Each pattern is checked as soon as it is numbered; after the first
    // refusal the rest are still numbered, unchecked.
    bool found = false;
    for (size_t i = 0; i < patterns.size(); ++i) {
        Pattern* p = patterns[i];
        if (!p) continue;
        p->index = static_cast<int>(i);
        ForEachShape(*p, [](Shape2D& s) {
            s.Points.UpdateIndices();
            s.Lines.UpdateIndices();
        });
        if (!found) found = p->HasTooClosePoints(true);
    }
    return found;
}

bool PatternEditor::ValidateSeams(SeamLinePairList& implicitPairs, SeamLinePairList& work)
{
    PrepareSeamBuild(seamLinePairs, implicitPairs);
    work.elements.clear();
    work.reserve(seamLinePairs.size() + implicitPairs.size());
    for (SeamLinePair* p : seamLinePairs) work.push_back(p);
    for (SeamLinePair* p : implicitPairs) work.push_back(p);
    if (!MatchSeamSegments(work, seamLinePairs, implicitPairs, false, false)) return false;
    for (SeamLinePair* pair : ByPattern(work)) {
        if (pair->IsValid(false, true))
            CollectBothSides(*pair, false, 14222, 14224);
        else
            ClearSides(*pair);
    }
    return true;
}

void PatternEditor::CollectMergedStretchPairs(Pattern& pattern, SeamLinePairList& out)
{
    // Only a segment of two entries at distinct points can pair, and only
    // the entries at its two representatives are looked up: the index holds
    // those alone, not every boundary point of the pattern. Both tables
    // keep their room for the next sync.
    thread_local FlatSet<const UBP*> roots;
    thread_local BoundaryEntryIndex index;
    if (dynamic_cast<CurvedPattern*>(&pattern)) return;
    roots.clear();
    ForEachShape(pattern, [&](Shape2D& s) {
        for (const Segment* seg : s.Segments) {
            if (!seg || seg->Entries.size() != 2) continue;
            const UBP* a = seg->Entries[0]->GetRoot();
            const UBP* b = seg->Entries[1]->GetRoot();
            if (a == b) continue;
            roots.insert(a);
            roots.insert(b);
        }
    });
    if (roots.empty()) return;
    index.Clear();
    std::set<std::pair<const UBP*, const UBP*>> joined;
    ForEachShape(pattern, [&](Shape2D& s) { s.IndexSegmentBoundaryPoints(index, &roots); });
    // A stretch pairs only with points of the pattern merged into its ends'
    // representatives; most are merged with other patterns' points alone,
    // and a pattern without any such point makes no pair.
    index.DropUnmergedRoots();
    if (index.size() == 0) return;
    index.Sort();
    ForEachShape(pattern, [&](Shape2D& s) { s.BuildMergedStretchPairs(index, joined, out); });
}

void PatternEditor::RebuildSegmentSets(bool cutAtSeamMarks)
{
    segmentSets.Clear(false);
    for (Pattern* p : patterns) {
        if (!p) continue;
        if (cutAtSeamMarks) p->SplitSegmentsAtSeamMarks();
        ForEachShape(*p, [&](Shape2D& shape) {
            for (Segment* s : shape.Segments) {
                SegmentSet* set = segmentSets.AddSet();
                set->Segments.insert(s);
                s->ContainingSet = set;
            }
        });
    }
}

void PatternEditor::UpdateBoundaryParameters(Pattern& pattern)
{
    pattern.UpdateBoundaryLength();
    pattern.ComputeBoundaryParameters();
}

void PatternEditor::UpdateSeamLineEnds(const std::vector<SeamLinePair*>& pairs, bool useCached)
{
    for (SeamLinePair* pair : pairs) {
        if (!pair || !pair->IsValid(useCached, true)) continue;
        pair->firstLine.UpdateCachedEnds();
        pair->secondLine.UpdateCachedEnds();
    }
}

void PatternEditor::DropOffClothSegments()
{
    for (SeamLinePair* pair : seamLinePairs) {
        if (!pair) continue;
        std::vector<Segment*>& a = pair->firstLine.CoveredSegments;
        std::vector<Segment*>& b = pair->secondLine.CoveredSegments;
        if (a.size() != b.size()) {
            stAssert(false, "PatternEditor", 19602);
            continue;
        }
        size_t kept = 0;
        for (size_t k = 0; k < a.size(); ++k) {
            if (a[k]->SegmentFlag || b[k]->SegmentFlag) continue;
            a[kept] = a[k];
            b[kept] = b[k];
            ++kept;
        }
        a.resize(kept);
        b.resize(kept);
    }
}

bool PatternEditor::ValidateAndBuildSeams()
{
    if (HasDuplicatedPoints()) {
        syncFlag = false;
        return false;
    }
    seamLinePairs.SnapAllSeamLineEnds(kSeamEndSnap);

    // Made for this run only; the lists do not own them, so they are
    // deleted by hand at every exit.
    SeamLinePairList implicitPairs(false);
    SeamLinePairList work(false);
    SeamLinePairList stretches(false);
    const auto dropRunPairs = [&] {
        implicitPairs.Clear(true);
        stretches.Clear(true);
        work.elements.clear();
    };
    // After a refusal nothing may name the segments the refusal deleted.
    const auto clearSegments = [&] {
        segmentSets.Clear(false);
        for (SeamLinePair* pair : seamLinePairs)
            if (pair) ClearSides(*pair);
        for (Pattern* p : patterns)
            if (p) p->ClearSegments();
    };
    const auto refuse = [&](bool segmentsGone) {
        if (segmentsGone) clearSegments();
        dropRunPairs();
        syncFlag = false;
        return false;
    };

    if (!ValidateSeams(implicitPairs, work)) return refuse(true);
    PrepareSegmentPointCounts();
    const auto mergeImplicit = [](SeamLinePair& pair) {
        if (pair.IsValid(false, true) && !pair.firstLine.MergePointsWith(pair.secondLine))
            pair.rejected = true;
    };
    // The implicit pairs join lines of one pattern and come pattern by
    // pattern, as the patterns' contacts were collected: each pattern's
    // points are then merged as soon as they are made. Otherwise every
    // pattern's points are made first.
    const bool implicitByPattern = ImplicitPairsByPattern(implicitPairs, patterns);
    if (!implicitByPattern) {
        for (Pattern* p : patterns)
            if (p) p->BuildBoundaryPoints();
        for (SeamLinePair* pair : implicitPairs) mergeImplicit(*pair);
    }
    size_t nextImplicit = 0;
    // The sets still name segments the split below deletes; nothing reads
    // them until they are rebuilt.
    segmentSets.Clear(false);
    // Each pattern's steps up to the seam ends run one after another while
    // its segments are in the cache: merged, checked, split, measured. After
    // a refusal the rest are still merged, unchecked; the refusal drops the
    // segments and the stretch pairs of those done.
    QString message;
    bool outerLinesPass = true;
    for (Pattern* p : patterns) {
        if (!p) continue;
        if (implicitByPattern) {
            p->BuildBoundaryPoints();
            for (; nextImplicit < implicitPairs.size() &&
                   implicitPairs[nextImplicit]->firstLine.GetPattern() == p;
                 ++nextImplicit)
                mergeImplicit(*implicitPairs[nextImplicit]);
        }
        p->RebuildLineSegmentLists();
        for (VirtualSeamPointPair* v : p->virtualSeamPointPairs)
            if (v) v->Merge();
        p->virtualSeamPointPairs.Clear(true);
        if (!outerLinesPass) continue;
        outerLinesPass = CheckOuterLines(*p, message);
        if (!outerLinesPass) continue;
        p->SplitSegmentsAfterMerge();
        UpdateBoundaryParameters(*p);
        CollectMergedStretchPairs(*p, stretches);
    }
    if (!outerLinesPass) {
        refuse(true);
        ShowMessageBoxOfKind(message, 8);
        return false;
    }
    for (SeamLinePair* pair : implicitPairs) {
        pair->firstLine.EndsMerged = true;
        pair->secondLine.EndsMerged = true;
    }
    // The boundary points under both sides of every pair that passes on the
    // cached ends carry the seam mark.
    const auto markSewn = [](SeamLinePair& pair) {
        if (!pair.IsValid(true, true)) {
            ClearSides(pair);
            return;
        }
        for (SeamLine* side : {&pair.firstLine, &pair.secondLine}) {
            side->CollectSegments(true);
            for (Segment* s : side->CoveredSegments)
                for (UBPOnSegment* e : s->Entries) e->GetRoot()->Sewn = true;
        }
    };
    // A pair's walks read nothing another pair's steps write: each pair is
    // collected, given its cached ends and marked in one go, pattern by
    // pattern.
    for (SeamLinePair* pair : ByPattern(work)) {
        if (pair->IsValid(false, true)) {
            pair->firstLine.CollectSegments(false);
            pair->secondLine.CollectSegments(false);
            pair->firstLine.UpdateCachedEnds();
            pair->secondLine.UpdateCachedEnds();
        } else {
            ClearSides(*pair);
        }
        markSewn(*pair);
    }
    for (SeamLinePair* pair : stretches) {
        markSewn(*pair);
        work.push_back(pair);
    }
    RebuildSegmentSets(true);
    MarkSeamValidationStep(SeamValidationStep::SeamBuild, true);
    const bool built = MatchSeamSegments(work, seamLinePairs, implicitPairs, false, true);
    MarkSeamValidationStep(SeamValidationStep::SeamBuild, false);
    if (!built) return refuse(false);

    // The sides' walk reads no outside mark, so each pattern is marked,
    // checked and measured after it in one go, while its segments are in
    // the cache; the check only reads what the marking leaves.
    const std::vector<SeamLinePair*>& byPattern = ByPattern(work);
    for (SeamLinePair* pair : byPattern) {
        if (pair->IsValid(true, true))
            CollectBothSides(*pair, true, 15276, 15278);
        else
            ClearSides(*pair);
    }
    for (Pattern* p : patterns) {
        if (!p) continue;
        p->MarkOutsideBoundaryPoints();
        if (!p->CheckBoundaryPoints()) stAssert(false, "PatternEditor", 15265);
        UpdateBoundaryParameters(*p);
        ForEachShape(*p, [](Shape2D& shape) {
            for (Segment* s : shape.Segments)
                s->PointCount = static_cast<uint32_t>(s->Entries.size() - 2);
        });
    }
    UpdateSeamLineEnds(byPattern, true);
    DropOffClothSegments();
    MarkSeamValidationStep(SeamValidationStep::Remesh, true);
    BuildPatternMeshes(patterns, true, false);
    MarkSeamValidationStep(SeamValidationStep::Remesh, false);
    for (Basting* b : bastings)
        if (b) b->RelocateEnds();
    for (ParametricBasePolyline* line : basePolylines)
        if (line) line->RelocateAll();
    // The buttons' attachments and tacks name triangles of the old meshes.
    std::vector<ButtonHead*> rebound;
    for (Pattern* p : patterns) {
        if (!p) continue;
        for (ButtonHead* head : p->buttons) {
            if (!head || std::find(rebound.begin(), rebound.end(), head) != rebound.end()) continue;
            head->RebindToPatterns();
            rebound.push_back(head);
        }
    }
    dropRunPairs();
    return true;
}

} // namespace Sartorine

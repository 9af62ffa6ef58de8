// Pattern: the merge of a boundary point onto a nearby piece of another line
// of the same pattern, made by the outer-line check before the sync.
#include "pattern/pieces/Pattern.h"

#include "pattern/curves/Segment.h"
#include "pattern/seams/UBP.h"
#include "pattern/shapes/SegmentEdge.h"

namespace Sartorine {

void Pattern::MergePointOntoEdge(const Vector2& target, float radius, SegmentEdgeList& edges,
                                 int32_t candidate, int32_t current, bool atStart,
                                 bool candidateFirst, bool currentOuter)
{
    SegmentEdge& e = edges[static_cast<size_t>(candidate)];
    const SegmentEdge& c = edges[static_cast<size_t>(current)];
    UBP* r = atStart ? c.startPoint : c.endPoint;
    UBP* q = r->FindRoot();
    UBP* s0 = nullptr;
    UBP* s = boundaryPoints.FindNearestPoint(e.segment->Entries, target, radius, s0);
    q->Sewn = true;
    if (s) s->Sewn = true;

    if (s && s != q) {
        if (s0->IsAdjacent(r)) return;
        const bool qOuter = q->IsOnPatternOrHole();
        const bool sOuter = s->IsOnPatternOrHole();
        if (qOuter && sOuter) return;
        if (candidateFirst ? qOuter : sOuter) return;
    } else {
        const bool qOuter = q->IsOnPatternOrHole();
        if (qOuter && e.startPoint->IsOnPatternOrHole() && e.endPoint->IsOnPatternOrHole()) return;
        if (candidateFirst && qOuter) return;
        // A point next to the tested one on the candidate's segment would
        // close a piece of zero length.
        Shape2D* owner = e.startPoint->Owner;
        UBP trial(target, owner);
        trial.SetNeighboursOnSegment(e.segment);
        if (r->IsAdjacent(&trial)) return;
        s = boundaryPoints.AddPoint(target, owner);
        s->SetNeighboursOnSegment(e.segment);
        s->Merged = true;
    }

    if (currentOuter) s->OnPatternOrHole = true;
    if (candidateFirst)
        q->Union(s);
    else
        s->Union(q);
    e.AddPointToStretch(s);
}

} // namespace Sartorine

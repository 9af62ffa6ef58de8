// PatternEditor: the check of every pattern's sampled outer lines before the
// sync (touching or crossing outer lines refuse the pattern) and the merges
// of inner lines onto the lines they lie on or cross.
#include "editor/PatternEditor.h"

#include "core/Failure.h"
#include "core/Geometry2D.h"
#include "pattern/curves/EdgeVoxel.h"
#include "pattern/curves/Segment.h"
#include "pattern/pieces/CurvedPattern.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/seams/UBP.h"
#include "pattern/shapes/SegmentEdge.h"

#include <QCoreApplication>

#include <cmath>
#include <vector>

namespace Sartorine {

namespace {

// Counts as a touch for outer points. It is also the smallest distance that TestPoint divides by
// in its corner rule.
constexpr float kTouchTolerance = 0.00001f;
constexpr float kMergeRadius = 0.5f;
constexpr float kEndFraction = 0.5f;
constexpr float kCornerRatio = 2.0f;
// The range reaches slightly past 0 to 1 so that lines meeting exactly at a piece's end still
// count as crossing after float rounding.
constexpr float kCrossingLow = -0.00001f;
constexpr float kCrossingHigh = 1.00001f;
constexpr float kCrossingSnap = 0.1f;
constexpr float kDegenerateLength = 0.00001f;
constexpr uint32_t kCellChunk = 10;

QString Tr(const char* text) { return QCoreApplication::translate("PatternEditor", text); }

struct Foot {
    Vector2 point;
    float distance;
    float fraction; // 0 at the piece's start, 1 at its end
};

Foot FootOn(const SegmentEdge& edge, const Vector2& p)
{
    const Vector2 a = edge.StartPosition();
    const Vector2 b = edge.EndPosition();
    const float length = (b - a).Length();
    // A piece of almost no length has no usable direction and would divide by zero. Any unit
    // vector serves here, since the clamp below keeps the foot at the start point to within that
    // tiny length.
    const Vector2 d = length >= kDegenerateLength ? (b - a) * (1.0f / length) : Vector2(1.0f, 0.0f);
    float t = (p - a).Dot(d);
    t = t < 0.0f ? 0.0f : (t > length ? length : t);
    const Vector2 f = a + d * t;
    return {f, (p - f).Length(), length >= kDegenerateLength ? t / length : 0.0f};
}

bool InBox(const SegmentEdge& edge, const Vector2& p)
{
    return p.x >= edge.boxMin.x && p.x <= edge.boxMax.x && p.y >= edge.boxMin.y &&
           p.y <= edge.boxMax.y;
}

// Boxes that merely share a border overlap too, so a crossing right at the edge of a box is not
// dropped.
bool BoxesOverlap(const SegmentEdge& a, const SegmentEdge& b)
{
    return a.boxMin.x <= b.boxMax.x && b.boxMin.x <= a.boxMax.x && a.boxMin.y <= b.boxMax.y &&
           b.boxMin.y <= a.boxMax.y;
}

// An inner-line merge that TestPoint could make for the point under test. Candidates are gathered
// first because the choice between foot and corner needs more than the nearest one.
struct Candidate {
    Vector2 foot;
    float distance;
    int32_t edge;
    bool first; // the candidate's index lies below the tested piece's
};

// One pattern at a time; the pieces, grid and candidates keep their storage
// from pattern to pattern.
class OuterLineCheck {
public:
    // False with the message set when the pattern's outer lines touch or cross.
    bool Run(Pattern& pattern, QString& message)
    {
        pattern_ = &pattern;
        Collect();
        // A pattern without pieces passes before the grid is sized from the piece count.
        if (edges_.empty()) return true;
        grid_.AllocateKept(2u * static_cast<uint32_t>(edges_.size()), kCellChunk);
        grid_.cellSize = edges_.AverageExtent(kMergeRadius);
        grid_.InsertSegmentEdges(edges_);
        if (!ProximityPass()) {
            message = Tr("Error code : W14005 - Outer lines are too close. Please move them apart.") +
                      Tr("Pattern Name : %1").arg(pattern.name);
            return false;
        }
        // CrossingPass stores the index of the lower piece here. The marks must start below 0, or
        // piece 0 would take its partners as already tested.
        for (SegmentEdge& e : edges_) e.visitMark = -1;
        if (!CrossingPass()) {
            message =
                Tr("Error code : W14006 - Outer lines are crossed. Please decrease the Particle Distance.") +
                Tr("Pattern Name : %1").arg(pattern.name);
            return false;
        }
        return true;
    }

    SegmentEdgeList& Edges() { return edges_; }

private:
    // Appends one piece for each pair of consecutive entries, so a segment with 4 entries gives 3
    // pieces. A piece's index is its position in edges_, which the previous and next links and the
    // grid lookups rely on.
    void AddShape(Shape2D& shape, uint8_t outer)
    {
        const int32_t first = static_cast<int32_t>(edges_.size());
        for (Segment* s : shape.Segments) {
            if (!s) continue;
            UBPOnSegmentList& entries = s->Entries;
            entries.RenumberEntries();
            // Written as k + 1 < size because size() - 1 would wrap around on an empty list.
            for (size_t k = 0; k + 1 < entries.size(); ++k) {
                SegmentEdge e;
                e.index = static_cast<int32_t>(edges_.size());
                e.outer = outer;
                e.segment = s;
                e.startEntry = entries[k];
                e.endEntry = entries[k + 1];
                e.startPoint = e.startEntry->Point;
                e.endPoint = e.endEntry->Point;
                e.startPosition = e.StartPosition();
                e.endPosition = e.EndPosition();
                // Provisional links to the neighbours by index. They are right inside the shape;
                // the first and last piece are corrected after the loop.
                e.previous = e.index - 1;
                e.next = e.index + 1;
                edges_.push_back(e);
            }
        }
        const int32_t last = static_cast<int32_t>(edges_.size()) - 1;
        // A shape that added no pieces leaves last at first - 1, and the indexing below would hit
        // another shape's piece or run out of range.
        if (last < first) return;
        // A closed shape joins its last piece to its first; an open one ends in -1 on both sides.
        const bool closed = !shape.Lines.empty() && shape.Lines.IsClosed();
        edges_[static_cast<size_t>(first)].previous = closed ? last : -1;
        edges_[static_cast<size_t>(last)].next = closed ? first : -1;
    }

    // The outline and the holes go in before the other inner shapes, so outer pieces hold the
    // lowest indices. TestCrossing depends on this order when it looks at n.outer alone.
    void Collect()
    {
        edges_.clear();
        AddShape(*pattern_, 1);
        for (Shape2D* inner : pattern_->innerShapes)
            if (inner && inner->IsHole) AddShape(*inner, 1);
        for (Shape2D* inner : pattern_->innerShapes)
            if (inner && !inner->IsHole) AddShape(*inner, 0);
    }

    // False when an outer point touches a non-neighbouring outer piece.
    bool ProximityPass()
    {
        for (size_t ci = 0; ci < edges_.size(); ++ci)
            for (int end = 0; end < 2; ++end)
                if (!TestPoint(static_cast<int32_t>(ci), end == 0)) return false;
        return true;
    }

    // Tests one end of piece c against the pieces in its grid cell. An outer point touching an
    // outer piece returns false; where an inner line is involved, the point is merged onto the
    // nearest suitable piece instead.
    bool TestPoint(int32_t c, bool atStart)
    {
        const SegmentEdge& ce = edges_[static_cast<size_t>(c)];
        UBP* root = (atStart ? ce.startPoint : ce.endPoint)->FindRoot();
        // Consecutive pieces share a point, so the flag on the root lets each point be tested
        // once. It is set before the test, whether or not a merge follows.
        if (root->Merged) return true;
        root->Merged = true;
        const Vector2 p = root->Position;
        const bool currentOuter = ce.outer != 0;

        candidates_.clear();
        // TouchesChain(m, c, atStart) for every m of the cell: the far ends
        // of the chain around the point are read once.
        const UBP* far0 = edges_.ChainStartPoint(c, atStart);
        const UBP* far1 = edges_.ChainEndPoint(c, atStart);
        const auto touchesChain = [&](const SegmentEdge& me) {
            for (const UBP* q : {me.startPoint, me.endPoint})
                if (q && (q == far0 || q == far1)) return true;
            return false;
        };
        const uint32_t cell = grid_.CellIndex2D(p.x, p.y);
        const uint32_t* items = grid_.Items(cell);
        const uint32_t count = grid_.Count(cell);
        for (uint32_t k = 0; k < count; ++k) {
            const int32_t m = static_cast<int32_t>(items[k]);
            const SegmentEdge& me = edges_[static_cast<size_t>(m)];
            // Two outer lines are never merged. They either touch, which refuses the pattern, or
            // are left as they are, however close.
            if (currentOuter && me.outer) {
                if (touchesChain(me)) continue;
                if (FootOn(me, p).distance <= kTouchTolerance) return false;
                continue;
            }
            // The box test is the cheapest and comes first. Pieces that touch the chain around the
            // point are its own neighbours, and merging onto them would fold the line onto itself.
            if (!InBox(me, p) || touchesChain(me)) continue;
            const Foot f = FootOn(me, p);
            if (me.StretchHasPoint(root) || f.distance > kMergeRadius) continue;
            // The fraction picks one end of the piece, with the exact middle going to the end
            // side. If the foot lies within the merge radius of that end, the chain there is also
            // compared with the point's own chain.
            const bool nearStart =
                f.fraction < kEndFraction && (f.point - me.StartPosition()).Length() <= kMergeRadius;
            const bool nearEnd =
                f.fraction >= kEndFraction && (f.point - me.EndPosition()).Length() <= kMergeRadius;
            if (nearStart && edges_.ChainsTouch(m, true, c, atStart)) continue;
            if (nearEnd && edges_.ChainsTouch(m, false, c, atStart)) continue;
            candidates_.push_back({f.point, f.distance, m, m < c});
        }
        if (candidates_.empty()) return true;

        size_t nearest = 0;
        // The strict comparison keeps the earlier candidate when two are equally far.
        for (size_t k = 1; k < candidates_.size(); ++k)
            if (candidates_[k].distance < candidates_[nearest].distance) nearest = k;
        const Candidate& n = candidates_[nearest];
        const SegmentEdge& ne = edges_[static_cast<size_t>(n.edge)];
        Vector2 target = n.foot;
        for (size_t k = 0; k < candidates_.size(); ++k) {
            if (k == nearest) continue;
            const SegmentEdge& me = edges_[static_cast<size_t>(candidates_[k].edge)];
            // Looks for a second candidate that meets the nearest piece in a corner. The point may
            // then belong on the corner rather than on one of its two sides.
            if (!me.SharesOneEnd(ne)) continue;
            const UBP* shared = (me.startPoint == ne.startPoint || me.startPoint == ne.endPoint)
                                    ? me.startPoint
                                    : me.endPoint;
            const Vector2 corner = const_cast<UBP*>(shared)->FindRoot()->Position;
            if (!edges_.IsNearestToCorner(c, atStart, corner)) continue;
            if ((corner - p).Length() > kMergeRadius) continue;
            const float b = (candidates_[k].foot - p).Length();
            // The corner wins when the point is about as near to both sides. With distances 0.2
            // and 0.3 the ratio is 1.5 and the corner is taken; with 0.2 and 0.45 it is 2.25 and
            // the foot stays. A point practically on the nearest piece keeps its foot, which also
            // avoids dividing by zero.
            if (n.distance >= kTouchTolerance && b / n.distance < kCornerRatio) target = corner;
            break;
        }
        pattern_->MergePointOntoEdge(target, kMergeRadius, edges_, n.edge, c, atStart, n.first,
                                     currentOuter);
        return true;
    }

    // A new point on the piece at the crossing unless one of its segment
    // lies within the snap distance.
    UBP* CrossingPoint(SegmentEdge& edge, const Vector2& x)
    {
        if (UBP* found = edge.FindNearestSegmentPoint(x, kCrossingSnap)) return found;
        UBP* point = pattern_->boundaryPoints.AddPoint(x, edge.segment->OutlineShape);
        point->SetNeighboursOnSegment(edge.segment);
        edge.AddPointToStretch(point);
        return point;
    }

    // False when two outer pieces cross.
    bool CrossingPass()
    {
        for (size_t ni = 0; ni < edges_.size(); ++ni) {
            const int32_t n = static_cast<int32_t>(ni);
            bool crossed = false;
            const Vector2 boxMin = edges_[ni].boxMin;
            const Vector2 boxMax = edges_[ni].boxMax;
            grid_.ForEachCell2D(boxMin, boxMax, [&](const uint32_t* items, uint32_t count) {
                // The visitor cannot end the cell walk, so once a crossing is found the remaining
                // cells fall straight through this condition.
                for (uint32_t k = 0; k < count && !crossed; ++k) {
                    const int32_t o = static_cast<int32_t>(items[k]);
                    // Takes each pair from its lower index only, which also rules out testing a
                    // piece against itself.
                    if (o <= n) continue;
                    crossed = !TestCrossing(edges_[ni], edges_[static_cast<size_t>(o)]);
                }
            });
            if (crossed) return false;
        }
        return true;
    }

    // False when two outer pieces cross.
    bool TestCrossing(SegmentEdge& n, SegmentEdge& o)
    {
        // Outer pieces that share an end are neighbours and may meet there; any other intersection
        // refuses the pattern. This branch changes nothing, so meeting the same pair again in
        // another cell does no harm.
        if (n.outer && o.outer) {
            if (n.SharesOneEnd(o)) return true;
            Vector2 x;
            return !n.StartPosition().IntersectSegments(n.EndPosition(), o.StartPosition(),
                                                       o.EndPosition(), x);
        }
        // A pair can share several cells. Since n only rises, a mark at or above n.index means the
        // pair was already handled, and its points are not joined twice.
        if (!BoxesOverlap(n, o) || o.visitMark >= n.index) return true;
        o.visitMark = n.index;
        if (n.SharesOneEnd(o) || n.SharesStretchPoint(o)) return true;
        const Vector2 a = n.StartPosition();
        const Vector2 b = n.EndPosition();
        float s = 0.0f, u = 0.0f;
        if (!IntersectLines2D(a, b, o.StartPosition(), o.EndPosition(), s, u)) return true;
        if (s < kCrossingLow || s > kCrossingHigh || u < kCrossingLow || u > kCrossingHigh)
            return true;
        // For n from (0, 0) to (10, 0) and o from (4, -1) to (4, 3), s is 0.4 and x is (4, 0).
        const Vector2 x = a + (b - a) * s;
        UBP* pointA = CrossingPoint(n, x);
        UBP* pointB = CrossingPoint(o, x);
        pointB->Union(pointA);
        // Outer pieces have the lower indices, so an outer piece in a mixed pair is always n. Its
        // flag goes to both points because they now stand for one place.
        if (n.outer) pointA->OnPatternOrHole = pointB->OnPatternOrHole = true;
        return true;
    }

    Pattern* pattern_ = nullptr;
    SegmentEdgeList edges_;
    EdgeVoxel grid_;
    std::vector<Candidate> candidates_;
};

} // namespace

// Stops at the first refused pattern, so the message names that one and later patterns are not
// checked.
bool PatternEditor::CheckOuterLines(QString& message)
{
    for (Pattern* p : patterns)
        if (p && !CheckOuterLines(*p, message)) return false;
    return true;
}

bool PatternEditor::CheckOuterLines(Pattern& pattern, QString& message)
{
    // Its pieces, grid and candidates keep their room for the next sync.
    thread_local OuterLineCheck check;
    // A CurvedPattern passes without the check, and so gets none of the merges either.
    return dynamic_cast<CurvedPattern*>(&pattern) || check.Run(pattern, message);
}

} // namespace Sartorine

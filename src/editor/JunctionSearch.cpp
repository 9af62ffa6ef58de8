// The junction search of one pattern: its pieces and grid, then the four
// phases in their fixed order.
#include "editor/JunctionSearch.h"

#include "core/Failure.h"
#include "core/Geometry2D.h"
#include "editor/PatternEditor.h"
#include "pattern/curves/Line.h"
#include "pattern/curves/LineList.h"
#include "pattern/curves/VirtualSeamPoint.h"
#include "pattern/pieces/Pattern.h"

#include <cstdint>

namespace Sartorine {

namespace {

constexpr float kTouchRadius = 0.5f;         // an end this near a piece touches it
constexpr float kBreakRadius = 0.5f;         // an existing break this near serves
constexpr float kVertexRadius = 0.70710677f; // sqrt(2) / 2
constexpr float kCrossingBreakRadius = 0.70711677f;
// The second line may be less than twice as far from the end as the nearest one.
constexpr float kRatioLimit = 2.0f;
constexpr float kTinyDistance = 0.00001f;
constexpr float kBoxTolerance = 0.50001f; // AverageExtent grows by 0.50002
// The slack at both ends keeps a crossing that falls exactly on the end of a piece from being lost
// to rounding.
constexpr float kCrossingLow = -0.00001f;
constexpr float kCrossingHigh = 1.00001f;
constexpr uint32_t kCellChunk = 10;

bool Contains(const LineEdge& e, const Vector2& p)
{
    return p.x >= e.boxMin.x && p.x <= e.boxMax.x && p.y >= e.boxMin.y && p.y <= e.boxMax.y;
}

template <class A, class B> bool BoxesOverlap(const A& a, const B& b)
{
    return a.boxMin.x <= b.boxMax.x && b.boxMin.x <= a.boxMax.x && a.boxMin.y <= b.boxMax.y &&
           b.boxMin.y <= a.boxMax.y;
}

// Turns a fraction of the piece into a parameter of its whole line: a piece from 0.25 to 0.5 gives
// 0.375 at s = 0.5.
float Along(const LineEdge& e, float s) { return e.t0 + (e.t1 - e.t0) * s; }

// Evaluates the line itself at t, not the straight piece between two samples, then applies the
// matrix of the piece.
Vector2 WorldAt(const LineEdge& e, float t)
{
    return TransformPoint2D(e.matrix, e.line->GetPointAt(t));
}

} // namespace

// The order matters: the breaks at ends must exist before pairs are built on them, and the last
// two phases pass over places where an earlier phase left a break.
void JunctionSearch::Run(Pattern& pattern)
{
    BuildEdges(pattern);
    if (edges_.empty()) return;
    BuildGrid();
    AddBreaksAtEnds();
    AddPairsAtEnds(pattern);
    AddCrossings(pattern);
    AddCurveTouches(pattern);
}

// The outline and the holes are boundary pieces, the other inner shapes are not. The later phases
// skip two boundary pieces, so a junction has at least one side on an inner shape that is no hole.
void JunctionSearch::BuildEdges(Pattern& pattern)
{
    edges_.clear();
    AppendShape(pattern, 1);
    for (Shape2D* inner : pattern.innerShapes)
        if (inner && inner->IsHole) AppendShape(*inner, 1);
    for (Shape2D* inner : pattern.innerShapes)
        if (inner && !inner->IsHole) AppendShape(*inner, 0);
}

// A straight line becomes one piece that is both first and last. A curve becomes one piece per gap
// between samples: four samples give three pieces, and k = 2 is the last since 2 + 2 == 4. Pieces
// of one line stand next to each other in order, which TestCurveVertex needs to reach the
// neighbours.
void JunctionSearch::AppendShape(Shape2D& shape, uint8_t boundary)
{
    const Matrix3 world = shape.GetWorldMatrix();
    const auto append = [&](Line* line, uint32_t lineIndex, Point* from, Point* to, float t0,
                            float t1, bool first, bool last) {
        // The index is the place in edges_, so it can also address boxes_ and the neighbouring
        // pieces.
        edges_.push_back(LineEdge::Piece(&shape, line, &shape.Lines, world, lineIndex, boundary,
                                         static_cast<int32_t>(edges_.size()), from, to, t0, t1,
                                         first, last));
    };
    for (uint32_t i = 0; i < shape.Lines.size(); ++i) {
        Line* line = shape.Lines[i];
        if (!line) continue;
        if (!line->IsCurved()) {
            if (line->start && line->end)
                append(line, i, line->start, line->end, 0.0f, 1.0f, true, true);
            continue;
        }
        // Only samples that have a parameter count; with fewer than two the curve gives no piece.
        const size_t n = std::min(line->samples.size(), line->sampleParameters.size());
        for (size_t k = 0; k + 1 < n; ++k)
            append(line, i, &line->samples[k], &line->samples[k + 1], line->sampleParameters[k],
                   line->sampleParameters[k + 1], k == 0, k + 2 == n);
    }
}

// Needs a filled edges_. Without a requested cell count it asks for two cells per piece, so 100
// pieces ask for 200.
void JunctionSearch::BuildGrid()
{
    const uint32_t count = static_cast<uint32_t>(edges_.size());
    grid_.AllocateKept(cellRequest ? cellRequest : 2 * count, kCellChunk);
    grid_.cellSize = edges_.AverageExtent(kBoxTolerance);
    grid_.InsertLineEdges(edges_);
    boxes_.clear();
    // The boxes run parallel to edges_; mark -1 lies below the first index, so no piece starts out
    // as visited.
    for (const LineEdge& e : edges_) boxes_.push_back({e.boxMin, e.boxMax, -1, e.boundary});
}

// Fills out with the pieces that one end of u touches, looking only in the grid cell that holds
// the end. The break phase drops pieces that already have a break near the touch; the pair phase
// keeps them, since that break is what it will pair with.
void JunctionSearch::CollectCandidates(const LineEdge& u, bool atStart, bool pairPhase,
                                       std::vector<Candidate>& out) const
{
    out.clear();
    if (grid_.CellCount() == 0) return;
    const Vector2 p = atStart ? u.from : u.to;
    const uint32_t cell = grid_.CellIndex2D(p.x, p.y);
    const uint32_t* items = grid_.Items(cell);
    const uint32_t count = grid_.Count(cell);
    uint32_t previous = UINT32_MAX;
    for (uint32_t k = 0; k < count; ++k) {
        // A piece whose box reaches two cells of one slot stands there twice.
        if (items[k] == previous) continue;
        // Comparing with the last item alone is enough because a cell lists its pieces in index
        // order, which puts repeats side by side.
        previous = items[k];
        const LineEdge& c = edges_[items[k]];
        if ((u.boundary && c.boundary) || !Contains(c, p)) continue;
        if (LineEdge::TouchesLinesAround(c, u, atStart)) continue;
        float s = 0.0f;
        const Vector2 foot = ClosestPointOnSegment2D(c.from, c.to, p, s);
        const float distance = (foot - p).Length();
        if (distance > kTouchRadius) continue;
        const float t = Along(c, s);
        if (pairPhase) {
            float nearest = 0.0f;
            // With a break in reach, the neighbour test measures to that break, where the pair
            // will lie, instead of to the foot.
            const bool reach = c.FindNearestBreakPoint(t, kBreakRadius, nearest);
            if (!LineEdge::IsNearerThanNeighbours(u, atStart, reach ? WorldAt(c, nearest) : foot,
                                                  p))
                continue;
        } else {
            if (!LineEdge::IsNearerThanNeighbours(u, atStart, foot, p)) continue;
            if (c.IsNearBreakPoint(t, kBreakRadius)) continue;
        }
        // A touch close to an end of c is no new junction if u already shares that corner. The
        // half of the line that t lies in picks the end: t = 0.02 checks the start.
        if (t < 0.5f) {
            if (c.DistanceAlong(t, 0.0f) <= kBreakRadius &&
                LineEdge::SharesCornerWith(c, true, u, atStart))
                continue;
        } else if (c.DistanceAlong(t, 1.0f) <= kBreakRadius &&
                   LineEdge::SharesCornerWith(c, false, u, atStart)) {
            continue;
        }
        out.push_back({items[k], t, foot, distance, true});
    }
}

// Gives -1 when no candidate is open, which ends the callers' loops. On equal distances the
// earlier candidate wins.
int JunctionSearch::NearestOpen(const std::vector<Candidate>& candidates) const
{
    int best = -1;
    for (size_t i = 0; i < candidates.size(); ++i)
        if (candidates[i].open &&
            (best < 0 || candidates[i].distance < candidates[size_t(best)].distance))
            best = static_cast<int>(i);
    return best;
}

// Looks for a second touched line that meets the nearest one in a corner close to p. It returns
// the first open candidate that passes, not the closest, and -1 if there is none.
int JunctionSearch::VertexPartner(const std::vector<Candidate>& candidates, int nearest,
                                  const LineEdge& u, bool atStart, const Vector2& p) const
{
    const Candidate& a = candidates[size_t(nearest)];
    const LineEdge& ea = edges_[a.edge];
    for (size_t i = 0; i < candidates.size(); ++i) {
        if (static_cast<int>(i) == nearest || !candidates[i].open) continue;
        const LineEdge& eg = edges_[candidates[i].edge];
        // Two pieces of one curve are the same line and make no corner.
        if (eg.line == ea.line || !LineEdge::LinesShareEndPoint(*ea.line, *eg.line)) continue;
        const Vector2 join = LineEdge::GetJoinPoint(ea, eg, a.t);
        if (!LineEdge::IsNearerThanNeighbours(u, atStart, join, p)) continue;
        if ((join - p).Length() > kVertexRadius) continue;
        return static_cast<int>(i);
    }
    return -1;
}

// A shape answers once for each end: candidates on shapes A, A and B take two rounds. The nearest
// is always closed, so the callers' loops come to a stop.
void JunctionSearch::CloseShapeOf(std::vector<Candidate>& candidates, int nearest) const
{
    const Shape2D* shape = edges_[candidates[size_t(nearest)].edge].shape;
    candidates[size_t(nearest)].open = false;
    for (Candidate& c : candidates)
        if (c.open && edges_[c.edge].shape == shape) c.open = false;
}

namespace {

// The vertex rule: the end sits at the corner two touched lines share.
bool SitsAtVertex(const JunctionSearch::Candidate& a, const JunctionSearch::Candidate& g)
{
    // Distances 0.2 and 0.3 give 1.5 and count as a corner; 0.1 and 0.3 give 3 and do not. The
    // first test also prevents division by zero: an end lying on a line touches that line alone.
    return a.distance >= kTinyDistance && g.distance / a.distance < kRatioLimit;
}

} // namespace

// Breaks each line that an end of another line touches, so that AddPairsAtEnds finds a division
// there. Ends are handled nearest candidate first.
void JunctionSearch::AddBreaksAtEnds()
{
    for (const LineEdge& u : edges_)
        for (bool atStart : {true, false}) {
            // Only true line ends count here; the inner vertices of a curve are left to
            // AddCurveTouches.
            if (atStart ? !u.firstPiece : !u.lastPiece) continue;
            const Vector2 p = atStart ? u.from : u.to;
            CollectCandidates(u, atStart, false, candidates_);
            for (int a; (a = NearestOpen(candidates_)) >= 0;) {
                const int g = VertexPartner(candidates_, a, u, atStart, p);
                const Candidate& ca = candidates_[size_t(a)];
                // At a corner no break is added, because the ends of the two lines already serve
                // as the division.
                if (g < 0 || !SitsAtVertex(ca, candidates_[size_t(g)]))
                    edges_[ca.edge].line->divisionParameters.push_back(ca.t);
                CloseShapeOf(candidates_, a);
            }
        }
}

// Collects the candidates afresh, now with the breaks of the first phase in place, and ties each
// end to what it touches.
void JunctionSearch::AddPairsAtEnds(Pattern& pattern)
{
    for (const LineEdge& u : edges_)
        for (bool atStart : {true, false}) {
            if (atStart ? !u.firstPiece : !u.lastPiece) continue;
            const Vector2 p = atStart ? u.from : u.to;
            const VirtualSeamPoint end{u.shape, atStart ? u.t0 : u.t1, u.line};
            CollectCandidates(u, atStart, true, candidates_);
            for (int a; (a = NearestOpen(candidates_)) >= 0;) {
                const int g = VertexPartner(candidates_, a, u, atStart, p);
                const Candidate& ca = candidates_[size_t(a)];
                const LineEdge& ea = edges_[ca.edge];
                const bool nearLineEnd = ea.DistanceAlong(ca.t, 0.0f) <= kBreakRadius ||
                                         ea.DistanceAlong(ca.t, 1.0f) <= kBreakRadius;
                // A corner gives two pairs, one with each line that meets there, placed at
                // parameter 0 or 1 of that line and not at the touch itself.
                if (g >= 0 && (nearLineEnd || SitsAtVertex(ca, candidates_[size_t(g)]))) {
                    const Candidate& cg = candidates_[size_t(g)];
                    const LineEdge& eg = edges_[cg.edge];
                    const float atA = LineEdge::JoinIsAtLineStart(ea, eg, ca.t) ? 0.0f : 1.0f;
                    const float atG = LineEdge::JoinIsAtLineStart(eg, ea, cg.t) ? 0.0f : 1.0f;
                    AddPair(pattern, new VirtualSeamPointPair{end, {ea.shape, atA, ea.line}}, true);
                    AddPair(pattern, new VirtualSeamPointPair{end, {eg.shape, atG, eg.line}}, true);
                } else {
                    // The pair takes the parameter of the break, not of the touch: with a break at
                    // 0.40 in reach of a touch at 0.41 it lies at 0.40.
                    float nearest = 0.0f;
                    if (ea.FindNearestBreakPoint(ca.t, kBreakRadius, nearest))
                        AddPair(pattern,
                                new VirtualSeamPointPair{end, {ea.shape, nearest, ea.line}}, true);
                    else
                        stAssert(false, "PatternEditor", 13640);
                }
                CloseShapeOf(candidates_, a);
            }
        }
}

// Calls test at most once for each two pieces whose boxes overlap, with the lower index as l. It
// reads the small boxes first and fetches the full piece only after they overlap.
template <class Test> void JunctionSearch::ForEachPiecePair(Test test)
{
    for (const LineEdge& l : edges_) {
        const PieceBox& lb = boxes_[size_t(l.index)];
        grid_.ForEachCell2D(l.boxMin, l.boxMax, [&](const uint32_t* items, uint32_t count) {
            // A cell lists its pieces in index order: those up to l's were
            // paired with l from their own side, and are passed over unread.
            const uint32_t* k = items;
            const uint32_t* const end = items + count;
            while (k != end && *k <= uint32_t(l.index)) ++k;
            for (; k != end; ++k) {
                PieceBox& cb = boxes_[*k];
                // Pieces 3 and 7 may share two cells: the first visit sets the mark of 7 to 3, and
                // the second finds 3 >= 3 and passes on.
                if ((lb.boundary && cb.boundary) || cb.visitMark >= l.index) continue;
                cb.visitMark = l.index;
                if (!BoxesOverlap(lb, cb)) continue;
                LineEdge& c = edges_[*k];
                if (LineEdge::LinesShareEndPoint(*l.line, *c.line)) continue;
                test(l, c);
            }
        });
    }
    // The next phase starts again at index 0 and would take the old marks for visits already made.
    for (PieceBox& b : boxes_) b.visitMark = -1;
}

// Breaks both lines where two pieces cross and pairs the two breaks. If either line has a break
// nearby, neither line is changed.
void JunctionSearch::AddCrossings(Pattern& pattern)
{
    ForEachPiecePair([&](const LineEdge& l, const LineEdge& c) {
        float s = 0.0f, r = 0.0f;
        if (!IntersectLines2D(l.from, l.to, c.from, c.to, s, r)) return;
        if (s < kCrossingLow || s > kCrossingHigh || r < kCrossingLow || r > kCrossingHigh) return;
        const float tl = Along(l, s), tc = Along(c, r);
        // A crossing at a vertex of a curve can turn up on both pieces that meet there; the break
        // left by the first stops the second.
        if (l.IsNearBreakPoint(tl, kCrossingBreakRadius) ||
            c.IsNearBreakPoint(tc, kCrossingBreakRadius))
            return;
        l.line->divisionParameters.push_back(tl);
        c.line->divisionParameters.push_back(tc);
        AddPair(pattern, new VirtualSeamPointPair{{l.shape, tl, l.line}, {c.shape, tc, c.line}},
                false);
    });
}

// Finds curves that come close without crossing, by testing the vertices of each piece against the
// other piece. Two straight lines have no inner vertices, so they are left out early.
void JunctionSearch::AddCurveTouches(Pattern& pattern)
{
    ForEachPiecePair([&](const LineEdge& l, const LineEdge& c) {
        if (!l.line->IsCurved() && !c.line->IsCurved()) return;
        // The last argument says whether the vertex belongs to l, so l comes first in the pair
        // whichever side the vertex is on.
        TestCurveVertex(pattern, c, true, l, false);
        TestCurveVertex(pattern, c, false, l, false);
        TestCurveVertex(pattern, l, true, c, true);
        TestCurveVertex(pattern, l, false, c, true);
    });
}

void JunctionSearch::TestCurveVertex(Pattern& pattern, const LineEdge& v, bool atStart,
                                     const LineEdge& o, bool vIsFirst)
{
    // Line ends were handled by the end phases. Past this test the neighbouring piece at the
    // vertex belongs to the same line.
    if (atStart ? v.firstPiece : v.lastPiece) return;
    const Vector2 vertex = atStart ? v.from : v.to;
    float s = 0.0f;
    const Vector2 foot = ClosestPointOnSegment2D(o.from, o.to, vertex, s);
    const float distance = (foot - vertex).Length();
    if (distance > kTouchRadius) return;
    // Only the polyline vertex nearest the other piece touches it.
    if (atStart) {
        Vector2 before;
        if (PatternEditor::PreviousEdgeStart(edges_, static_cast<size_t>(v.index), before) &&
            (before - foot).Length() <= distance)
            return;
        // Here equal distance does not reject, while it does for the vertex before. Of two equally
        // near vertices the earlier one along the line is kept, and the branch below follows the
        // same rule.
        if ((v.to - foot).Length() < distance) return;
    } else {
        if ((v.from - foot).Length() <= distance) return;
        const size_t next = static_cast<size_t>(v.index) + 1;
        if (next < edges_.size() && (edges_[next].to - foot).Length() < distance) return;
    }
    const float to = Along(o, s);
    const float tv = atStart ? v.t0 : v.t1;
    const float radius = pattern.particleDistance;
    // A break within the particle distance on either line blocks the touch, so a vertex met again
    // through its other piece adds nothing more.
    if (o.IsNearBreakPoint(to, radius) || v.IsNearBreakPoint(tv, radius)) return;
    o.line->divisionParameters.push_back(to);
    v.line->divisionParameters.push_back(tv);
    const VirtualSeamPoint onV{v.shape, tv, v.line}, onO{o.shape, to, o.line};
    AddPair(pattern,
            vIsFirst ? new VirtualSeamPointPair{onV, onO} : new VirtualSeamPointPair{onO, onV},
            false);
}

// The pattern lists each pair, while the lines share the same pointer and take it only if neither
// holds an equal one.
void JunctionSearch::AddPair(Pattern& pattern, VirtualSeamPointPair* pair, bool unlessEqual)
{
    pattern.virtualSeamPointPairs.push_back(pair);
    Line* a = pair->first.line;
    Line* b = pair->second.line;
    // The check comes before both inserts, or a line would find the very pair it had just taken.
    if (unlessEqual && (a->HasEqualPair(*pair) || b->HasEqualPair(*pair))) return;
    a->virtualSeamPointPairs.push_back(pair);
    // A pair with both points on one line is listed there once.
    if (b != a) b->virtualSeamPointPairs.push_back(pair);
}

} // namespace Sartorine

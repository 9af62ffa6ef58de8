// PatternEditor: the line graph of the trace commands. The selected lines
// (already in editor coordinates) are cut where an end lies on another line
// or two lines cross, found through a uniform grid of straight edges; the
// pieces then share their end Points, and every end Point lists the pieces
// that end at it.
#include "editor/PatternEditor.h"

#include "core/Geometry2D.h"
#include "pattern/curves/EdgeVoxel.h"
#include "pattern/curves/Line.h"
#include "pattern/curves/LineList.h"
#include "pattern/curves/Point.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/pieces/PatternList.h"
#include "pattern/curves/DummyShape2D.h"
#include "pattern/shapes/LineEdge.h"

#include <QCoreApplication>

#include <algorithm>
#include <memory>
#include <set>
#include <unordered_set>
#include <utility>
#include <vector>

namespace Sartorine {

namespace {

// How near an end must lie to a line to be joined to it, and how near two
// found places must be to become one point (mm).
constexpr float kTraceJoinDistance = 0.5f;
// Half the diagonal of a unit square: an end this near a corner of two
// candidate lines of one shape is taken for the corner.
constexpr float kTraceCornerDistance = 0.7071068f;
// Added to each side of an edge box before the grid is filled, so that points and edges a little
// outside the bare box are still found.
constexpr float kTraceBoxGrowth = 5.00001f + 1e-5f;
// A tolerance on the 0 to 1 position along an edge, not a length: a crossing right at an end isn't
// lost to rounding.
constexpr float kTraceCrossingSlack = 1e-5f;

// One edge near the end being tested. The edge field indexes the edge vector, parameter is the
// place on the whole line rather than on the edge, and done marks an entry that needs no more
// handling.
struct TraceCandidate {
    uint32_t edge = 0;
    Vector2 position;
    float parameter = 0.0f;
    float distance = 0.0f;
    bool done = false;
};

// The edges of one line: one for a straight line, one per sample interval
// of a curve, flagged at the line's two ends.
void AppendTraceEdges(Shape2D* shape, Line* line, std::vector<LineEdge>& edges)
{
    const Matrix3 identity = Matrix3::Identity();
    LineList* lines = &shape->Lines;
    if (line->type == Line::STRAIGHT || line->samples.size() < 2) {
        edges.push_back(LineEdge::Piece(shape, line, lines, identity, line->index, 0, int32_t(edges.size()),
                                        line->start, line->end, 0.0f, 1.0f, true, true));
        return;
    }
    const size_t n = line->samples.size();
    for (size_t m = 0; m + 1 < n; ++m) {
        const float t0 = m < line->sampleParameters.size() ? line->sampleParameters[m] : float(m) / float(n - 1);
        const float t1 =
            m + 1 < line->sampleParameters.size() ? line->sampleParameters[m + 1] : float(m + 1) / float(n - 1);
        // The edges hold the addresses of the samples, so the curve must not be sampled again
        // while they are in use. With 5 samples there are 4 edges; m = 0 carries the first flag
        // and m = 3 the last.
        edges.push_back(LineEdge::Piece(shape, line, lines, identity, line->index, 0, int32_t(edges.size()),
                                        &line->samples[m], &line->samples[m + 1], t0, t1, m == 0, m + 2 == n));
    }
}

bool BoxHolds(const LineEdge& e, const Vector2& p)
{
    return p.x >= e.boxMin.x && p.x <= e.boxMax.x && p.y >= e.boxMin.y && p.y <= e.boxMax.y;
}

bool BoxesMeet(const LineEdge& a, const LineEdge& b)
{
    return a.boxMin.x <= b.boxMax.x && b.boxMin.x <= a.boxMax.x && a.boxMin.y <= b.boxMax.y &&
           b.boxMin.y <= a.boxMax.y;
}

// A new point at the place, merged with a point already within the join
// distance on either edge's line, and kept as a split point of both.
void JoinEdgesAt(std::vector<LineEdge>& edges, uint32_t a, uint32_t b, const Vector2& at, PointList& created)
{
    // The caller's list keeps the new point, because the edges only refer to it. A point already
    // near the place is replaced by it on that edge, so both lines end up with one common Point.
    auto* point = new Point(at, false, 0);
    created.push_back(point);
    for (uint32_t i : {a, b})
        if (Point* near = edges[i].FindPointNear(at, kTraceJoinDistance)) edges[i].ReplacePoint(edges, point, near);
    edges[a].AttachPoint(point, kTraceJoinDistance);
    edges[b].AttachPoint(point, kTraceJoinDistance);
}

} // namespace

// Finds the cuts in two passes over one set of edges: first ends that lie on other lines, then
// crossings. Nothing is cut here; the points are only attached, and SplitTraceLines does the
// cutting. shapes[i] has to be the owner of lines[i].
void PatternEditor::FindTraceSplitPoints(Shape2DList& shapes, LineList& lines, PointList& createdPoints)
{
    const size_t count = std::min(shapes.size(), lines.size());
    std::vector<LineEdge> edges;
    for (size_t i = 0; i < count; ++i) {
        if (!shapes[i] || !lines[i] || !lines[i]->start || !lines[i]->end) continue;
        shapes[i]->Lines.UpdateIndices();
        AppendTraceEdges(shapes[i], lines[i], edges);
    }
    if (edges.empty()) return;
    // Cleared in a loop of its own: neighbouring edges share points, and clearing while filling
    // would wipe entries just added.
    for (LineEdge& e : edges) {
        e.start->edgeIndices.clear();
        e.end->edgeIndices.clear();
    }
    double sum = 0.0;
    for (LineEdge& e : edges) {
        e.start->edgeIndices.push_back(e.index);
        e.end->edgeIndices.push_back(e.index);
        e.boxMin = e.boxMin - Vector2(kTraceBoxGrowth, kTraceBoxGrowth);
        e.boxMax = e.boxMax + Vector2(kTraceBoxGrowth, kTraceBoxGrowth);
        // The value -1 lies below every edge index, so the first edge's pass also sees the others
        // as untested.
        e.visitMark = -1;
        sum += double(e.boxMax.x - e.boxMin.x) + double(e.boxMax.y - e.boxMin.y);
    }
    EdgeVoxel grid;
    // The mean of width plus height over the grown boxes: boxes of 30 by 10 and 10 by 10 give (40
    // + 20) / 2 = 30.
    grid.cellSize = float(sum / double(edges.size()));
    grid.Allocate(uint32_t(edges.size() * 2), 10);
    grid.InsertLineEdges(edges);

    // Ends lying on other lines.
    std::vector<TraceCandidate> candidates;
    for (uint32_t ei = 0; ei < edges.size(); ++ei) {
        for (int side = 0; side < 2; ++side) {
            // For a curve this also takes in the samples between its ends, not just the line's two
            // end Points.
            const Point* end = side == 0 ? edges[ei].start : edges[ei].end;
            const Vector2 p = end->position;
            candidates.clear();
            const uint32_t cell = grid.CellIndex2D(p.x, p.y);
            const uint32_t* items = grid.Items(cell);
            for (uint32_t k = 0; k < grid.Count(cell); ++k) {
                const LineEdge& c = edges[items[k]];
                if (c.line == edges[ei].line || !BoxHolds(c, p)) continue;
                float t = 0.0f;
                const Vector2 q = ClosestPointOnSegment2D(c.from, c.to, p, t);
                const float d = (q - p).Length();
                if (d > kTraceJoinDistance) continue;
                TraceCandidate found;
                found.edge = items[k];
                found.position = q;
                // Maps the place on the edge to the whole line: 0.4 along an edge that runs from
                // 0.25 to 0.5 gives 0.6 * 0.25 + 0.4 * 0.5 = 0.35. At the two ends the bound is
                // taken as it stands, free of rounding.
                found.parameter = t == 0.0f ? c.t0 : t == 1.0f ? c.t1 : (1.0f - t) * c.t0 + t * c.t1;
                found.distance = d;
                candidates.push_back(found);
            }
            // Takes the nearest open candidate each time. Marking all candidates of its owner as
            // done gives each owner at most one join per end, and makes the loop finish, since the
            // nearest one is among them.
            for (;;) {
                TraceCandidate* nearest = nullptr;
                for (TraceCandidate& c : candidates)
                    if (!c.done && (!nearest || c.distance < nearest->distance)) nearest = &c;
                if (!nearest) break;
                const LineEdge& m = edges[nearest->edge];
                const float h = nearest->distance;
                bool cut = true;
                for (const TraceCandidate& l : candidates) {
                    if (&l == nearest || l.done) continue;
                    const LineEdge& le = edges[l.edge];
                    if (le.line == m.line || !LineEdge::LinesShareEndPoint(*m.line, *le.line)) continue;
                    const Vector2 corner = LineEdge::GetJoinPoint(m, le, nearest->parameter);
                    if ((corner - p).Length() > kTraceCornerDistance) continue;
                    // Near a corner both lines are close, so the end is joined to the nearest only
                    // if that one is clearly nearer. With distances 0.2 and 0.3 the ratio is 1.5
                    // and no cut is made; with 0.2 and 0.5 it is 2.5 and the line is cut. A
                    // distance of almost zero cuts at once and avoids the division.
                    cut = h < 1e-5f || l.distance / h >= 2.0f;
                    break;
                }
                // The join is made at the end itself, not at the closest place on the other line,
                // so the end doesn't move.
                if (cut) JoinEdgesAt(edges, ei, nearest->edge, p, createdPoints);
                const Element* owner = m.owner;
                for (TraceCandidate& c : candidates)
                    if (!c.done && edges[c.edge].owner == owner) c.done = true;
            }
        }
    }

    // Crossings, each pair tested once through the stamp.
    for (uint32_t ai = 0; ai < edges.size(); ++ai) {
        grid.ForEachCell2D(edges[ai].boxMin, edges[ai].boxMax, [&](const uint32_t* items, uint32_t n) {
            for (uint32_t k = 0; k < n; ++k) {
                const uint32_t bi = items[k];
                if (bi <= ai) continue;
                LineEdge& b = edges[bi];
                // Two edges can share several grid cells; the stamp says that this pair was
                // already tested in an earlier cell.
                if (b.visitMark >= int32_t(ai) || !BoxesMeet(edges[ai], b)) continue;
                b.visitMark = int32_t(ai);
                const LineEdge& a = edges[ai];
                if (LineEdge::LinesShareEndPoint(*a.line, *b.line)) continue;
                float ta = 0.0f, tb = 0.0f;
                if (!IntersectLines2D(a.from, a.to, b.from, b.to, ta, tb)) continue;
                if (ta < -kTraceCrossingSlack || ta > 1.0f + kTraceCrossingSlack || tb < -kTraceCrossingSlack ||
                    tb > 1.0f + kTraceCrossingSlack)
                    continue;
                JoinEdgesAt(edges, ai, bi, a.from + (a.to - a.from) * ta, createdPoints);
            }
        });
    }
}

void PatternEditor::SplitTraceLines(Shape2DList& shapes, LineList& lines, LineList& pieces)
{
    // An attached start is no cut. Left in, it would make an uncut line look as if it had
    // something to split.
    for (Line* line : lines)
        if (line) line->pointsOnLine.Remove(line->start);
    std::vector<Line*> result;
    result.reserve(lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        Line* line = lines[i];
        Shape2D* shape = i < shapes.size() ? shapes[i] : nullptr;
        if (!line) continue;
        if (line->pointsOnLine.empty() || !shape) {
            result.push_back(line);
            continue;
        }
        const Matrix3 world = shape->GetWorldMatrix();
        shape->Lines.UpdateParameters(world);
        const size_t first = pieces.size();
        shape->SplitLine(*line, line->pointsOnLine, pieces);
        // Brought up to date after each split, as a later line of the list may belong to the same
        // shape.
        for (Line* own : shape->Lines)
            if (own) own->UpdateCurve();
        shape->Lines.UpdateParameters(world);
        shape->UpdateBoundingBox(true);
        for (size_t k = first; k < pieces.size(); ++k) result.push_back(pieces[k]);
    }
    // From here on lines no longer matches shapes by index: three lines with the middle one cut in
    // two become four entries.
    lines.elements = std::move(result);
}

void PatternEditor::RemoveRepeatedTracePieces(LineList& lines)
{
    // A straight piece goes when a later one joins the same two Points.
    struct PairHash {
        size_t operator()(const std::pair<const Point*, const Point*>& k) const
        {
            return std::hash<const void*>()(k.first) * 31u ^ std::hash<const void*>()(k.second);
        }
    };
    std::unordered_set<std::pair<const Point*, const Point*>, PairHash> later;
    std::vector<bool> drop(lines.size(), false);
    // Going backwards, the last of several repeated pieces is met first and stays. Curves are left
    // alone, as two of them can join the same Points along different ways.
    for (size_t k = lines.size(); k-- > 0;) {
        const Line* line = lines[k];
        if (!line || line->type != Line::STRAIGHT) continue;
        const auto key = std::minmax<const Point*>(line->start, line->end);
        if (!later.insert(key).second) drop[k] = true;
    }
    size_t kept = 0;
    for (size_t k = 0; k < lines.size(); ++k)
        if (!drop[k]) lines.elements[kept++] = lines.elements[k];
    lines.elements.resize(kept);
}

// Reuses edgeIndices with a new meaning: so far they numbered the edges of the split search, now
// they are positions in lines. Anything that removes or reorders lines has to be done before this.
void PatternEditor::BuildTracePointReferences(LineList& lines)
{
    for (Line* piece : lines) {
        if (!piece) continue;
        if (piece->start) piece->start->edgeIndices.clear();
        if (piece->end) piece->end->edgeIndices.clear();
    }
    for (size_t i = 0; i < lines.size(); ++i) {
        Line* piece = lines[i];
        if (!piece) continue;
        if (piece->start) piece->start->edgeIndices.push_back(int32_t(i));
        if (piece->end) piece->end->edgeIndices.push_back(int32_t(i));
    }
    for (Line* piece : lines) {
        if (!piece) continue;
        for (Point* end : {piece->start, piece->end}) {
            if (!end) continue;
            std::vector<int32_t>& list = end->edgeIndices;
            std::sort(list.begin(), list.end());
            // A piece whose start and end are the same Point has entered its index twice. Without
            // the repeats the length of the list is the number of pieces at the Point, which is
            // what IsFreeEnd tests.
            list.erase(std::unique(list.begin(), list.end()), list.end());
        }
    }
}

// ---- Tracing a pattern or inner shapes from the graph ----

namespace {

QString TraceTr(const char* text) { return QCoreApplication::translate("PatternEditor", text); }

// An end where no second piece meets; a null Point counts as free.
bool IsFreeEnd(const Point* p) { return !p || p->edgeIndices.size() < 2; }

bool JoinSamePoints(const Line& a, const Line& b)
{
    return (a.start == b.start && a.end == b.end) || (a.start == b.end && a.end == b.start);
}

// One step of the loop search: the piece entered from a point, the point it
// leads to and the candidates still to try from there.
struct TraceLoopFrame {
    // Both piece and candidates are indices into lines, next is the first candidate not yet tried,
    // and result turns true once a loop was closed from here.
    uint32_t piece = 0;
    std::vector<uint32_t> candidates;
    size_t next = 0;
    bool result = false;
};

void AppendTracePoint(const Point* p, std::vector<Vector2>& outline, std::vector<int>& kinds)
{
    outline.push_back(p->position);
    kinds.push_back(int(p->kind));
}

// Forward: the start and the control points in order; backward: the end
// and the control points from the last.
void AppendTracePiece(const Line& piece, bool forward, std::vector<Vector2>& outline, std::vector<int>& kinds)
{
    // The far end is left out, because the next piece begins with it; an open chain has to add its
    // last end itself.
    AppendTracePoint(forward ? piece.start : piece.end, outline, kinds);
    const size_t n = piece.controlPoints.size();
    for (size_t i = 0; i < n; ++i)
        if (const Point* c = piece.controlPoints[forward ? i : n - 1 - i]) AppendTracePoint(c, outline, kinds);
}

} // namespace

void PatternEditor::CollectSelectedTransformers(std::vector<Shape2D*>& list)
{
    RenumberChildren();
    for (DummyShape2D* dummy : dummyShapes)
        if (dummy && dummy->IsSelected()) list.push_back(dummy);
    for (Pattern* pattern : patterns) {
        if (!pattern) continue;
        if (pattern->IsSelected()) list.push_back(pattern);
        if (!pattern->IsEntirelySelected(true))
            for (Shape2D* inner : pattern->innerShapes)
                if (inner && inner->IsSelected()) list.push_back(inner);
        for (DummyShape2D* dummy : pattern->dummyShapes)
            if (dummy && dummy->IsSelected()) list.push_back(dummy);
    }
}

void PatternEditor::RefreshPreviewCopies()
{
    ClearPreviewCopies();
    std::vector<Shape2D*> items;
    CollectSelectedTransformers(items);
    BuildPreviewCopies(items);
}

// Reads the preview copies, so that the later cutting leaves the real patterns alone. A shape is
// pushed once per selected line, which keeps shapes[i] the owner of lines[i].
void PatternEditor::CollectSelectedTraceLines(Shape2DList& shapes, LineList& lines)
{
    const auto take = [&](Shape2D* shape) {
        if (!shape) return;
        for (Line* line : shape->Lines)
            if (line && line->selected) {
                shapes.push_back(shape);
                lines.push_back(line);
            }
    };
    for (Pattern* copy : previewPatterns) {
        if (!copy) continue;
        take(copy);
        for (Transformer* child : copy->children) {
            auto* inner = dynamic_cast<Shape2D*>(child);
            if (inner && inner->kind == KindShape2D) take(inner);
        }
        for (DummyShape2D* dummy : copy->dummyShapes) take(dummy);
    }
}

// Searches depth first for a closed run of pieces, with its own stack instead of recursion. On
// success path holds just the loop and found is true; on failure the pieces tried have been taken
// off path again. Callers start with an empty path and found false.
bool PatternEditor::FindTraceLoop(Point* from, uint32_t piece, LineList& lines, std::vector<uint32_t>& path,
                                  bool& found)
{
    // One entry of the search: false or true when it ends at once, else
    // the frame to go on with (its piece on the path where it belongs).
    enum Entry { Failed, Closed, Open };
    // The point each open frame's candidates are entered from.
    std::vector<Point*> farPoints;
    const auto enter = [&](Point* at, uint32_t k, TraceLoopFrame& frame) -> Entry {
        Line* l = lines[k];
        Point* far = at == l->start ? l->end : l->start;
        const bool startFree = IsFreeEnd(l->start), endFree = IsFreeEnd(l->end);
        // A piece with one free end can only begin the search: it is stepped over to its joined
        // end and stays off the path. Met later it is a dead end, since it was entered from its
        // only joined end.
        if (startFree || endFree) {
            if (startFree && endFree) return Failed;
            far = startFree ? l->end : l->start;
            if (far == at) return Failed;
        } else if (path.empty() || path.back() != k) {
            path.push_back(k);
        }
        // The search closes when the far point touches an earlier piece of the path. The highest
        // such index wins, and the lead-in before it is dropped: with path 4, 7, 2, 9 and a far
        // point that touches 7, the loop is 7, 2, 9.
        int remembered = -1;
        for (size_t a = 0; a < path.size(); ++a)
            for (int32_t r : far->edgeIndices)
                if (path[a] == uint32_t(r) && uint32_t(r) != path.back()) {
                    found = true;
                    remembered = int(a);
                }
        if (found) {
            if (remembered > 0) path.erase(path.begin(), path.begin() + remembered);
            return Closed;
        }
        frame.piece = k;
        frame.candidates.clear();
        frame.next = 0;
        frame.result = false;
        for (int32_t r : far->edgeIndices) {
            const uint32_t c = uint32_t(r);
            if (c == k || (!path.empty() && c == path.back()) || c >= lines.size()) continue;
            if (l->type == Line::STRAIGHT && lines[c]->type == Line::STRAIGHT && JoinSamePoints(*l, *lines[c]))
                continue;
            frame.candidates.push_back(c);
        }
        // The best-aligned continuation is tried first, so this order decides which of several
        // loops is found.
        l->SortByChordAlignment(lines, frame.candidates);
        // Pushed only for an open entry, so farPoints and stack grow and shrink together.
        farPoints.push_back(far);
        return Open;
    };

    std::vector<TraceLoopFrame> stack(1);
    Entry first = enter(from, piece, stack[0]);
    if (first != Open) return first == Closed;
    while (!stack.empty()) {
        TraceLoopFrame& top = stack.back();
        if (top.next < top.candidates.size()) {
            const uint32_t c = top.candidates[top.next++];
            if (found) {
                top.result = true;
                continue;
            }
            TraceLoopFrame child;
            const Entry e = enter(farPoints.back(), c, child);
            if (e == Closed) top.result = true;
            else if (e == Open) stack.push_back(std::move(child));
            continue;
        }
        const bool result = top.result;
        // A piece that led nowhere leaves the path before its parent tries the next candidate.
        if (!result && !path.empty() && path.back() == top.piece) path.pop_back();
        stack.pop_back();
        farPoints.pop_back();
        if (stack.empty()) return result;
        if (result) stack.back().result = true;
    }
    return false;
}

bool PatternEditor::WalkTraceChain(Point* from, uint32_t piece, LineList& lines, std::vector<uint32_t>& chain,
                                   std::set<uint32_t>& visited)
{
    // The walk follows only the best-aligned continuation, so a loop serves.
    std::vector<uint32_t> candidates;
    for (;;) {
        Line* l = lines[piece];
        Point* far = from == l->start ? l->end : l->start;
        // The visited set is shared by all chains, so each piece goes into one chain only; as
        // every step adds a new piece, the walk must end.
        if (visited.insert(piece).second) chain.push_back(piece);
        if (IsFreeEnd(far)) return true;
        // Stops where the chain runs back into one of its own earlier pieces; the last piece is
        // left out of the test, since it ends at this point anyway.
        for (int32_t r : far->edgeIndices)
            for (size_t j = 0; j + 1 < chain.size(); ++j)
                if (chain[j] == uint32_t(r)) return true;
        candidates.clear();
        for (int32_t r : far->edgeIndices) {
            const uint32_t c = uint32_t(r);
            if (c == piece || (!chain.empty() && c == chain.back()) || visited.count(c) || c >= lines.size())
                continue;
            candidates.push_back(c);
        }
        if (candidates.empty()) return true;
        l->SortByChordAlignment(lines, candidates);
        from = far;
        piece = candidates[0];
    }
}

bool PatternEditor::CreateShapeFromTraceLoop(LineList& lines, const std::vector<uint32_t>& loop, bool asPattern)
{
    if (lines.size() < 2 || loop.empty()) return false;
    std::vector<Vector2> outline;
    std::vector<int> kinds;
    const Point* exit = nullptr;
    for (size_t i = 0; i < loop.size(); ++i) {
        const Line& e = *lines[loop[i]];
        const Line& n = *lines[loop[(i + 1) % loop.size()]];
        // The first piece runs forward if its end touches the next one; each later piece runs
        // forward if it starts where the one before ended. Three straight pieces give three
        // outline points, as the loop needs no closing point.
        const bool forward = i == 0 ? (e.end == n.start || e.end == n.end) : e.start == exit;
        AppendTracePiece(e, forward, outline, kinds);
        exit = forward ? e.end : e.start;
    }
    if (outline.size() < 3) return false;
    if (!asPattern) return AddTracedInnerShapes({outline}, {kinds}, true);
    auto* pattern = new Pattern(outline, kinds);
    if (!pattern->CheckValidity(true)) {
        delete pattern;
        return false;
    }
    PatternList made;
    made.push_back(pattern);
    AddPatternsWithUndo(made);
    return true;
}

bool PatternEditor::CreateInnerShapesFromTraceChains(LineList& lines, const std::vector<std::vector<uint32_t>>& chains)
{
    std::vector<std::vector<Vector2>> outlines;
    std::vector<std::vector<int>> kinds;
    for (const std::vector<uint32_t>& chain : chains) {
        if (chain.empty()) continue;
        outlines.emplace_back();
        kinds.emplace_back();
        bool forward = true;
        for (size_t j = 0; j < chain.size(); ++j) {
            const Line& e = *lines[chain[j]];
            // The last piece has no next one and is judged by the piece before. A chain of one
            // piece compares with itself and runs forward.
            if (j + 1 == chain.size()) {
                const Line& before = *lines[chain[j == 0 ? 0 : j - 1]];
                forward = e.start == before.start || e.start == before.end;
            } else {
                const Line& next = *lines[chain[j + 1]];
                forward = e.start != next.start && e.start != next.end;
            }
            AppendTracePiece(e, forward, outlines.back(), kinds.back());
        }
        const Line& last = *lines[chain.back()];
        // Adds the far end that AppendTracePiece leaves out: two straight pieces give three
        // points.
        AppendTracePoint(forward ? last.end : last.start, outlines.back(), kinds.back());
    }
    return AddTracedInnerShapes(outlines, kinds, false);
}

// One pattern takes all outlines: the first in the list that any of them touches.
Pattern* PatternEditor::FindPatternContainingOutlines(const std::vector<std::vector<Vector2>>& outlines)
{
    for (Pattern* pattern : patterns) {
        if (!pattern) continue;
        for (const std::vector<Vector2>& outline : outlines)
            if (pattern->TouchesPolyline(outline)) return pattern;
    }
    return nullptr;
}

bool PatternEditor::AddTracedInnerShapes(const std::vector<std::vector<Vector2>>& outlines,
                                         const std::vector<std::vector<int>>& kinds, bool closed)
{
    if (outlines.empty()) return false;
    Pattern* target = FindPatternContainingOutlines(outlines);
    if (!target) return false;
    {
        // The outlines are first tried on a copy, so a failed check leaves the target unchanged.
        // The copy owns its shapes and goes with them at the end of the block, which is why the
        // real shapes are made afresh below.
        auto trial = std::make_unique<Pattern>(*target, false, Vector2(), false, false, false, 0);
        for (size_t i = 0; i < outlines.size() && i < kinds.size(); ++i) {
            auto* shape = new Shape2D;
            shape->InitFromPoints(outlines[i], kinds[i], trial.get(), closed, false, false);
            trial->AddChild(shape);
            trial->innerShapes.push_back(shape);
            trial->ownedInnerShapes.push_back(shape); // the trial deletes it
            shape->owner = trial.get();
            shape->UpdateAll();
        }
        if (!trial->CheckValidity(true)) return false;
    }
    Shape2DList made;
    for (size_t i = 0; i < outlines.size() && i < kinds.size(); ++i) {
        auto* shape = new Shape2D;
        shape->InitFromPoints(outlines[i], kinds[i], target, closed, false, false);
        made.push_back(shape);
    }
    AddInnerShapesWithUndo(target, made);
    return true;
}

void PatternEditor::CreateTraceShape(bool asPattern)
{
    RefreshPreviewCopies();
    Shape2DList shapes;
    LineList lines;
    CollectSelectedTraceLines(shapes, lines);
    for (Shape2D* shape : shapes)
        if (shape) shape->RenumberChildren();

    // Into editor coordinates, each point once, by the first line that has it.
    std::unordered_set<Point*> moved;
    // Lines can share their corner Points. Without the set a shift of 100 would be applied twice
    // to a shared corner at 10, giving 210 instead of 110.
    const auto move = [&](Point* p, const Matrix3& world) {
        if (p && moved.insert(p).second) p->position = TransformPoint2D(world, p->position);
    };
    for (size_t i = 0; i < lines.size(); ++i) {
        const Matrix3 world = shapes[i]->GetWorldMatrix();
        move(lines[i]->start, world);
        for (Point* c : lines[i]->controlPoints) move(c, world);
        move(lines[i]->end, world);
    }
    std::unordered_set<Shape2D*> updated;
    for (Shape2D* shape : shapes) {
        if (!shape || !updated.insert(shape).second) continue;
        for (Line* line : shape->Lines)
            if (line) line->UpdateCurve();
        shape->Lines.UpdateParameters(shape->GetWorldMatrix());
        shape->UpdateBoundingBox(true);
    }

    PointList created(true);
    LineList pieces;
    pieces.ownsElements = true;
    // The order matters: the splits need the found points, the removal needs the cut pieces, and
    // the references store positions in lines, which the removal changes.
    FindTraceSplitPoints(shapes, lines, created);
    SplitTraceLines(shapes, lines, pieces);
    RemoveRepeatedTracePieces(lines);
    BuildTracePointReferences(lines);

    std::vector<uint32_t> path;
    bool found = false;
    if (!lines.empty()) {
        FindTraceLoop(lines[0]->start, 0, lines, path, found);
        if (path.empty() && !found) FindTraceLoop(lines[0]->end, 0, lines, path, found);
    }
    const bool made = path.size() >= 2 && CreateShapeFromTraceLoop(lines, path, asPattern);
    if (!made) {
        if (asPattern) {
            ShowMessageBox(TraceTr("Can't make the pattern with open lines."));
        } else {
            std::vector<std::vector<uint32_t>> chains;
            std::set<uint32_t> visited;
            // A chain starts only at a free end, so pieces without one are reached only through a
            // chain that leads to them.
            const auto nextStart = [&](uint32_t& piece, Point*& from) {
                for (uint32_t k = 0; k < lines.size(); ++k) {
                    if (visited.count(k)) continue;
                    if (IsFreeEnd(lines[k]->start)) {
                        piece = k;
                        from = lines[k]->start;
                        return true;
                    }
                    if (IsFreeEnd(lines[k]->end)) {
                        piece = k;
                        from = lines[k]->end;
                        return true;
                    }
                }
                return false;
            };
            uint32_t piece = 0;
            Point* from = nullptr;
            while (nextStart(piece, from)) {
                std::vector<uint32_t> chain;
                WalkTraceChain(from, piece, lines, chain, visited);
                if (chain.empty()) break;
                chains.push_back(std::move(chain));
            }
            if (!CreateInnerShapesFromTraceChains(lines, chains))
                ShowMessageBoxOfKind(TraceTr("Cannot create internal shape."), 0);
        }
    }
    // The preview copies were cut in place: they go before the points and
    // pieces their lines now share.
    ClearPreviewCopies();
    // These lists only point to lines and shapes of the cleared copies or to entries of pieces, so
    // they are emptied without deleting anything.
    lines.elements.clear();
    shapes.elements.clear();
    pieces.Clear(true);
    created.Clear(true);
    ResetEditState();
}

} // namespace Sartorine

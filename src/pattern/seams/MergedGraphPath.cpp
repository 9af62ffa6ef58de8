// MergedGraph: the shortest routes over the sewn boundary, the paths the 3D
// tools make of them, and their conversion into outline stretches.
#include <GL/glew.h>

#include "pattern/seams/MergedGraph.h"

#include "core/Failure.h"
#include "core/Vector2.h"
#include "core/Vector3.h"
#include "pattern/curves/Line.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/pieces/PatternList.h"
#include "pattern/seams/ParametricLine.h"
#include "pattern/seams/ParametricLineGroup.h"

#include <algorithm>
#include <cmath>

namespace Sartorine {

namespace {

// Looks only at KeyA, so callers that need both ends in one pattern compare the two keys
// themselves. An index outside the list gives null, and they test for that.
const Pattern* PatternOfPiece(const PatternList& patterns, const MergedGraphPiece& piece)
{
    const int p = piece.KeyA.PatternIndex;
    return p >= 0 && size_t(p) < patterns.size() ? patterns[size_t(p)] : nullptr;
}

// An edge's length as the search adds it: a length never measured (-1) or
// not finite costs nothing rather than undoing the distances found.
float SearchLength(const MergedGraphEdge& edge)
{
    // The order of the arguments matters. std::max returns its first argument unless that is less
    // than the second, and no comparison with NaN holds, so NaN gives 0 here; swapped, NaN would
    // come through. A length of -1 also gives 0.
    return std::max(0.0f, edge.Length);
}

// Interpolates linearly between the piece's two mesh vertices: u = 0 is KeyA's vertex, 1 is
// KeyB's, 0.25 a quarter of the way from A to B. Both vertices are read from KeyA's pattern, so
// the caller must first check that KeyB names the same one. out is written only on success.
bool PieceIn3D(const PatternList& patterns, const MergedGraphPiece& piece, float u, Vector3& out)
{
    const Pattern* p = PatternOfPiece(patterns, piece);
    if (!p || !p->Mesh3D::vertices) return false;
    // The unsigned conversion lets one upper-bound test refuse negative indices too: -1 becomes
    // 4294967295.
    const uint32_t a = uint32_t(piece.KeyA.VertexIndex), b = uint32_t(piece.KeyB.VertexIndex);
    if (a >= p->Mesh3D::vertexCount || b >= p->Mesh3D::vertexCount) return false;
    const Vector3& A = p->Mesh3D::vertices[a];
    out = A + (p->Mesh3D::vertices[b] - A) * u;
    return true;
}

// The separate walk of the steps' pieces: one GL vertex per piece of the
// point's edge.
void EmitPoint3D(const PatternList& patterns, const MergedGraphPoint& point)
{
    // Runs between the caller's glBegin and glEnd. A piece that cannot be placed is skipped and
    // the walk goes on, whereas Get3DPositions gives up at the first one.
    if (!point.GraphEdge) return;
    for (const MergedGraphPiece& piece : point.GraphEdge->Pieces) {
        Vector3 at;
        if (piece.KeyA.PatternIndex == piece.KeyB.PatternIndex &&
            PieceIn3D(patterns, piece, point.Parameter, at))
            glVertex3f(at.x, at.y, at.z);
    }
}

} // namespace

// Appends one position per piece, in the order of the edge's pieces, without clearing out first.
// On failure the positions of the pieces before the bad one stay in out.
bool MergedGraphPoint::Get3DPositions(const PatternList& patterns, std::vector<Vector3>& out) const
{
    if (!GraphEdge) {
        stAssert(false, "MergedGraph", 57);
        return false;
    }
    for (const MergedGraphPiece& piece : GraphEdge->Pieces) {
        if (piece.KeyA.PatternIndex != piece.KeyB.PatternIndex) {
            stAssert(false, "MergedGraph", 68);
            return false;
        }
        Vector3 at;
        if (!PieceIn3D(patterns, piece, Parameter, at)) return false;
        out.push_back(at);
    }
    return true;
}

// The 2D counterpart, in the pattern's own mesh coordinates with no world matrix applied. If out
// starts empty, out[i] belongs to Pieces[i]; ToParametricLines relies on that pairing.
bool MergedGraphPoint::Get2DPositions(const PatternList& patterns, std::vector<Vector2>& out) const
{
    if (!GraphEdge) {
        stAssert(false, "MergedGraph", 78);
        return false;
    }
    for (const MergedGraphPiece& piece : GraphEdge->Pieces) {
        if (piece.KeyA.PatternIndex != piece.KeyB.PatternIndex) {
            stAssert(false, "MergedGraph", 89);
            return false;
        }
        const Pattern* p = PatternOfPiece(patterns, piece);
        const size_t a = size_t(piece.KeyA.VertexIndex), b = size_t(piece.KeyB.VertexIndex);
        if (!p || piece.KeyA.VertexIndex < 0 || piece.KeyB.VertexIndex < 0 ||
            a >= p->Mesh2D::positions.size() || b >= p->Mesh2D::positions.size())
            return false;
        const Vector2& A = p->Mesh2D::positions[a];
        out.push_back(A + (p->Mesh2D::positions[b] - A) * Parameter);
    }
    return true;
}

// The heap's order: nearest first, and the lower node index on equal distances, so that ties are
// settled the same way each time. A node's distance must be set before it is queued, because the
// unreached mark -1 would sort ahead of real distances.
bool MergedGraph::Before(uint32_t a, uint32_t b) const
{
    return distance_[a] != distance_[b] ? distance_[a] < distance_[b] : a < b;
}

// Moves the entry towards the root by shifting later parents down and writing the node once at the
// end. heapPlace_ is updated with each shift, since HeapPushOrRaise finds queued nodes through it.
// From place 4 the parents are (4 - 1) / 2 = 1, then 0.
void MergedGraph::HeapUp(size_t at)
{
    const uint32_t node = heap_[at];
    while (at > 0) {
        const size_t parent = (at - 1) / 2;
        if (!Before(node, heap_[parent])) break;
        heap_[at] = heap_[parent];
        heapPlace_[heap_[at]] = int32_t(at);
        at = parent;
    }
    heap_[at] = node;
    heapPlace_[node] = int32_t(at);
}

// The reverse walk: the children of place 1 are 3 and 4, and the node sinks until neither child
// comes before it.
void MergedGraph::HeapDown(size_t at)
{
    const uint32_t node = heap_[at];
    const size_t n = heap_.size();
    for (;;) {
        size_t child = 2 * at + 1;
        if (child >= n) break;
        // The nearer child must be the one that moves up, otherwise it would end below its sibling
        // and break the heap order.
        if (child + 1 < n && Before(heap_[child + 1], heap_[child])) ++child;
        if (!Before(heap_[child], node)) break;
        heap_[at] = heap_[child];
        heapPlace_[heap_[at]] = int32_t(at);
        at = child;
    }
    heap_[at] = node;
    heapPlace_[node] = int32_t(at);
}

void MergedGraph::HeapPushOrRaise(uint32_t node)
{
    // The distance only ever falls: a queued node moves towards the top.
    if (heapPlace_[node] >= 0) {
        // A place of -1 means not queued, so a node already in the heap is moved and not entered
        // twice.
        HeapUp(size_t(heapPlace_[node]));
        return;
    }
    heap_.push_back(node);
    HeapUp(heap_.size() - 1);
}

// The heap must not be empty. The top's place is cleared before the last entry is moved to the
// front; when the top was the only entry, nothing is put back.
uint32_t MergedGraph::HeapPop()
{
    const uint32_t top = heap_.front();
    heapPlace_[top] = -1;
    const uint32_t last = heap_.back();
    heap_.pop_back();
    if (!heap_.empty()) {
        heap_.front() = last;
        HeapDown(0);
    }
    return top;
}

// Dijkstra's search over the enabled edges. Returns the route's length, or -1 if the target cannot
// be reached, and appends the route's edges to edges in order from source to target; the caller
// clears that list. The distance, predecessor and heap arrays are members, so each call overwrites
// what the last one left.
float MergedGraph::ShortestDistance(uint32_t source, uint32_t target,
                                    std::vector<MergedGraphEdge*>& edges)
{
    const size_t n = Nodes.size();
    if (source >= n || target >= n) return -1.0f;
    distance_.assign(n, -1.0f);
    predecessor_.assign(n, -1);
    heapPlace_.assign(n, -1);
    heap_.clear();
    for (size_t i = 0; i < n; ++i) Nodes[i].Id = int32_t(i);

    // A route from a node to itself is empty and costs 0, but counts only if at least one edge at
    // the node is enabled. Without this test a node shut in by disabled edges would still seem
    // reachable.
    if (source == target) {
        bool open = false;
        for (const MergedGraphNode* m : Nodes[source].Neighbours) {
            // Neighbours point into the Nodes array, so the pointer difference is the node's
            // index. This holds only while Nodes is not reallocated after the links were made.
            const MergedGraphEdge* edge = FindEdge(source, uint32_t(m - Nodes.data()));
            if (!edge) {
                stAssert(false, "MergedGraph", 1198);
                continue;
            }
            if (edge->Enabled) open = true;
        }
        if (!open) {
            edges.clear();
            return -1.0f;
        }
    }

    distance_[source] = 0.0f;
    HeapPushOrRaise(source);
    while (!heap_.empty()) {
        const uint32_t u = HeapPop();
        // No edge costs less than 0, so a node's distance is final once it is popped and the
        // search can stop at the target.
        if (u == target) break;
        const MergedGraphNode& node = Nodes[u];
        for (size_t k = 0; k < node.Neighbours.size(); ++k) {
            const uint32_t next = uint32_t(node.Neighbours[k] - Nodes.data());
            // The edge beside its neighbour, not looked up by the pair.
            const MergedGraphEdge* edge =
                k < node.NeighbourEdges.size() && node.NeighbourEdges[k] < Edges.size()
                    ? &Edges[node.NeighbourEdges[k]]
                    : FindEdge(u, next);
            if (!edge) {
                stAssert(false, "MergedGraph", 1239);
                continue;
            }
            if (!edge->Enabled) continue;
            const float d = distance_[u] + SearchLength(*edge);
            // The unreached mark has to be tested by itself: a first distance of 5 is not less
            // than -1 and would be refused. The strict comparison keeps the first predecessor on a
            // tie and never brings a popped node back into the heap.
            if (distance_[next] < 0.0f || d < distance_[next]) {
                distance_[next] = d;
                predecessor_[next] = int32_t(u);
                HeapPushOrRaise(next);
            }
        }
    }
    if (distance_[target] < 0.0f) return -1.0f;

    backtrack_.clear();
    for (int32_t at = int32_t(target); at >= 0 && uint32_t(at) != source; at = predecessor_[size_t(at)])
        backtrack_.push_back(uint32_t(at));
    uint32_t from = source;
    // backtrack_ holds the route from the target back, without the source, so it is read from its
    // end. For 3 to 7 to 9 it is {9, 7}, and the edges found are 3-7, then 7-9.
    for (size_t k = backtrack_.size(); k-- > 0;) {
        MergedGraphEdge* edge = FindEdge(from, backtrack_[k]);
        if (!edge) {
            stAssert(false, "MergedGraph", 1272);
            return -1.0f;
        }
        edges.push_back(edge);
        from = backtrack_[k];
    }
    return distance_[target];
}

// Finds the cheapest way from start to end without reusing the edges in avoided. result gets a
// first step along the start's edge, one step per whole edge between, and a last step along the
// end's edge; it is left empty if there is no route. avoided and result must be different objects,
// and a failed check at the top leaves result as it was.
void MergedGraph::FindPath(const MergedGraphPoint& start, const MergedGraphPath& avoided,
                           const MergedGraphPoint& end, MergedGraphPath& result)
{
    if (!start.GraphEdge || !end.GraphEdge || &avoided == &result) {
        stAssert(false, "MergedGraph", 880);
        return;
    }
    MergedGraphEdge& d = *start.GraphEdge;
    MergedGraphEdge& e = *end.GraphEdge;
    const float f = start.Parameter, g = end.Parameter;
    const auto single = [&] {
        result.Steps.clear();
        result.Waypoints.clear();
        result.Steps.push_back({{&d, f}, {&d, g}});
    };
    // With nothing to avoid, two points on one edge are joined directly, without looking for a
    // shorter way round.
    if (avoided.Steps.empty() && &d == &e) {
        single();
        return;
    }

    // The flags live on the graph's edges and outlast the call, so those closed by an earlier
    // search must be opened before this one closes its own.
    for (MergedGraphEdge& edge : Edges) edge.Enabled = true;
    for (const MergedGraphStep& step : avoided.Steps)
        if (step.From.GraphEdge) step.From.GraphEdge->Enabled = false;

    bool fromNode1 = true, fromNode2 = true;
    if (!avoided.Steps.empty()) {
        const MergedGraphStep& last = avoided.Steps.back();
        const float a = last.From.Parameter, b = last.To.Parameter;
        // Parameter 0 lies at Node1 and 1 at Node2, so a path that arrived with a rising parameter
        // goes on through Node2, and a falling one through Node1. Equal parameters count as
        // rising.
        const bool forward = a <= b;
        // The end lies further on in the same direction: after a last step from 0.2 to 0.5, an end
        // at 0.8 needs one more step on the edge. An end at 0.3 would mean turning back, so the
        // search looks for a way round.
        if (&d == &e && ((forward && b <= g) || (!forward && b >= g))) {
            single();
            return;
        }
        // The route leaves the start's edge the way the path arrived.
        fromNode1 = !forward;
        fromNode2 = forward;
    }

    // The four (start node, end node) pairs in their tie order.
    const uint32_t startNodes[2] = {d.Node1, d.Node2};
    const uint32_t endNodes[2] = {e.Node1, e.Node2};
    // The part of the edge between the point and each of its nodes. With length 40 and f = 0.25,
    // Node1 is 10 away and Node2 is 30.
    const float startCost[2] = {f * d.Length, (1.0f - f) * d.Length};
    const float endCost[2] = {g * e.Length, (1.0f - g) * e.Length};
    int best = -1;
    float bestCost = 0.0f;
    for (int i = 0; i < 2; ++i) {
        if (i == 0 ? !fromNode1 : !fromNode2) continue;
        for (int j = 0; j < 2; ++j) {
            // Each pair keeps its route in its own slot, 0 to 3, so the winner need not be
            // searched for again.
            std::vector<MergedGraphEdge*>& route = routes_[2 * i + j];
            route.clear();
            const float distance = ShortestDistance(startNodes[i], endNodes[j], route);
            if (distance < 0.0f) continue;
            const float cost = distance + startCost[i] + endCost[j];
            // The strict comparison lets the earlier pair win a tie.
            if (best < 0 || cost < bestCost) {
                best = 2 * i + j;
                bestCost = cost;
            }
        }
    }

    result.Steps.clear();
    result.Waypoints.clear();
    if (best < 0) return;
    // Undoes 2 * i + j: a best of 2 means leaving by the start's Node2 and arriving at the end's
    // Node1.
    const int i = best / 2, j = best % 2;
    result.Steps.push_back({{&d, f}, {&d, i == 0 ? 0.0f : 1.0f}});
    uint32_t at = startNodes[i];
    for (MergedGraphEdge* edge : routes_[best]) {
        // An edge may be crossed either way. Entered at Node1 it runs from 0 to 1, entered at
        // Node2 from 1 to 0, and the far node is where the next edge must begin.
        if (at == edge->Node1) {
            result.Steps.push_back({{edge, 0.0f}, {edge, 1.0f}});
            at = edge->Node2;
        } else if (at == edge->Node2) {
            result.Steps.push_back({{edge, 1.0f}, {edge, 0.0f}});
            at = edge->Node1;
        } else {
            stAssert(false, "MergedGraph", 1097);
            result.Steps.clear();
            return;
        }
    }
    result.Steps.push_back({{&e, j == 0 ? 0.0f : 1.0f}, {&e, g}});
}

// other must not be this path: inserting a vector's own range into itself is undefined.
void MergedGraphPath::Append(const MergedGraphPath& other)
{
    Steps.insert(Steps.end(), other.Steps.begin(), other.Steps.end());
    Waypoints.insert(Waypoints.end(), other.Waypoints.begin(), other.Waypoints.end());
}

// Both ends of a step count as inside. A step may run either way, so its parameters are sorted
// first: one from 1 to 0.4 contains 0.7.
bool MergedGraphPath::ContainsPoint(const MergedGraphEdge* edge, float parameter) const
{
    for (const MergedGraphStep& step : Steps) {
        if (step.From.GraphEdge != edge) continue;
        const float lo = std::min(step.From.Parameter, step.To.Parameter);
        const float hi = std::max(step.From.Parameter, step.To.Parameter);
        if (parameter >= lo && parameter <= hi) return true;
    }
    return false;
}

MergedGraphPoint MergedGraphPath::LastPoint() const
{
    if (Waypoints.empty()) {
        stAssert(false, "MergedGraph", 516);
        return MergedGraphPoint();
    }
    return Waypoints.back();
}

// Searches each leg between neighbouring waypoints with the path so far as the part to avoid, so a
// later leg does not search through edges used by earlier ones. The old steps must go first, or
// they would be avoided too.
void MergedGraphPath::Rebuild(MergedGraph& graph)
{
    Steps.clear();
    MergedGraphPath route;
    // Written as k + 1 < size because size - 1 would wrap round for an empty list. A single
    // waypoint gives no steps.
    for (size_t k = 0; k + 1 < Waypoints.size(); ++k) {
        graph.FindPath(Waypoints[k], *this, Waypoints[k + 1], route);
        Append(route);
    }
}

void MergedGraphPath::Draw3D(const PatternList& patterns) const
{
    // Saves the colour, point size and line width changed below; the matching glPopAttrib gives
    // them back to the caller.
    glPushAttrib(GL_COLOR_BUFFER_BIT | GL_CURRENT_BIT | GL_LINE_BIT | GL_POINT_BIT);
    glColor3f(1.0f, 0.0f, 0.0f);
    glPointSize(10.0f);
    glBegin(GL_POINTS);
    for (const MergedGraphPoint& point : Waypoints) EmitPoint3D(patterns, point);
    glEnd();
    // Set between the two batches because GL does not accept a width change between glBegin and
    // glEnd.
    glLineWidth(5.0f);
    glBegin(GL_LINES);
    for (const MergedGraphStep& step : Steps) {
        // From and To lie on one edge: one segment per piece.
        if (!step.From.GraphEdge || step.From.GraphEdge != step.To.GraphEdge) {
            stAssert(false, "MergedGraph", 436);
            continue;
        }
        for (const MergedGraphPiece& piece : step.From.GraphEdge->Pieces) {
            Vector3 from, to;
            // Both ends must be found before either is sent. GL_LINES takes vertices in pairs, so
            // one stray vertex would mispair those that follow.
            if (piece.KeyA.PatternIndex != piece.KeyB.PatternIndex ||
                !PieceIn3D(patterns, piece, step.To.Parameter, to) ||
                !PieceIn3D(patterns, piece, step.From.Parameter, from))
                continue;
            glVertex3f(to.x, to.y, to.z);
            glVertex3f(from.x, from.y, from.z);
        }
    }
    glEnd();
    glPopAttrib();
}

// Follows the steps along one pattern for as long as they join up there, and makes one stretch of
// each such run. Any failure empties the group again, so the caller never gets half a path. A path
// without steps gives true and no stretches.
bool MergedGraphPath::ToParametricLines(const PatternList& patterns, ParametricLineGroup& group) const
{
    group.ClearStretches();
    bool open = false;
    Pattern* pattern = nullptr;
    int patternIndex = -1;
    Line* startLine = nullptr;
    Line* endLine = nullptr;
    float startT = 0.0f, endT = 0.0f;
    bool forward = true;
    Vector2 last;
    std::vector<Vector2> from, to;

    const auto fail = [&](int line) {
        stAssert(false, "MergedGraph", line);
        group.ClearStretches();
        return false;
    };
    // The nearest place on the line's mesh to a 2D position; within 0.1 mm.
    const auto nearestOn = [&](const Line& line, const Vector2& position, float& t) {
        Vector2 nearest(1e30f, 1e30f); // far off until a mesh piece is found
        line.FindNearestMeshPoint(position, pattern->Mesh2D::positions, nearest, t);
        return (nearest - position).Length() <= 0.1f;
    };
    const auto close = [&] {
        // The start comes from the step that opened the run, the end from the last step that
        // joined it. The new stretch is handed to the group.
        auto* stretch = new ParametricLine;
        stretch->Set(pattern, startLine, endLine, startT, endT, forward);
        group.Stretches.push_back(stretch);
        group.UpdateFractions();
        open = false;
    };

    for (size_t s = 0; s < Steps.size(); ++s) {
        const MergedGraphStep& step = Steps[s];
        const MergedGraphEdge* edge = step.From.GraphEdge;
        if (!edge || edge->Pieces.empty()) return fail(183);
        from.clear();
        to.clear();
        if (!step.From.Get2DPositions(patterns, from) || !step.To.Get2DPositions(patterns, to))
            return fail(209);
        // The first piece of the edge decides which pattern the whole run follows; the edge's
        // other pieces are not tried.
        if (!open) {
            const MergedGraphPiece& first = edge->Pieces.front();
            if (!first.Line) return fail(195);
            patternIndex = first.KeyA.PatternIndex;
            pattern = const_cast<Pattern*>(PatternOfPiece(patterns, first));
            if (!pattern) return fail(195);
            if (from.empty()) return fail(209);
            if (to.empty()) return fail(226);
            if (!nearestOn(*first.Line, from.front(), startT)) return fail(220);
            if (!nearestOn(*first.Line, to.front(), endT)) return fail(233);
            // The direction is settled once, by the opening step: from list parameter 0.2 to 0.4
            // is forward, 0.4 to 0.2 is not.
            forward = first.Line->ToListParameter(startT) < first.Line->ToListParameter(endT);
            startLine = endLine = first.Line;
            last = to.front();
            open = true;
            continue;
        }
        if (from.size() != edge->Pieces.size() || to.size() != edge->Pieces.size()) return fail(260);
        bool continued = false;
        for (size_t i = 0; i < edge->Pieces.size(); ++i) {
            const MergedGraphPiece& piece = edge->Pieces[i];
            if (piece.KeyA.PatternIndex != patternIndex) continue;
            // The step may touch the run's last position with either end, and its other end
            // becomes the new last position. If both touch, From is taken as the joint.
            const bool fromTouches = (from[i] - last).Length() < 1e-5f;
            if (!fromTouches && (to[i] - last).Length() >= 1e-5f) continue;
            if (!piece.Line) return fail(298);
            const Vector2 next = fromTouches ? to[i] : from[i];
            if (!nearestOn(*piece.Line, next, endT)) return fail(310);
            endLine = piece.Line;
            last = next;
            continued = true;
            break;
        }
        if (!continued) {
            // The route left the pattern: this step opens the next stretch.
            close();
            // The loop's ++s brings the same step round again, now with no run open, so it starts
            // one. s is at least 1 here, because step 0 always finds no run open.
            --s;
        }
    }
    // The last run has no following step to close it.
    if (open) close();
    return true;
}

} // namespace Sartorine

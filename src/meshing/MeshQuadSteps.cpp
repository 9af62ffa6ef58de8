// The local edits of the quad remesher's working mesh: diagonal swaps and
// edge recovery, vertex smoothing and merge positions, the removal of
// low-valence vertices, the quad split and the rotation of a face.
#include "meshing/MeshQuad.h"

#include <algorithm>
#include <cmath>

namespace Sartorine {

namespace {
// Two pi, the angle of a full turn in radians.
constexpr float kStepFullTurn = 6.283185f;
// Recovery bounds: collection runs and swap passes.
constexpr int kCollectRuns = 5;
// Counts single pops of the queue in SwapUntilJoined, not rounds over the whole queue, so a long
// queue uses the allowance up sooner.
constexpr int kSwapPasses = 100;

// Compares four slots whatever the face's shape, so the fourth slot of a triangle is looked at
// too. That is why callers working on triangles check that the result is below 3 before they use
// it for slot arithmetic.
uint32_t StepSlotOf(const uint32_t (&slots)[4], uint32_t value)
{
    for (uint32_t k = 0; k < 4; ++k)
        if (slots[k] == value) return k;
    return NoIndex;
}

// Positive when b lies counterclockwise of a, negative when clockwise, and zero when the two are
// parallel or one has no length.
float StepCross(const float a[2], const float b[2]) { return a[0] * b[1] - a[1] * b[0]; }

// (p - o) x (q - o)
float StepCrossAt(const float o[2], const float p[2], const float q[2])
{
    const float u[2] = {p[0] - o[0], p[1] - o[1]}, w[2] = {q[0] - o[0], q[1] - o[1]};
    return StepCross(u, w);
}

// Unlike StepSlotOf, this stops at the face's own corner count, so an unused fourth slot of a
// triangle cannot match.
bool StepHasCorner(const QuadFace& face, uint32_t v)
{
    for (uint32_t k = 0; k < face.CornerCount(); ++k)
        if (face.vertex[k] == v) return true;
    return false;
}

// Angle of a direction from +x, 0 to 2 pi; a direction of length at most
// 1e-5 is used as it is.
float StepDirectionAngle(float x, float y)
{
    const float h = QuadHypot(x, y);
    if (h > 1e-5f) x /= h, y /= h;
    // Rounding may take a unit x just past 1.
    const float a = std::acos(std::max(-1.0f, std::min(1.0f, x)));
    // acos alone covers only the upper half turn, so the sign of y picks the half. For (0, -1)
    // acos gives pi/2 and the result is 2 pi - pi/2 = 3 pi/2.
    return y < 0.0f ? kStepFullTurn - a : a;
}
} // namespace

// --- Swaps -----------------------------------------------------------------

bool MeshQuad::CanSwapEdge(uint32_t a) const
{
    // A swap needs an inner edge with a live triangle on either side. NoIndex is refused quietly,
    // while an index past the end fails the check.
    if (a == NoIndex) return false;
    QUAD_CHECK(a < edges.size());
    const QuadEdge& edge = edges[a];
    if (edge.boundary) return false;
    for (uint32_t f : edge.face)
        if (f == NoIndex || !GetFace(f).IsTriangle()) return false;
    // The two triangles form a quadrilateral with the edge as its diagonal, and the other diagonal
    // lies inside it only if both ends of the edge are convex corners. The remaining two corners
    // each belong to a single triangle and need no test.
    for (uint32_t c : edge.vertex) {
        const QuadFace& into = GetFace(FaceIntoVertex(c, a));
        const QuadFace& out = GetFace(FaceOutOfVertex(c, a));
        const uint32_t i = StepSlotOf(into.vertex, c), j = StepSlotOf(out.vertex, c);
        QUAD_CHECK(i < 3 && j < 3);
        // o and t are the two corners opposite the edge, one from each triangle, and c, o, t is
        // the triangle that the swap would leave at c. Twice its signed area is k, so with a mean
        // boundary length of 1 a k of 0.001 gives an area of 0.0005, below the 0.001 wanted, and
        // the swap is refused.
        const uint32_t o = into.vertex[(i + 1) % 3], t = out.vertex[(j + 2) % 3];
        const float k = StepCrossAt(GetVertex(c).position, GetVertex(o).position, GetVertex(t).position);
        // Clockwise or flat, or too small a triangle after the swap.
        if (!(k > 0.0f)) return false;
        if (0.5f * std::fabs(k) < 0.001f * meanBoundaryLength) return false;
    }
    return true;
}

// Replaces the diagonal between two triangles by the one joining their opposite corners. The edge
// and both faces keep their indices and are rewritten in place, so no list grows and indices held
// by callers still refer to live elements. All tests come before the first write.
bool MeshQuad::SwapEdge(uint32_t a)
{
    // The tests read through a const view, which notes nothing for the
    // smoothing's kept lists: a refused swap changes nothing.
    const MeshQuad& self = *this;
    if (!CanSwapEdge(a)) return false;
    const uint32_t F = self.edges[a].face[0], G = self.edges[a].face[1];
    if (F == NoIndex || G == NoIndex || !self.GetFace(F).IsTriangle() ||
        !self.GetFace(G).IsTriangle())
        return false;
    const uint32_t c = StepSlotOf(self.faces[F].edge, a), d = StepSlotOf(self.faces[G].edge, a);
    QUAD_CHECK(c < 3 && d < 3);
    // Side k of a face runs from corner k to corner k + 1. F is therefore f, g, e with sides a,
    // s2, s1, and G is g, f, H with sides a, s3, s4. The check on G confirms that both faces have
    // the same winding, since they must run along a in opposite directions.
    const uint32_t f = self.faces[F].vertex[c], g = self.faces[F].vertex[(c + 1) % 3],
                   e = self.faces[F].vertex[(c + 2) % 3];
    QUAD_CHECK(self.faces[G].vertex[d] == g && self.faces[G].vertex[(d + 1) % 3] == f);
    const uint32_t H = self.faces[G].vertex[(d + 2) % 3];
    const uint32_t s1 = self.faces[F].edge[(c + 2) % 3], s2 = self.faces[F].edge[(c + 1) % 3];
    const uint32_t s3 = self.faces[G].edge[(d + 1) % 3], s4 = self.faces[G].edge[(d + 2) % 3];
    // CanSwapEdge has judged the corner angles; this also requires the old and the new diagonal to
    // cross as segments.
    if (!QuadGeometry::SegmentsCross(self.GetVertex(e).position, self.GetVertex(H).position,
                                     self.GetVertex(f).position, self.GetVertex(g).position))
        return false;
    QUAD_CHECK(s1 != NoIndex && s2 != NoIndex && s3 != NoIndex && s4 != NoIndex);
    // The new faces of s2 and s3 must not be there already.
    QUAD_CHECK(self.edges[s2].face[0] != G && self.edges[s2].face[1] != G);
    QUAD_CHECK(self.edges[s3].face[0] != F && self.edges[s3].face[1] != F);

    // Judgements waiting on the positions before this are made first.
    MakeWaitingJudgements(nullptr, 0);
    // The old ends f and g each lose the edge and one triangle, and the new ends e and H each gain
    // them. The edge's own face pair stays F and G, as it borders both of the new triangles.
    vertices[f].edges.erase(a);
    vertices[g].edges.erase(a);
    vertices[f].faces.erase(G);
    vertices[g].faces.erase(F);
    vertices[e].AddEdge(a);
    vertices[H].AddEdge(a);
    vertices[e].AddFace(G);
    vertices[H].AddFace(F);
    // The ends are stored with the lower index first, as SplitQuad also does for its diagonal.
    edges[a].vertex[0] = std::min(e, H);
    edges[a].vertex[1] = std::max(e, H);
    // Only two of the four outer sides change hands: s2 goes from F to G and s3 from G to F, while
    // s1 stays with F and s4 with G.
    edges[s2].ReplaceFace(F, G);
    edges[s3].ReplaceFace(G, F);
    // F becomes e, f, H and G becomes e, H, g. The sides are listed so that side k still runs from
    // corner k to corner k + 1, which the slot arithmetic throughout relies on.
    const uint32_t fCorners[3] = {e, f, H}, fSides[3] = {s1, s3, a};
    const uint32_t gCorners[3] = {e, H, g}, gSides[3] = {a, s4, s2};
    for (uint32_t k = 0; k < 3; ++k) {
        faces[F].vertex[k] = fCorners[k], faces[F].edge[k] = fSides[k];
        faces[G].vertex[k] = gCorners[k], faces[G].edge[k] = gSides[k];
    }
    // FinishLevel and SmoothFrontVertex compare this count with earlier values to learn whether
    // the topology has changed.
    ++swapCount_;
    return true;
}

// --- Edge recovery -----------------------------------------------------------

bool MeshQuad::CollectCrossedEdges(uint32_t a, uint32_t b, QuadEdgeQueue& queue)
{
    // Reads go through a const view, which notes nothing for the smoothing's
    // kept lists.
    const MeshQuad& self = *this;
    // Walks from a towards b, queueing each edge the segment crosses, and returns true once it
    // enters a face with b as a corner. Vertices lying on the segment are nudged off it on the
    // way, so that the walk leaves through a side rather than a corner. These moves remain even
    // when the walk fails, and the next run starts from them.
    const float L = meanBoundaryLength;
    const float* A = self.GetVertex(a).position;
    const float* B = self.GetVertex(b).position;
    // The unit normal to the left of the direction from a to b; positive distances below therefore
    // mean left and negative ones right. Ends closer than 1e-5 leave it unscaled.
    float n[2] = {-(B[1] - A[1]), B[0] - A[0]};
    {
        const float h = QuadHypot(n[0], n[1]);
        if (h > 1e-5f) n[0] /= h, n[1] /= h;
    }
    const auto moveAlong = [&](uint32_t v, float distance) {
        // A move is no change to the smoothing's kept lists.
        NoteMove(v);
        float* at = vertices.Unnoted(v).position;
        at[0] += distance * n[0];
        at[1] += distance * n[1];
        KeepFlatPosition(v);
    };
    // out[0] is the limit against n and out[1] the limit along it, both measured from where the
    // vertex is now.
    const auto limits = [&](uint32_t v, float out[2]) { MoveLimits(v, n, out); };

    // x is the edge being crossed and u the face the walk is leaving through it. x staying NoIndex
    // after the loop means that no face round a lets the segment out.
    uint32_t x = NoIndex, u = NoIndex;
    for (uint32_t f : self.GetVertex(a).faces) {
        const QuadFace& face = self.GetFace(f);
        const uint32_t c = StepSlotOf(face.vertex, a);
        if (c == NoIndex) continue;
        // Success with nothing queued: a and b already share a face, and the callers then look for
        // an existing edge instead of swapping.
        if (StepHasCorner(face, b)) return true;
        float X[2];
        if (face.IsTriangle()) {
            // The side opposite a, running from v1 on the right to v2 on the left. A segment with
            // a clear crossing passes between the two corners.
            const uint32_t side = face.edge[(c + 1) % 3];
            const uint32_t v1 = face.vertex[(c + 1) % 3], v2 = face.vertex[(c + 2) % 3];
            if (!IntersectEdge(A, B, side, X)) continue;
            x = side, u = f;
            float lim[2];
            // X lies on the side v1 to v2, so a cross product of zero or more means that the
            // segment meets v2 and not the inside of the side. v2 is then pushed left by half the
            // least room asked for: with a mean length of 1 it needs more than 0.01 and moves
            // 0.005.
            if (StepCrossAt(A, self.GetVertex(v2).position, X) >= 0.0f) {
                limits(v2, lim);
                if (lim[1] > 0.01f * L && !IsBoundaryVertex(v2)) {
                    moveAlong(v2, 0.005f * L);
                    break;
                }
            }
            // The mirror case: the segment meets v1, which is pushed right instead.
            if (StepCrossAt(A, self.GetVertex(v1).position, X) <= 0.0f) {
                limits(v1, lim);
                if (std::fabs(lim[0]) > 0.01f * L && !IsBoundaryVertex(v1)) moveAlong(v1, -0.005f * L);
            }
            break;
        }
        if (face.IsQuad()) {
            // Only the two sides of the quad that do not touch a can be the way out. The first one
            // crossed is taken, and its starting corner is nudged to the right if the segment
            // passes through it.
            for (uint32_t j = 1; j <= 2 && x == NoIndex; ++j) {
                const uint32_t side = face.edge[(c + j) % 4], v = face.vertex[(c + j) % 4];
                if (!IntersectEdge(A, B, side, X)) continue;
                x = side, u = f;
                float lim[2];
                if (StepCrossAt(A, self.GetVertex(v).position, X) <= 0.0f) {
                    limits(v, lim);
                    if (std::fabs(lim[0]) > 0.01f * L && !IsBoundaryVertex(v)) moveAlong(v, -0.005f * L);
                }
            }
            if (x != NoIndex) break;
        }
    }
    if (x == NoIndex) return false;

    // Each step enters a new face; a walk longer than the mesh has faces is lost.
    for (size_t steps = 0; steps <= faces.size(); ++steps) {
        // A front edge is not swapped away. One of its ends may be moved across the line instead,
        // and this walk still fails, so that the caller's next run starts afresh from the new
        // positions.
        if (IsFrontEdge(x)) {
            PushFrontVertexAside(a, b, n, x);
            return false;
        }
        queue.push(x);
        const QuadEdge& crossed = self.edges[x];
        const uint32_t next = crossed.face[0] == u ? crossed.face[1] : crossed.face[0];
        // The walk ends if there is no face beyond the edge, or if the edge does not border the
        // face it came from.
        if (next == NoIndex || (crossed.face[0] != u && crossed.face[1] != u)) return false;
        u = next;
        const QuadFace& face = self.GetFace(u);
        if (StepHasCorner(face, b)) return true;
        // SwapEdge works only between triangles, so a quad in the path cannot be cleared.
        if (!face.IsTriangle()) return false;
        const uint32_t s = StepSlotOf(face.edge, x);
        QUAD_CHECK(s < 3);
        // v is the corner opposite the side just entered. y1 is the way out to the right of v and
        // y2 the way out to its left.
        const uint32_t v = face.vertex[(s + 2) % 3];
        const uint32_t y1 = face.edge[(s + 1) % 3], y2 = face.edge[(s + 2) % 3];
        float X[2];
        if (IntersectEdge(A, B, y1, X)) {
            x = y1;
            // The segment runs through v. Moving v to the left keeps y1 as the side crossed;
            // moving it to the right puts y2 in the path instead, so x must change with it. The
            // side with more room is chosen, and the walk fails if even that has no more than 0.01
            // of the mean length or v is on the boundary.
            if (StepCrossAt(A, self.GetVertex(v).position, X) >= 0.0f) {
                float lim[2];
                limits(v, lim);
                if (lim[1] > std::fabs(lim[0])) {
                    if (lim[1] <= 0.01f * L || IsBoundaryVertex(v)) return false;
                    moveAlong(v, 0.005f * L);
                } else {
                    if (std::fabs(lim[0]) <= 0.01f * L || IsBoundaryVertex(v)) return false;
                    moveAlong(v, -0.005f * L);
                    x = y2;
                }
            }
        } else {
            x = y2;
            if (!IntersectEdge(A, B, y2, X)) return false;
        }
    }
    return false;
}

// Moves one end of a front edge across the line from a to b, so that a later walk may get past it.
// Returns false, moving nothing, for a boundary edge, a boundary vertex or too little room.
bool MeshQuad::PushFrontVertexAside(uint32_t a, uint32_t b, const float n[2], uint32_t x)
{
    (void)b;
    QUAD_CHECK(x < edges.size());
    if (edges[x].boundary) return false;
    const float* A = GetVertex(a).position;
    const auto along = [&](uint32_t v) {
        const float* p = GetVertex(v).position;
        return (p[0] - A[0]) * n[0] + (p[1] - A[1]) * n[1];
    };
    // Takes the first end if it is on the right of the line or on it, otherwise the second, since
    // the push goes to the left.
    uint32_t v = edges[x].vertex[0];
    float d = along(v);
    if (d > 0.0f) {
        v = edges[x].vertex[1];
        d = std::fabs(along(v));
    }
    const float f = std::fabs(d);
    if (IsBoundaryVertex(v)) return false;
    float lim[2];
    MoveLimits(v, n, lim);
    if (!(lim[1] - f > 0.02f * meanBoundaryLength)) return false;
    // The vertex first needs f to reach the line and then goes halfway through the room left
    // beyond it. With f = 0.1 and a limit of 0.5 the step is 0.3, which ends 0.2 past the line and
    // 0.2 short of the limit.
    const float step = 0.5f * (lim[1] + f);
    vertices[v].position[0] += step * n[0];
    vertices[v].position[1] += step * n[1];
    return true;
}

// Swaps the queued edges until one of them joins a and b, and returns that edge. Edges that cannot
// be swapped yet go to the queue again, as swaps of their neighbours may make them convex. Swaps
// already made are kept when this gives up with NoIndex.
uint32_t MeshQuad::SwapUntilJoined(QuadEdgeQueue& queue, uint32_t ea, uint32_t eb, uint32_t a, uint32_t b)
{
    for (int pass = 0; pass < kSwapPasses; ++pass) {
        // Every crossing edge swapped away without the joining edge: no edge
        // that does not join a and b is handed back.
        if (queue.empty()) return NoIndex;
        const uint32_t r = queue.pop();
        const bool swapped = SwapEdge(r);
        // An edge that touches ea at a and eb at b, or the other way round, is the joining edge.
        // The test also runs after a refused swap, in case r joins them already.
        const uint32_t atB = SharedVertex(r, eb), atA = SharedVertex(r, ea);
        if ((atB == b && atA == a) || (atB == a && atA == b)) return r;
        const QuadEdge& edge = edges[r];
        // A swapped edge that no longer crosses the segment is finished with; one that still
        // crosses it must be swapped again later.
        if (swapped && !QuadGeometry::SegmentsCross(GetVertex(edge.vertex[0]).position,
                                                    GetVertex(edge.vertex[1]).position, GetVertex(a).position,
                                                    GetVertex(b).position))
            continue;
        queue.push(r);
    }
    return NoIndex;
}

// Finds or makes the top side q[2] of a quad whose base q[0] and sides q[1] and q[3] are given. It
// joins the ends of the two sides that are away from the base.
bool MeshQuad::RecoverTopEdge(QuadSides& q)
{
    if (q[1] == NoIndex || q[3] == NoIndex) return false;
    QUAD_CHECK(q[0] != NoIndex);
    const uint32_t a = OtherEnd(q[3], SharedVertex(q[3], q[0]));
    const uint32_t b = OtherEnd(q[1], SharedVertex(q[1], q[0]));
    QUAD_CHECK(a != NoIndex && b != NoIndex);
    bool reached = false;
    // A failed walk may have moved vertices, so it is worth repeating with an emptied queue. Only
    // the first four runs can succeed: the fifth is always counted as not reached.
    for (int run = 0; run < kCollectRuns && !reached; ++run) {
        crossed_.clear();
        reached = CollectCrossedEdges(a, b, crossed_) && run < kCollectRuns - 1;
    }
    if (!reached) return false;
    if (crossed_.empty()) {
        q[2] = FindEdge(a, b);
        return q[2] != NoIndex;
    }
    q[2] = SwapUntilJoined(crossed_, q[3], q[1], a, b);
    return q[2] != NoIndex;
}

// Closes the corner between ea and eb with a third side, found or recovered as in RecoverTopEdge,
// and forms the triangle. Returns the third side, or NoIndex if it cannot be had or the triangle
// is not formed; swaps and moves made by then stay.
uint32_t MeshQuad::CloseCornerTriangle(uint32_t ea, uint32_t eb)
{
    const uint32_t c = SharedVertex(ea, eb);
    QUAD_CHECK(c != NoIndex);
    const uint32_t a = OtherEnd(ea, c), b = OtherEnd(eb, c);
    bool reached = false;
    for (int run = 0; run < kCollectRuns && !reached; ++run) {
        crossed_.clear();
        reached = CollectCrossedEdges(a, b, crossed_) && run < kCollectRuns - 1;
    }
    if (!reached) return NoIndex;
    const uint32_t r = crossed_.empty() ? FindEdge(a, b) : SwapUntilJoined(crossed_, ea, eb, a, b);
    if (r == NoIndex) return NoIndex;
    // FormTriangle gets the sides in order round the triangle. If the front continues from ea into
    // eb at the end asked for here, the order is ea, r, eb; otherwise it is ea, eb, r.
    const uint32_t h = NextFrontSide({ea, OpenTriangle(ea)}, 0).edge;
    uint32_t bounding[3] = {ea, eb, r};
    if (eb == h) bounding[1] = r, bounding[2] = eb;
    return FormTriangle(bounding) != NoIndex ? r : NoIndex;
}

// --- Smoothing ---------------------------------------------------------------

void MeshQuad::SmoothVertex(uint32_t v, bool includeFront)
{
    // Only the position changes, which no smoothing list holds: reads go
    // through a const view and the move is not noted as a change.
    const MeshQuad& self = *this;
    const QuadVertex& vertex = self.GetVertex(v);
    if (!vertex.alive || vertex.edges.empty()) return;
    // One walk over the edges both judges the vertex and sums its neighbours
    // (in the same order, so the same bits); a boundary edge anywhere wins
    // over a front edge, and a bad neighbour only fails once the sum is used.
    double sx = 0.0, sy = 0.0;
    bool onFront = false, stray = false;
    const uint32_t count = uint32_t(vertices.size());
    for (uint32_t e : vertex.edges) {
        const QuadEdge& edge = EdgeAt(e);
        if (edge.alive && edge.boundary) return;
        onFront |= edge.alive && edge.level != NoIndex;
        const uint32_t w = edge.vertex[0] == v ? edge.vertex[1] : edge.vertex[1] == v ? edge.vertex[0] : NoIndex;
        if (w >= count) {
            stray = true;
            continue;
        }
        const float* q = self.vertices[w].position;
        sx += q[0], sy += q[1];
    }
    // The front test comes before the stray check, so a front vertex that is not to be smoothed
    // returns without failing on a bad neighbour.
    if (!includeFront && onFront) return;
    if (stray) FailQuadCheck(__FILE__, __LINE__);
    // The target is the plain mean of the neighbours. The step to it is split into a unit
    // direction and a length, because the limit is asked for along a direction.
    const float m[2] = {float(sx / double(vertex.edges.size())), float(sy / double(vertex.edges.size()))};
    const float p[2] = {vertex.position[0], vertex.position[1]};
    float d[2] = {m[0] - p[0], m[1] - p[1]};
    const float f = QuadHypot(d[0], d[1]);
    if (f <= 1e-5f) return;
    const float u[2] = {d[0] / f, d[1] / f};
    MoveWithinLimit(v, p, m, u, f, ForwardMoveLimit(v, u, f));
}

// Moves v from p to m if the limit exceeds the distance f by more than 0.01 of the mean length.
// Otherwise v goes along u to 0.02 short of the limit, or stays if that is not forward. With a
// mean length of 1, f = 0.5 and a limit of 0.4, it moves 0.38. The shortened step is always less
// than f, so it cannot overshoot m.
void MeshQuad::MoveWithinLimit(uint32_t v, const float p[2], const float m[2], const float u[2],
                               float f, float limit)
{
    const float L = meanBoundaryLength;
    if (limit - f > 0.01f * L) {
        NoteMove(v);
        float* at = vertices.Unnoted(v).position;
        at[0] = m[0], at[1] = m[1];
        KeepFlatPosition(v);
        ++moveCount_;
        return;
    }
    const float h = limit - 0.02f * L;
    if (h > 0.0f) {
        NoteMove(v);
        float* at = vertices.Unnoted(v).position;
        at[0] = p[0] + h * u[0], at[1] = p[1] + h * u[1];
        KeepFlatPosition(v);
        ++moveCount_;
    }
}

// Places a front vertex between exactly two neighbouring quads by the shape of those quads and the
// angle at its far neighbour, then smooths its neighbours. With another number of quads it falls
// back to the mean used by SmoothVertex.
void MeshQuad::SmoothFrontVertex(uint32_t v)
{
    // Reads go through a const view, which notes nothing for the level
    // smoothing's kept lists: only the swap and the moves change anything,
    // and a move changes no list.
    const MeshQuad& self = *this;
    const QuadElementList<QuadVertex>& vertexList = vertices;
    const QuadElementList<QuadEdge>& edgeList = edges;
    const QuadElementList<QuadFace>& faceList = faces;
    if (IsBoundaryVertex(v) || !IsFrontVertex(v) || self.GetVertex(v).faces.size() < 3) return;
    uint32_t quads = 0;
    for (uint32_t f : vertexList[v].faces)
        if (self.GetFace(f).IsQuad()) ++quads;
    if (quads != 2) {
        SmoothVertex(v, true);
        return;
    }
    const auto isQuad = [&self](uint32_t f) { return f != NoIndex && self.GetFace(f).IsQuad(); };
    const auto isTriangle = [&self](uint32_t f) {
        return f != NoIndex && self.GetFace(f).IsTriangle();
    };
    // The edge shared by the two quads. If they touch only at v there is none, and v is left
    // alone.
    uint32_t e = NoIndex;
    for (uint32_t edge : vertexList[v].edges)
        if (!edgeList[edge].boundary && isQuad(edgeList[edge].face[0]) &&
            isQuad(edgeList[edge].face[1])) {
            e = edge;
            break;
        }
    if (e == NoIndex) return;
    // With three faces there is a single triangle at v. Swapping the side opposite v gives v a
    // fourth edge and splits that one corner into two; a refused swap is no obstacle to what
    // follows.
    if (vertexList[v].faces.size() == 3) {
        uint32_t t = NoIndex;
        for (uint32_t f : vertexList[v].faces)
            if (faceList[f].IsTriangle()) {
                t = f;
                break;
            }
        QUAD_CHECK(t != NoIndex);
        const uint32_t i = StepSlotOf(faceList[t].vertex, v);
        QUAD_CHECK(i < 3);
        const uint32_t side = faceList[t].edge[(i + 1) % 3];
        // Read before the swap, which itself raises swapCount_ and would make the lists look out
        // of date.
        const bool listed = listedSmoothing_ && swapCount_ == flatSwapCount_;
        if (SwapEdge(side) && listed) ListAfterSwap(side);
    }
    const uint32_t w = OtherEnd(e, v);
    const float* W = self.GetVertex(w).position;
    const float* V = vertexList[v].position;
    float P[2] = {0.0f, 0.0f};
    for (uint32_t qf : edgeList[e].face) {
        const QuadFace& quad = self.GetFace(qf);
        const uint32_t b = StepSlotOf(quad.vertex, v);
        QUAD_CHECK(b < 4);
        const float* before = self.GetVertex(quad.vertex[(b + 3) % 4]).position;
        const float* after = self.GetVertex(quad.vertex[(b + 1) % 4]).position;
        const float* across = self.GetVertex(quad.vertex[(b + 2) % 4]).position;
        // Before plus after minus across is the point that would make the quad a parallelogram,
        // and P is the mean of the two such points. Corners (0, 1), (1, 0) and across (1, 1) give
        // (0, 0).
        for (int k = 0; k < 2; ++k) P[k] += 0.5f * (before[k] + after[k] - across[k]);
    }
    if (QuadHypot(P[0] - W[0], P[1] - W[1]) <= 1e-5f) return;
    const float D1[2] = {P[0] - V[0], P[1] - V[1]};

    uint32_t ends[2] = {NoIndex, NoIndex};
    uint32_t found = 0;
    for (uint32_t edge : vertexList[v].edges) {
        const uint32_t f0 = edgeList[edge].face[0], f1 = edgeList[edge].face[1];
        // The two edges between a quad and a triangle bound the quads on either side. Their far
        // ends N0 and N1 span the chord used below.
        if ((isTriangle(f0) && isQuad(f1)) || (isQuad(f0) && isTriangle(f1))) {
            QUAD_CHECK(found < 2);
            ends[found++] = OtherEnd(edge, v);
        }
    }
    QUAD_CHECK(found == 2);
    const float* N0 = self.GetVertex(ends[0]).position;
    const float* N1 = self.GetVertex(ends[1]).position;
    // Tests the ray from W as a segment 1000 units long, and gives the point where it meets the
    // chord from N0 to N1.
    const auto meetsChord = [&](const float dir[2], float out[2]) {
        const float far[2] = {W[0] + 1000.0f * dir[0], W[1] + 1000.0f * dir[1]};
        return QuadGeometry::IntersectSegments(far, W, N0, N1, out);
    };
    float hit[2];
    // Halving the sum of two angles can give the opposite of the bisector when they lie on either
    // side of +x: 10 and 350 degrees give 180 instead of 0. A direction that misses the chord is
    // therefore turned round, here and for B2.
    const float m1 = 0.5f * (StepDirectionAngle(N0[0] - W[0], N0[1] - W[1]) +
                             StepDirectionAngle(N1[0] - W[0], N1[1] - W[1]));
    float B1[2] = {std::cos(m1), std::sin(m1)};
    if (!meetsChord(B1, hit)) B1[0] = -B1[0], B1[1] = -B1[1];
    // B2 halves the angle between that bisector and the present direction from W to v; its meeting
    // point with the chord is the second proposal for v.
    const float m2 = 0.5f * (StepDirectionAngle(B1[0], B1[1]) + StepDirectionAngle(V[0] - W[0], V[1] - W[1]));
    float B2[2] = {std::cos(m2), std::sin(m2)};
    if (!meetsChord(B2, hit)) B2[0] = -B2[0], B2[1] = -B2[1];
    float Q2[2];
    if (!meetsChord(B2, Q2)) return;
    // The mean of the two displacements, one to the parallelogram point and one to the point on
    // the chord.
    const float D[2] = {0.5f * (D1[0] + Q2[0] - V[0]), 0.5f * (D1[1] + Q2[1] - V[1])};
    if (std::fabs(D[0]) < 1e-5f && std::fabs(D[1]) < 1e-5f) return;
    float z = QuadHypot(D[0], D[1]);
    float u[2] = {D[0], D[1]};
    if (z > 1e-5f)
        u[0] /= z, u[1] /= z;
    else
        z = 0.0f;
    // The full step is taken or none at all; there is no shortened step as in MoveWithinLimit.
    if (ForwardMoveLimit(v, u, z) - z > 0.01f * meanBoundaryLength) {
        NoteMove(v);
        float* at = vertices.Unnoted(v).position;
        at[0] += D[0];
        at[1] += D[1];
        KeepFlatPosition(v);
        ++moveCount_;
    }
    // The neighbours are smoothed even if v itself stayed where it was.
    for (uint32_t edge : vertexList[v].edges) SmoothNeighbour(OtherEnd(edge, v));
}

// The gate of SmoothFrontVertex in a single walk over the edges: on the front, off the boundary
// and with at least three faces. A boundary edge found late still overrules a front edge found
// earlier.
bool MeshQuad::IsFrontInteriorVertex(uint32_t v) const
{
    const QuadVertex& vertex = GetVertex(v);
    if (!vertex.alive) return false;
    bool onFront = false;
    for (uint32_t e : vertex.edges) {
        const QuadEdge& edge = EdgeAt(e);
        if (edge.alive && edge.boundary) return false;
        onFront |= edge.alive && edge.level != NoIndex;
    }
    return onFront && vertex.faces.size() >= 3;
}

void MeshQuad::SmoothFrontQuadCorners(uint32_t f)
{
    if (!IsFrontQuad(f)) return;
    uint32_t corners[4];
    std::copy(faces[f].vertex, faces[f].vertex + 4, corners);
    for (uint32_t v : corners) SmoothFrontVertex(v);
}

// Smooths the vertices off the front, then the front vertices up to three times each, and last
// judges the front edges again, since their judgement must follow the final positions.
void MeshQuad::FinishLevel()
{
    const uint32_t count = uint32_t(vertices.size());
    SmoothEveryVertex(false);
    // A vertex the front smoothing passes by is passed by all three times,
    // and until a swap changes the topology the lists just made know it (and
    // its neighbours are smoothed off them); not after the level change, nor
    // after a failed check leaves it.
    struct OnLists {
        bool& on;
        explicit OnLists(bool& flag) : on(flag) { on = true; }
        ~OnLists() { on = false; }
    } onLists(listedSmoothing_);
    for (uint32_t v = 0; v < count; ++v) {
        // The gate list holds only while no swap has been made since it was built. After the first
        // swap each remaining vertex is tested directly.
        const bool listed = swapCount_ == flatSwapCount_ && v < flatFrontGate_.size();
        if (listed && checkListedSmoothing)
            QUAD_CHECK((flatFrontGate_[v] != 0) == IsFrontInteriorVertex(v));
        if (!(listed ? flatFrontGate_[v] != 0 : IsFrontInteriorVertex(v))) continue;
        // A smoothing that moved nothing and swapped nothing left the mesh as
        // it found it, so the next one would do the same: nothing.
        for (int k = 0; k < 3; ++k) {
            const uint64_t moves = moveCount_, swaps = swapCount_;
            SmoothFrontVertex(v);
            if (moveCount_ == moves && swapCount_ == swaps) break;
        }
    }
    JudgeFrontAgain();
}

void MeshQuad::JudgeFrontAgain()
{
    // Every edge on the front or in the heap judged again, in the order of
    // their indices: one that is neither is left as it is by the judgement.
    // Between steps every front edge is in the heap, so the heap lists them
    // all (read through a const view, which notes nothing).
    const QuadElementList<QuadEdge>& edgeList = edges;
    // A sorted copy is walked rather than the heap itself, which the judgements may reorder.
    judgeList_.assign(front.begin(), front.end());
    std::sort(judgeList_.begin(), judgeList_.end());
    if (checkFrontShortcuts) {
        uint32_t listed = 0;
        for (uint32_t e = 0; e < edgeList.size(); ++e) {
            const QuadEdge& edge = edgeList[e];
            if (!(edge.alive && edge.level != NoIndex) && edge.heapPos == NoIndex) continue;
            QUAD_CHECK(edge.heapPos != NoIndex);
            ++listed;
        }
        QUAD_CHECK(listed == judgeList_.size());
        ++frontJudgementsListed;
    }
    for (uint32_t e : judgeList_) {
        const QuadEdge& edge = edgeList[e];
        // Tested again here because the list was taken before the first judgement.
        if (!(edge.alive && edge.level != NoIndex) && edge.heapPos == NoIndex) continue;
        UpdateFrontState(e);
    }
}

void MeshQuad::SmoothAllVertices() { SmoothEveryVertex(true); }

// Finds a point where a and b can both be put, on the line through them. A boundary vertex does
// not move, so the other must come to it, and two boundary vertices cannot merge. On failure out
// is (0, 0).
bool MeshQuad::MergePosition(uint32_t a, uint32_t b, float out[2]) const
{
    out[0] = out[1] = 0.0f;
    const float* pa = GetVertex(a).position;
    const float* pb = GetVertex(b).position;
    float u[2] = {pb[0] - pa[0], pb[1] - pa[1]};
    float e = QuadHypot(u[0], u[1]);
    if (e > 1e-5f)
        u[0] /= e, u[1] /= e;
    else
        e = 0.0f;
    float la[2], lb[2];
    MoveLimits(a, u, la);
    MoveLimits(b, u, lb);
    // Both ranges are measured from a, so b's is shifted by the distance e. With e = 1, limits
    // -0.2 to 0.6 for a and -0.7 to 0.3 for b, the ranges share 0.3 to 0.6, and two free vertices
    // meet in the middle at 0.45.
    const float g = std::max(la[0], lb[0] + e), h = std::min(la[1], lb[1] + e);
    const bool boundaryA = IsBoundaryVertex(a), boundaryB = IsBoundaryVertex(b);
    if (!(g < h) || (boundaryA && boundaryB)) return false;
    if (!boundaryA && !boundaryB) {
        const float t = 0.5f * (g + h);
        out[0] = pa[0] + t * u[0], out[1] = pa[1] + t * u[1];
        return true;
    }
    const float L = meanBoundaryLength;
    // The triangles round `moving` with it put at `target`, a triangle that
    // has target already as it is: each must keep an area above 0.0001 L.
    const auto keepsArea = [&](uint32_t moving, uint32_t target) {
        for (uint32_t f : GetVertex(moving).faces) {
            const QuadFace& face = GetFace(f);
            if (!face.IsTriangle()) continue;
            const bool hasTarget = StepHasCorner(face, target);
            const float* p[3];
            for (uint32_t k = 0; k < 3; ++k) {
                const uint32_t c = face.vertex[k];
                p[k] = GetVertex(!hasTarget && c == moving ? target : c).position;
            }
            // The absolute value makes this a test of size alone, not of winding.
            const float cross = StepCrossAt(p[1], p[0], p[2]);
            if (!(0.5f * std::fabs(cross) > 0.0001f * L)) return false;
        }
        return true;
    };
    // a must be able to travel the whole distance to b, give or take 0.01 of the mean length. The
    // case below asks the same of b, which moves against u and so uses its lower limit.
    if (boundaryB) {
        if (!(e - la[1] <= 0.01f * L) || !keepsArea(a, b)) return false;
        out[0] = pb[0], out[1] = pb[1];
        return true;
    }
    if (!(lb[0] + e <= 0.01f * L) || !keepsArea(b, a)) return false;
    out[0] = pa[0], out[1] = pa[1];
    return true;
}

// --- Low valence, split, rotation -------------------------------------------

bool MeshQuad::RemoveLowValenceNeighbours(uint32_t e)
{
    // Reads go through a const view, which notes nothing for the level
    // smoothing's kept lists; only a removal changes them.
    const MeshQuad& self = *this;
    QUAD_CHECK(e < edges.size());
    const uint32_t ends[2] = {self.edges[e].vertex[0], self.edges[e].vertex[1]};
    bool any = false;
    // Every success kills a vertex, so the restarts are bounded.
    for (bool again = true; again;) {
        // A removal changes the edge lists being walked, so the scan starts over from the first
        // end after each one.
        again = false;
        for (uint32_t end : ends) {
            for (uint32_t i = 0; i < self.GetVertex(end).edges.size() && !again; ++i) {
                const uint32_t other = OtherEnd(self.vertices[end].GetEdge(i), end);
                if (RemoveLowValenceVertex(other)) any = again = true;
            }
            if (again) break;
        }
    }
    return any;
}

// Removes an inner vertex with three or four edges and only triangles round it. Three triangles
// become one; four become a quad that is split into two at once. The ring of outer sides is
// collected and tested before anything is changed.
bool MeshQuad::RemoveLowValenceVertex(uint32_t v)
{
    // The test reads through a const view, which notes nothing for the level
    // smoothing's kept lists; only the new face changes them.
    const MeshQuad& self = *this;
    const QuadVertex& vertex = self.GetVertex(v);
    // A dead vertex has gone already. The count, which most vertices fail,
    // before the walks over its edges and faces.
    if (!vertex.alive) return false;
    const uint32_t n = uint32_t(vertex.edges.size());
    if (n != 3 && n != 4) return false;
    if (IsBoundaryVertex(v)) return false;
    for (uint32_t f : vertex.faces)
        if (self.GetFace(f).IsQuad()) return false;
    uint32_t sides[4] = {NoIndex, NoIndex, NoIndex, NoIndex};
    uint32_t spoke = vertex.GetEdge(0);
    for (uint32_t k = 0; k < n; ++k) {
        if (self.edges[spoke].face[0] == NoIndex) return false;
        const uint32_t f = FaceOutOfVertex(v, spoke);
        if (f == NoIndex || !self.GetFace(f).IsTriangle()) return false;
        const uint32_t at = StepSlotOf(self.faces[f].edge, spoke);
        QUAD_CHECK(at < 3);
        // The spoke starts at v in this triangle, so the side after it is the one opposite v.
        // Stepping from spoke to spoke collects the outer sides in order round v, as the forming
        // calls need them.
        sides[k] = self.faces[f].edge[(at + 1) % 3];
        spoke = OtherSideAtVertex(v, spoke);
        if (spoke == NoIndex) return false;
    }
    if (n == 3) {
        if (FormTriangle(sides) == NoIndex) return false;
        for (uint32_t k = 0; k < 3; ++k) UpdateFrontState(sides[k]);
        return true;
    }
    if (FormQuad(sides) == NoIndex) return false;
    // Relies on the new quad being the last face in the list.
    const uint32_t quad = uint32_t(faces.size() - 1);
    // The diagonal starts at the widest corner, which divides the largest angle between the two
    // triangles. On a tie the lower corner index wins.
    uint32_t widest = 0;
    float widestAngle = CornerAngle(quad, 0);
    for (uint32_t k = 1; k < 4; ++k) {
        const float angle = CornerAngle(quad, k);
        if (angle > widestAngle) widest = k, widestAngle = angle;
    }
    SplitQuad(quad, widest);
    for (uint32_t k = 0; k < 4; ++k) UpdateFrontState(sides[k]);
    return true;
}

// Splits quad f along the diagonal from corner c to the one opposite. With c = 1 the diagonal
// joins corners 1 and 3.
void MeshQuad::SplitQuad(uint32_t f, uint32_t c)
{
    QUAD_CHECK(c <= 3 && GetFace(f).IsQuad());
    uint32_t V[4], E[4];
    for (uint32_t i = 0; i < 4; ++i) {
        (void)FaceAcross(f, (c + i) % 4);
        V[i] = faces[f].vertex[(c + i) % 4];
        E[i] = faces[f].edge[(c + i) % 4];
    }
    // The indices the new elements will get, taken before appending, so that the diagonal can name
    // its triangles before they exist.
    const uint32_t N = uint32_t(faces.size()), D = uint32_t(edges.size());
    edges.emplace_back(std::min(V[0], V[2]), std::max(V[0], V[2]));
    edges.back().face[0] = N;
    edges.back().face[1] = N + 1;
    const auto append = [this](uint32_t a, uint32_t b, uint32_t c, uint32_t ab, uint32_t bc, uint32_t ca) {
        faces.emplace_back();
        QuadFace& t = faces.back();
        t.vertex[0] = a, t.vertex[1] = b, t.vertex[2] = c;
        t.edge[0] = ab, t.edge[1] = bc, t.edge[2] = ca;
    };
    // Both triangles keep the winding of the quad, and the diagonal is the last side of each, run
    // through in opposite directions.
    append(V[0], V[1], V[2], E[0], E[1], D);
    append(V[2], V[3], V[0], E[2], E[3], D);
    // The ends of the diagonal touch both triangles and gain an edge; the other two corners touch
    // one triangle each.
    for (uint32_t i : {0u, 2u}) {
        QuadVertex& vertex = vertices[V[i]];
        vertex.AddEdge(D);
        vertex.faces.erase(f);
        vertex.AddFace(N);
        vertex.AddFace(N + 1);
    }
    vertices[V[1]].faces.erase(f);
    vertices[V[1]].AddFace(N);
    vertices[V[3]].faces.erase(f);
    vertices[V[3]].AddFace(N + 1);
    edges[E[0]].ReplaceFace(f, N);
    edges[E[1]].ReplaceFace(f, N);
    edges[E[2]].ReplaceFace(f, N + 1);
    edges[E[3]].ReplaceFace(f, N + 1);
    // The quad stays in the list marked dead, so the indices of the other faces do not shift.
    faces[f].alive = false;
}

// Moves each corner and side forward by shift slots without changing the shape: a triangle a, b, c
// with shift 1 becomes c, a, b. Corners and sides move together, so side k still starts at corner
// k.
void MeshQuad::RotateFace(uint32_t f, uint32_t shift)
{
    QuadFace& face = GetFace(f);
    if (shift == 0) return;
    const uint32_t n = face.IsTriangle() ? 3 : 4;
    uint32_t corner[4], side[4];
    // Copies are needed because the loop overwrites slots it has yet to read. All four slots are
    // copied, but for a triangle only three are written back.
    std::copy(face.vertex, face.vertex + 4, corner);
    std::copy(face.edge, face.edge + 4, side);
    for (uint32_t i = 0; i < n; ++i) {
        face.vertex[(i + shift) % n] = corner[i];
        face.edge[(i + shift) % n] = side[i];
    }
}

} // namespace Sartorine

// The quad remesher's front advance: the side edges of a new quad and the
// edge split, small front loops, the front after a new quad, the splits of
// a long front edge beside a short one, seams, and the main step.
#include "meshing/MeshQuad.h"

#include <algorithm>
#include <cmath>

namespace Sartorine {

namespace {
// pi / 10, one unit in the last place below (bits 0x3EA0D97B).
constexpr float kFrontNarrowAngle = 0.31415924f;
// The float one step below the float nearest pi (bits 0x40490FDA).
constexpr float kFrontStraight = 3.1415925f;

// The fourth slot is searched for a triangle too, so the callers that expect a triangle check the
// result against 3, which also stops a value that was not found.
uint32_t FrontSlotOf(const uint32_t (&slots)[4], uint32_t value)
{
    for (uint32_t k = 0; k < 4; ++k)
        if (slots[k] == value) return k;
    return NoIndex;
}

// Ends are kept with the lower index first, so the pair says nothing of direction. The way an edge
// runs has to be read from the corner order of a face.
void FrontSetEnds(QuadEdge& edge, uint32_t a, uint32_t b)
{
    edge.vertex[0] = std::min(a, b);
    edge.vertex[1] = std::max(a, b);
}

// The end `from` of the edge becomes `to`, the pair kept ascending.
void FrontRepointEnd(QuadEdge& edge, uint32_t from, uint32_t to)
{
    // `from` has to be an end of the edge: when it is not vertex[0] it is taken to be vertex[1]
    // without a test. Ends (3, 9) with 3 becoming 12 are stored as (9, 12).
    const uint32_t other = edge.vertex[0] == from ? edge.vertex[1] : edge.vertex[0];
    FrontSetEnds(edge, other, to);
}
} // namespace

// --- Side edges and edge split ----------------------------------------------

uint32_t MeshQuad::FrontLoopLength(uint32_t e, bool unlimited) const
{
    // Steps from side to side in direction 1 until the walk is back at its start. The triangle is
    // compared along with the edge, since an edge alone does not tell which side of it the walk is
    // on.
    if (!IsFrontEdge(e)) return NoIndex;
    const FrontSide start{e, OpenTriangle(e)};
    FrontSide s = start;
    // A front loop is a cycle; more steps than edges means a broken front.
    for (uint32_t i = 1; i <= edges.size() + 1; ++i) {
        // The limited walk gives up before its fifth step, so loops of up to four edges are
        // measured and a longer one costs four steps. CloseSmallLoop relies on this to ask cheaply
        // on a long front.
        if (!unlimited && i == 5) return NoIndex;
        s = NextFrontSide(s, 1);
        if (s == start) return i;
    }
    QUAD_CHECK(false);
    return NoIndex;
}

// Counts the front edges from a to b along the stretch that holds e. It walks back from e to
// whichever of the two comes first, then forward from e to the other. NoIndex means that one of
// them is not met on this loop, or that the limited walk ran out; 0 means that e is off the front.
uint32_t MeshQuad::FrontChainLength(uint32_t a, uint32_t b, uint32_t e, bool unlimited) const
{
    if (!IsFrontEdge(e)) return 0;
    const FrontSide start{e, OpenTriangle(e)};
    // Side k of a face runs from corner k to corner k + 1, so `end` 0 gives the corner where the
    // side starts and 1 the one where it ends.
    const auto endOf = [this](const FrontSide& s, uint32_t end) {
        const QuadFace& t = GetFace(s.triangle);
        const uint32_t k = FrontSlotOf(t.edge, s.edge);
        QUAD_CHECK(k < 3);
        return t.vertex[(k + end) % 3];
    };
    const uint64_t bound = uint64_t(edges.size()) + 2;
    uint32_t count = 0, target = NoIndex;
    FrontSide s = start;
    for (;;) {
        // The limit is on the steps of both walks together. As e is counted in both, four steps
        // stand for a chain of three edges, the longest the limited form reports.
        if (!unlimited && count + 1 > 4) return NoIndex;
        ++count;
        const uint32_t v = endOf(s, 0);
        if (v == a || v == b) {
            target = v == a ? b : a;
            break;
        }
        s = NextFrontSide(s, 0);
        if (s == start) return NoIndex;
        QUAD_CHECK(count < bound);
    }
    s = start;
    for (;;) {
        if (!unlimited && count + 1 > 4) return NoIndex;
        ++count;
        if (endOf(s, 1) == target) break;
        s = NextFrontSide(s, 1);
        if (s == start) return NoIndex;
        QUAD_CHECK(count < 2 * bound);
    }
    // Both walks counted e, so one is taken off. With a at the start of e and b two edges past its
    // end, the first walk counts 1, the second 3, and the chain is 4 - 1 = 3 edges.
    return count - 1;
}

// Walks the loop as FrontLoopLength does without its limit, and keeps the start and end vertex of
// each side so that RecordedChainLength can answer without a second walk. Entry 0 is e and the
// entries follow direction 1.
uint32_t MeshQuad::RecordFrontLoop(uint32_t e)
{
    loopStarts_.clear();
    loopEnds_.clear();
    // Room for the first loop, the outline, at once rather than by doubling.
    const size_t room = 2 * size_t(boundaryEdgeCount) + 16;
    if (loopStarts_.capacity() < room) loopStarts_.reserve(room), loopEnds_.reserve(room);
    // The record is void until the walk has closed. A return before that leaves NoIndex here, and
    // RecordedChainLength then does not match it to a real edge.
    loopRecordEdge_ = NoIndex;
    if (!IsFrontEdge(e)) return NoIndex;
    const FrontSide start{e, OpenTriangle(e)};
    FrontSide s = start;
    const uint64_t bulk = vertices.BulkChanges() + edges.BulkChanges() + faces.BulkChanges();
    // The table of steps outlives the call. The three counts are summed, and when the sum differs
    // from the one it was filled under, the whole table is dropped rather than tested entry by
    // entry.
    if (bulk != loopStepsBulk_) loopSteps_.clear(), loopStepsBulk_ = bulk;
    // Grown by half and 16 more, so that a front which adds a few edges per step does not resize
    // the table at each walk. Both tables are sized before the loop, which holds a reference into
    // this one.
    if (loopSteps_.size() < edges.size()) loopSteps_.resize(edges.size() + edges.size() / 2 + 16);
    if (vertexStamps_.size() < vertices.size())
        vertexStamps_.resize(vertices.size() + vertices.size() / 2 + 16, 0);
    // As FrontLoopLength walks it, each side's ends noted on the way; each
    // step taken off the table where it holds.
    for (uint32_t i = 1; i <= edges.size() + 1; ++i) {
        QuadLoopStep& step = loopSteps_[s.edge];
        // An entry belongs to one side of the edge, so the triangle has to match, and the stamp of
        // its end vertex has to be the one noted when it was filled. The triangle is compared
        // first, before the entry's vertex is used as an index.
        const bool holds = step.triangle == s.triangle && vertexStamps_[step.end] == step.stamp;
        if (!holds || checkLoopRecords) {
            // Read through a const view: a read is no change to the smoothing's lists.
            const QuadFace& t = static_cast<const MeshQuad&>(*this).GetFace(s.triangle);
            const uint32_t k = FrontSlotOf(t.edge, s.edge);
            QUAD_CHECK(k < 3);
            const FrontSide next = NextFrontSide(s, 1);
            const uint32_t end = t.vertex[(k + 1) % 3];
            QUAD_CHECK(end < vertexStamps_.size());
            // Reached with a holding entry only when checkLoopRecords is on: the step is then
            // worked out afresh and has to agree with the table in full.
            if (holds) {
                QUAD_CHECK(step.start == t.vertex[k] && step.end == end &&
                           step.nextEdge == next.edge && step.nextTriangle == next.triangle);
                ++loopTableSteps;
            }
            step = {s.triangle, t.vertex[k], end, next.edge, next.triangle, vertexStamps_[end]};
        }
        loopStarts_.push_back(step.start);
        loopEnds_.push_back(step.end);
        s = {step.nextEdge, step.nextTriangle};
        if (s == start) {
            // The record is tied to its starting edge, the number of edges and the number of
            // swaps. All three are compared before it is used again.
            loopRecordEdge_ = e;
            loopRecordEdgeCount_ = uint32_t(edges.size());
            loopRecordSwaps_ = swapCount_;
            return i;
        }
    }
    QUAD_CHECK(false);
    return NoIndex;
}

// Gives the result of the unlimited FrontChainLength, read from the lists of RecordFrontLoop where
// they still hold and walked anew where they do not.
uint32_t MeshQuad::RecordedChainLength(uint32_t a, uint32_t b, uint32_t e)
{
    // Good while nothing has split or swapped an edge since the walk: the
    // walk back from e is the recorded loop read backwards.
    if (e != loopRecordEdge_ || loopRecordEdgeCount_ != edges.size() ||
        loopRecordSwaps_ != swapCount_)
        return FrontChainLength(a, b, e, true);
    const uint32_t n = uint32_t(loopStarts_.size());
    uint32_t count = 0, target = NoIndex;
    for (uint32_t i = 0; i < n && target == NoIndex; ++i) {
        ++count;
        // Backwards from e the entries are 0, n - 1, n - 2 and so on: for n = 6 the order is 0, 5,
        // 4, 3, 2, 1.
        const uint32_t v = loopStarts_[i == 0 ? 0 : n - i];
        if (v == a || v == b) target = v == a ? b : a;
    }
    uint32_t found = NoIndex;
    if (target != NoIndex) {
        for (uint32_t i = 0; i < n; ++i) {
            ++count;
            if (loopEnds_[i] == target) {
                // Entry 0 was counted in both passes, hence the one less. With a at the start of
                // entry 5 of 6 and b at the end of entry 1, the passes count 2 and 2, and the
                // chain of entries 5, 0, 1 has 3 edges.
                found = count - 1;
                break;
            }
        }
    }
    ++loopRecordUses;
    if (checkLoopRecords) QUAD_CHECK(found == FrontChainLength(a, b, e, true));
    return found;
}

// Tells whether taking s as a side of the quad on e leaves the front in loops of even length,
// given `count`, the length of the loop as it is. A side that ends off the front, or that is a
// front edge already, cuts nothing in two and passes.
bool MeshQuad::KeepsLoopsEven(uint32_t e, uint32_t s, uint32_t count)
{
    const uint32_t c = SharedVertex(e, s);
    QUAD_CHECK(c != NoIndex);
    // c is the corner that e and s share, d the far end of e and f the far end of s. The chain
    // from d to f through e has as many edges as the loop that s would close, since s takes the
    // place of e in it.
    const uint32_t d = OtherEnd(e, c), f = OtherEnd(s, c);
    if (!IsFrontVertex(f)) return true;
    if (IsFrontEdge(s)) return true;
    // Only an even count can fail the test: an odd one is not walked again.
    if (count % 2 != 0) return true;
    // The chain read off the loop just counted, where that record holds.
    const uint32_t k = RecordedChainLength(d, f, e);
    // The side would cut off a front loop of an odd number of edges.
    return !(k != NoIndex && k % 2 == 1);
}

// Puts a vertex at p on edge b, cuts the triangle on either side in two, and returns the edge that
// joins a to the new vertex. A boundary edge or one beside a quad gives NoIndex, and these
// refusals come before anything is changed.
uint32_t MeshQuad::SplitEdge(uint32_t a, uint32_t b, const float p[2])
{
    QUAD_CHECK(b < edges.size());
    {
        const QuadEdge& edge = edges[b];
        if (GetFace(edge.face[0]).IsQuad()) return NoIndex;
        if (edge.face[1] != NoIndex && GetFace(edge.face[1]).IsQuad()) return NoIndex;
        if (edge.boundary) return NoIndex;
        QUAD_CHECK(edge.face[1] != NoIndex);
    }
    // Indices are copied out rather than references kept, as the edges, faces and vertices all
    // grow further down.
    const uint32_t F0 = edges[b].face[0], F1 = edges[b].face[1];
    QUAD_CHECK(GetFace(F0).IsTriangle() && GetFace(F1).IsTriangle());
    const uint32_t b0 = edges[b].vertex[0], b1 = edges[b].vertex[1];
    const auto apexOf = [&](const QuadFace& face) {
        for (uint32_t k = 0; k < 3; ++k)
            if (face.vertex[k] != b0 && face.vertex[k] != b1) return k;
        QUAD_CHECK(false);
        return NoIndex;
    };
    const uint32_t c0 = apexOf(faces[F0]), c1 = apexOf(faces[F1]);
    // F0 reads (C0, X, Y) from its apex. Neighbouring faces run along their common edge in
    // opposite directions, so F1 reads (C1, Y, X), which the check below confirms.
    const uint32_t C0 = faces[F0].vertex[c0], C1 = faces[F1].vertex[c1];
    const uint32_t X = faces[F0].vertex[(c0 + 1) % 3], Y = faces[F0].vertex[(c0 + 2) % 3];
    // b runs from Y to X in F1: its corners are (Y, X, C1).
    QUAD_CHECK(faces[F1].vertex[(c1 + 1) % 3] == Y);
    const uint32_t yIn0 = (c0 + 2) % 3;
    const uint32_t sideYC0 = faces[F0].edge[yIn0], sideC1Y = faces[F1].edge[c1];

    // The new indices are handed out before the elements exist and are wired into the old ones at
    // once. The appends below have to come in this same order, or these links point at the wrong
    // elements.
    const uint32_t M = uint32_t(vertices.size());
    const uint32_t G0 = uint32_t(faces.size()), G1 = G0 + 1;
    const uint32_t E0 = uint32_t(edges.size()), E1 = E0 + 1, E2 = E0 + 2;
    const bool onFront = IsFrontEdge(b);

    // X needs no change: it keeps b, F0 and F1. The old faces stay on its side, and the new G0 and
    // G1 take the half at Y.
    GetVertex(C0).AddEdge(E1), vertices[C0].AddFace(G0);
    GetVertex(C1).AddEdge(E2), vertices[C1].AddFace(G1);
    QuadVertex& y = GetVertex(Y);
    y.faces.erase(F0), y.faces.erase(F1), y.edges.erase(b);
    y.AddFace(G0), y.AddFace(G1), y.AddEdge(E0);
    FrontSetEnds(edges[b], X, M);
    edges[sideYC0].ReplaceFace(F0, G0);
    edges[sideC1Y].ReplaceFace(F1, G1);
    // M takes the place of Y in both old triangles, leaving F0 as (C0, X, M) and F1 as (C1, M, X).
    // The slots are written directly, so the winding is kept.
    faces[F0].vertex[yIn0] = M;
    faces[F0].edge[yIn0] = E1;
    faces[F1].vertex[(c1 + 1) % 3] = M;
    faces[F1].edge[c1] = E2;

    QuadVertex m(p[0], p[1]);
    m.edges = {b, E0, E1, E2};
    m.faces = {F0, F1, G0, G1};
    vertices.push_back(std::move(m));
    const auto newEdge = [this](uint32_t u, uint32_t v, uint32_t f, uint32_t g) {
        edges.emplace_back();
        FrontSetEnds(edges.back(), u, v);
        edges.back().face[0] = std::min(f, g);
        edges.back().face[1] = std::max(f, g);
    };
    // These become E0, E1 and E2 in turn, the numbers already written into the vertices and faces
    // above.
    newEdge(Y, M, G0, G1);
    newEdge(C0, M, F0, G0);
    newEdge(C1, M, F1, G1);
    const auto newFace = [this](std::initializer_list<uint32_t> corners,
                                std::initializer_list<uint32_t> sides) {
        faces.emplace_back();
        std::copy(corners.begin(), corners.end(), faces.back().vertex);
        std::copy(sides.begin(), sides.end(), faces.back().edge);
    };
    newFace({C0, M, Y}, {E1, E0, sideYC0});
    newFace({M, C1, Y}, {E2, sideC1Y, E0});
    // A front edge split in two stays on the front in both halves.
    if (onFront) {
        // The level is copied before the push, so that the new half enters the heap with the level
        // of the old edge. Both halves are judged after both are on the front, because each is now
        // a neighbour of the other.
        edges[E0].level = edges[b].level;
        PushFront(E0);
        UpdateFrontState(E0);
        UpdateFrontState(b);
    }

    // The four corners round the split each have one edge to M. Asked from an end of b, the answer
    // is a half of the split edge; asked from an apex, it is a new edge across a triangle.
    if (a == C0) return E1;
    if (a == C1) return E2;
    if (a == X) return b;
    if (a == Y) return E0;
    return NoIndex;
}

// Fills q[3], the side at the start corner of the base q[0], and q[1], the side at its end corner.
// A side comes from a front neighbour, a fitting edge, a swap or a split, tried in that order.
// q[2] is left unset, and either side may come back as NoIndex.
void MeshQuad::DefineSideEdges(QuadSides& q)
{
    // Reads go through a const view, which notes nothing for the level
    // smoothing's kept lists: the swaps and splits note what they change.
    const MeshQuad& self = *this;
    const uint32_t e = q[0];
    const uint32_t t = OpenTriangle(e);
    QUAD_CHECK(t != NoIndex);
    const FrontSide start{e, t};
    const uint32_t nb0 = NextFrontSide(start, 0).edge, nb1 = NextFrontSide(start, 1).edge;
    const uint32_t k = FrontSlotOf(self.GetFace(t).edge, e);
    QUAD_CHECK(k < 3);
    const uint32_t G = self.faces[t].vertex[k], I = self.faces[t].vertex[(k + 1) % 3];
    float n[2];
    {
        const float* g = self.GetVertex(G).position;
        const float* i = self.GetVertex(I).position;
        const float dx = i[0] - g[0], dy = i[1] - g[1];
        const float m = QuadHypot(dx, dy);
        // The base direction turned a quarter turn to the left, the direction an ideal side would
        // take. A base of length 1e-5 or less is not scaled to unit length, which avoids dividing
        // by almost nothing.
        n[0] = m > 1e-5f ? -dy / m : -dy;
        n[1] = m > 1e-5f ? dx / m : dx;
    }
    // Bit 2 of the state means that the neighbour at the start corner serves as the side, bit 1
    // the same for the end corner. State 3 has both, and the passes below then have nothing to do.
    if (self.edges[e].state & 2) q[3] = nb0;
    if (self.edges[e].state & 1) q[1] = nb1;
    // The loop's length as it is now, walked only when a test needs it:
    // the walk is the length of the whole front. Nothing below changes the
    // loop before it is known, but the split of a front edge.
    uint32_t count = NoIndex;
    bool counted = false;
    const auto loopCount = [&]() {
        if (!counted) count = RecordFrontLoop(e), counted = true;
        return count;
    };
    // Asks the cheap questions of KeepsLoopsEven first. loopCount() is an argument of that call,
    // so calling it directly would walk the whole loop even for a side that passes without it.
    const auto keepsEven = [&](uint32_t s) {
        const uint32_t c = SharedVertex(e, s);
        QUAD_CHECK(c != NoIndex);
        if (!IsFrontVertex(OtherEnd(s, c)) || IsFrontEdge(s)) return true;
        return KeepsLoopsEven(e, s, loopCount());
    };
    const double L = meanBoundaryLength;

    // Pass 0 settles the start corner G, with bit 2 and slot 3, and pass 1 the end corner I, with
    // bit 1 and slot 1.
    for (uint32_t pass = 0; pass < 2; ++pass) {
        const uint32_t bit = pass == 0 ? 2 : 1;
        if (self.edges[e].state & int32_t(bit)) continue;
        const uint32_t Q = pass == 0 ? G : I;
        const uint32_t slot = pass == 0 ? 3 : 1;
        const float qp[2] = {self.GetVertex(Q).position[0], self.vertices[Q].position[1]};
        const float target[2] = {qp[0] + n[0], qp[1] + n[1]};

        // A state other than 0 means here that the opposite side is fixed. An edge from Q to a
        // front vertex three front edges away through e closes a loop of four, so it is taken
        // whatever its angle, provided the whole loop is even. The short walk comes first, as it
        // is the cheap test.
        if (self.edges[e].state != 0) {
            bool chord = false;
            for (uint32_t x : self.vertices[Q].edges) {
                if (x == e || IsBetweenQuads(x)) continue;
                const uint32_t S = OtherEnd(x, Q);
                if (IsFrontVertex(S) && FrontChainLength(Q, S, e, false) == 3 &&
                    loopCount() != NoIndex && loopCount() % 2 == 0) {
                    q[slot] = x;
                    chord = true;
                    break;
                }
            }
            if (chord) continue;
        }

        // Looks for the edge at Q that leans least from the ideal direction. Edges between two
        // quads are passed over, as no new quad can use them.
        uint32_t best = NoIndex;
        float w = 10000000.0f;
        for (uint32_t x : self.vertices[Q].edges) {
            if (x == e || IsBetweenQuads(x)) continue;
            const float a =
                QuadGeometry::AngleAt(qp, self.GetVertex(OtherEnd(x, Q)).position, target);
            if (a < w) best = x, w = a;
        }
        // Within about pi / 10, or 18 degrees, the edge serves as it is and the mesh is not
        // changed.
        if (w <= kFrontNarrowAngle) {
            q[slot] = best;
            continue;
        }

        // Stands in for a ray: with a normal of unit length it reaches 10000 units from Q, far
        // enough to meet the side opposite Q in one of its triangles.
        const float far[2] = {qp[0] + 10000.0f * n[0], qp[1] + 10000.0f * n[1]};
        uint32_t crossed = NoIndex, crossedFace = NoIndex, crossedSlot = NoIndex;
        float X[2] = {0.0f, 0.0f};
        for (uint32_t f : self.vertices[Q].faces) {
            const QuadFace& face = self.GetFace(f);
            if (face.IsQuad() || !face.IsTriangle()) continue;
            const uint32_t c = FrontSlotOf(face.vertex, Q);
            QUAD_CHECK(c < 3);
            // In a triangle the side opposite corner c is in slot c + 1, since slots c and c + 2
            // hold the two sides that touch the corner.
            const uint32_t x = face.edge[(c + 1) % 3];
            const QuadEdge& xe = self.edges[x];
            const float* p1 = self.GetVertex(xe.vertex[0]).position;
            const float* p2 = self.GetVertex(xe.vertex[1]).position;
            if (!QuadGeometry::SegmentsCross(qp, far, p1, p2)) continue;
            QuadGeometry::IntersectSegments(qp, far, p1, p2, X);
            crossed = x, crossedFace = f, crossedSlot = (c + 1) % 3;
            break;
        }
        QUAD_CHECK(crossed != NoIndex);

        const uint32_t beyond = FaceAcross(crossedFace, crossedSlot);
        if (beyond != NoIndex && self.GetFace(beyond).IsTriangle()) {
            const QuadFace& r = self.faces[beyond];
            const uint32_t at = FrontSlotOf(r.edge, crossed);
            QUAD_CHECK(at < 3);
            const uint32_t R = r.vertex[(at + 2) % 3];
            const float* rp = self.GetVertex(R).position;
            const double dist = std::hypot(double(rp[0]) - qp[0], double(rp[1]) - qp[1]);
            // Swapping the crossed edge turns it into the edge from Q to R under the same index,
            // so `crossed` can be used as the side. R may be at most 1.2 mean boundary lengths
            // away, which keeps the new side from being much too long.
            if (dist <= 1.2 * L && SwapEdge(crossed)) {
                if (QuadGeometry::AngleAt(qp, rp, target) < w) {
                    q[slot] = crossed;
                    continue;
                }
                // The swapped edge leans no less than the best one found, so a second swap puts
                // the old diagonal back before the split is tried on it.
                SwapEdge(crossed);
            }
        }

        uint32_t split = NoIndex;
        // Splitting a front edge makes its loop one longer, 8 edges becoming 9, so the length is
        // fixed before that can happen.
        if (IsFrontEdge(crossed)) loopCount();
        // The second pass must not split the edge that the first chose as its side: q[3] would
        // then name half of the side, and the quad would lose its corner.
        if (!(pass == 1 && crossed == q[3])) split = SplitEdge(Q, crossed, X);
        if (split != NoIndex) {
            q[slot] = split;
            continue;
        }
        q[slot] = best;
        // With no split to be had, the closest edge is taken whatever its angle. If it is a front
        // edge, the base has in effect gained a front neighbour as its side, so the matching bit
        // is set in the state and the heap is told of the change.
        if (best != NoIndex && IsFrontEdge(best)) {
            int32_t& state = edges[e].state;
            if (pass == 0 && state < 2) state += 2;
            if (pass == 1 && (state == 0 || state == 2)) state += 1;
            RepositionInFront(e);
        }
    }

    const auto acceptable = [&](uint32_t s) {
        return IsFrontEdge(s) || double(EdgeLength(s)) <= 1.2 * L;
    };
    // The sides are kept when they do not meet, which would make a triangle, when neither leaves
    // an odd loop, and when each is a front edge or at most 1.2 mean boundary lengths long.
    if (SharedVertex(q[1], q[3]) == NoIndex && keepsEven(q[1]) && keepsEven(q[3]) &&
        acceptable(q[1]) && acceptable(q[3]))
        return;
    const int32_t state = self.edges[e].state;
    // Both sides are given by the front here, so there is no free side to shorten, and both slots
    // are cleared.
    if (state == 3) {
        q[1] = q[3] = NoIndex;
        return;
    }
    // The side that the front does not fix is the one to split: slot 3 in state 1, slot 1 in state
    // 2. In state 0 it is the longer one, with slot 3 taken on a tie.
    const uint32_t slot =
        state == 1 || (state == 0 && EdgeLength(q[3]) >= EdgeLength(q[1])) ? 3 : 1;
    const uint32_t s = q[slot];
    const float* p0 = self.GetVertex(self.edges[s].vertex[0]).position;
    const float* p1 = self.GetVertex(self.edges[s].vertex[1]).position;
    const float mid[2] = {0.5f * (p0[0] + p1[0]), 0.5f * (p0[1] + p1[1])};
    // Asked from the corner it shares with the base, SplitEdge returns the near half. A side of
    // length 1.6 becomes one of 0.8 that ends at a new vertex inside the mesh.
    q[slot] = SplitEdge(SharedVertex(e, s), s, mid);
}

// --- Small loops and the front after a quad --------------------------------

bool MeshQuad::CloseSmallLoop(uint32_t e)
{
    // True means that this step has dealt with e, be it by a new face or by postponing it. False
    // leaves e to the rest of AdvanceFront.
    const uint32_t n = FrontLoopLength(e, false);
    if (n != 3 && n != 4) return false;
    uint32_t k[4] = {e, NoIndex, NoIndex, NoIndex};
    FrontSide s{e, OpenTriangle(e)};
    for (uint32_t i = 1; i < n; ++i) {
        s = NextFrontSide(s, 1);
        k[i] = s.edge;
    }
    const auto settle = [&]() {
        // The closed edges leave the front in a loop of their own, so that the judgements after it
        // see the front as it ends up and not half updated.
        for (uint32_t i = 0; i < n; ++i)
            if (OpenTriangle(k[i]) == NoIndex) RemoveFromFront(k[i]);
        for (uint32_t i = 0; i < n; ++i) {
            UpdateFrontState(k[i]);
            // The main step took e out of the heap.
            if (k[i] == e && IsFrontEdge(e) && edges[e].heapPos == NoIndex) PushFront(e);
        }
    };
    if (n == 3) {
        const uint32_t f = FormTriangle(k);
        if (f == NoIndex) {
            PostponeOrDrop(e);
            return true;
        }
        // A triangle that was marked as closed before is not settled again; otherwise the same
        // loop would be closed at each visit.
        if (faces[f].closed) return false;
        faces[f].closed = true;
        settle();
        return true;
    }
    // A front that runs along both sides of one edge lists that edge twice. Four steps then do not
    // bound four different sides, and no quad is made.
    for (uint32_t i = 0; i < 4; ++i)
        for (uint32_t j = 0; j < i; ++j)
            if (k[i] == k[j]) return false;
    // For each edge, the face on the side away from the loop, or NoIndex where there is none.
    uint32_t o[4];
    for (uint32_t i = 0; i < 4; ++i) {
        const uint32_t t = OpenTriangle(k[i]);
        const QuadEdge& edge = edges[k[i]];
        o[i] = NoIndex;
        if (t != NoIndex && (edge.face[0] == t || edge.face[1] == t))
            o[i] = edge.face[0] == t ? edge.face[1] : edge.face[0];
    }
    // The four are the sides of one face seen from outside.
    if (o[0] != NoIndex && o[0] == o[1] && o[1] == o[2] && o[2] == o[3]) return false;
    const uint32_t f = FormQuad(k);
    if (f == NoIndex) {
        PostponeOrDrop(e);
        return true;
    }
    settle();
    const QuadFace quad = faces[f];
    for (uint32_t c = 0; c < 4; ++c)
        if (IsSurroundedByQuads(quad.vertex[c])) SmoothVertex(quad.vertex[c], false);
    return true;
}

void MeshQuad::UpdateFrontAfterQuad(const QuadSides& q)
{
    // Read before the loop, as its first turn may take q[0] off the front while the later sides
    // still need the level.
    const uint32_t lvl = edges[q[0]].level;
    for (uint32_t i = 0; i < 4; ++i) {
        const uint32_t r = q[i];
        if (OpenTriangle(r) == NoIndex)
            RemoveFromFront(r);
        else if (i != 0 && !IsFrontEdge(r))
            SetFrontLevel(r, lvl + 1);
        else if (i == 0)
            SetFrontLevel(q[0], lvl);
    }
    // The quad is taken to be the last face, so this has to run after FormQuad and before another
    // face is added. The same holds for SmoothAroundNewFace.
    QUAD_CHECK(!faces.empty());
    const QuadFace quad = faces.back();
    around_.clear();
    for (uint32_t c = 0; c < quad.CornerCount(); ++c)
        for (uint32_t x : GetVertex(quad.vertex[c]).edges)
            if (IsFrontEdge(x)) around_.push_back(x);
    // An edge between two corners is met from both, so the list is sorted and its doubles dropped.
    // Each is then judged once, in an order that does not depend on the vertex lists.
    std::sort(around_.begin(), around_.end());
    around_.erase(std::unique(around_.begin(), around_.end()), around_.end());
    if (deferJudgements_) {
        // The flag serves one call: AdvanceFront sets it again for the next quad. The waiting
        // edges are judged by MakeWaitingJudgements once the smoothing is over.
        deferJudgements_ = false;
        waitingJudgements_.assign(around_.begin(), around_.end());
        movesSinceWait_.clear();
        judgementsWait_ = !waitingJudgements_.empty();
        swapsBeforeWait_ = swapCount_;
        if (checkFrontShortcuts) {
            // Each judged at once too, its state kept to check the late one
            // against, then put back as it was (the heap order with it).
            waitingStates_.clear();
            for (uint32_t x : waitingJudgements_) {
                const int32_t before = edges[x].state;
                UpdateFrontState(x);
                waitingStates_.push_back(edges[x].state);
                edges[x].state = before;
                RepositionInFront(x);
            }
        }
        return;
    }
    for (uint32_t x : around_) UpdateFrontState(x);
}

// Judges the edges that UpdateFrontAfterQuad left waiting, at the positions they had then. The n
// edges in `skip` were judged after the smoothing, and that later state would replace the waiting
// one anyway.
void MeshQuad::MakeWaitingJudgements(const uint32_t* skip, uint32_t n)
{
    if (!judgementsWait_) return;
    judgementsWait_ = false;
    QUAD_CHECK(swapCount_ == swapsBeforeWait_);
    // A judgement reads positions, the topology and the levels alone, and
    // nothing but moves has changed since they began to wait: the moves
    // undone, the late ones are the judgements made then.
    bool undone = false;
    for (uint32_t i = 0; i < waitingJudgements_.size(); ++i) {
        const uint32_t x = waitingJudgements_[i];
        if (std::find(skip, skip + n, x) != skip + n) {
            ++judgementsSpared;
            continue;
        }
        // The positions are turned back when the first edge that needs it is reached, so a step
        // whose waiting edges are all skipped moves nothing.
        if (!undone) {
            undone = true;
            movesUndone_.clear();
            for (const QuadMoveNote& m : movesSinceWait_) {
                const float* at = static_cast<const MeshQuad&>(*this).GetVertex(m.vertex).position;
                movesUndone_.push_back({m.vertex, {at[0], at[1]}});
            }
            // Undone from the last move to the first, so that a vertex moved twice ends at its
            // oldest position. Moved from 1 to 2 to 3, its notes hold 1 and 2, and the reverse
            // order writes 2, then 1.
            for (size_t k = movesSinceWait_.size(); k-- > 0;) {
                const uint32_t v = movesSinceWait_[k].vertex;
                float* at = vertices.Unnoted(v).position;
                at[0] = movesSinceWait_[k].position[0], at[1] = movesSinceWait_[k].position[1];
                KeepFlatPosition(v);
            }
        }
        UpdateFrontState(x);
        ++judgementsMadeLate;
        if (checkFrontShortcuts) QUAD_CHECK(edges[x].state == waitingStates_[i]);
    }
    // The smoothed positions come back. They were all noted before the undoing, so a vertex listed
    // twice has the same position both times and the order does not matter. The list is empty if
    // nothing was undone.
    for (const QuadMoveNote& m : movesUndone_) {
        float* at = vertices.Unnoted(m.vertex).position;
        at[0] = m.position[0], at[1] = m.position[1];
        KeepFlatPosition(m.vertex);
    }
    movesUndone_.clear();
    movesSinceWait_.clear();
    waitingJudgements_.clear();
}

// Does all its moving first, of the corners enclosed by quads and of the apex of the triangle
// across each open side, and then judges the front edges up to two steps away from the new face.
void MeshQuad::SmoothAroundNewFace()
{
    QUAD_CHECK(!faces.empty());
    const QuadFace f = faces.back();
    const uint32_t n = f.CornerCount();
    for (uint32_t c = 0; c < n; ++c)
        if (IsSurroundedByQuads(f.vertex[c])) SmoothVertex(f.vertex[c], false);
    for (uint32_t k = 0; k < n; ++k) {
        const uint32_t t = OpenTriangle(f.edge[k]);
        if (t == NoIndex) continue;
        const QuadFace& tri = static_cast<const MeshQuad&>(*this).GetFace(t);
        const uint32_t at = FrontSlotOf(tri.edge, f.edge[k]);
        QUAD_CHECK(at < 3);
        SmoothVertex(tri.vertex[(at + 2) % 3], false);
    }
    // Nothing moves or changes the front while the states are judged, and a
    // state follows from the front round its edge alone: an edge judged once
    // here is not judged again. The steps along the front are the ones its
    // judgement took, where the walk stands where that judgement started.
    uint32_t judged[4 * 5];
    // Room for the worst case: four sides, each judged with two steps in both directions, make 4 *
    // (1 + 2 * 2) = 20 entries. A longer reach below needs larger arrays, as `judge` does not test
    // the bound.
    FrontSide judgedNext[4 * 5][2];
    uint32_t judgedCount = 0;
    const auto judge = [&](uint32_t x) {
        for (uint32_t i = 0; i < judgedCount; ++i)
            if (judged[i] == x) return;
        judged[judgedCount] = x;
        FrontSide* next = judgedNext[judgedCount++];
        // Emptied first, so that a direction the judgement did not step in is told apart from one
        // it did, and `step` then walks it itself.
        next[0] = next[1] = FrontSide{};
        UpdateFrontState(x, next);
    };
    const auto step = [&](const FrontSide& at, uint32_t dir) {
        // A noted step is used when the edge is still on the front and the walk stands on its open
        // triangle, the side from which its judgement started. Otherwise the step is taken afresh.
        for (uint32_t i = 0; i < judgedCount; ++i)
            if (judged[i] == at.edge && judgedNext[i][dir].edge != NoIndex &&
                IsFrontEdge(at.edge) && at.triangle == OpenTriangle(at.edge)) {
                const FrontSide taken = judgedNext[i][dir];
                ++frontStepShortcuts;
                if (checkFrontShortcuts) QUAD_CHECK(taken == NextFrontSide(at, dir));
                return taken;
            }
        return NextFrontSide(at, dir);
    };
    for (uint32_t k = 0; k < n; ++k) {
        const uint32_t s = f.edge[k];
        if (!IsFrontEdge(s)) continue;
        judge(s);
        for (uint32_t dir = 0; dir < 2; ++dir) {
            if (!IsFrontEdge(s)) break;
            FrontSide at{s, OpenTriangle(s)};
            for (int steps = 0; steps < 2; ++steps) {
                at = step(at, dir);
                judge(at.edge);
                if (!IsFrontEdge(at.edge)) break;
            }
        }
    }
    // What the update after the quad left to wait and was not judged here.
    MakeWaitingJudgements(judged, judgedCount);
}

// --- Splits and seams --------------------------------------------------------

namespace {
// L's face of the wanted kind: the first when it is one, else the second.
uint32_t FrontFaceOfKind(const MeshQuad& mesh, uint32_t e, bool quad)
{
    const QuadEdge& edge = mesh.edges[e];
    const auto is = [&](uint32_t f) {
        return f != NoIndex && (quad ? mesh.GetFace(f).IsQuad() : mesh.GetFace(f).IsTriangle());
    };
    // The second face is returned untested and may be NoIndex or of the other kind, so the caller
    // has to check what it gets.
    return is(edge.face[0]) ? edge.face[0] : edge.face[1];
}
} // namespace

// Readies the pair for SplitLongFrontEdge, which needs both edges on one triangle and a quad
// behind the long one. False means that the split was not made.
bool MeshQuad::SplitForSeam(uint32_t longEdge, uint32_t shortEdge)
{
    if (CloseCornerTriangle(longEdge, shortEdge) == NoIndex) return false;
    const uint32_t Q = GetFace(edges[longEdge].face[0]).IsTriangle() ? edges[longEdge].face[1]
                                                                     : edges[longEdge].face[0];
    QUAD_CHECK(Q != NoIndex && GetFace(Q).IsQuad());
    const uint32_t c = SharedVertex(longEdge, shortEdge);
    const uint32_t d = FrontSlotOf(faces[Q].vertex, c);
    QUAD_CHECK(d < 4);
    // X is the corner of Q next to c that is not on the long edge. If Q runs out of c along that
    // edge, X is the corner before c, and otherwise the one after it.
    const uint32_t X = FaceOutOfVertex(c, longEdge) == Q ? faces[Q].vertex[(d + 3) % 4]
                                                         : faces[Q].vertex[(d + 1) % 4];
    // The new quad takes the side of Q from c to X, so a corner at c that is flat or bent inwards
    // is refused.
    if (CornerAngle(Q, d) >= kFrontStraight) return false;
    SplitLongFrontEdge(longEdge, shortEdge, X);
    return true;
}

// Cuts L at its midpoint M and fills the gap at c with a quad (c, B, M, X). Q and T keep their
// shape and merely have c replaced by M. One vertex, two edges and one face are added, and L lives
// on as the half from M to A.
void MeshQuad::SplitLongFrontEdge(uint32_t L, uint32_t S, uint32_t X)
{
    if (IsBoundaryEdge(L)) return;
    const uint32_t Q = FrontFaceOfKind(*this, L, true), T = FrontFaceOfKind(*this, L, false);
    QUAD_CHECK(Q != NoIndex && T != NoIndex && GetFace(Q).IsQuad() && GetFace(T).IsTriangle());
    const uint32_t c = SharedVertex(L, S);
    QUAD_CHECK(c != NoIndex);
    const uint32_t A = OtherEnd(L, c), B = OtherEnd(S, c);
    const uint32_t C = FindEdge(c, X);
    QUAD_CHECK(A != NoIndex && B != NoIndex && C != NoIndex);
    const uint32_t M = uint32_t(vertices.size());
    const uint32_t E1 = uint32_t(edges.size()), E2 = E1 + 1;
    const uint32_t F = uint32_t(faces.size());
    // The direction in which Q runs along L fixes the winding of the new quad, which has to run
    // along S and C the same way as the faces it replaces there.
    const bool cToA = FaceIntoVertex(A, L) == Q;

    const float* pc = GetVertex(c).position;
    const float* pa = GetVertex(A).position;
    QuadVertex m(0.5f * (pc[0] + pa[0]), 0.5f * (pc[1] + pa[1]));
    m.edges = {L, E1, E2};
    m.faces = {T, Q, F};

    // Both old faces of L leave c and the new quad takes their place. S and C stay at c, so it
    // ends with one edge fewer.
    QuadVertex& vc = vertices[c];
    vc.faces.erase(Q), vc.faces.erase(T), vc.AddFace(F), vc.edges.erase(L);
    GetVertex(B).AddEdge(E1), vertices[B].AddFace(F);
    GetVertex(X).AddEdge(E2), vertices[X].AddFace(F);
    FrontRepointEnd(edges[L], c, M);
    edges[S].ReplaceFace(T, F);
    edges[C].ReplaceFace(Q, F);
    // The replacements are made inside the checks, so QUAD_CHECK has to evaluate its argument.
    // They also prove that S was a side of T and that c was a corner of both faces.
    QUAD_CHECK(faces[T].ReplaceVertex(c, M) && faces[T].ReplaceEdge(S, E1));
    QUAD_CHECK(faces[Q].ReplaceVertex(c, M) && faces[Q].ReplaceEdge(C, E2));

    vertices.push_back(std::move(m));
    edges.emplace_back();
    FrontSetEnds(edges.back(), B, M);
    edges.back().face[0] = T, edges.back().face[1] = F;
    // The edge from B to M takes over the place of S on the front, and so its level. It has to be
    // set before HandFrontOver pushes the edge.
    edges.back().level = edges[S].level;
    edges.emplace_back();
    FrontSetEnds(edges.back(), X, M);
    edges.back().face[0] = Q, edges.back().face[1] = F;
    faces.emplace_back();
    QuadFace& quad = faces.back();
    // Row 0 serves when Q runs from c to A, row 1 is the same quad the other way round. Side k
    // joins corners k and k + 1, so the two tables have to be changed together.
    const uint32_t corners[2][4] = {{c, B, M, X}, {c, X, M, B}};
    const uint32_t sides[2][4] = {{S, E1, E2, C}, {C, E2, E1, S}};
    std::copy(corners[cToA ? 0 : 1], corners[cToA ? 0 : 1] + 4, quad.vertex);
    std::copy(sides[cToA ? 0 : 1], sides[cToA ? 0 : 1] + 4, quad.edge);

    HandFrontOver(S, E1, T);
}

// The split's new edge takes the place of the old one on the front; both
// of its front neighbours are judged again.
void MeshQuad::HandFrontOver(uint32_t removed, uint32_t added, uint32_t triangle)
{
    // The new edge goes on the front before its neighbours are looked up, and the old one comes
    // off before anything is judged. The faces must be fully rewired by then, since the walk reads
    // them.
    PushFront(added);
    const FrontSide side{added, triangle};
    const uint32_t nb0 = NextFrontSide(side, 0).edge, nb1 = NextFrontSide(side, 1).edge;
    RemoveFromFront(removed);
    UpdateFrontState(added);
    UpdateFrontState(nb0);
    UpdateFrontState(nb1);
}

bool MeshQuad::SplitForTransition(uint32_t longEdge, uint32_t shortEdge)
{
    if (CloseCornerTriangle(longEdge, shortEdge) == NoIndex) return false;
    const uint32_t Q = GetFace(edges[longEdge].face[0]).IsTriangle() ? edges[longEdge].face[1]
                                                                     : edges[longEdge].face[0];
    QUAD_CHECK(Q != NoIndex && GetFace(Q).IsQuad());
    const uint32_t c = SharedVertex(longEdge, shortEdge);
    const uint32_t d = FrontSlotOf(faces[Q].vertex, c);
    QUAD_CHECK(d < 4);
    // These are the two corners of Q beside c. The split puts a vertex on the diagonal from c to
    // the corner opposite, and that diagonal stays inside Q as long as neither of the two is flat
    // or bent inwards.
    if (CornerAngle(Q, (d + 1) % 4) >= kFrontStraight ||
        CornerAngle(Q, (d + 3) % 4) >= kFrontStraight)
        return false;
    SplitLongFrontEdgeAndQuad(longEdge, shortEdge);
    return true;
}

// Turns Q into three quads around a new vertex M2 in the middle of its diagonal from c to W, with
// M1 in the middle of L. Q itself keeps c, M2, W and its fourth corner, F0 takes (c, B, M1, M2)
// and F1 takes (M1, A, W, M2).
void MeshQuad::SplitLongFrontEdgeAndQuad(uint32_t L, uint32_t S)
{
    const uint32_t c = SharedVertex(L, S);
    QUAD_CHECK(c != NoIndex);
    const uint32_t A = OtherEnd(L, c), B = OtherEnd(S, c);
    QUAD_CHECK(A != NoIndex && B != NoIndex);
    const uint32_t T = OpenTriangle(L);
    QUAD_CHECK(T != NoIndex);
    const uint32_t Q = edges[L].face[0] == T ? edges[L].face[1] : edges[L].face[0];
    QUAD_CHECK(GetFace(T).IsTriangle() && Q != NoIndex && GetFace(Q).IsQuad());
    const uint32_t h = FrontSlotOf(faces[Q].vertex, c);
    QUAD_CHECK(h < 4);
    const uint32_t W = faces[Q].vertex[(h + 2) % 4];
    const uint32_t M1 = uint32_t(vertices.size()), M2 = M1 + 1;
    const uint32_t E0 = uint32_t(edges.size()), E1 = E0 + 1, E2 = E0 + 2, E3 = E0 + 3;
    const uint32_t F0 = uint32_t(faces.size()), F1 = F0 + 1;
    const bool leaves = FaceOutOfVertex(c, L) == Q;
    // U is the side of Q from A to W, which passes to F1. Where Q leaves c along L, the corners
    // after c are A and W, so the side is in slot h + 1; the other way round it starts at W, in
    // slot h + 2.
    const uint32_t U = leaves ? faces[Q].edge[(h + 1) % 4] : faces[Q].edge[(h + 2) % 4];

    const float* pc = GetVertex(c).position;
    const float* pa = GetVertex(A).position;
    const float* pw = GetVertex(W).position;
    QuadVertex m1(0.5f * (pa[0] + pc[0]), 0.5f * (pa[1] + pc[1]));
    m1.edges = {L, E0, E1};
    m1.faces = {T, F0, F1};
    QuadVertex m2(0.5f * (pw[0] + pc[0]), 0.5f * (pw[1] + pc[1]));
    m2.edges = {E1, E2, E3};
    m2.faces = {Q, F0, F1};

    GetVertex(B).AddEdge(E0), vertices[B].AddFace(F0);
    QuadVertex& vc = vertices[c];
    // c trades L for E2 and T for F0 and remains a corner of Q, so unlike in SplitLongFrontEdge
    // its number of edges does not change.
    vc.edges.erase(L), vc.faces.erase(T), vc.AddEdge(E2), vc.AddFace(F0);
    GetVertex(W).AddEdge(E3), vertices[W].AddFace(F1);
    GetVertex(A).faces.erase(Q), vertices[A].AddFace(F1);
    edges[S].ReplaceFace(T, F0);
    edges[L].ReplaceFace(Q, F1);
    FrontRepointEnd(edges[L], c, M1);
    edges[U].ReplaceFace(Q, F1);
    QUAD_CHECK(faces[T].ReplaceVertex(c, M1) && faces[T].ReplaceEdge(S, E0));
    QUAD_CHECK(faces[Q].ReplaceVertex(A, M2) && faces[Q].ReplaceEdge(L, E2) &&
               faces[Q].ReplaceEdge(U, E3));

    vertices.push_back(std::move(m1));
    vertices.push_back(std::move(m2));
    const auto newEdge = [this](uint32_t u, uint32_t v, uint32_t f, uint32_t g, uint32_t level) {
        edges.emplace_back();
        FrontSetEnds(edges.back(), u, v);
        edges.back().face[0] = std::min(f, g);
        edges.back().face[1] = std::max(f, g);
        edges.back().level = level;
    };
    // Appended in the order of E0 to E3. E0 will stand on the front and takes the level of S; the
    // other three lie between quads and have none.
    newEdge(B, M1, T, F0, edges[S].level);
    newEdge(M1, M2, F0, F1, NoIndex);
    newEdge(c, M2, Q, F0, NoIndex);
    newEdge(W, M2, Q, F1, NoIndex);
    const auto newQuad = [this](std::initializer_list<uint32_t> corners,
                                std::initializer_list<uint32_t> sides) {
        faces.emplace_back();
        std::copy(corners.begin(), corners.end(), faces.back().vertex);
        std::copy(sides.begin(), sides.end(), faces.back().edge);
    };
    // Both branches make the same two quads in opposite winding, again so that they run as Q did
    // along its old sides.
    if (leaves) {
        newQuad({c, B, M1, M2}, {S, E0, E1, E2});
        newQuad({M1, A, W, M2}, {L, U, E3, E1});
    } else {
        newQuad({c, M2, M1, B}, {E2, E1, E0, S});
        newQuad({M1, M2, W, A}, {E1, E3, U, L});
    }

    HandFrontOver(S, E0, T);
}

// Sews the front shut at the corner of a and b. An edge J is made between their far ends A and B,
// a quad is formed of a, b and the triangle beyond J, and the quad is then folded so that A and B
// become one vertex.
bool MeshQuad::SeamFrontEdges(uint32_t a, uint32_t b)
{
    const uint32_t c = SharedVertex(a, b);
    QUAD_CHECK(c != NoIndex);
    const uint32_t A = OtherEnd(a, c), B = OtherEnd(b, c);
    for (int call = 1;; ++call) {
        // Emptied for each try, so the list holds the edges of the last walk alone. The fifth call
        // ends the attempt whatever it has reached.
        crossed_.clear();
        const bool reached = CollectCrossedEdges(A, B, crossed_);
        if (call == 5) return false;
        if (reached) break;
    }
    // With nothing between A and B they have to be joined already. Otherwise the crossed edges are
    // swapped until one of them is the edge from A to B.
    const uint32_t J = crossed_.empty() ? FindEdge(A, B) : SwapUntilJoined(crossed_, a, b, A, B);
    if (J == NoIndex) return false;
    const FrontSide start{a, OpenTriangle(a)};
    const uint32_t nb0 = NextFrontSide(start, 0).edge, nb1 = NextFrontSide(start, 1).edge;
    QUAD_CHECK(b == nb0 || b == nb1);
    const bool atEnd0 = b == nb0;
    // The triangle on the far side of J from c. If b comes before a, the front runs from B over c
    // to A, so the near triangle leaves A along J and the far one comes into it.
    const uint32_t R = atEnd0 ? FaceIntoVertex(A, J) : FaceOutOfVertex(A, J);
    if (R == NoIndex || !GetFace(R).IsTriangle()) return false;
    const uint32_t m = FrontSlotOf(faces[R].edge, J);
    QUAD_CHECK(m < 3);
    float P[2];
    if (!MergePosition(faces[R].vertex[m], faces[R].vertex[(m + 1) % 3], P)) return false;
    const uint32_t r1 = faces[R].edge[(m + 1) % 3], r2 = faces[R].edge[(m + 2) % 3];
    // The sides go round the quad in order, starting with a. CollapseQuad counts on a being side
    // 0, and the start index given to it, 1 or 0, picks the corner A in either order.
    const uint32_t sides0[4] = {a, r1, r2, b}, sides1[4] = {a, b, r1, r2};
    const uint32_t f = FormQuad(atEnd0 ? sides0 : sides1);
    if (f == NoIndex) return false;
    CollapseQuad(f, atEnd0 ? 1 : 0, P);
    return true;
}

// Folds quad f along the diagonal from V1 to V3, so that K2 lands on K0 at P. Side s1 merges into
// s0 and s2 into s3; the surviving sides take over the faces beyond the dead ones.
void MeshQuad::CollapseQuad(uint32_t f, uint32_t k, const float P[2])
{
    QUAD_CHECK(k <= 3 && GetFace(f).IsQuad());
    const QuadFace quad = faces[f];
    const uint32_t K0 = quad.vertex[k], V1 = quad.vertex[(k + 1) % 4];
    const uint32_t K2 = quad.vertex[(k + 2) % 4], V3 = quad.vertex[(k + 3) % 4];
    const uint32_t s0 = quad.edge[k], s1 = quad.edge[(k + 1) % 4];
    const uint32_t s2 = quad.edge[(k + 2) % 4], s3 = quad.edge[(k + 3) % 4];
    std::vector<uint32_t>& k2Edges = spareEdges_;
    std::vector<uint32_t>& k2Faces = spareFaces_;
    // Copied first, since the lists of K2 are still needed after the links have begun to change
    // and MoveVertex may clear them.
    k2Edges.assign(GetVertex(K2).edges.begin(), vertices[K2].edges.end());
    k2Faces.assign(vertices[K2].faces.begin(), vertices[K2].faces.end());

    for (uint32_t x : k2Edges)
        if (x != s1 && x != s2) GetVertex(K0).AddEdge(x);
    for (uint32_t g : k2Faces)
        if (g != f) GetVertex(K0).AddFace(g);
    vertices[K0].faces.erase(f);
    GetVertex(V1).edges.erase(s1), vertices[V1].faces.erase(f);
    GetVertex(V3).edges.erase(s2), vertices[V3].faces.erase(f);

    const uint32_t G1 = FaceAcross(f, (k + 1) % 4), G2 = FaceAcross(f, (k + 2) % 4);
    edges[s0].ReplaceFace(f, G1);
    edges[s3].ReplaceFace(f, G2);
    if (G1 != NoIndex) faces[G1].ReplaceEdge(s1, s0);
    if (G2 != NoIndex) faces[G2].ReplaceEdge(s2, s3);

    for (uint32_t x : k2Edges) {
        if (x == s1 || x == s2) continue;
        // An edge that has K0 as an end already is left alone, as repointing it would give it the
        // same vertex at both ends.
        if (edges[x].vertex[0] != K0 && edges[x].vertex[1] != K0) FrontRepointEnd(edges[x], K2, K0);
    }
    for (uint32_t g : k2Faces) {
        if (g == f) continue;
        QUAD_CHECK(FrontSlotOf(GetFace(g).vertex, K2) != NoIndex);
        faces[g].ReplaceVertex(K2, K0);
    }
    vertices[K0].position[0] = P[0], vertices[K0].position[1] = P[1];

    RemoveFromFront(quad.edge[0]);
    if (IsFrontEdge(quad.edge[2])) {
        // N is the side that edge[2] merges into: edge[1] for k = 1, edge[3] for k = 0. If both
        // were on the front, the strip between them has closed and N leaves it too; otherwise N
        // takes over the place and level of edge[2], read before that edge is killed.
        const uint32_t N = k == 1 ? quad.edge[1] : quad.edge[3];
        if (IsFrontEdge(N)) {
            RemoveFromFront(N);
        } else {
            edges[N].level = edges[quad.edge[2]].level;
            if (edges[N].heapPos == NoIndex)
                PushFront(N);
            else
                RepositionInFront(N);
        }
    }
    uint32_t survivor = K0;
    // A boundary vertex keeps its index. Everything gathered at K0, with the position P, is moved
    // over to K2, and it is K0 that dies.
    if (IsBoundaryVertex(K2)) {
        MoveVertex(K0, K2);
        survivor = K2;
    } else {
        vertices[K2].alive = false;
    }
    edges[s1].Kill(), KeepFrontKey(s1);
    edges[s2].Kill(), KeepFrontKey(s2);
    // Out of the heap now rather than dropped when it comes out.
    RepositionInFront(s1);
    RepositionInFront(s2);
    faces[f].alive = false;
    // A copy, so that judging the edges does not walk the vertex's own list.
    around_.assign(vertices[survivor].edges.begin(), vertices[survivor].edges.end());
    for (uint32_t x : around_)
        if (IsFrontEdge(x)) UpdateFrontState(x);
}

// Gives `to` the position, edges and faces of `from` and retires `from`. The old links of `to` are
// dropped, so any still needed must have been joined to `from` before, as CollapseQuad does.
void MeshQuad::MoveVertex(uint32_t from, uint32_t to)
{
    QUAD_CHECK(from != to);
    QuadVertex& target = GetVertex(to);
    const QuadVertex& source = GetVertex(from);
    target.edges.clear();
    target.faces.clear();
    target.position[0] = source.position[0], target.position[1] = source.position[1];
    for (uint32_t e : source.edges) {
        target.AddEdge(e);
        QuadEdge& edge = edges[e];
        const bool atFrom = edge.vertex[0] == from || edge.vertex[1] == from;
        const bool atTo = edge.vertex[0] == to || edge.vertex[1] == to;
        if (atFrom && !atTo) FrontRepointEnd(edge, from, to);
    }
    for (uint32_t g : source.faces) {
        target.AddFace(g);
        QuadFace& face = GetFace(g);
        if (face.alive) face.ReplaceVertex(from, to);
    }
    target.alive = true;
    vertices[from].alive = false;
}

// --- The main step -------------------------------------------------------------

void MeshQuad::PostponeOrDrop(uint32_t e)
{
    // Counts one more failed attempt on e and moves it back in the order, or takes it off the
    // front at kPostponeBound. An edge that is off the front is neither counted nor changed.
    QUAD_CHECK(e < edges.size());
    if (postponed_.size() < edges.size())
        postponed_.resize(edges.size() + edges.size() / 2 + 16, 0);
    if (!IsFrontEdge(e)) return;
    // Dropped as an edge postponed up to NoIndex is, long before it gets there.
    if (++postponed_[e] >= kPostponeBound) {
        RemoveFromFront(e);
        return;
    }
    // In the main step e is normally out of the heap by now and goes back through
    // PostponeFrontEdge. One still in the heap is put one level later in place.
    if (edges[e].heapPos == NoIndex) {
        PostponeFrontEdge(e);
        return;
    }
    ++edges[e].level;
    RepositionInFront(e);
}

// Looks for a neighbour that meets e at about 18 degrees or less, so narrow that the two are
// better sewn together than given a quad. Boundary edges are refused on either side, and the start
// neighbour wins if both fit.
bool MeshQuad::FindSeamNeighbour(uint32_t e, uint32_t& out) const
{
    out = NoIndex;
    QUAD_CHECK(IsFrontEdge(e));
    if (edges[e].state == 0 || edges[e].state == 3) return false;
    const FrontSide start{e, OpenTriangle(e)};
    for (uint32_t dir = 0; dir < 2; ++dir) {
        const uint32_t n = NextFrontSide(start, dir).edge;
        const float a = FrontAngle(e, n, 1 - dir);
        if (!IsBoundaryEdge(e) && !IsBoundaryEdge(n) && a <= kFrontNarrowAngle) {
            out = n;
            return true;
        }
    }
    return false;
}

bool MeshQuad::FindTransitionNeighbour(uint32_t e, uint32_t& out) const
{
    out = NoIndex;
    QUAD_CHECK(IsFrontEdge(e));
    const int32_t state = edges[e].state;
    if (state == 0 || state == 3) return false;
    // State 2 has its side neighbour at the start corner, state 1 at the end corner, so a single
    // neighbour comes into question.
    const uint32_t n = NextFrontSide({e, OpenTriangle(e)}, state == 2 ? 0 : 1).edge;
    const float d = EdgeLength(e), f = EdgeLength(n), L = meanBoundaryLength;
    if (IsBoundaryEdge(e) || IsBoundaryEdge(n)) return false;
    // A jump in length between the two, or one edge far over the mean, asks for a transition. With
    // a mean of 1, lengths 2.0 and 0.7 qualify, as 2.0 >= 1.75, while 2.0 and 1.0 do not.
    if (d >= 2.5f * f || f >= 2.5f * d || d >= 2.5f * L || f >= 2.5f * L) {
        out = n;
        return true;
    }
    return false;
}

// Takes one edge off the heap and carries out one step on it: a small loop, a seam, a transition
// or a new quad. It returns the edge worked on, or NoIndex when there was no usable one, which
// does not mean that the front is empty.
uint32_t MeshQuad::AdvanceFront()
{
    QUAD_CHECK(!front.empty());
    uint32_t e = front[0];
    // Reads through EdgeAt, which notes nothing for the smoothing's lists.
    if (EdgeAt(e).level != NoIndex && EdgeAt(e).level > currentLevel) {
        FinishLevel();
        if (front.empty()) return NoIndex;
        // Finishing a level may change the front, so the top is read again.
        e = front[0];
    }
    currentLevel = EdgeAt(e).level;
    PopFront();
    // Entries whose edge died or left the front while waiting in the heap are dropped here, at the
    // cost of a step.
    if (EdgeAt(e).level == NoIndex || !EdgeAt(e).alive) return NoIndex;
    // An edge whose unmeshed side has gone is off the front.
    if (OpenTriangle(e) == NoIndex) {
        edges[e].level = NoIndex;
        edges[e].state = 0;
        return NoIndex;
    }
    QuadSides q;
    q[0] = e;
    if (CloseSmallLoop(e)) return e;
    // The clean-up may have taken e off the front or shrunk its loop to three or four edges, so
    // both are tested again before going on.
    if (RemoveLowValenceNeighbours(e) && (!IsFrontEdge(e) || CloseSmallLoop(e))) return e;
    // A step that leaves e on the front but out of the heap puts it back.
    const auto finished = [&](bool ok) {
        if (!ok)
            PostponeOrDrop(e);
        else if (IsFrontEdge(e) && edges[e].heapPos == NoIndex && OpenTriangle(e) != NoIndex)
            PushFront(e);
        return e;
    };

    const auto lowValenceAround = [this](uint32_t x, uint32_t y) {
        bool changed = true;
        while (changed) {
            // Both calls are stored before they are joined, so that a change at y does not spare x
            // its turn. The pair repeats until neither finds anything, as each clean-up can open
            // work for the other.
            const bool a = RemoveLowValenceNeighbours(y);
            const bool b = RemoveLowValenceNeighbours(x);
            changed = a || b;
        }
    };
    uint32_t n = NoIndex;
    if (FindSeamNeighbour(e, n)) {
        // The lengths are measured before the clean-up, which may take either edge off the front.
        // The choice below rests on these values.
        const float d = EdgeLength(e), f = EdgeLength(n);
        lowValenceAround(e, n);
        if (!IsFrontEdge(e)) return e;
        if (!IsFrontEdge(n)) return finished(false);
        bool ok;
        // Edges at least twice as long as their partner are split first instead of sewn: 3 beside
        // 1 splits e, 1 beside 2 splits n, and 1.5 beside 1 goes straight to the seam.
        if (d >= 2.0f * f)
            ok = SplitForSeam(e, n);
        else if (0.5 * double(f) >= double(d))
            ok = SplitForSeam(n, e);
        else
            ok = SeamFrontEdges(e, n);
        return finished(ok);
    }
    if (FindTransitionNeighbour(e, n)) {
        const float d = EdgeLength(e), f = EdgeLength(n), L = meanBoundaryLength;
        lowValenceAround(e, n);
        if (!IsFrontEdge(e)) return e;
        if (!IsFrontEdge(n)) return finished(false);
        bool ok;
        if (d >= 2.5f * f)
            ok = SplitForTransition(e, n);
        else if (f >= 2.5f * d)
            ok = SplitForTransition(n, e);
        else if (d >= 2.5f * L)
            ok = SplitForTransition(e, n);
        else
            ok = SplitForTransition(n, e);
        return finished(ok);
    }
    DefineSideEdges(q);
    if (!RecoverTopEdge(q)) {
        PostponeOrDrop(e);
        return e;
    }
    const uint32_t face = FormQuad(q.edge);
    if (face == NoIndex) {
        PostponeOrDrop(e);
        return e;
    }
    // Set directly before the call that reads and clears it. Between that call and the end of
    // SmoothAroundNewFace vertices may move, but a swap would fail the check in
    // MakeWaitingJudgements.
    deferJudgements_ = judgeAroundQuadOnce;
    UpdateFrontAfterQuad(q);
    SmoothFrontQuadCorners(face);
    SmoothAroundNewFace();
    return e;
}

} // namespace Sartorine

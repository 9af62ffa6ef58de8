// The quad remesher's first and last stages: the preparation of the initial
// front, the clean-up of the finished mesh and its compaction, and the
// driver that runs the whole remeshing of one piece into its Mesh2D.
#include "meshing/MeshQuad.h"
#include "meshing/QuadDominantMesh.h"

#include "meshing/Mesh2D.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace Sartorine {

namespace {
// One float step below the float nearest to pi, so a corner whose angle rounds to exactly straight
// still passes the >= test at the end of the driver.
constexpr float kFinishStraight = 3.1415925f;

// Looks at all four slots, whatever the face has of corners. Callers that search a triangle must
// therefore test the result against 3, those that search a quad against 4; NoIndex fails both
// tests.
uint32_t FinishSlotOf(const uint32_t (&slots)[4], uint32_t value)
{
    for (uint32_t k = 0; k < 4; ++k)
        if (slots[k] == value) return k;
    return NoIndex;
}

// Keeps the ends ascending, a rule that Compact relies on too. Moving end 9 of edge (4, 9) to 2
// gives (2, 4), not (4, 2). The edge must have from as one of its ends: if it isn't vertex[0], it
// is taken to be vertex[1] without a test.
void FinishRepointEnd(QuadEdge& edge, uint32_t from, uint32_t to)
{
    const uint32_t other = edge.vertex[0] == from ? edge.vertex[1] : edge.vertex[0];
    edge.vertex[0] = std::min(other, to);
    edge.vertex[1] = std::max(other, to);
}
} // namespace

// --- Preparing the front ---------------------------------------------------------

void MeshQuad::PrepareFront()
{
    // Both passes measure against half the mean boundary length. The chord pass runs first, so the
    // pairing pass already finds its chords in the front when it asks which triangles touch it.
    const float L = meanBoundaryLength;
    // Refreshes the state of the front edges that meet at the given corners. An edge between two
    // of the corners is gathered from both, so the list is sorted and stripped of repeats before
    // the updates. The edges are gathered in full first, so no update runs while a vertex's edge
    // set is being walked.
    const auto classifyAround = [this](const uint32_t* corners, uint32_t n) {
        around_.clear();
        for (uint32_t k = 0; k < n; ++k)
            for (uint32_t x : GetVertex(corners[k]).edges)
                if (IsFrontEdge(x)) around_.push_back(x);
        std::sort(around_.begin(), around_.end());
        around_.erase(std::unique(around_.begin(), around_.end()), around_.end());
        for (uint32_t x : around_) UpdateFrontState(x);
    };
    // Short chords across narrow places split the front there.
    for (uint32_t e = 0; e < edges.size(); ++e) {
        if (IsBoundaryEdge(e) || !edges[e].alive) continue;
        // The tests are reads: the length, which passes few, goes first.
        const float length = EdgeLength(e);
        // Written as a negated <= so that a length that is not a number is skipped as well.
        if (!(length <= 0.5f * L)) continue;
        const uint32_t ends[2] = {edges[e].vertex[0], edges[e].vertex[1]};
        if (!IsFrontVertex(ends[0]) || !IsFrontVertex(ends[1])) continue;
        // The chord must also be short beside its surroundings, not just beside the boundary mean:
        // at most half the longest side of the faces next to it. With L = 1, a chord of 0.4 needs
        // a neighbouring side of at least 0.8. In a region that is finely meshed throughout, short
        // edges are thus left alone.
        float longest = 0.0f;
        for (uint32_t f : edges[e].face) {
            if (f == NoIndex) continue;
            const QuadFace& face = GetFace(f);
            for (uint32_t k = 0; k < face.CornerCount(); ++k)
                longest = std::max(longest, EdgeLength(face.edge[k]));
        }
        if (!(length <= 0.5f * L && 2.0f * length <= longest)) continue;
        // The chord becomes a boundary edge of level 0, like a piece of outline inside the mesh.
        // Its arrival changes what the front edges at both ends have as neighbours, so these are
        // classified again once it is in the front.
        edges[e].boundary = true;
        edges[e].level = 0;
        PushFront(e);
        UpdateFrontState(e);
        classifyAround(ends, 2);
    }
    // Small triangle pairs at the front become quads.
    for (uint32_t e = 0; e < edges.size(); ++e) {
        if (IsBoundaryEdge(e) || !edges[e].alive) continue;
        // The shared edge e is the diagonal that vanishes when the two triangles become one quad,
        // so both sides of it must hold a triangle.
        const uint32_t pair[2] = {edges[e].face[0], edges[e].face[1]};
        if (pair[0] == NoIndex || pair[1] == NoIndex) continue;
        if (!GetFace(pair[0]).IsTriangle() || !GetFace(pair[1]).IsTriangle()) continue;
        // Both triangles must touch the front, which few do: asked before
        // any length is taken (the tests are reads).
        bool qualifies = true;
        for (uint32_t f : pair) {
            const QuadFace& t = faces[f];
            qualifies = qualifies &&
                        (IsFrontEdge(t.edge[0]) || IsFrontEdge(t.edge[1]) || IsFrontEdge(t.edge[2]));
        }
        if (!qualifies) continue;
        const float length = EdgeLength(e);
        for (uint32_t f : pair) {
            const QuadFace& t = faces[f];
            // In each triangle the shortest side must be at most half of L and at most half of the
            // shared edge. With L = 1 and a shared edge of 0.9, shortest sides of 0.4 and 0.3
            // qualify; 0.48 does not, since 0.96 exceeds 0.9. A triangle whose shortest side is e
            // itself fails for any positive length.
            float shortest = 10000000.0f;
            for (uint32_t k = 0; k < 3; ++k) shortest = std::min(shortest, EdgeLength(t.edge[k]));
            qualifies = qualifies && shortest <= 0.5f * L && 2.0f * shortest <= length;
        }
        if (!qualifies) continue;
        uint32_t sides[4];
        bool wasFront[4];
        // Takes the two sides that follow e in the first triangle, then the two that follow it in
        // the second, which lists the quad's outline in one continuous turn. If e sits in slot 1,
        // the sides come from slots 2 and 0.
        for (uint32_t i = 0; i < 2; ++i) {
            const QuadFace& t = faces[pair[i]];
            const uint32_t k = FinishSlotOf(t.edge, e);
            QUAD_CHECK(k < 3);
            sides[2 * i] = t.edge[(k + 1) % 3];
            sides[2 * i + 1] = t.edge[(k + 2) % 3];
        }
        // Noted before FormQuad, because the repair below compares the front as it was with the
        // triangles that are left afterwards.
        for (uint32_t i = 0; i < 4; ++i) wasFront[i] = IsFrontEdge(sides[i]);
        const uint32_t quad = FormQuad(sides);
        if (quad == NoIndex) continue;
        // Brings the front back in line with the new quad. A side with no open triangle left has
        // nothing more to be meshed from it and leaves the front; a side that still has one and
        // was not in the front joins it at level 0.
        for (uint32_t i = 0; i < 4; ++i) {
            const uint32_t s = sides[i];
            if (OpenTriangle(s) == NoIndex) {
                if (wasFront[i]) RemoveFromFront(s);
            } else if (!wasFront[i]) {
                edges[s].level = 0;
                // An edge with a heapPos already has its place in the heap, so it is not pushed a
                // second time.
                if (edges[s].heapPos == NoIndex)
                    PushFront(s);
                else
                    KeepFrontKey(s);
            }
        }
        const uint32_t corners[4] = {faces[quad].vertex[0], faces[quad].vertex[1],
                                     faces[quad].vertex[2], faces[quad].vertex[3]};
        classifyAround(corners, 4);
    }
}

// --- Clean-up -----------------------------------------------------------------------

bool MeshQuad::RemoveDoublets()
{
    // The tests read through a const view, which notes nothing for the
    // smoothing's kept lists: only a removal changes them.
    const MeshQuad& self = *this;
    // A doublet is an inner vertex with just two edges, between two quads that share both. The
    // second quad is folded into the first, whose slot of c takes the second's far corner: (c, p,
    // q, r) and (c, r, s, p) become (s, p, q, r). Each removal costs one vertex, one face and two
    // edges. Returns whether anything was removed, so that callers can repeat it.
    bool any = false;
    for (uint32_t c = 0; c < vertices.size(); ++c) {
        const QuadVertex& vertex = self.vertices[c];
        if (!vertex.alive || IsBoundaryVertex(c) || vertex.edges.size() != 2 ||
            vertex.faces.size() < 2)
            continue;
        const uint32_t g0 = vertex.GetFace(0), g1 = vertex.GetFace(1);
        if (!self.GetFace(g0).IsQuad() || !self.GetFace(g1).IsQuad()) continue;
        const uint32_t b = FinishSlotOf(self.faces[g0].vertex, c),
                       h = FinishSlotOf(self.faces[g1].vertex, c);
        QUAD_CHECK(b < 4 && h < 4);
        const QuadFace second = self.faces[g1];
        const uint32_t far = second.vertex[(h + 2) % 4];
        // Two quads on three common corners would give a face that repeats one.
        if (FinishSlotOf(self.faces[g0].vertex, far) != NoIndex) continue;
        // edge[k] joins vertex[k] to vertex[k + 1], so the two edges at c are those in slots h and
        // h + 3. The other two slots of the second quad are its outer sides, which the first quad
        // takes over below.
        const uint32_t dying[2] = {second.edge[h], second.edge[(h + 3) % 4]};
        QuadFace& first = faces[g0];
        // The quads run along their shared edges in opposite directions, so the corner after c in
        // the first is the corner before c in the second. That is why the outer side h + 2 goes to
        // slot b and h + 1 to slot b + 3.
        first.vertex[b] = far;
        first.edge[b] = second.edge[(h + 2) % 4];
        first.edge[(b + 3) % 4] = second.edge[(h + 1) % 4];
        // The corners on either side of c were in both quads: they lose a dying edge and g1 and
        // already have g0. The far corner was only in the second, so it is the one that gains g0.
        QuadVertex& next = GetVertex(second.vertex[(h + 1) % 4]);
        next.edges.erase(second.edge[h]), next.faces.erase(g1);
        QuadVertex& previous = GetVertex(second.vertex[(h + 3) % 4]);
        previous.edges.erase(second.edge[(h + 3) % 4]), previous.faces.erase(g1);
        QuadVertex& opposite = GetVertex(far);
        opposite.faces.erase(g1), opposite.AddFace(g0);
        edges[second.edge[(h + 1) % 4]].ReplaceFace(g1, g0);
        edges[second.edge[(h + 2) % 4]].ReplaceFace(g1, g0);
        vertices[c].alive = false;
        for (uint32_t x : dying) {
            edges[x].Kill(), KeepFrontKey(x);
            RepositionInFront(x);
        }
        faces[g1].alive = false;
        any = true;
    }
    return any;
}

// Looks for an edge whose two ends are inner vertices with three edges each. The four quads round
// such an edge fill a hexagon, which ReplaceValence3Pair refills with two. This method only tests
// and picks the diagonal; it returns true if at least one replacement went through.
bool MeshQuad::RemoveValence3Pairs()
{
    // The tests read through a const view, which notes nothing for the
    // smoothing's kept lists: only a replacement changes them.
    const MeshQuad& self = *this;
    bool any = false;
    const auto qualifies = [this, &self](uint32_t v) {
        return self.GetVertex(v).alive && !IsBoundaryVertex(v) &&
               self.vertices[v].edges.size() == 3;
    };
    for (uint32_t e = 0; e < edges.size(); ++e) {
        const QuadEdge& edge = self.edges[e];
        if (!edge.alive) continue;
        const uint32_t ends[2] = {edge.vertex[0], edge.vertex[1]};
        if (!qualifies(ends[0]) || !qualifies(ends[1])) continue;
        if (edge.face[0] == NoIndex || edge.face[1] == NoIndex) continue;
        if (!self.GetFace(edge.face[0]).IsQuad() || !self.GetFace(edge.face[1]).IsQuad()) continue;
        // Each end has three faces, two of them on e. The third is found by elimination, and the
        // two thirds must be different quads, as they are the ones that survive.
        uint32_t third[2] = {NoIndex, NoIndex};
        for (uint32_t i = 0; i < 2; ++i)
            for (uint32_t f : self.vertices[ends[i]].faces)
                if (f != edge.face[0] && f != edge.face[1]) {
                    third[i] = f;
                    break;
                }
        if (third[0] == NoIndex || third[1] == NoIndex || third[0] == third[1]) continue;
        if (!self.GetFace(third[0]).IsQuad() || !self.GetFace(third[1]).IsQuad()) continue;
        uint32_t spokes[4] = {NoIndex, NoIndex, NoIndex, NoIndex}, farEnds[4];
        // Slots 0 and 2 hold the spokes of ends[0], slots 1 and 3 those of ends[1]; the i % 2
        // below depends on this order. The candidate diagonals therefore join far ends 0 and 1, or
        // 2 and 3.
        for (uint32_t i = 0; i < 2; ++i) {
            spokes[i] = OtherSideAtVertex(ends[i], e);
            if (spokes[i] == NoIndex) break;
            spokes[2 + i] = OtherSideAtVertex(ends[i], spokes[i]);
        }
        if (spokes[0] == NoIndex || spokes[1] == NoIndex || spokes[2] == NoIndex ||
            spokes[3] == NoIndex)
            continue;
        for (uint32_t i = 0; i < 4; ++i) farEnds[i] = OtherEnd(spokes[i], ends[i % 2]);
        double sum[2], distance[2];
        for (uint32_t p = 0; p < 2; ++p) {
            const uint32_t u = farEnds[2 * p], w = farEnds[2 * p + 1];
            sum[p] = double(self.GetVertex(u).edges.size() + self.GetVertex(w).edges.size());
            const float* pu = self.vertices[u].position;
            const float* pw = self.vertices[w].position;
            distance[p] = std::hypot(double(pu[0]) - pw[0], double(pu[1]) - pw[1]);
        }
        // The far ends of the diagonal lose a spoke and gain the diagonal, while the other two
        // just lose a spoke. So the diagonal goes to the pair with fewer edges: with sums of 8 and
        // 10 the first pair keeps its counts and the second falls to 8. Equal sums go to the
        // shorter diagonal, a full tie to the second.
        const uint32_t choice =
            sum[0] < sum[1] || (sum[0] == sum[1] && distance[0] < distance[1]) ? 0 : 1;
        // A diagonal that exists already, or a hexagon folded onto itself.
        if (FindEdge(farEnds[2 * choice], farEnds[2 * choice + 1]) != NoIndex) continue;
        if (ReplaceValence3Pair(e, ends, farEnds, spokes, choice, third)) any = true;
    }
    return any;
}

// Refills the hexagon in place: the third faces ta and tb become the two quads, e is reused as the
// diagonal between them, and f0, f1, both end vertices and the four spokes die. Each refusal comes
// before the first write, so false means that the mesh is unchanged.
bool MeshQuad::ReplaceValence3Pair(uint32_t e, const uint32_t ends[2], const uint32_t farEnds[4],
                                   const uint32_t spokes[4], uint32_t choice,
                                   const uint32_t third[2])
{
    const uint32_t a = ends[0], b = ends[1];
    const uint32_t f0 = FaceOutOfVertex(a, e), f1 = FaceOutOfVertex(b, e);
    QUAD_CHECK(f0 != NoIndex && f1 != NoIndex && f0 != f1);
    // The hexagon round the four quads, counter-clockwise: the far end of a's
    // first spoke, the corner of a's third face opposite a, a's second spoke,
    // b's first spoke, the corner of b's third face opposite b, b's second.
    const uint32_t ta = third[0], tb = third[1];
    const uint32_t sa = FinishSlotOf(faces[ta].vertex, a), sb = FinishSlotOf(faces[tb].vertex, b);
    QUAD_CHECK(sa < 4 && sb < 4);
    const uint32_t H[6] = {farEnds[0], faces[ta].vertex[(sa + 2) % 4], farEnds[2],
                           farEnds[1], faces[tb].vertex[(sb + 2) % 4], farEnds[3]};
    // A corner that occurs twice would give a quad that touches itself, so all six must differ.
    for (uint32_t i = 0; i < 6; ++i)
        for (uint32_t j = 0; j < i; ++j)
            if (H[i] == H[j]) return false;
    // side[i] joins H[i] to H[i + 1], with side[5] closing the ring. The filling below depends on
    // this numbering.
    uint32_t side[6];
    for (uint32_t i = 0; i < 6; ++i) {
        side[i] = FindEdge(H[i], H[(i + 1) % 6]);
        if (side[i] == NoIndex) return false;
    }
    // side[5] lies on f0, side[2] on f1: the two faces that die.
    if (FinishSlotOf(faces[f0].edge, side[5]) == NoIndex ||
        FinishSlotOf(faces[f1].edge, side[2]) == NoIndex)
        return false;
    for (uint32_t v : H) {
        QuadVertex& vertex = vertices[v];
        vertex.faces.erase(f0), vertex.faces.erase(f1);
        for (uint32_t i = 0; i < 4; ++i) vertex.edges.erase(spokes[i]);
    }
    // The diagonal joins H[start] and H[start + 3]. For choice 0 that is H[0] to H[3], far ends 0
    // and 1; for choice 1 it is H[5] to H[2], far ends 3 and 2. Each quad takes four corners in
    // ring order from one end of the diagonal to the other, so e closes both in slot 3.
    const uint32_t start = choice == 0 ? 0 : 5; // ta's first corner in H
    QuadFace& qa = faces[ta];
    QuadFace& qb = faces[tb];
    for (uint32_t k = 0; k < 3; ++k) {
        qa.vertex[k] = H[(start + k) % 6];
        qa.edge[k] = side[(start + k) % 6];
        qb.vertex[k] = H[(start + 3 + k) % 6];
        qb.edge[k] = side[(start + 3 + k) % 6];
    }
    qa.vertex[3] = H[(start + 3) % 6], qa.edge[3] = e;
    qb.vertex[3] = H[start % 6], qb.edge[3] = e;
    // The sides of the dead faces go to the quads that now hold them.
    const uint32_t holderOf2 = choice == 0 ? ta : tb, holderOf5 = choice == 0 ? tb : ta;
    edges[side[2]].ReplaceFace(f1, holderOf2);
    edges[side[5]].ReplaceFace(f0, holderOf5);
    QuadEdge& diagonal = edges[e];
    diagonal.vertex[0] = std::min(H[(start + 3) % 6], H[start % 6]);
    diagonal.vertex[1] = std::max(H[(start + 3) % 6], H[start % 6]);
    diagonal.face[0] = std::min(ta, tb);
    diagonal.face[1] = std::max(ta, tb);
    vertices[H[start % 6]].AddEdge(e);
    vertices[H[(start + 3) % 6]].AddEdge(e);
    // Each surviving quad keeps its three old hexagon corners and swaps only a or b for a fourth,
    // so no living vertex has to drop ta or tb.
    for (uint32_t k = 0; k < 4; ++k)
        vertices[qa.vertex[k]].AddFace(ta), vertices[qb.vertex[k]].AddFace(tb);
    faces[f0].alive = faces[f1].alive = false;
    vertices[a].alive = vertices[b].alive = false;
    for (uint32_t i = 0; i < 4; ++i) {
        edges[spokes[i]].Kill(), KeepFrontKey(spokes[i]);
        RepositionInFront(spokes[i]);
    }
    return true;
}

// Closes quads along a diagonal to even out the number of edges per vertex. The merged corner gets
// the sum of both counts less 2, and the two side corners lose one each: counts of 3, 5, 4, 5
// round a quad become one vertex of 5 and two of 4.
bool MeshQuad::CollapseQuads()
{
    // The tests read through a const view, which notes nothing for the
    // smoothing's kept lists: only a collapse changes them.
    const MeshQuad& self = *this;
    bool any = false;
    for (uint32_t f = 0; f < faces.size(); ++f) {
        if (!self.faces[f].IsQuad()) continue;
        uint32_t v[4];
        for (uint32_t k = 0; k < 4; ++k)
            v[k] = uint32_t(self.GetVertex(self.faces[f].vertex[k]).edges.size());
        for (uint32_t l = 0; l < 4; ++l) {
            if (v[l] != 3) continue;
            const uint32_t opposite = v[(l + 2) % 4], left = v[(l + 1) % 4], right = v[(l + 3) % 4];
            const bool lowPair = opposite == 3 && left > 3 && right > 3;
            const bool lowish = opposite <= 4 && left > 4 && right > 4;
            // A straight corner opposite l makes the quad a triangle in shape, so it is collapsed
            // whatever the other counts are.
            const bool straight = std::fabs(CornerAngle(f, (l + 2) % 4) - kFinishStraight) <= 1e-5f;
            if (!lowPair && !lowish && !straight) continue;
            if (TryCollapseQuad(f, l)) any = true;
            // One attempt per quad and call: after the first corner that qualifies the quad is
            // left, even if the collapse was refused. After a success the face is dead and the
            // counts in v no longer hold.
            break;
        }
    }
    return any;
}

// Merges corner l of quad f with the corner opposite, which shuts the quad: side1 folds onto sideD
// and side2 onto side3. All refusals come before the first write, so false leaves the mesh as it
// was.
bool MeshQuad::TryCollapseQuad(uint32_t f, uint32_t l)
{
    // Read through a const view until the collapse is sure: a read is no
    // change to the smoothing's kept lists.
    const MeshQuad& self = *this;
    QUAD_CHECK(l <= 3 && self.GetFace(f).IsQuad());
    const QuadFace quad = self.faces[f];
    const bool boundaryL = IsBoundaryVertex(quad.vertex[l]),
               boundaryO = IsBoundaryVertex(quad.vertex[(l + 2) % 4]);
    if (boundaryL && boundaryO) return false;
    // A boundary vertex must survive, so it is the kept one if just one of the two is on the
    // boundary. With l = 0 and only corner 2 on the boundary, d is 2 and corner 0 is removed. Two
    // boundary corners were refused above.
    const uint32_t d = !boundaryL && boundaryO ? (l + 2) % 4 : l;
    const uint32_t kept = quad.vertex[d], removed = quad.vertex[(d + 2) % 4];
    // Counted from the kept corner, sideD and side3 are its own sides and survive; side1 and side2
    // meet at the removed corner and die, which is why neither may be a boundary edge.
    const uint32_t sideD = quad.edge[d], side1 = quad.edge[(d + 1) % 4];
    const uint32_t side2 = quad.edge[(d + 2) % 4], side3 = quad.edge[(d + 3) % 4];
    if (IsBoundaryEdge(side1) || IsBoundaryEdge(side2)) return false;
    // Corners already joined, or a second face on both, would fold the merge.
    if (FindEdge(kept, removed) != NoIndex) return false;
    for (uint32_t g : self.GetVertex(removed).faces)
        if (g != f && self.vertices[kept].faces.count(g)) return false;
    float P[2];
    if (!MergePosition(kept, removed, P)) return false;
    // Read while side1 and side2 still have their faces; these two neighbours take the place of f
    // on the surviving sides.
    const uint32_t across1 = FaceAcross(f, (d + 1) % 4), across2 = FaceAcross(f, (d + 2) % 4);
    spareEdges_.assign(vertices[removed].edges.begin(), vertices[removed].edges.end());
    spareFaces_.assign(vertices[removed].faces.begin(), vertices[removed].faces.end());
    // The removed vertex's other edges move to the kept one. The two dying sides are left out,
    // since their counterparts are already there.
    for (uint32_t x : spareEdges_) {
        if (x == side1 || x == side2) continue;
        vertices[kept].AddEdge(x);
        FinishRepointEnd(edges[x], removed, kept);
    }
    vertices[kept].faces.erase(f);
    for (uint32_t g : spareFaces_)
        if (g != f) vertices[kept].AddFace(g);
    // Runs after the moved faces have joined the set, so that they are renamed too. None of them
    // holds both corners, as that was ruled out above, so no face ends up with the kept vertex
    // twice.
    for (uint32_t g : vertices[kept].faces)
        if (faces[g].alive) faces[g].ReplaceVertex(removed, kept);
    QuadVertex& v1 = vertices[quad.vertex[(d + 1) % 4]];
    v1.edges.erase(side1), v1.faces.erase(f);
    QuadVertex& v3 = vertices[quad.vertex[(d + 3) % 4]];
    v3.edges.erase(side2), v3.faces.erase(f);
    // The surviving side had f on one side and now borders the face beyond the side that died. The
    // link is mended in both directions: the edge gets the new face, and that face gets the
    // surviving edge in place of the dead one.
    edges[sideD].ReplaceFace(f, across1);
    edges[side3].ReplaceFace(f, across2);
    if (across1 != NoIndex && faces[across1].alive) faces[across1].ReplaceEdge(side1, sideD);
    if (across2 != NoIndex && faces[across2].alive) faces[across2].ReplaceEdge(side2, side3);
    vertices[removed].alive = false;
    edges[side1].Kill(), KeepFrontKey(side1);
    edges[side2].Kill(), KeepFrontKey(side2);
    RepositionInFront(side1);
    RepositionInFront(side2);
    faces[f].alive = false;
    vertices[kept].position[0] = P[0], vertices[kept].position[1] = P[1];
    return true;
}

// Each success in any of the three steps leaves fewer living faces and none adds one, so the loops
// must end. A collapse takes an edge from both side corners and can leave one with two, a new
// doublet, which is why the steps are repeated together until a full round changes nothing.
void MeshQuad::CleanUp()
{
    while (RemoveDoublets()) {
    }
    while (CollapseQuads()) {
    }
    for (bool changed = true; changed;) {
        // Three separate statements, so that each step runs in every round; joined by || in one
        // expression, a success would skip the steps after it.
        const bool a = RemoveDoublets();
        const bool b = RemoveValence3Pairs();
        const bool c = CollapseQuads();
        SmoothAllVertices();
        changed = a || b || c;
    }
    SmoothAllVertices();
    SmoothAllVertices();
    Compact();
}

// Drops dead vertices, edges and faces and closes the gaps, one kind at a time: number the list,
// rewrite the references to it, then erase its dead. The single map is overwritten by each
// numbering, so all references to one kind must be rewritten before the next kind is numbered.
// Indices held from before are void afterwards.
void MeshQuad::Compact()
{
    std::vector<uint32_t> map;
    // With entries alive, dead, alive, alive the map reads 0, NoIndex, 1, 2.
    const auto number = [&map](auto& list) {
        map.assign(list.size(), NoIndex);
        uint32_t next = 0;
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i].alive) map[i] = next++;
        return next;
    };
    const auto renumbered = [&map](uint32_t i) {
        // A living element that still refers to a dead one is caught here, which makes this a test
        // of the links that the clean-up steps leave behind.
        QUAD_CHECK(i < map.size() && map[i] != NoIndex);
        return map[i];
    };
    // Renumbering is monotone, so every ascending pair and set stays so.
    const auto remapSet = [&](auto& set) {
        scratch_.clear();
        for (uint32_t x : set) scratch_.push_back(renumbered(x));
        set.clear();
        for (uint32_t x : scratch_) set.insert(x);
    };
    const auto keepAlive = [](auto& list) {
        list.erase(std::remove_if(list.begin(), list.end(), [](const auto& x) { return !x.alive; }),
                   list.end());
    };

    number(vertices);
    // Dead edges and faces are passed over, because they may still name dead vertices, which have
    // no new number.
    for (QuadEdge& edge : edges)
        if (edge.alive)
            for (uint32_t& v : edge.vertex) v = renumbered(v);
    for (QuadFace& face : faces)
        if (face.alive)
            for (uint32_t k = 0; k < face.CornerCount(); ++k)
                face.vertex[k] = renumbered(face.vertex[k]);
    keepAlive(vertices);

    number(edges);
    // The dead vertices are gone by now. That matters: their sets were left as they were and still
    // hold dead edges, which would fail the check in renumbered.
    for (QuadVertex& vertex : vertices) remapSet(vertex.edges);
    for (QuadFace& face : faces)
        if (face.alive)
            for (uint32_t k = 0; k < face.CornerCount(); ++k)
                face.edge[k] = renumbered(face.edge[k]);
    keepAlive(edges);

    number(faces);
    for (QuadVertex& vertex : vertices) remapSet(vertex.faces);
    for (QuadEdge& edge : edges)
        for (uint32_t& f : edge.face)
            if (f != NoIndex) f = renumbered(f);
    keepAlive(faces);
}

// --- The driver --------------------------------------------------------------------

namespace {
std::atomic<QuadRemeshProbe> gQuadRemeshProbe{nullptr};
} // namespace

// May be called while a remeshing runs elsewhere, as the pointer is atomic. A null probe turns the
// call off.
void SetQuadRemeshProbe(QuadRemeshProbe probe) { gQuadRemeshProbe.store(probe); }

// Runs the remeshing into a separate result and swaps its arrays into the mesh, so nothing is
// copied and the mesh's old arrays are freed with the result. The quad sides are built last, when
// the new quads are in place.
void BuildQuadDominantMesh(Mesh2D& mesh, uint32_t pointCount, const double* points,
                           uint32_t triangleCount, const int* corners, uint32_t segmentCount,
                           const int* segments)
{
    QuadDominantResult result;
    BuildQuadDominantMesh(result, pointCount, points, triangleCount, corners, segmentCount,
                          segments);
    mesh.vertexCount = uint32_t(result.positions.size());
    mesh.positions.swap(result.positions);
    mesh.triangleCount = result.triangleCount;
    mesh.triangles.swap(result.triangles);
    mesh.quadCount = result.quadCount;
    mesh.quads.swap(result.quads);
    mesh.BuildQuadSides();
}

// Loads the triangulation, forms quads from the front until it is empty, cleans up and writes two
// lists of the same faces: one of triangles only, one with four corners per face. Points are pairs
// of doubles and are narrowed to float; corners holds three indices per triangle.
void BuildQuadDominantMesh(QuadDominantResult& mesh, uint32_t pointCount, const double* points,
                           uint32_t triangleCount, const int* corners, uint32_t segmentCount,
                           const int* segments)
{
    // Loaded once into a local, so that a probe reset between the test and the call cannot lead to
    // a call through null.
    if (const QuadRemeshProbe probe = gQuadRemeshProbe.load()) probe(pointCount);
    MeshQuad quad;
    quad.vertices.reserve(size_t(pointCount) + pointCount / 2 + 16);
    quad.faces.reserve(size_t(triangleCount) * 2 + 16);
    quad.edges.reserve(size_t(triangleCount) * 3 + 16);
    for (uint32_t i = 0; i < pointCount; ++i)
        quad.AddVertex(float(points[2 * i]), float(points[2 * i + 1]));
    for (uint32_t t = 0; t < triangleCount; ++t) {
        const int* c = corners + 3 * size_t(t);
        QUAD_CHECK(c[0] >= 0 && c[1] >= 0 && c[2] >= 0);
        quad.AddTriangle(uint32_t(c[0]), uint32_t(c[1]), uint32_t(c[2]));
    }
    // The edges are built from the triangles and the front from the edges, so the order of these
    // calls is fixed.
    quad.BuildEdges(segmentCount, segments);
    quad.InitFront();
    // Without segments nothing holds the outline in place: the triangles
    // are written as they are.
    const bool bounded = quad.boundaryEdgeCount != 0;
    if (bounded) {
        quad.PrepareFront();
        quad.SmoothAllVertices();
    }
    // Every step is bounded, and so is every edge's number of postponements;
    // this only catches a front that would never empty.
    uint64_t steps = 0;
    // The limit is taken anew each time and grows with the edge list: 1000 edges allow fewer than
    // 68096 steps.
    while (!quad.front.empty()) {
        quad.AdvanceFront();
        QUAD_CHECK(++steps < 64 * (uint64_t(quad.edges.size()) + 64));
    }
    if (bounded)
        quad.CleanUp();
    else
        quad.Compact();

    // Both branches above end in Compact, so the list sizes are now the counts of living elements
    // and the indices have no gaps.
    const uint32_t vertexCount = uint32_t(quad.vertices.size());
    const uint32_t faceCount = uint32_t(quad.faces.size());
    uint32_t triangleFaces = 0;
    for (const QuadFace& f : quad.faces) triangleFaces += f.IsTriangle() ? 1 : 0;
    std::vector<Vector2> positions(vertexCount);
    for (uint32_t v = 0; v < vertexCount; ++v)
        positions[v] = Vector2(quad.vertices[v].position[0], quad.vertices[v].position[1]);
    std::vector<uint32_t> triangles;
    // A quad gives two triangles and a triangle one: 10 faces with 4 triangles among them make 2 *
    // 10 - 4 = 16.
    triangles.reserve((2 * size_t(faceCount) - triangleFaces) * 3);
    for (uint32_t f = 0; f < faceCount; ++f) {
        const QuadFace& face = quad.faces[f];
        if (face.IsTriangle()) {
            triangles.insert(triangles.end(), {face.vertex[0], face.vertex[1], face.vertex[2]});
            continue;
        }
        // Each corner's angle taken once, for the diagonal and the turn.
        float angle[4];
        for (uint32_t k = 0; k < 4; ++k) angle[k] = quad.CornerAngle(f, k);
        const float A = angle[0] + angle[2];
        const float B = angle[1] + angle[3];
        // The diagonal runs between the opposite corners with the larger sum of angles, so that it
        // divides the wide corners. If B is larger, the triangles are 1, 2, 3 and 3, 0, 1;
        // otherwise, ties included, they are 0, 1, 2 and 2, 3, 0.
        const uint32_t s = B > A ? 1 : 0;
        const uint32_t* c = face.vertex;
        triangles.insert(triangles.end(),
                         {c[s], c[s + 1], c[(s + 2) % 4], c[(s + 2) % 4], c[(s + 3) % 4], c[s]});
        // A straight or reflex corner goes where the quad list's diagonal
        // passes through it; the triangle list above keeps the order it had.
        if (!face.IsQuad()) continue;
        uint32_t widest = 0;
        for (uint32_t k = 1; k < 4; ++k)
            if (angle[k] > angle[widest]) widest = k;
        if (angle[widest] >= kFinishStraight) quad.RotateFace(f, (widest + 2) % 4);
    }
    // A pass of its own, since the loop above may still turn a face. A triangle takes the same
    // four entries as a quad by repeating its last corner: (a, b, c) is written as a, b, c, c.
    std::vector<uint32_t> quads(size_t(faceCount) * 4);
    for (uint32_t f = 0; f < faceCount; ++f) {
        const QuadFace& face = quad.faces[f];
        for (uint32_t k = 0; k < 4; ++k)
            quads[4 * size_t(f) + k] =
                k == 3 && face.IsTriangle() ? face.vertex[2] : face.vertex[k];
    }

    // The result is touched only here, after all the work is done; its previous arrays go out with
    // the locals.
    mesh.positions.swap(positions);
    mesh.triangleCount = 2 * faceCount - triangleFaces;
    mesh.triangles.swap(triangles);
    mesh.quadCount = faceCount;
    mesh.quads.swap(quads);
}

} // namespace Sartorine

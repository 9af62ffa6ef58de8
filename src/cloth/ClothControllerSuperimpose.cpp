// ClothController: laying selected patterns over or under the patterns they
// are sewn to. The pattern's flat mesh is unfolded onto its neighbours' flat
// meshes from the seam vertices (trace points walked triangle by triangle,
// across seams into further sewn patterns), and every vertex takes the 3D
// point it landed on, off the surface by half the two thicknesses.
#include "cloth/ClothController.h"

#include "cloth/TracePoint.h"
#include "core/Failure.h"
#include "pattern/pieces/Pattern.h"
#include "sewing/SeamLinePair.h"

#include <QCoreApplication>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace Sartorine {

namespace {

bool Lists(const std::vector<uint32_t>& list, uint32_t value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

// The pattern's own flat-mesh tables as the command builds them, swapped in
// for its length and the simulation's own put back after it.
struct KeptTopology {
    HashTable edgeTable;
    std::vector<std::vector<uint32_t>> edgeTriangles, triangleNeighbours, vertexTriangles;

    // One call undoes the other. The first hands the pattern the empty tables and keeps the
    // simulation's; the second puts those back and leaves the temporary ones to be destroyed with
    // this object.
    void SwapWith(Pattern& p)
    {
        std::swap(edgeTable, p.edgeTable);
        std::swap(edgeTriangles, p.edgeTriangles);
        std::swap(triangleNeighbours, p.triangleNeighbours);
        std::swap(vertexTriangles, p.vertexTriangles);
    }
};

// cos and sin of a quarter turns, exactly.
void QuarterTurn(int a, float& c, float& s)
{
    static const float cosines[4] = {1.0f, 0.0f, -1.0f, 0.0f};
    static const float sines[4] = {0.0f, 1.0f, 0.0f, -1.0f};
    // The mask wraps any whole number of turns: 5 gives the same as 1, and -1 the same as 3.
    c = cosines[a & 3];
    s = sines[a & 3];
}

// Rx(a) . Ry(b) . Rz(e), a, b, e in quarter turns; row-major.
void QuarterRotation(int a, int b, int e, float r[9])
{
    // With a = 1 and b = e = 0 the result takes (0, 1, 0) to (0, 0, 1). The entries are exactly 0,
    // 1 or -1, and no combination mirrors.
    float ca, sa, cb, sb, ce, se;
    QuarterTurn(a, ca, sa);
    QuarterTurn(b, cb, sb);
    QuarterTurn(e, ce, se);
    const float x[9] = {1, 0, 0, 0, ca, -sa, 0, sa, ca};
    const float y[9] = {cb, 0, sb, 0, 1, 0, -sb, 0, cb};
    const float z[9] = {ce, -se, 0, se, ce, 0, 0, 0, 1};
    float xy[9];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            xy[3 * i + j] = x[3 * i] * y[j] + x[3 * i + 1] * y[3 + j] + x[3 * i + 2] * y[6 + j];
        }
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r[3 * i + j] = xy[3 * i] * z[j] + xy[3 * i + 1] * z[3 + j] + xy[3 * i + 2] * z[6 + j];
}

Vector3 Turn(const float r[9], const Vector3& v)
{
    return Vector3(r[0] * v.x + r[1] * v.y + r[2] * v.z, r[3] * v.x + r[4] * v.y + r[5] * v.z,
                   r[6] * v.x + r[7] * v.y + r[8] * v.z);
}

// The triangles of the undirected edge in the pattern's edge table, or null.
const std::vector<uint32_t>* EdgeTrianglesOf(const Pattern& p, uint32_t a, uint32_t b)
{
    // The table maps an edge to a place in edgeTriangles. An unknown edge or a place outside the
    // list gives null, which callers must check.
    ElementInfo entry;
    if (!p.edgeTable.Find(a, b, entry) || entry.value < 0 || size_t(entry.value) >= p.edgeTriangles.size())
        return nullptr;
    return &p.edgeTriangles[size_t(entry.value)];
}

// Points at three consecutive indices: triangle 4 starts at entry 12. There is no range check, so
// t must be below the triangle count.
const uint32_t* FlatCorners(const Pattern& p, uint32_t t) { return p.Mesh2D::triangles.data() + 3 * size_t(t); }

} // namespace

// Works on flat-mesh tables built for the duration of the command. Each selected pattern is laid
// on its unselected neighbours, copied to the solver if that worked, or put back if it did not.
// The tables are swapped back at the end.
void ClothController::Superimpose(bool under)
{
    // The 3D shapes are laid whether or not the solver holds the garment
    // yet (a garment synchronised and not simulated since); the solver
    // follows when it does.
    PushClothShapeUndo();
    patterns.UpdateIndices();
    std::vector<KeptTopology> kept(patterns.size());
    for (size_t i = 0; i < patterns.size(); ++i) {
        Pattern* p = patterns[i];
        if (!p) continue;
        // Must come before the three builds, which would otherwise overwrite the simulation's own
        // tables.
        kept[i].SwapWith(*p);
        p->BuildEdgeTable(p->edgeTable, p->edgeTriangles, false);
        p->BuildTriangleNeighbours();
        p->BuildVertexTriangleLists();
    }
    // FindTriangleAcrossEdge crosses seams by way of these sets, so they have to be current before
    // a pattern is laid.
    RebuildSeamJoinSets();
    PatternList placed;
    bool refused = false;
    for (size_t i = 0; i < patterns.size(); ++i) {
        Pattern* p = patterns[i];
        if (!p || !p->IsSelected()) continue;
        SeamLinePairList pairs;
        for (SeamLinePair* pair : seamLinePairs) {
            if (!pair || !pair->ConnectsPatterns()) continue;
            Pattern* first = SeamLinePair::OwningPattern(pair->firstLine);
            Pattern* second = SeamLinePair::OwningPattern(pair->secondLine);
            // The neighbour must be another pattern of the garment and not selected itself: a
            // selected one is about to be moved and gives no fixed surface. Two selected patterns
            // sewn just to each other therefore both stay where they are.
            if (first == p && second && second != p && IndexOfPattern(second) >= 0 && !second->IsSelected())
                pairs.push_back(pair);
            else if (second == p && first && first != p && IndexOfPattern(first) >= 0 && !first->IsSelected())
                pairs.push_back(pair);
        }
        if (pairs.empty()) continue;
        // Needed because SuperimposePattern writes vertices before it knows whether every one of
        // them can be placed.
        const std::vector<Vector3> before(p->Mesh3D::vertices.get(),
                                          p->Mesh3D::vertices.get() + p->Mesh3D::vertexCount);
        if (!LayPatternOntoNeighbours(p, pairs, under)) {
            // A pattern that cannot be laid keeps its shape and place.
            std::copy(before.begin(), before.end(), p->Mesh3D::vertices.get());
            refused = true;
            continue;
        }
        SyncPatternVerticesToCloth(uint32_t(i), false, true);
        placed.push_back(p);
    }
    UpdateRenderMeshes(placed);
    // Runs for refused and unselected patterns too, since every non-null pattern had its tables
    // swapped out above.
    for (size_t i = 0; i < patterns.size(); ++i)
        if (patterns[i]) kept[i].SwapWith(*patterns[i]);
    if (refused)
        ShowMessageBox(QCoreApplication::translate("ClothController",
                                                   "A pattern could not be laid onto the patterns it is sewn to."));
}

namespace {

// One collected pair seen from the pattern being laid.
struct LaidSide {
    // own[k] is sewn to far[k]. Both point into the pair's seam lines, so the pair must outlive
    // this view and its vertex lists must not be rebuilt meanwhile.
    const std::vector<uint32_t>* own;
    const std::vector<uint32_t>* far;
    Pattern* farPattern;
};

bool SideOf(Pattern* p, SeamLinePair* pair, LaidSide& out)
{
    // If both sides belonged to p the first would be taken as its own; Superimpose collects no
    // such pairs.
    const bool firstOwn = SeamLinePair::OwningPattern(pair->firstLine) == p;
    out.own = firstOwn ? &pair->firstLine.MeshVertexIndices : &pair->secondLine.MeshVertexIndices;
    out.far = firstOwn ? &pair->secondLine.MeshVertexIndices : &pair->firstLine.MeshVertexIndices;
    out.farPattern = SeamLinePair::OwningPattern(firstOwn ? pair->secondLine : pair->firstLine);
    return out.farPattern != nullptr;
}

} // namespace

// Finds a rigid placement that brings the seam vertices close to their partners, and reads two
// answers from it: whether the pattern faces the same way as its neighbour, and on which side it
// lies. The vertices are not moved here; SuperimposePattern does that with the two answers.
bool ClothController::LayPatternOntoNeighbours(Pattern* p, SeamLinePairList& pairs, bool under)
{
    std::vector<LaidSide> sides;
    for (SeamLinePair* pair : pairs) {
        LaidSide side{};
        if (!SideOf(p, pair, side)) return false;
        // Both sides' vertices must lie in their meshes; a side of fewer than
        // two vertices gives no segment to lay the pattern from.
        if (side.own->size() < 2 || side.own->size() != side.far->size()) return false;
        // The indices are used unchecked from here on, so both meshes are tested first.
        for (size_t k = 0; k < side.own->size(); ++k)
            if ((*side.own)[k] >= p->Mesh3D::vertexCount ||
                (*side.far)[k] >= side.farPattern->Mesh3D::vertexCount)
                return false;
        sides.push_back(side);
    }
    const Vector3* own3 = p->Mesh3D::vertices.get();
    const Vector3 c = p->GetPosition();
    Vector3 d;
    size_t count = 0;
    for (const LaidSide& s : sides)
        for (size_t k = 0; k < s.own->size(); ++k) {
            // Sums the way from each own seam vertex to its partner; divided by the count below it
            // gives the shift. Gaps of (2, 0, 0) and (4, 0, 0) give (3, 0, 0).
            d += s.farPattern->Mesh3D::vertices[(*s.far)[k]] - own3[(*s.own)[k]];
            ++count;
        }
    if (count == 0) return false;
    d = d * (1.0f / float(count));
    float r[9], best[9];
    float bestCost = FLT_MAX;
    bool found = false;
    // Tries the 64 combinations of quarter turns about the pattern's position, with the same
    // shift, and keeps the one with the smallest sum of seam gaps. Some combinations give the same
    // rotation; on a tie the first one stays.
    for (int a = 0; a < 4; ++a)
        for (int b = 0; b < 4; ++b)
            for (int e = 0; e < 4; ++e) {
                QuarterRotation(a, b, e, r);
                float cost = 0.0f;
                for (const LaidSide& s : sides)
                    for (size_t k = 0; k < s.own->size(); ++k)
                        cost += (Turn(r, own3[(*s.own)[k]] - c) + c + d -
                                 s.farPattern->Mesh3D::vertices[(*s.far)[k]])
                                    .Length();
                // The test of found makes sure best is filled by the first pass, even if its cost
                // does not compare below FLT_MAX.
                if (!found || cost < bestCost) {
                    found = true;
                    bestCost = cost;
                    std::copy(r, r + 9, best);
                }
            }
    auto placeRigid = [&](const Vector3& x) { return Turn(best, x - c) + c + d; };
    // The closest seam segment.
    float nearest = FLT_MAX;
    const LaidSide* at = nullptr;
    size_t atK = 0;
    for (const LaidSide& s : sides)
        for (size_t k = 0; k + 1 < s.own->size(); ++k) {
            const float gap =
                (placeRigid(own3[(*s.own)[k]]) - s.farPattern->Mesh3D::vertices[(*s.far)[k]]).Length();
            if (gap < nearest) {
                nearest = gap;
                at = &s;
                atK = k;
            }
        }
    if (!at) return false;
    Pattern* q = at->farPattern;
    uint32_t farA = (*at->far)[atK], farB = (*at->far)[atK + 1];
    uint32_t ownA = (*at->own)[atK], ownB = (*at->own)[atK + 1];
    const std::vector<uint32_t>* farTriangles = EdgeTrianglesOf(*q, farA, farB);
    const std::vector<uint32_t>* ownTriangles = EdgeTrianglesOf(*p, ownA, ownB);
    if (!farTriangles || !ownTriangles) {
        // Seam vertices that are not an edge of their own mesh.
        stAssert(false, "ClothController", 12630);
        return false;
    }
    // An edge inside a mesh has two triangles, so the neighbour may offer a choice. The pair whose
    // third corners come closest under the rigid placement is the one that lies together.
    float closest = FLT_MAX;
    int tq = -1, tp = -1;
    uint32_t qThird = 0;
    for (uint32_t fq : *farTriangles) {
        const uint32_t thirdQ = q->GetThirdVertex(fq, farA, farB);
        for (uint32_t fp : *ownTriangles) {
            const uint32_t thirdP = p->GetThirdVertex(fp, ownA, ownB);
            const float gap = (placeRigid(own3[thirdP]) - q->Mesh3D::vertices[thirdQ]).Length();
            if (gap < closest) {
                closest = gap;
                tq = int(fq);
                tp = int(fp);
                qThird = thirdQ;
            }
        }
    }
    if (tq < 0 || tp < 0) return false;
    const std::vector<Vector2>& qFlat = q->Mesh2D::positions;
    // Turns the edge so that the neighbour's third corner lies on its left in the flat mesh. For
    // an edge from (0, 0) to (1, 0), a corner at (0, 1) gives 1 and keeps it, while (0, -1) gives
    // -1 and swaps it. Both sides swap together, so that farA stays the partner of ownA.
    if ((qFlat[farB] - qFlat[farA]).Cross(qFlat[qThird] - qFlat[farA]) < 0.0f) {
        std::swap(farA, farB);
        std::swap(ownA, ownB);
    }
    const Vector3 np = p->GetFaceNormal(unsigned(tp)), nq = q->GetFaceNormal(unsigned(tq));
    const bool sameOrientation = Turn(best, np).Dot(nq) > 0.0f;
    // Keeps the side the pattern already leans to, unless under reverses it. With nq = (0, 0, 1),
    // the neighbour's vertex at height 0 and the placed one at 0.2, the product is -0.2: the
    // positive side, or the negative one with under. A product of 0 counts as the positive side.
    const bool positiveSide = (nq.Dot(q->Mesh3D::vertices[farA] - placeRigid(own3[ownA])) <= 0.0f) != under;
    return SuperimposePattern(p, pairs, sameOrientation, positiveSide);
}

// Places seam vertices first, then spreads triangle by triangle by walking over the neighbours,
// and lastly extends past their edge. A trace of kind 0 is not placed yet; kinds 1 and 2 are
// placed, and seam vertices start as 1. False can come back after vertices were written, so the
// caller must keep a copy.
bool ClothController::SuperimposePattern(Pattern* p, SeamLinePairList& pairs, bool sameOrientation,
                                         bool positiveSide)
{
    const uint32_t vertexCount = p->Mesh2D::vertexCount;
    const uint32_t triangleCount = uint32_t(p->Mesh2D::triangles.size() / 3);
    if (vertexCount > p->Mesh3D::vertexCount || vertexCount > p->Mesh2D::positions.size()) return false;
    std::vector<TracePoint> traces(vertexCount);
    std::vector<uint8_t> visited(triangleCount, 0);
    std::vector<uint32_t> firstQueue, secondQueue;
    firstQueue.reserve(triangleCount);
    secondQueue.reserve(triangleCount);
    // Start placement: each pair's far side in its own working plane.
    for (size_t g = 0; g < pairs.size(); ++g) {
        LaidSide side{};
        if (!SideOf(p, pairs[g], side)) return false;
        Pattern* q = side.farPattern;
        const std::vector<Vector2>& flat = q->Mesh2D::positions;
        const uint32_t o = side.far->front();
        if (o >= q->vertexTriangles.size() || q->vertexTriangles[o].empty()) return false;
        const uint32_t first = q->vertexTriangles[o].front();
        // The plane has its origin at the first far vertex and its x axis along an edge of a
        // triangle there. Each pair has its own, so plane points can be compared just within one
        // group.
        const Vector2 origin = flat[o];
        Vector2 axis = flat[q->GetNextVertex(first, o)] - origin;
        const float length = axis.Length();
        axis = length < 1e-5f ? Vector2(1.0f, 0.0f) : axis / length;
        auto toPlane = [&](uint32_t v) {
            const Vector2 rel = flat[v] - origin;
            // A turn and a shift, so lengths and handedness stay. With the origin at (2, 1) and
            // the axis (0, 1), the flat point (2, 3) becomes (2, 0).
            return Vector2(rel.Dot(axis), axis.Cross(rel));
        };
        for (size_t k = 0; k < side.own->size(); ++k) {
            const uint32_t f = (*side.far)[k], own = (*side.own)[k];
            if (own >= vertexCount || f >= q->vertexTriangles.size() || q->vertexTriangles[f].empty()) return false;
            TracePoint& t = traces[own];
            // A vertex that lies on two of the seams is written twice: the later pair's placement
            // and group replace the earlier ones.
            t = TracePoint();
            t.pattern = q;
            // Any triangle around the far vertex will do as a start. The vertex is made corner 0
            // and the other two follow in the triangle's own order.
            t.triangle = int32_t(q->vertexTriangles[f].front());
            t.corners[0] = int32_t(f);
            t.corners[1] = int32_t(q->GetNextVertex(uint32_t(t.triangle), f));
            t.corners[2] = int32_t(q->GetNextVertex(uint32_t(t.triangle), uint32_t(t.corners[1])));
            for (int j = 0; j < 3; ++j) t.cornerPoints[j] = toPlane(uint32_t(t.corners[j]));
            t.planePoint = t.cornerPoints[0];
            t.cornerIndex = 0;
            t.kind = 1;
            t.group = int32_t(g);
        }
    }
    // The triangles along the seams.
    for (size_t g = 0; g < pairs.size(); ++g) {
        LaidSide side{};
        // The result need not be tested again: the loop above has returned already if a pair gave
        // none.
        SideOf(p, pairs[g], side);
        for (size_t k = 0; k + 1 < side.own->size(); ++k) {
            const std::vector<uint32_t>* around = EdgeTrianglesOf(*p, (*side.own)[k], (*side.own)[k + 1]);
            if (!around) continue;
            for (uint32_t t : *around) {
                if (t >= triangleCount) continue;
                const uint32_t* c = FlatCorners(*p, t);
                int at = 0;
                while (at < 3 && c[at] != (*side.own)[k] && c[at] != (*side.own)[k + 1]) ++at;
                // G: the corner opposite the seam edge; a, b follow it.
                int gCorner = 0;
                for (int j = 0; j < 3; ++j)
                    if (c[j] != (*side.own)[k] && c[j] != (*side.own)[k + 1]) gCorner = j;
                // Taken in the triangle's own order, because the direction of the edge decides on
                // which side the third corner is laid out. With corners (3, 7, 9) and seam edge
                // 3-9, the corner opposite is 7, so a = 9 and b = 3.
                const uint32_t a = c[(gCorner + 1) % 3], b = c[(gCorner + 2) % 3];
                // Both ends must lie in the same working plane; an end taken over by another
                // pair's group has its plane point elsewhere.
                if (a < vertexCount && b < vertexCount && traces[a].kind == 1 && traces[b].kind == 1 &&
                    traces[a].group == traces[b].group) {
                    // Gives the corner just its target in the plane, or -1 if it is already
                    // placed. The walk that follows finds the triangle beneath it.
                    const int o = LayOutThirdVertex(p, int(t), int(a), int(b), sameOrientation, traces);
                    if (o >= 0) {
                        TraceToPoint(p, traces[a], traces[size_t(o)]);
                        firstQueue.push_back(t);
                    }
                }
                // Marked even if nothing was laid out, so the spreading below does not enter the
                // triangle again.
                visited[t] = 1;
            }
        }
    }
    // Across the pattern from the seams.
    for (size_t head = 0; head < firstQueue.size(); ++head) {
        const uint32_t f = firstQueue[head];
        const uint32_t* fc = FlatCorners(*p, f);
        for (int j = 0; j < 3; ++j) {
            const uint32_t e0 = fc[j], e1 = fc[(j + 1) % 3];
            const int h = p->FindNeighbourAcrossEdge(f, int(e0), int(e1));
            if (h < 0 || uint32_t(h) >= triangleCount || visited[size_t(h)]) continue;
            // An end the walk could not place leaves the far side to the
            // check at the end.
            if (traces[e0].kind == 0 || traces[e1].kind == 0) continue;
            const int o = LayOutAcrossEdge(p, int(f), int(e0), int(e1), sameOrientation, traces);
            const uint32_t* hc = FlatCorners(*p, uint32_t(h));
            if (o >= 0) {
                // Picks an end of the shared edge that lies on the surface. LayOutAcrossEdge
                // succeeded, so at least one end is of kind 1: either the loop finds it among the
                // first two corners, or it is the third.
                uint32_t from = hc[2];
                for (int m = 0; m < 2; ++m)
                    if (int(hc[m]) != o && traces[hc[m]].kind == 1) {
                        from = hc[m];
                        break;
                    }
                TraceToPoint(p, traces[from], traces[size_t(o)]);
            }
            // Both ends have left the part that can be walked from. The triangle goes to the
            // second queue, and its neighbour stays unvisited for the extension to reach.
            if (traces[e0].kind == 2 && traces[e1].kind == 2) {
                secondQueue.push_back(f);
                continue;
            }
            const TracePoint& third = traces[p->GetThirdVertex(uint32_t(h), e0, e1)];
            visited[size_t(h)] = 1;
            if (third.kind == 0) continue;
            // Spreading goes on just where the new triangle has an end of kind 1 in the third
            // corner's group, which is what LayOutAcrossEdge will ask for next.
            if ((traces[e0].kind == 1 && traces[e0].group == third.group) ||
                (traces[e1].kind == 1 && traces[e1].group == third.group))
                firstQueue.push_back(uint32_t(h));
        }
    }
    // Every vertex at the 3D point it landed on, off the surface.
    const float sign = positiveSide ? 0.5f : -0.5f;
    // Has to run before the extension below, which builds on the 3D points of these vertices.
    for (uint32_t i = 0; i < vertexCount; ++i) {
        const TracePoint& t = traces[i];
        if (t.kind != 1 && t.kind != 2) continue;
        const Vector3* q3 = t.pattern->Mesh3D::vertices.get();
        const Vector3 c0 = q3[t.corners[0]], c1 = q3[t.corners[1]], c2 = q3[t.corners[2]];
        Vector3 n = (c1 - c0).Cross(c2 - c0);
        const float length = n.Length();
        // A triangle with almost no area has no usable normal; a fixed direction stands in, which
        // avoids a division by almost zero.
        n = length < 1e-5f ? Vector3(1.0f, 0.0f, 0.0f) : n * (1.0f / length);
        const float s = (t.pattern->GetSimulationThickness() + p->GetSimulationThickness()) * sign;
        // The two weights belong to corners 1 and 2, and corner 0 takes the rest: with 0.25 and
        // 0.5 it counts 0.25.
        p->Mesh3D::vertices[i] = c0 + (c1 - c0) * t.weights[0] + (c2 - c0) * t.weights[1] + n * s;
    }
    // Past the sewn surface: extended from the last triangles.
    for (size_t head = 0; head < secondQueue.size(); ++head) {
        const uint32_t g = secondQueue[head];
        const uint32_t* gc = FlatCorners(*p, g);
        for (int j = 0; j < 3; ++j) {
            const int h = p->FindNeighbourAcrossEdge(g, int(gc[j]), int(gc[(j + 1) % 3]));
            if (h < 0 || uint32_t(h) >= triangleCount || visited[size_t(h)]) continue;
            // The neighbour is visited and queued whether or not a vertex was placed, since its
            // third corner may have been placed from another side.
            ExtrapolateAcrossEdge(p, int(g), int(gc[j]), int(gc[(j + 1) % 3]), traces);
            visited[size_t(h)] = 1;
            secondQueue.push_back(uint32_t(h));
        }
    }
    // One unplaced vertex refuses the whole pattern, including a vertex off the seams that belongs
    // to no triangle.
    for (const TracePoint& t : traces)
        if (t.kind != 1 && t.kind != 2) return false;
    p->Mesh3D::MarkChanged();
    return true;
}

// Looks inside the pattern first, then across a seam into another one. outA and outB name the same
// edge in the pattern found. On failure the result is -1 with outPattern null, and outA and outB
// are not written.
int ClothController::FindTriangleAcrossEdge(Pattern* pattern, int triangle, int vertexA, int vertexB,
                                            Pattern* placed, Pattern*& outPattern, int& outA, int& outB)
{
    outPattern = nullptr;
    if (!pattern) {
        stAssert(false, "ClothController", 12481);
        return -1;
    }
    const int inside = pattern->FindNeighbourAcrossEdge(unsigned(triangle), vertexA, vertexB);
    if (inside >= 0) {
        outPattern = pattern;
        outA = vertexA;
        outB = vertexB;
        return inside;
    }
    const int own = IndexOfPattern(pattern);
    if (own < 0 || vertexA < 0 || vertexB < 0) return -1;
    // The seam join sets: a group's representative lists every member.
    const std::set<VertexPair>* groupA = JoinSetOf(JoinedRepresentative({own, uint32_t(vertexA)}, true), true);
    const std::set<VertexPair>* groupB = JoinSetOf(JoinedRepresentative({own, uint32_t(vertexB)}, true), true);
    if (!groupA || !groupB) return -1;
    // Looks for a pattern that holds partners of both ends, with one triangle touching both; the
    // first match is taken. The pattern being laid and the selected ones are passed over, as they
    // are not part of the surface.
    for (const VertexPair& a : *groupA) {
        if (a.first == own) continue;
        Pattern* q = ListedPattern(a.first);
        if (!q || q == placed || q->IsSelected()) continue;
        if (a.second >= q->vertexTriangles.size()) continue;
        for (const VertexPair& b : *groupB) {
            if (b.first != a.first || b.second == a.second || b.second >= q->vertexTriangles.size()) continue;
            for (uint32_t t : q->vertexTriangles[a.second])
                if (Lists(q->vertexTriangles[b.second], t)) {
                    outPattern = q;
                    outA = int(a.second);
                    outB = int(b.second);
                    return int(t);
                }
        }
    }
    return -1;
}

// The start is a copy, because the walk moves it along while the caller's trace must stay in
// place. The target needs its plane point set beforehand by LayOutThirdVertex.
void ClothController::TraceToPoint(Pattern* placed, TracePoint start, TracePoint& target)
{
    TracePoint& p = start;
    // A walk crosses each triangle of the sewn patterns a few times at most;
    // one that does not end within that (a path along a degenerate edge)
    // leaves the target unplaced, as a walk with no edge to leave by does.
    size_t budget = 16;
    // Sewn patterns with 100 and 50 triangles allow 16 + 400 + 200 = 616 rounds.
    for (const Pattern* q : patterns)
        if (q) budget += 4 * size_t(q->GetTriangleCount());
    while (budget-- > 0) {
        if (p.TryFinishAt(target)) return;
        bool stopped = false;
        // Neither at a corner nor on an edge: the point is inside its triangle, and the first edge
        // that can be crossed is taken.
        if (p.cornerIndex < 0 && p.edgeIndex < 0) {
            bool crossed = false;
            for (int e = 0; e < 3 && !crossed; ++e) crossed = p.CrossEdge(this, placed, e, target, stopped);
            // There is no edge to leave by, so the target keeps its state.
            if (!crossed) return;
        } else if (p.edgeIndex >= 0) {
            const int b = p.edgeIndex;
            // Coming from an edge, the way on leads through one of the other two; the corner is
            // the last resort.
            if (!p.CrossEdge(this, placed, (b + 1) % 3, target, stopped) &&
                !p.CrossEdge(this, placed, (b + 2) % 3, target, stopped))
                p.CrossAtCorner(this, placed, b, (b + 1) % 3, -1, 0, target, stopped);
        } else {
            const int a = p.cornerIndex;
            if (!p.CrossEdge(this, placed, (a + 1) % 3, target, stopped)) p.LeaveCorner(this, placed, target, stopped);
        }
        if (stopped) return;
    }
}

// Copies the triangle's flat shape onto an edge already laid out, and returns the third vertex or
// -1. Just the plane point is set: the vertex still counts as unplaced until a walk reaches it.
int ClothController::LayOutThirdVertex(Pattern* pattern, int triangle, int i, int j, bool side,
                                       std::vector<TracePoint>& traces)
{
    const uint32_t k = pattern->GetThirdVertex(unsigned(triangle), unsigned(i), unsigned(j));
    if (k >= traces.size() || size_t(i) >= traces.size() || size_t(j) >= traces.size()) return -1;
    if (traces[k].kind != 0) return -1;
    Vector2 offset; // (along, across)
    pattern->GetOppositeVertexOffset(&offset, unsigned(triangle), unsigned(i), unsigned(j));
    const Vector2 qi = traces[size_t(i)].planePoint;
    Vector2 e = traces[size_t(j)].planePoint - qi;
    const float length = e.Length();
    e = length <= 1e-5f ? Vector2(1.0f, 0.0f) : e / length;
    // Side chooses left or right of the edge. From (0, 0) towards (2, 0), an offset of (0.5, 1)
    // lands at (0.5, 1) with side set and at (0.5, -1) without.
    const Vector2 n = side ? Vector2(-e.y, e.x) : Vector2(e.y, -e.x);
    // The edge gives just the direction, so the offset keeps the pattern's own flat lengths even
    // where the neighbour's seam edge is longer or shorter.
    traces[k].planePoint = qi + e * offset.x + n * offset.y;
    return int(k);
}

int ClothController::LayOutAcrossEdge(Pattern* pattern, int triangle, int i, int j, bool side,
                                      std::vector<TracePoint>& traces)
{
    const int t = pattern->FindNeighbourAcrossEdge(unsigned(triangle), i, j);
    if (t < 0 || size_t(i) >= traces.size() || size_t(j) >= traces.size()) return -1;
    const TracePoint &a = traces[size_t(i)], &b = traces[size_t(j)];
    // At least one end must be on the surface to start a walk from, and both must share a group,
    // since plane points of different groups have different origins.
    if ((a.kind != 1 && b.kind != 1) || a.group != b.group) return -1;
    // The ends are swapped because the neighbour runs along the shared edge the other way; in the
    // old order the vertex would land on top of the triangle just left.
    return LayOutThirdVertex(pattern, t, j, i, side, traces);
}

// Continues the plane of a placed triangle to the far corner of its neighbour. It needs both ends
// of the edge to be of kind 2, and leaves a vertex that is already placed alone.
int ClothController::ExtrapolateAcrossEdge(Pattern* pattern, int triangle, int i, int j,
                                           std::vector<TracePoint>& traces)
{
    const int t = pattern->FindNeighbourAcrossEdge(unsigned(triangle), i, j);
    if (t < 0 || size_t(i) >= traces.size() || size_t(j) >= traces.size()) return -1;
    if (traces[size_t(i)].kind != 2 || traces[size_t(j)].kind != 2) return -1;
    const uint32_t k = pattern->GetThirdVertex(unsigned(t), unsigned(i), unsigned(j));
    if (k >= traces.size() || traces[k].kind != 0) return -1;
    if (3 * size_t(triangle) + 2 >= pattern->Mesh2D::triangles.size()) return -1;
    // Set ahead of the barycentric test, so a vertex for which that gives no weights still counts
    // as placed and keeps its present 3D point.
    traces[k].kind = 2;
    const uint32_t* c = pattern->Mesh2D::triangles.data() + 3 * size_t(triangle);
    const std::vector<Vector2>& flat = pattern->Mesh2D::positions;
    float b0 = 0.0f, b1 = 0.0f, b2 = 0.0f;
    if (k < flat.size() && flat[c[0]].GetBarycentric(flat[c[1]], flat[c[2]], flat[k], b0, b1, b2)) {
        const Vector3* x = pattern->Mesh3D::vertices.get();
        // Weights outside 0 to 1 carry the point beyond the triangle. With flat corners (0, 0),
        // (1, 0) and (0, 1) and the vertex at (1, 1) they are -1, 1 and 1. The three 3D points are
        // already off the surface, so no thickness is added again.
        pattern->Mesh3D::vertices[k] = x[c[0]] * b0 + x[c[1]] * b1 + x[c[2]] * b2;
    }
    return int(k);
}

} // namespace Sartorine

// DeforSartor set-up: the element table (spring slots, rest triangles,
// bending wings, tack slots) from the flat patterns, the collision groups,
// and the fixed structure of the assembly and of the system matrix.
#include "cloth/solver/DeforSartor.h"

#include <cmath>
#include <vector>

namespace Sartorine {

namespace {

constexpr float kSetupPi = 3.14159265358979f;

// Index k of edge {a, b} in a triangle: it runs from corner k to k + 1.
int LocalEdgeIndex(const uint32_t* c, uint32_t a, uint32_t b)
{
    // Without corner 0 the edge can only run between corners 1 and 2; otherwise corner 1 decides
    // between index 0 and index 2. Both a and b must be corners of the triangle, as nothing here
    // reports a miss. For corners {7, 4, 9} and edge {9, 7}, corner 0 is an end and corner 1 is
    // not, which gives 2: the edge from corner 2 back to corner 0.
    if (c[0] != a && c[0] != b) return 1;
    return (c[1] == a || c[1] == b) ? 0 : 2;
}

// Turns counter-clockwise by alpha radians. SetMaterialFrame and ComputeBendingBlend pass the
// negated grain angle, so that the grain ends up along a fixed axis of the turned frame.
void Rotate2D(float x, float y, float alpha, float& rx, float& ry)
{
    const float c = std::cos(alpha), s = std::sin(alpha);
    rx = x * c - y * s;
    ry = y * c + x * s;
}

// The ends match in either order, since a spring keeps its edge's own order while triangles and
// wings name the same pair from their side.
bool Joins(const DeforSartorSpring& s, uint32_t a, uint32_t b)
{
    return (s.vertexA == a && s.vertexB == b) || (s.vertexA == b && s.vertexB == a);
}

// Offsets and items of a table of rows: visitAll(visit) calls visit(row,
// item) for every item, in the order the rows keep; it runs twice.
template <class VisitAll>
void FillOffsetTable(uint32_t rows, VisitAll&& visitAll, std::vector<uint32_t>& start,
                     std::vector<uint32_t>& items)
{
    // Each count goes one row up, so the running sum turns counts straight into starts: rows with
    // 2, 0 and 1 items give {0, 2, 0, 1}, then {0, 2, 2, 3}. Row r's items are start[r] up to
    // start[r + 1], and an empty row has equal bounds. Both runs of visitAll must make the same
    // calls, or the second would write past a row's share.
    start.assign(size_t(rows) + 1, 0);
    visitAll([&](uint32_t row, uint32_t) { ++start[row + 1]; });
    for (uint32_t r = 0; r < rows; ++r) start[r + 1] += start[r];
    items.assign(start[rows], 0);
    // The write positions advance in a copy, because start has to keep the row bounds for the
    // readers.
    std::vector<uint32_t> fill(start.begin(), start.end() - 1);
    visitAll([&](uint32_t row, uint32_t item) { items[fill[row]++] = item; });
}

} // namespace

// Inverts the 2x2 matrix whose columns are the two pattern edges from corner 0, after turning the
// pattern by minus the grain angle in degrees. The inverse is stored column by column. With angle
// 0 and edges (2, 0) and (0, 4), det is 8 and the frame is 0.5, 0, 0, 0.25.
void DeforSartorTriangle::SetMaterialFrame(const float p0[2], const float p1[2],
                                           const float p2[2], float grainAngle)
{
    const float alpha = grainAngle * -kSetupPi / 180.0f;
    float r[3][2];
    Rotate2D(p0[0], p0[1], alpha, r[0][0], r[0][1]);
    Rotate2D(p1[0], p1[1], alpha, r[1][0], r[1][1]);
    Rotate2D(p2[0], p2[1], alpha, r[2][0], r[2][1]);
    const float e1x = r[1][0] - r[0][0], e1y = r[1][1] - r[0][1];
    const float e2x = r[2][0] - r[0][0], e2y = r[2][1] - r[0][1];
    const float det = e1x * e2y - e2x * e1y;
    materialFrame[0] = e2y / det;
    materialFrame[1] = -e1y / det;
    materialFrame[2] = -e2x / det;
    materialFrame[3] = e1x / det;
}

// The order matters: the base mesh supplies the edge and triangle records that BuildElements
// reads, the wings must be in their member before it counts them, and the tack springs have to
// exist before BuildAssemblySlots sizes the matrix's dynamic part. The wings and both tack lists
// are moved out of the input, so a caller can't use the same input for a second set-up.
void DeforSartor::Setup(SetupInput& in)
{
    ClearState();
    colliders = in.colliders;
    ApplyProperties(in.properties);
    InteractiveMesh::Setup(in.vertexCount, in.positions, in.triangleCount, in.triangles);
    clothTriangleCount = int(in.clothTriangleCount);
    clothVertexCount = int(in.clothVertexCount);
    bendingWings = std::move(in.bendingWings);
    bendingWingCount = uint32_t(bendingWings.size());
    BuildElements(in);

    constraintKinds.assign(vertexCount, 0);
    // Cloth vertices come first in the numbering; those from clothVertexCount up belong to the
    // mesh but are held fixed, and they get no row in the system matrix.
    for (uint32_t v = in.clothVertexCount; v < vertexCount; ++v)
        constraintKinds[v] = FixedConstraint;
    constraintNormals.assign(vertexCount, Vector3());
    for (DeforSartorVertex& v : vertices) v.solid = nullptr;

    tackSprings = std::move(in.tackSprings);
    tackSpringCount = uint32_t(tackSprings.size());
    solidTackSprings = std::move(in.solidTackSprings);
    solidTackSpringCount = uint32_t(solidTackSprings.size());
    AllocateVertexBuffers();

    // A tack ties two triangles through the nine pairs of their corners, pair (k, m) in slot 3k +
    // m: corner 2 of the first with corner 1 of the second is slot 7. Where the triangles share a
    // vertex there is nothing to join, and -1 marks that slot.
    for (TackSpring& tack : tackSprings) {
        const uint32_t* first = &indices[3 * tack.first.triangle];
        const uint32_t* second = &indices[3 * tack.second.triangle];
        for (int k = 0; k < 3; ++k)
            for (int m = 0; m < 3; ++m) {
                const uint32_t a = first[k], b = second[m];
                tack.springSlots[3 * k + m] =
                    a == b ? -1
                           : AddDynamicSpring(a, b, 0.0f, Vector3(1, 0, 0), 0.0f, false, 0.0f);
            }
    }
    // Taken right after the tack springs are added, so that the count covers them and none that
    // come later.
    permanentDynamicSpringCount = dynamicSpringCount;
    BuildAssemblySlots();
    ReserveSearchStorage();
}

// Fills the spring table in a fixed order: cloth edges, wings, seams, layered seams. With 10
// edges, 2 wings, 3 seams and 1 layered seam the slots are 0-9, 10-11, 12-14 and 15. The triangles
// follow, since they need the edge slots, and the wing weights come last, since they need the
// triangles' slots and rest areas.
void DeforSartor::BuildElements(const SetupInput& in)
{
    const uint32_t n = in.clothVertexCount;
    const Vector3* R = in.restPositions;
    vertices.assign(vertexCount, DeforSartorVertex());
    triangles.assign(triangleCount, DeforSartorTriangle());

    uint32_t slotCount = 0;
    for (const InteractiveEdge& e : edgeRecords)
        if (e.vertex0 < n && e.vertex1 < n) ++slotCount;
    edgeSlotCount = slotCount;
    springCount = slotCount + bendingWingCount + in.seamSpringCount + in.layeredSeamCount;
    springs.assign(springCount, DeforSartorSpring());

    // An edge without a slot of its own maps to the next slot's index, as
    // the element table has always had it; the assembly checks the ends.
    std::vector<uint32_t> edgeToSlot(edgeCount);
    uint32_t next = 0;
    for (uint32_t e = 0; e < edgeCount; ++e) {
        const InteractiveEdge& edge = edgeRecords[e];
        // Stored before the test below, so a skipped edge shares the index of the edge after it:
        // with edge 1 of three skipped, the map is 0, 1, 1. After the last slot the index can
        // equal springCount, which is why users of edgeSprings check the range as well as the
        // ends.
        edgeToSlot[e] = next;
        if (edge.vertex0 >= n || edge.vertex1 >= n) continue;
        DeforSartorSpring& s = springs[next++];
        s.kind = 0;
        s.vertexA = edge.vertex0;
        s.vertexB = edge.vertex1;
        s.stiffness = 100000.0f;
        s.damping = 0.0001f;
        float sum = 0.0f;
        // A rest triangle names its own rest vertices, so one mesh edge can have a different rest
        // length in each triangle beside it; the spring takes the mean, for example 11 for 10 and
        // 12. The corner index found in the mesh triangle is used in the rest triangle too, so
        // both must list their corners in the same order.
        for (uint32_t t : edge.adjacentTriangles) {
            const int k = LocalEdgeIndex(&indices[3 * t], edge.vertex0, edge.vertex1);
            const uint32_t* r = &in.restTriangles[3 * t];
            sum += (R[r[k]] - R[r[(k + 1) % 3]]).Length();
        }
        s.restLength = edge.adjacentTriangles.empty() ? 0.0f
                                                      : sum / float(edge.adjacentTriangles.size());
    }
    for (uint32_t w = 0; w < bendingWingCount; ++w) {
        const BendingWing& wing = bendingWings[w];
        DeforSartorSpring& s = springs[next++];
        s.kind = 2;
        s.vertexA = uint32_t(wing.tip0);
        s.vertexB = uint32_t(wing.tip1);
        s.stiffness = 100000.0f;
        s.damping = 0.0001f;
        // The rest array is indexed by the tips' mesh indices here.
        if (uint32_t(wing.tip0) < in.restVertexCount && uint32_t(wing.tip1) < in.restVertexCount)
            s.restLength = (R[wing.tip0] - R[wing.tip1]).Length();
    }
    // Both calls go on from the same running slot index, so their order sets the order of the
    // slots. The rest lengths are taken as given, not measured from the pattern.
    auto addSeams = [&](uint32_t count, const uint32_t* pairs, const float* lengths, int kind) {
        for (uint32_t i = 0; i < count; ++i) {
            DeforSartorSpring& s = springs[next++];
            s.kind = kind;
            s.vertexA = pairs[2 * i];
            s.vertexB = pairs[2 * i + 1];
            s.stiffness = 500000.0f;
            s.damping = 0.0001f;
            s.restLength = lengths[i];
        }
    };
    addSeams(in.seamSpringCount, in.seamPairs, in.seamRestLengths, 3);
    addSeams(in.layeredSeamCount, in.layeredSeamPairs, in.layeredSeamRestLengths, 5);

    const uint32_t clothTriangles = uint32_t(clothTriangleCount);
    // Without presence weights the triangles keep the value they were constructed with.
    if (in.presenceWeights)
        for (uint32_t t = 0; t < clothTriangles; ++t)
            triangles[t].presenceWeight = in.presenceWeights[t];

    for (uint32_t t = 0; t < triangleCount; ++t) {
        DeforSartorTriangle& tri = triangles[t];
        const uint32_t* r = &in.restTriangles[3 * t];
        const Vector3 e1 = R[r[1]] - R[r[0]], e2 = R[r[2]] - R[r[0]];
        tri.restArea = e1.Cross(e2).Length() / 2.0f;
        const float lengths[3] = {e1.Length(), e2.Length(), (R[r[2]] - R[r[1]]).Length()};
        // The second test uses the signed area in the pattern plane, so a triangle wound clockwise
        // counts as degenerate too. The loop then asks for sides and heights of at least 0.1.
        // Edges (10, 0) and (5, 0.05) have area 0.25, but the height over the first side is 2 *
        // 0.25 / 10 = 0.05, so the triangle fails.
        bool degenerate = tri.restArea < 0.005f || e1.x * e2.y - e2.x * e1.y < 1e-6f;
        for (float l : lengths)
            if (l < 0.1f || 2.0f * tri.restArea / l < 0.1f) degenerate = true;
        // Zero serves as the mark of a degenerate triangle; the wing loop below finds it with its
        // area test and gives such a wing no bending.
        if (degenerate) tri.restArea = 0.0f;
        if (t >= clothTriangles) continue;
        const float p[3][2] = {{R[r[0]].x, R[r[0]].y}, {R[r[1]].x, R[r[1]].y},
                               {R[r[2]].x, R[r[2]].y}};
        tri.SetMaterialFrame(p[0], p[1], p[2], in.restGrainAngles[r[0]]);
        for (int k = 0; k < 3; ++k) tri.edgeSprings[k] = edgeToSlot[triangleRecords[t].edges[k]];
    }

    for (uint32_t w = 0; w < bendingWingCount; ++w) {
        BendingWing& wing = bendingWings[w];
        const uint32_t t0 = uint32_t(wing.triangle0), t1 = uint32_t(wing.triangle1);
        const uint32_t tip0 = uint32_t(wing.tip0), tip1 = uint32_t(wing.tip1);
        const uint32_t h0 = uint32_t(wing.hinge0), h1 = uint32_t(wing.hinge1);
        // The order of these six slots is a contract: the pair tables in BuildAssemblySlots list
        // the same vertex pairs in the same order. Slot 5 is the wing's own tip-to-tip spring,
        // which lies right after the edge slots.
        wing.springSlots[0] = int32_t(FindTriangleEdgeSpring(t0, tip0, h0));
        wing.springSlots[1] = int32_t(FindTriangleEdgeSpring(t0, tip0, h1));
        wing.springSlots[2] = int32_t(FindTriangleEdgeSpring(t0, h1, h0));
        wing.springSlots[3] = int32_t(FindTriangleEdgeSpring(t1, tip1, h0));
        wing.springSlots[4] = int32_t(FindTriangleEdgeSpring(t1, tip1, h1));
        wing.springSlots[5] = int32_t(slotCount + w);

        // The hinge runs from local corner W to W + 1, so the corner at W + 2 is the tip: for W =
        // 1 the hinge joins corners 1 and 2 and the tip is corner 0. Each side reads its own rest
        // corners, so the hinge may have two rest lengths, L0 and L1.
        const int W = LocalEdgeIndex(&indices[3 * t0], h0, h1);
        const int C = LocalEdgeIndex(&indices[3 * t1], h0, h1);
        const uint32_t* r0 = &in.restTriangles[3 * t0];
        const uint32_t* r1 = &in.restTriangles[3 * t1];
        const uint32_t T0 = r0[(W + 2) % 3], V = r0[W], J = r0[(W + 1) % 3];
        const uint32_t T1 = r1[(C + 2) % 3];
        uint32_t F = r1[C], E = r1[(C + 1) % 3];
        // Two triangles wound alike run along their common edge in opposite directions, so the
        // second one's end E lies at V and its start F at J. When the second is wound the other
        // way the roles change, and the swap restores that match.
        if (wing.flipSecondNormal) std::swap(E, F);
        const float A0 = triangles[t0].restArea, A1 = triangles[t1].restArea;
        const float L0 = (R[V] - R[J]).Length(), L1 = (R[E] - R[F]).Length();
        ComputeBendingBlend(wing, R, J, V, in.restGrainAngles[J]);
        // Both areas and both hinge lengths are divisors below. Zero weights take the wing out of
        // bending, and BuildAssemblySlots recognises it by them; its blend has already been set
        // above.
        if (A0 < 0.005f || A1 < 0.005f || L0 < 1e-6f || L1 < 1e-6f) {
            for (int k = 0; k < 6; ++k) wing.forceWeights[k] = wing.blockWeights[k] = 0.0f;
            wing.spareWeight = 0.0f;
            continue;
        }
        // S adds each side's hinge length over its height, and hh0 and hh1 are half the heights.
        // For a hinge of 10 and two triangles of height 10 with tips over its middle, the areas
        // are 50, S is 2 and both halves are 5. The force weights are then -0.4 for each tip and
        // 0.2 for the four hinge parts. Each triangle's three weights add to zero, so shifting the
        // whole wing changes nothing.
        const float S = L1 * L1 / (2.0f * A1) + L0 * L0 / (2.0f * A0);
        const float hh0 = A0 / L0, hh1 = A1 / L1;
        const Vector3 a = (R[V] - R[J]) / A0, b = (R[E] - R[F]) / A1;
        const float p0 = ((R[T0] - R[V]) / A0).Dot(a), q0 = ((R[T0] - R[J]) / A0).Dot(a);
        const float p1 = ((R[T1] - R[E]) / A1).Dot(b), q1 = ((R[T1] - R[F]) / A1).Dot(b);
        const float b2 = b.LengthSquared();
        const float fw[6] = {-S * L0 / A0,      -S * L1 / A1,     -hh0 * S * p0,
                             -hh1 * S * p1,     hh0 * S * q0,     hh1 * S * q1};
        const float bw[6] = {-S * p0,
                             S * q0,
                             q0 * S * p0 * hh0 * hh0,
                             q1 * S * p1 * hh1 * hh1,
                             -b2 * S * p1 * hh1 * hh1,
                             b2 * S * q1 * hh1 * hh1};
        for (int k = 0; k < 6; ++k) {
            wing.forceWeights[k] = fw[k];
            wing.blockWeights[k] = bw[k];
        }
        // This equals -S/2 * (L0/A0) * (L1/A1), -0.04 in the example above. BuildAssemblySlots
        // relies on that link to the tip weights to get -1/S and the hinge's span back.
        wing.spareWeight = a.LengthSquared() * (-0.5f * S) * b2 * hh0 * hh1;
    }
}

// The ends are compared because edgeSprings may hold a neighbouring edge's slot. If no side
// matches, the first side's slot comes back with no sign of the miss; the end check in
// BuildAssemblySlots then drops its block.
uint32_t DeforSartor::FindTriangleEdgeSpring(uint32_t triangle, uint32_t a, uint32_t b) const
{
    const DeforSartorTriangle& t = triangles[triangle];
    for (uint32_t s : t.edgeSprings)
        if (s < springCount && Joins(springs[s], a, b)) return s;
    return t.edgeSprings[0];
}

// The hinge's direction in the grain frame as a share from 0 (along x) to 1 (along y): a hinge
// with dx 3 and dy 1 gives 0.25. Absolute differences make the order of its ends irrelevant, and a
// hinge without length gets 1.
void DeforSartor::ComputeBendingBlend(BendingWing& wing, const Vector3* R, uint32_t from,
                                      uint32_t to, float grainAngle) const
{
    const float alpha = grainAngle * -kSetupPi * 0.005555555f;
    float fx, fy, tx, ty;
    Rotate2D(R[from].x, R[from].y, alpha, fx, fy);
    Rotate2D(R[to].x, R[to].y, alpha, tx, ty);
    const float dx = std::fabs(tx - fx), dy = std::fabs(ty - fy);
    wing.weftBlend = dx + dy == 0.0f ? 1.0f : dy / (dx + dy);
}

// Renews the blends alone, leaving slots and weights as they are. It picks the hinge ends and the
// grain angle at J just as BuildElements does, so unchanged input gives the same blends.
void DeforSartor::UpdateBendingBlends(const Vector3* restPositions, const uint32_t* restTriangles,
                                      const float* restGrainAngles)
{
    for (BendingWing& wing : bendingWings) {
        const uint32_t t0 = uint32_t(wing.triangle0);
        const int W = LocalEdgeIndex(&indices[3 * t0], uint32_t(wing.hinge0), uint32_t(wing.hinge1));
        const uint32_t V = restTriangles[3 * t0 + W], J = restTriangles[3 * t0 + (W + 1) % 3];
        ComputeBendingBlend(wing, restPositions, J, V, restGrainAngles[J]);
    }
}

void DeforSartor::SetCollisionGroups(
    const LayerOrder& order, const std::vector<uint32_t>& patternTriangleCounts,
    const std::map<std::pair<int32_t, int32_t>, int32_t>& triangleMap)
{
    // The caller may pass the member itself to apply the current order again.
    if (&order != &layerOrder) layerOrder = order;
    // Marks the patterns that the layer order names, either as a key or as the first part of a
    // value; negative numbers are ignored. Only triangles of marked patterns get a group.
    std::vector<bool> marked;
    auto mark = [&](int32_t g) {
        if (g < 0) return;
        if (size_t(g) >= marked.size()) marked.resize(size_t(g) + 1, false);
        marked[size_t(g)] = true;
    };
    for (const auto& entry : layerOrder) {
        mark(entry.first);
        mark(entry.second.first);
    }
    // The map walks its keys in (pattern, triangle) order: one pass over it
    // instead of a look-up per triangle.
    for (const auto& [key, solverTriangle] : triangleMap) {
        const int32_t i = key.first, j = key.second;
        // Entries that don't fit the present pattern sizes or the mesh are passed over. A triangle
        // that no accepted entry reaches keeps the group it had.
        if (i < 0 || size_t(i) >= patternTriangleCounts.size() || j < 0 ||
            uint32_t(j) >= patternTriangleCounts[size_t(i)])
            continue;
        if (solverTriangle < 0 || uint32_t(solverTriangle) >= triangleRecords.size()) continue;
        triangleRecords[size_t(solverTriangle)].groupId =
            size_t(i) < marked.size() && marked[size_t(i)] ? i : -1;
    }
    // The lists are rebuilt by appending, so old groups must go first. A group is appended once
    // per triangle: a vertex with six triangles of group 1 receives 1 six times.
    for (InteractiveVertex& v : vertexRecords) v.groupIds.clear();
    for (InteractiveEdge& e : edgeRecords) e.groupIds.clear();
    for (uint32_t t = 0; t < triangleRecords.size(); ++t) {
        const InteractiveTriangle& record = triangleRecords[t];
        if (record.groupId < 0) continue;
        const uint32_t g = uint32_t(record.groupId);
        for (int k = 0; k < 3; ++k) edgeRecords[record.edges[k]].groupIds.push_back(g);
        for (int k = 0; k < 3; ++k) vertexRecords[indices[3 * t + k]].groupIds.push_back(g);
    }
}

// Entry e of the matrix is spring e, because the ends are handed over in slot order; the assembly
// tables use one number for both. The springs, including the tack ones among the dynamic springs,
// must therefore be in place before this runs.
void DeforSartor::BuildMatrixStructure()
{
    std::vector<uint32_t> ends(2 * size_t(springCount));
    for (uint32_t e = 0; e < springCount; ++e) {
        ends[2 * e] = springs[e].vertexA;
        ends[2 * e + 1] = springs[e].vertexB;
    }
    systemMatrix.Build(uint32_t(clothVertexCount), springCount, ends.data());
    systemMatrix.ReserveDynamic(uint32_t(dynamicSprings.size()));
    // Only whole groups of cloth rows are read in groups.
    groupedDiagonals_.assign(size_t(clothVertexCount) / BlockSparseMatrix::GroupRows,
                             BlockSparseMatrix::GroupBlock());
    groupedPreconditioners_ = groupedDiagonals_;
    staticDiagonals_.assign(size_t(clothVertexCount), Block6());
    // The storage these flags vouch for is made anew here, so contents from before must not pass
    // as ready.
    sweepBlocksReady_ = plainBlocksReady_ = productSlotsReady_ = false;
    // The sweep order is derived from the finished matrix, and the sizes below come from its
    // places, groups, blocks and colours, so nothing here can move ahead of it.
    sweepOrder.Build(systemMatrix);
    const size_t places = sweepOrder.Places();
    sweepVectors_.assign(SweepVectors * 3 * places, 0.0f);
    sweepInverses_.assign(sweepOrder.groupCount, ColourSweeps::Pack());
    sweepDiagonals_ = sweepInverses_;
    sweepHeld_.assign(sweepOrder.groupCount, 0);
    sweepSums_.assign(2 * size_t(sweepOrder.BlockCount()) + 2, 0.0f);
    sweepCouplingStart_.assign(sweepOrder.groupCount + 1, 0);
    sweepPlaceCouplings_.assign(2 * places, 0);
    sweepFixStart_.assign(sweepOrder.colourCount + 1, 0);
    // Sized for the largest team, so the thread count that Step picks anew each time doesn't alter
    // the table.
    sweepRuns_.assign(2 * size_t(sweepOrder.colourCount) * SolverTeam::MaxThreads, 0);
    sweepWaits_.assign(4 * sweepRuns_.size(), 0);
    sweepCouplings_.reserve(2 * dynamicSprings.size());
    sweepFixRows_.reserve(2 * dynamicSprings.size());
    sweepFixLevel_.assign(places, 0);
    for (int d = 0; d < 2; ++d) {
        sweepFixOrder_[d].reserve(2 * dynamicSprings.size());
        sweepFixLevelStart_[d].reserve(2 * dynamicSprings.size() + 2 * sweepOrder.colourCount);
        sweepFixColourLevel_[d].assign(sweepOrder.colourCount + 1, 0);
    }
}

// Sorts the matrix entries, then the groups of rows, by the last chunk that contributes to them.
// Once the chunks up to k are done, the entries and groups listed under k have all their element
// terms. It reads the block and force tables, so BuildAssemblySlots calls it last.
void DeforSartor::BuildElementChunks()
{
    // About 300 KB of element blocks a chunk, well within the second-level
    // cache; the wings spread over the same number of chunks.
    constexpr uint32_t kTrianglePairs = 512;
    const uint32_t T = uint32_t(clothTriangleCount), W = bendingWingCount;
    ElementChunks& c = elementChunks_;
    // Rounded up, and at least one even without triangles, because the wings are divided by it.
    // 3000 triangles make 1500 pairs and 3 chunks; 4000 wings then go 667 pairs to a chunk.
    const uint32_t chunks = std::max(1u, (T / 2 + kTrianglePairs - 1) / kTrianglePairs);
    c.trianglePairs = kTrianglePairs;
    c.wingPairs = std::max(1u, (W / 2 + chunks - 1) / chunks);
    // A pair's chunk; the odd last triangle and wing go with the last chunk.
    auto chunkOf = [&](uint32_t pair, uint32_t perChunk) {
        // With 2049 triangles there are 1024 full pairs and 2 chunks; the last triangle falls in
        // pair 1024, which would be chunk 2, and the limit puts it in chunk 1.
        return std::min(chunks - 1, pair / perChunk);
    };
    std::vector<uint32_t> ready(springCount, 0);
    for (uint32_t e = 0; e < springCount; ++e)
        for (uint32_t k = entryBlockStart[e]; k < entryBlockStart[e + 1]; ++k) {
            const uint32_t b = entryBlocks[k];
            // Blocks are numbered three to a triangle, then WingSlots to a wing. Block 3077
            // belongs to triangle 1025, thus pair 512 and chunk 1, given enough triangles. An
            // entry without blocks stays at chunk 0.
            const uint32_t chunk = b < 3 * T ? chunkOf(b / 3 / 2, c.trianglePairs)
                                             : chunkOf((b - 3 * T) / WingSlots / 2, c.wingPairs);
            ready[e] = std::max(ready[e], chunk);
        }
    // A counting sort that keeps entries of one chunk in rising order: ready chunks {1, 0, 1} give
    // starts {0, 1, 3} and entries {1, 0, 2}.
    c.chunkEntryStart.assign(chunks + 1, 0);
    for (uint32_t e = 0; e < springCount; ++e) ++c.chunkEntryStart[ready[e] + 1];
    for (uint32_t k = 0; k < chunks; ++k) c.chunkEntryStart[k + 1] += c.chunkEntryStart[k];
    c.entries.assign(springCount, 0);
    std::vector<uint32_t> next(c.chunkEntryStart.begin(), c.chunkEntryStart.end() - 1);
    for (uint32_t e = 0; e < springCount; ++e) c.entries[next[ready[e]]++] = e;

    // A group of rows waits for its rows' entries and element forces.
    const uint32_t n = uint32_t(clothVertexCount);
    std::vector<uint32_t> termChunk(vertexForceTerms.size(), 0);
    for (uint32_t t = 0; t < T; ++t)
        for (uint32_t k = 0; k < 3; ++k)
            if (elementForceSlots[3 * t + k] != NoSlot)
                termChunk[elementForceSlots[3 * t + k]] = chunkOf(t / 2, c.trianglePairs);
    for (uint32_t w = 0; w < W; ++w)
        for (uint32_t k = 0; k < 4; ++k)
            if (elementForceSlots[3 * T + 4 * w + k] != NoSlot)
                termChunk[elementForceSlots[3 * T + 4 * w + k]] = chunkOf(w / 2, c.wingPairs);
    constexpr uint32_t rows = BlockSparseMatrix::GroupRows;
    // Rounded up, unlike the grouped diagonals: a last, partly filled group still has rows to wait
    // for.
    const uint32_t groups = (n + rows - 1) / rows;
    const BlockSparseMatrix& A = systemMatrix;
    std::vector<uint32_t> groupReady(groups, 0);
    for (uint32_t v = 0; v < n; ++v) {
        uint32_t& r = groupReady[v / rows];
        for (uint32_t k = vertexForceStart[v]; k < vertexForceStart[v + 1]; ++k)
            r = std::max(r, termChunk[k]);
        // The mask removes the flag for the entry's second end, leaving the plain entry number
        // that indexes ready.
        for (uint32_t k = A.rowStart[v]; k < A.rowStart[v + 1]; ++k)
            r = std::max(r, ready[A.entries[k] & ~BlockSparseMatrix::SecondEnd]);
    }
    c.chunkGroupStart.assign(chunks + 1, 0);
    for (uint32_t g = 0; g < groups; ++g) ++c.chunkGroupStart[groupReady[g] + 1];
    for (uint32_t k = 0; k < chunks; ++k) c.chunkGroupStart[k + 1] += c.chunkGroupStart[k];
    c.groups.assign(groups, 0);
    next.assign(c.chunkGroupStart.begin(), c.chunkGroupStart.end() - 1);
    for (uint32_t g = 0; g < groups; ++g) c.groups[next[groupReady[g]]++] = g;
}

// Builds two tables from the elements: the blocks that add up to each matrix entry, and the place
// of each element force in its vertex's list. The matrix structure comes first because the chunks
// at the end read its rows.
void DeforSartor::BuildAssemblySlots()
{
    const uint32_t n = uint32_t(clothVertexCount);
    const uint32_t T = uint32_t(clothTriangleCount);
    const uint32_t W = bendingWingCount;
    const uint32_t wingBlockBase = 3 * T, wingForceBase = 3 * T;

    BuildMatrixStructure();
    dampingBlocks.assign(springCount, Block6());
    springForces.assign(springCount, Vector3());
    elementBlocks.assign(3 * size_t(T), ElementBlock());
    wingTerms.assign(W, WingTerms());
    // The mean normal's weights: the wing's gradient weights, a tip's one
    // and a hinge's two summed (they lie on one normal where the wing is
    // flat), each pair's product times -1/S = 2 spare / (fw0 fw1): for a
    // flat wing the slots then hold the whole Gauss-Newton block of the
    // fold, which a rigid turn of the wing leaves at zero.
    wingMeanWeights.assign(WingSlots * size_t(W), 0.0f);
    // The fold softening's limit in proportion to the hinge's span h0 + h1
    // (each triangle's area over the hinge's length), which is
    // (fw0 + fw1) / (2 spare): a fold's measure at one curvature grows with
    // the span. Taken per hinge as given, a coarse mesh's folds softened at
    // a curvature a fine mesh's never reached, and the coarser the mesh the
    // deeper the drape (cotton on the disk 0.586 at 5 mm, 0.491 at 15). The
    // ratio holds as given at the mean span of the mesher's hinges 10 mm
    // apart (about 0.69 times the particle distance).
    constexpr float kReferenceSpan = 6.85f;
    wingFoldScales.assign(W, 1.0f);
    for (uint32_t w = 0; w < W; ++w) {
        const BendingWing& g = bendingWings[w];
        const float* fw = g.forceWeights;
        const float tips = fw[0] * fw[1];
        // A wing that BuildElements gave no weights keeps zero mean weights and a fold scale of 1,
        // and the divisions below are avoided.
        if (tips == 0.0f || g.spareWeight == 0.0f) continue;
        // For the wing with tip weights -0.4 and spare weight -0.04 this is -0.8 / -0.08 = 10, the
        // sum of the two half heights, and about 1.46 after the reference span.
        wingFoldScales[w] = (fw[0] + fw[1]) / (2.0f * g.spareWeight) / kReferenceSpan;
        const float scale = 2.0f * g.spareWeight / tips;
        const float c[4] = {fw[0], fw[1], fw[2] + fw[3], fw[4] + fw[5]}; // tip0, tip1, hinge0, hinge1
        const int pairs[WingSlots][2] = {{0, 2}, {0, 3}, {2, 3}, {1, 2}, {1, 3}, {0, 1}};
        // In the same example scale is -0.08 / 0.16 = -0.5 and the four vertex weights are -0.4,
        // -0.4, 0.4 and 0.4, so a tip with a hinge end gets 0.08 and the two tips get -0.08.
        for (uint32_t j = 0; j < WingSlots; ++j)
            wingMeanWeights[WingSlots * w + j] = scale * c[pairs[j][0]] * c[pairs[j][1]];
    }

    // Element blocks per entry, triangles then wings; a block whose pair the
    // entry does not join (an edge without a slot) is left out. Both tables
    // are filled in two passes over the elements (count, then place), with
    // no list of pairs in between.
    auto visitBlocks = [&](auto&& visit) {
        auto contribute = [&](uint32_t entry, uint32_t block, uint32_t a, uint32_t b) {
            if (entry < springCount && Joins(springs[entry], a, b)) visit(entry, block);
        };
        for (uint32_t t = 0; t < T; ++t) {
            const uint32_t* c = &indices[3 * t];
            const uint32_t* s = triangles[t].edgeSprings;
            contribute(s[0], 3 * t, c[0], c[1]);
            contribute(s[1], 3 * t + 1, c[1], c[2]);
            contribute(s[2], 3 * t + 2, c[2], c[0]);
        }
        for (uint32_t w = 0; w < W; ++w) {
            const BendingWing& g = bendingWings[w];
            const uint32_t pairs[WingSlots][2] = {{uint32_t(g.tip0), uint32_t(g.hinge0)},
                                                  {uint32_t(g.tip0), uint32_t(g.hinge1)},
                                                  {uint32_t(g.hinge0), uint32_t(g.hinge1)},
                                                  {uint32_t(g.tip1), uint32_t(g.hinge0)},
                                                  {uint32_t(g.tip1), uint32_t(g.hinge1)},
                                                  {uint32_t(g.tip0), uint32_t(g.tip1)}};
            for (uint32_t j = 0; j < WingSlots; ++j)
                contribute(uint32_t(g.springSlots[j]), wingBlockBase + WingSlots * w + j, pairs[j][0],
                           pairs[j][1]);
        }
    };
    FillOffsetTable(springCount, visitBlocks, entryBlockStart, entryBlocks);

    // Element forces per cloth vertex, triangles then wings.
    auto visitForces = [&](auto&& visit) {
        // Forces are numbered three to a triangle, then four to a wing: with two triangles, the
        // first wing's tip1 is force 7. Corners outside the cloth are left out and keep NoSlot
        // below.
        for (uint32_t t = 0; t < T; ++t)
            for (uint32_t k = 0; k < 3; ++k)
                if (indices[3 * t + k] < n) visit(indices[3 * t + k], 3 * t + k);
        for (uint32_t w = 0; w < W; ++w) {
            const BendingWing& g = bendingWings[w];
            const int32_t roles[4] = {g.tip0, g.tip1, g.hinge0, g.hinge1};
            for (uint32_t j = 0; j < 4; ++j)
                if (uint32_t(roles[j]) < n) visit(uint32_t(roles[j]), wingForceBase + 4 * w + j);
        }
    };
    std::vector<uint32_t> vertexForces;
    FillOffsetTable(n, visitForces, vertexForceStart, vertexForces);
    elementForceSlots.assign(3 * size_t(T) + 4 * size_t(W), NoSlot);
    // Inverts the table: from an element's force to its place in the list sorted by vertex. A
    // vertex's terms thus lie side by side, and no two element forces share a place.
    for (size_t i = 0; i < vertexForces.size(); ++i) elementForceSlots[vertexForces[i]] = uint32_t(i);
    vertexForceTerms.assign(vertexForces.size(), Vector3());
    BuildElementChunks();
}

} // namespace Sartorine

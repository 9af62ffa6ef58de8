// DeforSartor contact forces of the assembly: the repulsion of close cloth
// pairs, the forces that pull intersecting layers apart, and the lookups of
// the layer order that say which side of a pair lies outside.
#include "cloth/solver/DeforSartor.h"

#include <algorithm>
#include <cmath>

namespace Sartorine {

namespace {

// Scales the pull in AddIntersectionForces for modes other than 1.
constexpr float kC2 = 0.4444444f;

Vector3 UnitOrX(Vector3 v)
{
    // The vector is a by-value copy, so callers can pass a sum directly.
    NormalizeVec3(v);
    return v;
}

// The steps a crossing has lasted, in reference steps: a shorter step counts
// by its share of one, so the pull grows per second of crossing and not
// faster with more sub-steps.
inline float CrossedSteps(uint32_t steps, float h)
{
    constexpr float r = DeforSartor::kReferenceStep;
    // With h at a quarter of the reference step, 8 steps count as 2. A step longer than the
    // reference still counts as one.
    return h >= r ? float(steps) : float(steps) * (h / r);
}

// 1 push apart, 0 pull to the thickness, -1 decided by the region flag.
int PushDecision(bool found, int side, const Vector3& direction, const Vector3& n, bool layered,
                 int layerX, int layerY, const Vector3& lowX, const Vector3& highY)
{
    // An explicit layer-order match outranks the layer numbers. For side 1 the direction comes
    // from the first element's normal, for side 0 from the second's, which is why the test is
    // reversed. A dot product of exactly zero gives 0 for side 1 and 1 for side 0.
    if (found) return (side == 1 ? direction.Dot(n) > 0.0f : !(direction.Dot(n) > 0.0f)) ? 1 : 0;
    // Without a match, the element on the lower layer supplies the normal. With layers 1 and 2 and
    // lowX.Dot(n) = 0.8 the answer is 1; with layers 2 and 1 and highY.Dot(n) = 0.8 it is 0.
    if (layered && layerX != layerY)
        return (layerX < layerY ? lowX.Dot(n) > 0.0f : !(highY.Dot(n) > 0.0f)) ? 1 : 0;
    return -1;
}

} // namespace

// Searches the group pairs for one that layerOrder relates, and stops at the first hit, so the
// order of the group lists decides between several. A null filter accepts every group. When
// nothing matches, side and direction are left untouched and must not be read.
bool DeforSartor::MatchLayerOrder(const uint32_t* gx, size_t nx, const uint32_t* gy, size_t ny,
                                  const Vector3& normalX, const Vector3& normalY,
                                  const std::function<bool(uint32_t)>* acceptX,
                                  const std::function<bool(uint32_t)>* acceptY, int& side,
                                  Vector3& direction) const
{
    for (size_t i = 0; i < nx; ++i) {
        if (acceptX && !(*acceptX)(gx[i])) continue;
        for (size_t j = 0; j < ny; ++j) {
            if (acceptY && !(*acceptY)(gy[j])) continue;
            auto found = layerOrder.find(int32_t(gx[i]));
            if (found != layerOrder.end() && found->second.first == int32_t(gy[j])) {
                side = 1;
                // The stored flag picks the normal's sign. If layerOrder maps 5 to (9, false),
                // with 5 in gx and 9 in gy, then side is 1 and direction is -normalX. The mirrored
                // lookup below uses normalY and side 0.
                direction = found->second.second ? normalX : -normalX;
                return true;
            }
            found = layerOrder.find(int32_t(gy[j]));
            if (found != layerOrder.end() && found->second.first == int32_t(gx[i])) {
                side = 0;
                direction = found->second.second ? normalY : -normalY;
                return true;
            }
        }
    }
    return false;
}

Vector3 DeforSartor::EdgeReferenceNormal(uint32_t edge) const
{
    const InteractiveEdge& e = edgeRecords[edge];
    // The sum needs no halving, as only its direction is kept.
    return UnitOrX(vertexNormals[e.vertex0] + vertexNormals[e.vertex1]);
}

bool DeforSartor::FindVertexTriangleLayerSide(uint32_t vertex, uint32_t triangle, int& side,
                                              Vector3& direction) const
{
    const int32_t g = triangleRecords[triangle].groupId;
    const std::vector<uint32_t>& groups = vertexRecords[vertex].groupIds;
    // A negative group id means the triangle has no group; it must be ruled out before the cast to
    // unsigned below.
    if (g < 0 || groups.empty() || layerOrder.empty()) return false;
    const Vector3& nx = vertexNormals[vertex];
    const Vector3& ny = faceNormals[triangle];
    // For unit normals this rejects angles between about 73 and 107 degrees, where the sides are
    // too ambiguous to order. The absolute value lets opposed normals through.
    if (std::fabs(nx.Dot(ny)) < 0.3f) return false;
    const uint32_t gy = uint32_t(g);
    return MatchLayerOrder(groups.data(), groups.size(), &gy, 1, nx, ny, nullptr, nullptr, side,
                           direction);
}

bool DeforSartor::FindEdgeTriangleLayerSide(uint32_t edge, uint32_t triangle, int& side,
                                            Vector3& direction) const
{
    const int32_t g = triangleRecords[triangle].groupId;
    const InteractiveEdge& e = edgeRecords[edge];
    if (g < 0 || e.groupIds.empty() || layerOrder.empty()) return false;
    const Vector3 nx = EdgeReferenceNormal(edge);
    const Vector3& ny = faceNormals[triangle];
    if (std::fabs(nx.Dot(ny)) < 0.3f) return false;
    // Limits the edge's groups to those that one of its adjacent triangles really belongs to, so a
    // group merely listed on the edge cannot decide the side.
    const std::function<bool(uint32_t)> adjacent = [&](uint32_t gx) {
        for (uint32_t t : e.adjacentTriangles)
            if (triangleRecords[t].groupId == int32_t(gx)) return true;
        return false;
    };
    const uint32_t gy = uint32_t(g);
    return MatchLayerOrder(e.groupIds.data(), e.groupIds.size(), &gy, 1, nx, ny, &adjacent,
                           nullptr, side, direction);
}

bool DeforSartor::FindEdgeEdgeLayerSide(uint32_t edge, uint32_t otherEdge, int& side,
                                        Vector3& direction) const
{
    const InteractiveEdge& x = edgeRecords[edge];
    const InteractiveEdge& y = edgeRecords[otherEdge];
    if (x.groupIds.empty() || y.groupIds.empty() || layerOrder.empty()) return false;
    const Vector3 nx = EdgeReferenceNormal(edge);
    const Vector3 ny = EdgeReferenceNormal(otherEdge);
    if (std::fabs(nx.Dot(ny)) < 0.3f) return false;
    auto adjacentTo = [&](const InteractiveEdge& e) {
        // The function keeps a reference to the edge record, not a copy, so edgeRecords must not
        // be resized while it is in use.
        return std::function<bool(uint32_t)>([&e, this](uint32_t g) {
            for (uint32_t t : e.adjacentTriangles)
                if (triangleRecords[t].groupId == int32_t(g)) return true;
            return false;
        });
    };
    const std::function<bool(uint32_t)> ax = adjacentTo(x), ay = adjacentTo(y);
    return MatchLayerOrder(x.groupIds.data(), x.groupIds.size(), y.groupIds.data(),
                           y.groupIds.size(), nx, ny, &ax, &ay, side, direction);
}

// Works like the edge-edge lookup, with incident triangles as the filter, but has no test on the
// angle between the normals.
bool DeforSartor::FindVertexVertexLayerSide(uint32_t vertex, uint32_t otherVertex, int& side,
                                            Vector3& direction) const
{
    const InteractiveVertex& x = vertexRecords[vertex];
    const InteractiveVertex& y = vertexRecords[otherVertex];
    if (x.groupIds.empty() || y.groupIds.empty() || layerOrder.empty()) return false;
    auto incidentTo = [&](const InteractiveVertex& v) {
        return std::function<bool(uint32_t)>([&v, this](uint32_t g) {
            for (uint32_t t : v.incidentTriangles)
                if (triangleRecords[t].groupId == int32_t(g)) return true;
            return false;
        });
    };
    const std::function<bool(uint32_t)> ax = incidentTo(x), ay = incidentTo(y);
    return MatchLayerOrder(x.groupIds.data(), x.groupIds.size(), y.groupIds.data(),
                           y.groupIds.size(), vertexNormals[vertex], vertexNormals[otherVertex],
                           &ax, &ay, side, direction);
}

// Gives the common stiffness of a pair from both rest areas and both weft stiffnesses, each
// weighted by its presence. With areas 2 and 3, weights 1 and 0 and weft values 10 and 50, it is 5
// * 10 * avoidanceStiffness. Swapping the triangles changes nothing.
float DeforSartor::PairStrength(uint32_t t0, uint32_t t1) const
{
    const DeforSartorTriangle& a = triangles[t0];
    const DeforSartorTriangle& b = triangles[t1];
    return (a.restArea + b.restArea) *
           (float(a.presenceWeight) * a.stretchWeft + float(b.presenceWeight) * b.stretchWeft) *
           avoidanceStiffness;
}

// Adds a force and matching springs for each active proximity, first vertex against triangle, then
// edge against edge. What one side receives is taken from the other by the contact weights. Listed
// vertices need at least one incident triangle and listed edges one adjacent triangle, since the
// first entry is read unchecked.
void DeforSartor::AddProximityForces()
{
    const bool layered = layerBasedCollision;
    // In index order, which fixes the sums and the springs' order.
    ListPairedRecords();
    for (const uint32_t i : listedVertices_) {
        const InteractiveVertex& vertex = vertexRecords[i];
        const uint32_t Tv = vertex.incidentTriangles[0];
        for (const VertexTriangleProximity& R : vertex.proximities) {
            if (!R.active) continue;
            const uint32_t G = R.triangle;
            const Vector3& n = R.normal;
            const float S = PairStrength(Tv, G);
            const float H = vertex.halfThickness + triangleRecords[G].halfThickness;
            Vector3 u = n;
            // Acts like a spring with rest length H. With H = 0.4, a distance of 0.1 gives 0.3 * S
            // along n, and a distance of 0.6 gives -0.2 * S, which draws the pair together.
            float g = (H - R.distance) * S;
            int side = 0;
            Vector3 direction;
            const bool found = layered && triangleRecords[G].groupId >= 0 &&
                               FindVertexTriangleLayerSide(i, G, side, direction);
            const int push = PushDecision(found, side, direction, n, layered, vertex.layer,
                                          triangleRecords[G].layer, vertexNormals[i],
                                          faceNormals[G]);
            // The layer order wants the vertex on the other side, so the force turns to -n. Its
            // size does not depend on the distance.
            if (push > 0) {
                u = -n;
                g = 0.3f * H * S;
            } else if (push < 0 && R.insideRegion) {
                // Here the vertex has to cover the distance back to the surface and then the
                // thickness beyond it: H = 0.4 and a distance of 0.1 give 0.5 * S.
                u = -n;
                g = (H + R.distance) * S;
            }
            const Vector3 f = u * g;
            rightHandSide[i] += f;
            const float mu = (triangles[Tv].friction + triangles[G].friction) * 0.5f;
            const uint32_t* c = &indices[3 * G];
            for (int k = 0; k < 3; ++k) {
                const float q = R.weights[k];
                // A corner without weight takes no share of the force, and skipping it also saves
                // an empty spring.
                if (!(q > 0.0f)) continue;
                rightHandSide[c[k]] -= f * q;
                AddDynamicSpring(i, c[k], q * S, u, H, false, mu);
            }
        }
    }
    for (const uint32_t j : listedEdges_) {
        const InteractiveEdge& edge = edgeRecords[j];
        const uint32_t Tj = edge.adjacentTriangles[0];
        for (const EdgeEdgeProximity& R : edge.proximities) {
            if (!R.active) continue;
            const uint32_t o = R.otherEdge;
            const InteractiveEdge& other = edgeRecords[o];
            if (other.adjacentTriangles.empty()) continue;
            const uint32_t To = other.adjacentTriangles[0];
            const Vector3& n = R.normal;
            const float S = PairStrength(To, Tj);
            const float H = other.halfThickness + edge.halfThickness;
            int side = 0;
            Vector3 direction;
            // Passing j first makes this edge the first element, which matches the order of the
            // layers and normals given to PushDecision.
            const bool found = layered && FindEdgeEdgeLayerSide(j, o, side, direction);
            const int push = PushDecision(found, side, direction, n, layered, edge.layer,
                                          other.layer, faceNormals[Tj], faceNormals[To]);
            Vector3 u = n;
            float g = (H - R.distance) * S;
            if (push > 0) {
                u = -n;
                g = 0.3f * H * S;
            } else if (push < 0 && R.insideRegion) {
                u = -n;
                g = (H + R.distance) * S;
            }
            const Vector3 f = u * g;
            const float s = R.edgeParameter, r = R.otherParameter;
            // Each edge splits the force by its own parameter: s = 0.25 gives vertex0 0.75 of f
            // and vertex1 0.25. The other edge takes the same total with the opposite sign, so the
            // pair adds no net force.
            rightHandSide[edge.vertex0] += f * (1.0f - s);
            rightHandSide[edge.vertex1] += f * s;
            rightHandSide[other.vertex0] -= f * (1.0f - r);
            rightHandSide[other.vertex1] -= f * r;
            const float mu = (triangles[To].friction + triangles[Tj].friction) * 0.5f;
            const uint32_t ends[2] = {edge.vertex0, edge.vertex1};
            const uint32_t otherEnds[2] = {other.vertex0, other.vertex1};
            const float we[2] = {1.0f - s, s}, wo[2] = {1.0f - r, r};
            for (int a = 0; a < 2; ++a)
                for (int b = 0; b < 2; ++b)
                    AddDynamicSpring(ends[a], otherEnds[b], we[a] * wo[b] * S, u, H, false, mu);
        }
    }
}

// Pulls crossing layers apart along each intersection's stored direction, with a force that grows
// the longer the crossing lasts. The mode selects how that growth is scaled and capped. Each call
// also advances the step counters at the end, so calling it twice in a step would age the
// crossings twice.
void DeforSartor::AddIntersectionForces(int mode)
{
    const bool layered = layerBasedCollision;
    const float h = timeStep;
    for (const IntersectionPath& path : intersectionPaths) {
        if (path.skip) continue;
        for (const auto& item : path.items) {
            const uint32_t Ti = item.first;
            // Path items hold a triangle and an index into its intersections list, so those lists
            // must not change between building the paths and this loop.
            const TriangleEdgeIntersection& R = triangleRecords[Ti].intersections[item.second];
            const uint32_t E = R.edge;
            const InteractiveEdge& edge = edgeRecords[E];
            if (edge.adjacentTriangles.empty()) continue;
            const uint32_t Te = edge.adjacentTriangles[0];
            const float S = PairStrength(Te, Ti) * 2.0f;
            Vector3 u = R.direction;
            if (layered) {
                int side = 0;
                Vector3 direction;
                if (triangleRecords[Ti].groupId >= 0 &&
                    FindEdgeTriangleLayerSide(E, Ti, side, direction)) {
                    // Same test as in PushDecision: where the layer order disagrees with the
                    // stored direction, the pull is reversed.
                    if (side == 1 ? direction.Dot(u) > 0.0f : !(direction.Dot(u) > 0.0f)) u = -u;
                } else if (edge.layer != triangleRecords[Ti].layer) {
                    if (edge.layer < triangleRecords[Ti].layer ? faceNormals[Te].Dot(u) > 0.0f
                                                               : !(faceNormals[Ti].Dot(u) > 0.0f))
                        u = -u;
                }
            }
            const float steps = float(triangleRecords[Ti].intersectionSteps) * R.weight;
            // In mode 1, at a full reference step, 10 steps with weight 0.5 give 5 * S, and 200
            // steps stop at 60 * S. In other modes the cap is twice the summed half thicknesses,
            // 0.4 for two halves of 0.1, and the result scales with h squared.
            const float g =
                mode == 1
                    ? std::min(CrossedSteps(triangleRecords[Ti].intersectionSteps, h) * R.weight, 60.0f) * S
                    : std::min(steps, 2.0f * (edge.halfThickness + triangleRecords[Ti].halfThickness)) *
                          kC2 * h * h * S;
            const Vector3 f = u * g;
            const float mu = (triangles[Te].friction + triangles[Ti].friction) * 0.5f;
            const uint32_t ends[2] = {edge.vertex0, edge.vertex1};
            const float we[2] = {1.0f - R.edgeParameter, R.edgeParameter};
            const uint32_t* c = &indices[3 * Ti];
            for (int a = 0; a < 2; ++a) {
                rightHandSide[ends[a]] += f * we[a];
                for (int k = 0; k < 3; ++k) {
                    // Edge share times corner weight, so each end's pull is spread over the
                    // triangle's corners and the reaction lands where the edge passes through.
                    const float W = we[a] * R.weights[k];
                    if (!(W > 0.0f)) continue;
                    rightHandSide[c[k]] -= f * W;
                    AddDynamicSpring(ends[a], c[k], W * S, u, R.weight, true, mu);
                }
            }
        }
    }
    const int64_t T = triangleCount;
#pragma omp parallel for schedule(static) if (RunsInParallel())
    for (int64_t t = 0; t < T; ++t) {
        InteractiveTriangle& record = triangleRecords[size_t(t)];
        // This must follow the force loop, which reads the old count. A triangle without
        // intersections returns to 1, so a new crossing starts at 1 and reaches 2 on the next
        // call. Triangles on skipped paths still age. Each iteration writes only its own record.
        record.intersectionSteps = record.intersections.empty() ? 1 : record.intersectionSteps + 1;
    }
}

} // namespace Sartorine

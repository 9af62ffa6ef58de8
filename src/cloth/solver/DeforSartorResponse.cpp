// DeforSartor contact answers after the solve: the correction that puts
// vertices back onto the colliders they reached, and the response of one
// self-collision pass, which undoes crossings as inelastic collisions. The
// correction runs over the elements in parallel; the response on the
// calling thread, in index order, over the records listed with a collision.
#include "cloth/solver/DeforSartor.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace Sartorine {

namespace {

constexpr float kSeparation = 0.1f; // mm
constexpr float kMissingScore = -10000000.0f;
// The passes over every vertex and triangle read a list's ends and little
// else of each record, and the records lie far apart: the one this far
// ahead is fetched meanwhile.
constexpr int64_t kRecordsAhead = 32;

Vector3 UnitOrX(Vector3 v)
{
    NormalizeVec3(v);
    return v;
}

} // namespace

Vector3 DeforSartor::PositionAtTime(uint32_t v, float t) const
{
    return previousPositions[v] * (1.0f - t) + positions[v] * t;
}

Vector3 DeforSartor::TriangleNormalAtTime(uint32_t triangle, float t) const
{
    const uint32_t* c = &indices[3 * size_t(triangle)];
    const Vector3 x0 = PositionAtTime(c[0], t);
    return UnitOrX((PositionAtTime(c[1], t) - x0).Cross(PositionAtTime(c[2], t) - x0));
}

void DeforSartor::ClearSolidContacts()
{
    const int64_t n = clothVertexCount;
    const int64_t T = clothTriangleCount;
    const int64_t cleared = triangleSolidContactsMayHold ? T : 0;
    triangleSolidContactsMayHold = false;
#pragma omp parallel if (RunsInParallel())
    {
#pragma omp for schedule(static) nowait
        // Only the lists that hold something are written: most are empty,
        // and their records' cache lines stay clean.
        for (int64_t v = 0; v < n; ++v) {
            if (v + kRecordsAhead < n)
                __builtin_prefetch(&vertexRecords[size_t(v + kRecordsAhead)].solidContacts);
            std::vector<VertexSolidTriangleCollision>& list =
                vertexRecords[size_t(v)].solidContacts;
            if (!list.empty() && !IsHeld(uint32_t(v))) list.clear();
        }
        // The region's end is the only barrier the collision needs.
#pragma omp for schedule(static) nowait
        for (int64_t t = 0; t < cleared; ++t) {
            if (t + kRecordsAhead < cleared)
                __builtin_prefetch(&triangleRecords[size_t(t + kRecordsAhead)].solidContacts);
            std::vector<TriangleSolidVertexCollision>& list =
                triangleRecords[size_t(t)].solidContacts;
            if (!list.empty()) list.clear();
        }
    }
}

void DeforSartor::CorrectSolidContacts()
{
    if (colliders.empty() || (!avatarCollisionTriangleVertex && !avatarCollisionVertexTriangle))
        return;
    // The colliders make the cloth's swept boxes where they read them.
    ClearSolidContacts();
    for (Mesh* collider : colliders)
        collider->CollideCloth(this, avatarCollisionTriangleVertex, avatarCollisionVertexTriangle,
                               false);
    // Only the skin vertices' test fills the triangles' lists, emptied above.
    ApplySolidContacts(avatarCollisionVertexTriangle);
}

void DeforSartor::ApplySolidContacts(bool triangleContacts)
{
    // Each pass writes only its own triangle's or vertex's state and reads
    // what the pass before it wrote, so the passes run over the elements in
    // parallel with the results of a serial run.
    const int64_t n = clothVertexCount;
    const int64_t T = clothTriangleCount;
    if (triangleContacts && solidContactNormals_.size() < size_t(T)) solidContactNormals_.resize(size_t(T));
    Vector3* contactNormals = solidContactNormals_.data();
#pragma omp parallel if (RunsInParallel())
    {
        // Where each touched triangle must go for the collider vertex to sit at
        // its half thickness, kept in the first record's normal.
#pragma omp for schedule(static)
        for (int64_t i = 0; i < (triangleContacts ? T : 0); ++i) {
            if (i + kRecordsAhead < T)
                __builtin_prefetch(&triangleRecords[size_t(i + kRecordsAhead)].solidContacts);
            std::vector<TriangleSolidVertexCollision>& list =
                triangleRecords[size_t(i)].solidContacts;
            if (list.empty()) continue;
            TriangleSolidVertexCollision& c = list.front();
            const Mesh* C = c.collider;
            const uint32_t* k = &indices[3 * size_t(i)];
            const float l = c.time;
            Vector3 m = TriangleNormalAtTime(uint32_t(i), l);
            if (m.Dot(C->vertexNormals[c.vertex]) < 0.0f) m = -m;
            contactNormals[i] = m;
            const Vector3 target =
                C->GetCollisionPosition(c.vertex) + m * triangleRecords[size_t(i)].halfThickness;
            c.normal = target - (PositionAtTime(k[0], l) * c.weights[0] +
                                 PositionAtTime(k[1], l) * c.weights[1] +
                                 PositionAtTime(k[2], l) * c.weights[2]);
            triangles[size_t(i)].touchesCollider = true;
        }

#pragma omp for schedule(static) nowait
        for (int64_t jj = 0; jj < n; ++jj) {
            if (jj + kRecordsAhead < n)
                __builtin_prefetch(&vertexRecords[size_t(jj + kRecordsAhead)].solidContacts);
            const uint32_t j = uint32_t(jj);
            const InteractiveVertex& record = vertexRecords[j];
            DeforSartorVertex& contact = vertices[j];
            // Most of the cloth is free and stays free: whichever way below
            // it went, it would come out as it is, and its record's other
            // cache line is not read.
            if (!triangleContacts && constraintKinds[j] == 0 && !contact.solid &&
                record.solidContacts.empty())
                continue;
            if (IsHeld(j) || record.incidentTriangles.empty()) {
                // A sticking vertex stays only on the collider vertex that
                // still holds its triangle. The vertices this loop places
                // end sliding or free, so only the ones it skips can stick:
                // no loop and barrier of their own.
                if (constraintKinds[j] != StickingConstraint || contact.onSolidTriangle) continue;
                const auto& list = triangleRecords[contact.clothTriangle].solidContacts;
                if (list.empty())
                    constraintKinds[j] = 0;
                else if (list.front().vertex != contact.solidTriangle)
                    constraintKinds[j] = SlidingConstraint;
                continue;
            }
            const std::vector<VertexSolidTriangleCollision>& own = record.solidContacts;
            Vector3 R;
            if (!own.empty()) R = own.front().collider->faceNormals[own.front().triangle];
            if (triangleContacts)
                for (uint32_t t : record.incidentTriangles) {
                    const auto& list = triangleRecords[t].solidContacts;
                    if (!list.empty())
                        R += list.front().collider->vertexNormals[list.front().vertex];
                }
            const bool wasVertexContact = contact.solid && !contact.onSolidTriangle;
            const uint32_t previousIndex = contact.solid ? contact.solidTriangle : 0;
            contact.solid = nullptr;

            float best = kMissingScore;
            if (!own.empty()) {
                const VertexSolidTriangleCollision& c = own.front();
                const Vector3 p = c.collider->PointOnTriangle(
                    c.triangle, c.weights[0], c.weights[1], c.weights[2], record.halfThickness);
                const float score = (p - previousPositions[j]).Dot(R);
                if (score > kMissingScore) {
                    contact.solid = c.collider;
                    contact.onSolidTriangle = true;
                    contact.solidTriangle = c.triangle;
                    best = score;
                }
            }
            const TriangleSolidVertexCollision* earliest = nullptr;
            uint32_t earliestTriangle = 0;
            if (triangleContacts)
                for (uint32_t t : record.incidentTriangles) {
                    const auto& list = triangleRecords[t].solidContacts;
                    if (list.empty()) continue;
                    if (!earliest || list.front().time < earliest->time) {
                        earliest = &list.front();
                        earliestTriangle = t;
                    }
                }
            if (earliest) {
                const TriangleSolidVertexCollision& c = *earliest;
                const float score =
                    wasVertexContact && c.vertex == previousIndex
                        ? (positions[j] - previousPositions[j]).Dot(R)
                        : (PositionAtTime(j, c.time) + c.normal - previousPositions[j]).Dot(R);
                if (score > best) {
                    contact.solid = c.collider;
                    contact.onSolidTriangle = false;
                    contact.solidTriangle = c.vertex;
                    contact.clothTriangle = earliestTriangle;
                }
            }

            if (!contact.solid) {
                constraintKinds[j] = 0;
                continue;
            }
            constraintKinds[j] = SlidingConstraint;
            Mesh* C = contact.solid;
            if (contact.onSolidTriangle) {
                const VertexSolidTriangleCollision& c = own.front();
                constraintNormals[j] = C->faceNormals[c.triangle];
                positions[j] = C->PointOnTriangle(c.triangle, c.weights[0], c.weights[1],
                                                  c.weights[2], record.halfThickness);
                C->ProjectOntoTrianglePlane(velocities[j], c.triangle, c.weights[0], c.weights[1],
                                            c.weights[2]);
                continue;
            }
            const uint32_t k = contact.solidTriangle;
            Vector3 T, N, B;
            C->GetVertexFrame(k, T, N, B);
            if (wasVertexContact && k == previousIndex) {
                const Vector3 q = C->GetCollisionPosition(k);
                const Vector3& N0 = constraintNormals[j];
                positions[j] =
                    positions[j] - N0 * (positions[j] - q).Dot(N0) + N0 * record.halfThickness;
            } else {
                const TriangleSolidVertexCollision& c =
                    triangleRecords[contact.clothTriangle].solidContacts.front();
                // The triangle's corners are this pass's to move: its normal
                // as the pass before took it.
                const Vector3 m = contactNormals[contact.clothTriangle];
                constraintNormals[j] = m;
                positions[j] = PositionAtTime(j, c.time) + c.normal;
                contact.localNormal = Vector3(m.Dot(T), m.Dot(N), m.Dot(B));
            }
            C->ProjectOntoVertexPlane(velocities[j], k);
            const Vector3 d = positions[j] - C->GetVertexPosition(k);
            contact.localOffset = Vector3(d.Dot(T), d.Dot(N), d.Dot(B));
        }

    }
}

void DeforSartor::ReleaseVertex(uint32_t v)
{
    if (v >= uint32_t(clothVertexCount) || constraintKinds[v] == FixedConstraint) return;
    constraintKinds[v] = 0;
    vertices[v].solid = nullptr;
}

void DeforSartor::RespondToCollisions()
{
    ListCollisions();
    RespondToListedCollisions();
}

void DeforSartor::CollisionPass()
{
    DetectContinuousCollisions();
    MarkListedCollisionsInIntersections();
    RespondToListedCollisions();
}

void DeforSartor::RespondToListedCollisions()
{
    const uint32_t n = uint32_t(clothVertexCount);
    auto constrained = [&](uint32_t v) {
        return constraintKinds[v] != 0 && constraintKinds[v] != FixedConstraint;
    };
    // Each pass visits, in index order, only the records with a collision:
    // the listed ones below the counts. Neither pass changes a collision.
    const auto below = [](const std::vector<uint32_t>& list, int64_t count) {
        const uint32_t limit = uint32_t(std::max<int64_t>(count, 0));
        const auto end = std::lower_bound(list.begin(), list.end(), limit);
        return std::make_pair(list.begin(), end);
    };
    const auto listedVertices = below(collidedVertices_, vertexCount);
    const auto listedTriangles = below(collidedTriangles_, clothTriangleCount);
    const auto listedEdges = below(collidedEdges_, edgeCount);
    // Without a collision there is nothing to answer, nor masses to weigh.
    if (listedVertices.first == listedVertices.second &&
        listedTriangles.first == listedTriangles.second && listedEdges.first == listedEdges.second)
        return;
    // Constraints the crossings contradict go first.
    for (auto it = listedVertices.first; it != listedVertices.second; ++it) {
        const uint32_t v = *it;
        const VertexTriangleCollision& c = vertexRecords[v].earliestCollision;
        if (v < n && constrained(v) && constraintNormals[v].Dot(c.normal) > 0.0f) ReleaseVertex(v);
    }
    for (auto it = listedTriangles.first; it != listedTriangles.second; ++it) {
        const uint32_t t = *it;
        const TriangleVertexCollision& c = triangleRecords[t].earliestCollision;
        const uint32_t* k = &indices[3 * size_t(t)];
        bool release = false;
        for (int i = 0; i < 3; ++i)
            if (constrained(k[i]) && constraintNormals[k[i]].Dot(c.normal) > 0.0f) release = true;
        if (release)
            for (int i = 0; i < 3; ++i) ReleaseVertex(k[i]);
    }
    for (auto it = listedEdges.first; it != listedEdges.second; ++it) {
        const uint32_t e = *it;
        const EdgeEdgeCollision& c = edgeRecords[e].earliestCollision;
        const InteractiveEdge& E = edgeRecords[e];
        const InteractiveEdge& O = edgeRecords[c.otherEdge];
        auto against = [&](uint32_t v, float sign) {
            return constrained(v) && sign * constraintNormals[v].Dot(c.normal) > 0.0f;
        };
        if (against(E.vertex0, 1.0f) || against(E.vertex1, 1.0f)) {
            ReleaseVertex(E.vertex0);
            ReleaseVertex(E.vertex1);
        }
        if (against(O.vertex0, -1.0f) || against(O.vertex1, -1.0f)) {
            ReleaseVertex(O.vertex0);
            ReleaseVertex(O.vertex1);
        }
    }
    UpdateEffectiveMasses();
    const int64_t N = vertexCount;
#pragma omp parallel for schedule(static) if (RunsInParallel())
    for (int64_t v = 0; v < N; ++v) vertices[size_t(v)].earliestResponseTime = FLT_MAX;

    const float* m = effectiveMasses.data();
    // A held vertex (sticking or fixed) that the release left held keeps its
    // place: its mass only nearly cancels its share, and placing it on the
    // triangle it met would carry it along with corners answered earlier.
    auto movable = [&](uint32_t v) { return !IsHeld(v); };
    for (auto it = listedVertices.first; it != listedVertices.second; ++it) {
        const uint32_t a = *it;
        const VertexTriangleCollision& c = vertexRecords[a].earliestCollision;
        if (c.handled) continue;
        const float t = c.time;
        const uint32_t T = c.triangle;
        const Vector3& n = c.normal;
        if (layerBasedCollision) {
            int side = 0;
            Vector3 direction;
            if (triangleRecords[T].groupId >= 0 && FindVertexTriangleLayerSide(a, T, side, direction)) {
                if ((side == 0 && direction.Dot(n) < 0.0f) || (side == 1 && direction.Dot(n) > 0.0f))
                    continue;
            } else {
                const uint32_t la = uint32_t(vertexRecords[a].layer);
                const uint32_t lt = uint32_t(triangleRecords[T].layer);
                if ((la < lt && vertexNormals[a].Dot(n) > 0.0f) ||
                    (lt < la && faceNormals[T].Dot(n) < 0.0f))
                    continue;
            }
        }
        const uint32_t* ck = &indices[3 * size_t(T)];
        const float* w = c.weights;
        float D[3];
        Vector3 d[3];
        for (int k = 0; k < 3; ++k) {
            D[k] = m[ck[k]] / (m[a] + m[ck[k]]);
            d[k] = positions[ck[k]] - previousPositions[ck[k]];
        }
        const Vector3 da = positions[a] - previousPositions[a];
        for (int k = 0; k < 3; ++k) {
            const uint32_t v = ck[k];
            if (!movable(v) || !(vertices[v].earliestResponseTime > t)) continue;
            positions[v] = previousPositions[v] + d[k] * t;
            positions[v] += n * ((1.0f - t) * (da * (1.0f - D[k]) + d[k] * D[k]).Dot(n));
        }
        if (movable(a) && vertices[a].earliestResponseTime > t)
            positions[a] = positions[ck[0]] * w[0] + positions[ck[1]] * w[1] + positions[ck[2]] * w[2];
        Vector3 nc = UnitOrX((positions[ck[1]] - positions[ck[0]]).Cross(positions[ck[2]] - positions[ck[0]]));
        if (!c.frontSide) nc = -nc;
        for (int k = 0; k < 3; ++k) {
            const uint32_t v = ck[k];
            if (!movable(v) || !(t < vertices[v].earliestResponseTime)) continue;
            const Vector3 g = d[k] * (1.0f - t);
            positions[v] += g - nc * g.Dot(nc);
            positions[v] -= nc * (kSeparation * (1.0f - D[k]) * w[k]);
        }
        const float share = w[0] * D[0] + w[1] * D[1] + w[2] * D[2];
        if (movable(a) && t < vertices[a].earliestResponseTime) {
            const Vector3 g = da * (1.0f - t);
            positions[a] += g - nc * g.Dot(nc);
            positions[a] += nc * (kSeparation * share);
        }
        if (!proximityVertexTriangle) {
            const float K = (velocities[a] - (velocities[ck[0]] * w[0] + velocities[ck[1]] * w[1] +
                                              velocities[ck[2]] * w[2])).Dot(nc);
            if (K < 0.0f) {
                velocities[a] -= nc * (K * share);
                for (int k = 0; k < 3; ++k) velocities[ck[k]] += nc * (K * (1.0f - D[k]) * w[k]);
            }
        }
        vertices[a].earliestResponseTime = std::min(vertices[a].earliestResponseTime, t);
        for (int k = 0; k < 3; ++k)
            vertices[ck[k]].earliestResponseTime = std::min(vertices[ck[k]].earliestResponseTime, t);
    }

    for (auto it = listedEdges.first; it != listedEdges.second; ++it) {
        const uint32_t e = *it;
        const InteractiveEdge& E = edgeRecords[e];
        const EdgeEdgeCollision& c = E.earliestCollision;
        if (!(c.time <= 1.0f) || c.handled || E.adjacentTriangles.empty()) continue;
        const InteractiveEdge& O = edgeRecords[c.otherEdge];
        const float t = c.time, s = c.edgeParameter, r = c.otherParameter;
        const Vector3& n = c.normal;
        if (layerBasedCollision) {
            int side = 0;
            Vector3 direction;
            if (FindEdgeEdgeLayerSide(e, c.otherEdge, side, direction)) {
                if ((side == 0 && direction.Dot(n) < 0.0f) || (side == 1 && direction.Dot(n) > 0.0f))
                    continue;
            } else {
                // An other edge without a triangle has no side to compare.
                if (E.layer < O.layer && faceNormals[E.adjacentTriangles[0]].Dot(n) > 0.0f) continue;
                if (O.layer < E.layer && !O.adjacentTriangles.empty() &&
                    faceNormals[O.adjacentTriangles[0]].Dot(n) < 0.0f)
                    continue;
            }
        }
        const uint32_t v[4] = {E.vertex0, E.vertex1, O.vertex0, O.vertex1};
        const float mO = (1.0f - r) * m[v[2]] + r * m[v[3]];
        const float tO = mO / ((1.0f - s) * m[v[0]] + s * m[v[1]] + mO);
        const float tE = 1.0f - tO;
        Vector3 d[4];
        for (int k = 0; k < 4; ++k) d[k] = positions[v[k]] - previousPositions[v[k]];
        const float push[4] = {kSeparation * tO * (1.0f - s), kSeparation * tO * s,
                               -kSeparation * tE * (1.0f - r), -kSeparation * tE * r};
        const float M = m[v[0]] + m[v[1]] + m[v[2]] + m[v[3]];
        const float C = (1.0f - t) * ((d[0] * m[v[0]] + d[1] * m[v[1]] + d[2] * m[v[2]] +
                                       d[3] * m[v[3]]) / M).Dot(n);
        for (int k = 0; k < 4; ++k) {
            if (!movable(v[k])) continue;
            const Vector3 g = d[k] * (1.0f - t);
            positions[v[k]] = previousPositions[v[k]] + d[k] * t + n * push[k] + n * C +
                              (g - n * g.Dot(n));
        }
        if (!proximityEdgeEdge) {
            const float W = ((velocities[v[0]] * (1.0f - s) + velocities[v[1]] * s) -
                             (velocities[v[2]] * (1.0f - r) + velocities[v[3]] * r)).Dot(n);
            if (W < 0.0f) {
                velocities[v[0]] -= n * (tO * W);
                velocities[v[1]] -= n * (tO * W);
                velocities[v[2]] += n * (tE * W);
                velocities[v[3]] += n * (tE * W);
            }
        }
    }
}

} // namespace Sartorine

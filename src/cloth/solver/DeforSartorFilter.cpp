// DeforSartor passes between proximity detection and the solve: the filter
// that takes the approach speed out of close pairs, and the marks of the
// intersection paths the intersection forces must leave alone. The filter is
// serial, in list order (a vertex in several pairs gets their impulses one
// by one), over the vertices and edges that have pairs.
#include "cloth/solver/DeforSartor.h"

namespace Sartorine {

void DeforSartor::FilterProximityVelocities()
{
    Vector3* v = velocities.data();
    const float* mass = masses.data();
    ListPairedRecords();
    for (const uint32_t j : listedVertices_) {
        const InteractiveVertex& record = vertexRecords[j];
        const float own = triangles[record.incidentTriangles[0]].friction;
        for (const VertexTriangleProximity& p : record.proximities) {
            if (!p.active) continue;
            const uint32_t* c = &indices[3 * size_t(p.triangle)];
            const float* w = p.weights;
            const Vector3& m = p.normal;
            const Vector3 u = v[j] - (v[c[0]] * w[0] + v[c[1]] * w[1] + v[c[2]] * w[2]);
            const float a = u.Dot(m);
            if (a >= 0.0f) continue;
            const Vector3 ut = u - m * a;
            const float mu = (own + triangles[p.triangle].friction) * 0.5f;
            const float d =
                mass[j] / (w[0] * mass[c[0]] + w[1] * mass[c[1]] + w[2] * mass[c[2]] + mass[j]);
            const float L = 1.0f - d;
            v[j] -= ut * (mu * L);
            for (int k = 0; k < 3; ++k) v[c[k]] += ut * (mu * d * w[k]);
            v[j] -= m * (a * L);
            for (int k = 0; k < 3; ++k) v[c[k]] += m * (a * d * w[k]);
        }
    }
    for (const uint32_t e : listedEdges_) {
        const InteractiveEdge& E = edgeRecords[e];
        for (const EdgeEdgeProximity& p : E.proximities) {
            if (!p.active) continue;
            const InteractiveEdge& F = edgeRecords[p.otherEdge];
            if (F.adjacentTriangles.empty()) continue;
            const float s = p.edgeParameter, t = p.otherParameter;
            const Vector3& m = p.normal;
            const uint32_t e0 = E.vertex0, e1 = E.vertex1, f0 = F.vertex0, f1 = F.vertex1;
            const Vector3 u = (v[e0] * (1.0f - s) + v[e1] * s) - (v[f0] * (1.0f - t) + v[f1] * t);
            const float a = u.Dot(m);
            if (!(a < 0.0f)) continue;
            const Vector3 ut = u - m * a;
            const float mu = (triangles[F.adjacentTriangles[0]].friction +
                              triangles[E.adjacentTriangles[0]].friction) * 0.5f;
            const float mf = (1.0f - t) * mass[f0] + t * mass[f1];
            const float me = (1.0f - s) * mass[e0] + s * mass[e1];
            const float d = mf / (me + mf), Fs = 1.0f - d;
            for (const Vector3& g : {ut * mu, m * a}) {
                v[e0] -= g * (d * (1.0f - s));
                v[e1] -= g * (d * s);
                v[f0] += g * (Fs * (1.0f - t));
                v[f1] += g * (Fs * t);
            }
        }
    }
}

void DeforSartor::MarkSkippedIntersections()
{
    // The opposing contacts are looked at only where a path passes: no
    // walk over every vertex, which would take a parallel region a step.
    auto opposing = [&](uint32_t v) { return vertexRecords[v].OpposingSolidContacts(); };
    auto inContact = [&](uint32_t v) { return constraintKinds[v] != 0 && vertices[v].solid; };
    for (IntersectionPath& path : intersectionPaths) {
        for (const auto& item : path.items) {
            const uint32_t* c = &indices[3 * size_t(item.first)];
            Vector3 s;
            for (int k = 0; k < 3; ++k)
                if (inContact(c[k])) s += constraintNormals[c[k]];
            if (s.x == 0.0f && s.y == 0.0f && s.z == 0.0f) continue;
            const InteractiveEdge& E =
                edgeRecords[triangleRecords[item.first].intersections[item.second].edge];
            if ((inContact(E.vertex0) && constraintNormals[E.vertex0].Dot(s) < 0.0f) ||
                (inContact(E.vertex1) && constraintNormals[E.vertex1].Dot(s) < 0.0f)) {
                path.skip = true;
                break;
            }
        }
    }
    for (IntersectionPath& path : intersectionPaths) {
        if (path.skip) continue;
        for (const auto& item : path.items) {
            const uint32_t* c = &indices[3 * size_t(item.first)];
            if (opposing(c[0]) || opposing(c[1]) || opposing(c[2])) {
                path.skip = true;
                break;
            }
            const InteractiveEdge& E =
                edgeRecords[triangleRecords[item.first].intersections[item.second].edge];
            if (opposing(E.vertex0) || opposing(E.vertex1))
                path.skip = true;
        }
    }
}

} // namespace Sartorine

/*
 * Walks the mesh three ways and then the heap, and stops at the first disagreement, naming the
 * element by its index. Faces are tested first against their corners and sides, then edges against
 * their ends and faces, then vertices against the edges and faces they hold, so a link kept on
 * both sides is tested from each. Heap entries and the edges' stored positions are compared last,
 * again in both directions. Each index is tested for range before it is used to look anything up,
 * so a broken mesh gives a message and not a stray read.
 */
#include "meshing/QuadMeshCheck.h"

#include "meshing/MeshQuad.h"

#include <string>

namespace Sartorine {

namespace {

// Builds the message from its three parts: ("face", 7, "repeats a corner") gives "face 7: repeats
// a corner".
std::string Named(const char* what, uint32_t index, const char* fault)
{
    return std::string(what) + " " + std::to_string(index) + ": " + fault;
}

// Twice the signed area by the shoelace sum, positive for counter-clockwise corners: (0,0), (1,0),
// (0,1) add 0 + 1 + 0 = 1 for an area of 0.5. Corners are looked up unchecked, so the caller must
// have tested them.
float SignedArea2(const MeshQuad& mesh, const QuadFace& face)
{
    const uint32_t n = face.CornerCount();
    float sum = 0.0f;
    for (uint32_t k = 0; k < n; ++k) {
        const float* a = mesh.vertices[face.vertex[k]].position;
        const float* b = mesh.vertices[face.vertex[(k + 1) % n]].position;
        sum += a[0] * b[1] - a[1] * b[0];
    }
    return sum;
}

} // namespace

std::string CheckQuadMesh(const MeshQuad& mesh)
{
    const uint32_t vertexCount = uint32_t(mesh.vertices.size());
    const uint32_t edgeCount = uint32_t(mesh.edges.size());
    const uint32_t faceCount = uint32_t(mesh.faces.size());
    for (uint32_t f = 0; f < faceCount; ++f) {
        const QuadFace& face = mesh.faces[f];
        // Dead faces keep their slot and may hold anything; only links from live elements to them
        // are faults.
        if (!face.alive) continue;
        if (!face.IsTriangle() && !face.IsQuad()) return Named("face", f, "has unset corners");
        const uint32_t n = face.CornerCount();
        if (n == 3 && face.edge[3] != NoIndex) return Named("face", f, "is a triangle with a fourth side");
        for (uint32_t k = 0; k < n; ++k) {
            const uint32_t v = face.vertex[k];
            if (v >= vertexCount || !mesh.vertices[v].alive) return Named("face", f, "has a dead or missing corner");
            // Comparing with the earlier corners alone is enough to meet every pair once.
            for (uint32_t j = 0; j < k; ++j)
                if (face.vertex[j] == v) return Named("face", f, "repeats a corner");
            if (!mesh.vertices[v].faces.count(f)) return Named("face", f, "is not in a corner's face set");
            const uint32_t e = face.edge[k];
            if (e >= edgeCount || !mesh.edges[e].alive) return Named("face", f, "has a dead or missing side");
            const QuadEdge& edge = mesh.edges[e];
            const uint32_t next = face.vertex[(k + 1) % n];
            // Either direction will do, since two counter-clockwise faces run along their shared
            // side in opposite ways.
            if (!((edge.vertex[0] == v && edge.vertex[1] == next) || (edge.vertex[1] == v && edge.vertex[0] == next)))
                return Named("face", f, "has a side that does not join its corners");
            if (edge.face[0] != f && edge.face[1] != f) return Named("face", f, "has a side that does not name it");
        }
        // Written as a negated comparison so that a NaN area fails too, along with zero and
        // clockwise ones. For a quad this is the sum over the whole outline, so a dented quad can
        // still pass.
        if (!(SignedArea2(mesh, face) > 0.0f)) return Named("face", f, "is not counter-clockwise");
    }
    for (uint32_t e = 0; e < edgeCount; ++e) {
        const QuadEdge& edge = mesh.edges[e];
        if (!edge.alive) {
            // The cleared state and level are what QuadEdge::Kill leaves behind.
            if (edge.state != 0 || edge.level != NoIndex) return Named("edge", e, "is dead with a front key");
            continue;
        }
        if (edge.vertex[0] >= vertexCount || edge.vertex[1] >= vertexCount || edge.vertex[0] == edge.vertex[1])
            return Named("edge", e, "has bad ends");
        for (uint32_t end : edge.vertex) {
            if (!mesh.vertices[end].alive) return Named("edge", e, "has a dead end");
            if (!mesh.vertices[end].edges.count(e)) return Named("edge", e, "is not in an end's edge set");
        }
        // Two faces stand in ascending order, and the >= also catches the same face named twice.
        if (edge.face[0] != NoIndex && edge.face[1] != NoIndex && edge.face[0] >= edge.face[1])
            return Named("edge", e, "has faces out of order or repeated");
        if (edge.face[0] == NoIndex && edge.face[1] != NoIndex) return Named("edge", e, "has only a second face");
        if (edge.face[0] == NoIndex) return Named("edge", e, "has no face");
        // A boundary edge may have one face or two; any other edge needs both.
        if (!edge.boundary && edge.face[1] == NoIndex) return Named("edge", e, "is an inner edge with one face");
        for (uint32_t f : edge.face) {
            if (f == NoIndex) continue;
            if (f >= faceCount || !mesh.faces[f].alive) return Named("edge", e, "names a dead or missing face");
            const QuadFace& face = mesh.faces[f];
            bool named = false;
            // Stops at CornerCount, so a triangle's fourth slot is never taken as a side.
            for (uint32_t k = 0; k < face.CornerCount(); ++k) named = named || face.edge[k] == e;
            if (!named) return Named("edge", e, "names a face that does not hold it");
        }
        if (edge.state < 0 || edge.state > 3) return Named("edge", e, "has a state out of range");
    }
    for (uint32_t v = 0; v < vertexCount; ++v) {
        const QuadVertex& vertex = mesh.vertices[v];
        if (!vertex.alive) continue;
        // The sets may not hold leftovers: whoever kills an edge or face must also take it out of
        // its corners' sets. A live vertex with empty sets passes.
        for (uint32_t e : vertex.edges) {
            if (e >= edgeCount || !mesh.edges[e].alive) return Named("vertex", v, "holds a dead or missing edge");
            if (mesh.edges[e].vertex[0] != v && mesh.edges[e].vertex[1] != v)
                return Named("vertex", v, "holds an edge that does not end at it");
        }
        for (uint32_t f : vertex.faces) {
            if (f >= faceCount || !mesh.faces[f].alive) return Named("vertex", v, "holds a dead or missing face");
            const QuadFace& face = mesh.faces[f];
            bool corner = false;
            for (uint32_t k = 0; k < face.CornerCount(); ++k) corner = corner || face.vertex[k] == v;
            if (!corner) return Named("vertex", v, "holds a face it is no corner of");
        }
    }
    for (uint32_t p = 0; p < mesh.front.size(); ++p) {
        const uint32_t e = mesh.front[p];
        if (e >= edgeCount) return Named("heap entry", p, "is no edge");
        // An edge entered twice fails here, as its one heapPos can match only one of the entries.
        if (mesh.edges[e].heapPos != p) return Named("heap entry", p, "does not match its edge's position");
    }
    // The reverse direction finds an edge that still claims a place after leaving the heap. Dead
    // edges are included, so their heapPos must be right as well.
    for (uint32_t e = 0; e < edgeCount; ++e) {
        const uint32_t at = mesh.edges[e].heapPos;
        if (at != NoIndex && (at >= mesh.front.size() || mesh.front[at] != e))
            return Named("edge", e, "has a heap position the heap does not hold");
    }
    return std::string();
}

} // namespace Sartorine

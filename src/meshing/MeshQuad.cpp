#include "meshing/MeshQuad.h"
#include "meshing/QuadNearLines.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

namespace Sartorine {

namespace {
constexpr float kFullTurn = 6.283185f;
constexpr float kNoAngle = 10000000.0f;
// 3 pi / 4 as a float; an angle equal to it is not below it.
constexpr float kSharpFrontAngle = 2.3561945f;

uint32_t SlotOf(const uint32_t (&slots)[4], uint32_t value)
{
    for (uint32_t k = 0; k < 4; ++k)
        if (slots[k] == value) return k;
    return NoIndex;
}
} // namespace

// --- Filling ---------------------------------------------------------------

uint32_t MeshQuad::AddVertex(float x, float y)
{
    vertices.emplace_back(x, y);
    return uint32_t(vertices.size() - 1);
}

uint32_t MeshQuad::AddTriangle(uint32_t a, uint32_t b, uint32_t c)
{
    QUAD_CHECK(a < vertices.size() && b < vertices.size() && c < vertices.size());
    const uint32_t f = uint32_t(faces.size());
    faces.emplace_back();
    QuadFace& face = faces.back();
    face.vertex[0] = a;
    face.vertex[1] = b;
    face.vertex[2] = c;
    for (uint32_t v : {a, b, c}) vertices[v].AddFace(f);
    return f;
}

void MeshQuad::BuildEdges(uint32_t segmentCount, const int* segments)
{
    const uint32_t count = uint32_t(vertices.size());
    // Each vertex's larger neighbours, each with a face that has the two as
    // a side (all of a triangle's corners beside it, never a quad's
    // diagonal), as neighbour << 32 | face: sorted, the edges come out
    // numbered by smaller then larger end and each edge's faces ascending,
    // with no search of a second vertex's faces.
    std::vector<uint64_t> sides;
    sides.reserve(16);
    for (uint32_t i = 0; i < count; ++i) {
        sides.clear();
        for (uint32_t f : vertices[i].faces) {
            const QuadFace& face = GetFace(f);
            const uint32_t n = face.CornerCount();
            for (uint32_t k = 0; k < n; ++k) {
                if (face.vertex[k] != i) continue;
                for (uint32_t beside : {face.vertex[(k + 1) % n], face.vertex[(k + n - 1) % n]})
                    if (beside > i && beside != NoIndex)
                        sides.push_back(uint64_t(beside) << 32 | f);
            }
        }
        std::sort(sides.begin(), sides.end());
        sides.erase(std::unique(sides.begin(), sides.end()), sides.end());
        for (size_t j = 0; j < sides.size();) {
            const uint32_t v = uint32_t(sides[j] >> 32);
            QUAD_CHECK(v < count);
            const uint32_t e = uint32_t(edges.size());
            edges.emplace_back(i, v);
            QuadEdge& edge = edges.back();
            uint32_t found = 0;
            for (; j < sides.size() && uint32_t(sides[j] >> 32) == v; ++j) {
                if (found == 2) continue;
                const uint32_t f = uint32_t(sides[j]);
                edge.face[found++] = f;
                QuadFace& face = faces[f];
                const uint32_t n = face.CornerCount();
                for (uint32_t k = 0; k < n; ++k) {
                    const uint32_t p = face.vertex[k], q = face.vertex[(k + 1) % n];
                    if ((p == i && q == v) || (p == v && q == i)) face.edge[k] = e;
                }
            }
        }
    }
    for (uint32_t e = 0; e < edges.size(); ++e) {
        vertices[edges[e].vertex[0]].AddEdge(e);
        vertices[edges[e].vertex[1]].AddEdge(e);
    }
    for (uint32_t s = 0; s < segmentCount; ++s) {
        QUAD_CHECK(segments[2 * s] >= 0 && segments[2 * s + 1] >= 0);
        const uint32_t a = uint32_t(segments[2 * s]), b = uint32_t(segments[2 * s + 1]);
        QUAD_CHECK(a < count && b < count);
        const uint32_t e = FindEdge(a, b);
        QUAD_CHECK(e != NoIndex);
        edges[e].boundary = true;
    }
    double total = 0.0;
    uint32_t boundaryCount = 0;
    for (uint32_t e = 0; e < edges.size(); ++e)
        if (IsBoundaryEdge(e)) total += EdgeLength(e), ++boundaryCount;
    meanBoundaryLength = boundaryCount ? float(total / boundaryCount) : 0.0f;
}

void MeshQuad::InitFront()
{
    uint32_t count = 0;
    for (uint32_t e = 0; e < edges.size(); ++e) {
        if (!IsBoundaryEdge(e)) continue;
        edges[e].level = 0;
        PushFront(e);
        ++count;
    }
    for (uint32_t e = 0; e < edges.size(); ++e)
        if (IsBoundaryEdge(e)) UpdateFrontState(e);
    boundaryEdgeCount = count;
}

// --- Accessors -------------------------------------------------------------

void FailQuadIndexCheck() { FailQuadCheck(__FILE__, __LINE__); }

uint32_t MeshQuad::FindEdge(uint32_t a, uint32_t b) const
{
    for (uint32_t e : GetVertex(a).edges)
        if (a != b && OtherEnd(e, a) == b) return e;
    return NoIndex;
}

// --- Queries ---------------------------------------------------------------

bool MeshQuad::IsFrontQuad(uint32_t f) const
{
    const QuadFace& face = GetFace(f);
    if (!face.IsQuad()) return false;
    for (uint32_t e : face.edge)
        if (e != NoIndex && IsFrontEdge(e)) return true;
    return false;
}

bool MeshQuad::IsBetweenQuads(uint32_t e) const
{
    const QuadEdge& edge = EdgeAt(e);
    if (!edge.alive) return false;
    const auto isQuad = [this](uint32_t f) { return f != NoIndex && GetFace(f).IsQuad(); };
    if (edge.boundary) return isQuad(edge.face[0]);
    return isQuad(edge.face[0]) && isQuad(edge.face[1]);
}

bool MeshQuad::IsSurroundedByQuads(uint32_t v) const
{
    const QuadVertex& vertex = GetVertex(v);
    if (!vertex.alive) return false;
    for (uint32_t e : vertex.edges)
        if (!IsBetweenQuads(e)) return false;
    return true;
}

uint32_t MeshQuad::SharedVertex(uint32_t e1, uint32_t e2) const
{
    QUAD_CHECK(e1 != NoIndex && e2 != NoIndex);
    const QuadEdge& a = EdgeAt(e1);
    const QuadEdge& b = EdgeAt(e2);
    if (a.vertex[0] == b.vertex[0] || a.vertex[0] == b.vertex[1]) return a.vertex[0];
    if (a.vertex[1] == b.vertex[0] || a.vertex[1] == b.vertex[1]) return a.vertex[1];
    return NoIndex;
}

uint32_t MeshQuad::OtherSideAtVertex(uint32_t v, uint32_t e) const
{
    const uint32_t f = FaceOutOfVertex(v, e);
    if (f == NoIndex) return NoIndex;
    const QuadFace& face = GetFace(f);
    const uint32_t d = SlotOf(face.edge, e);
    QUAD_CHECK(d != NoIndex && (face.IsTriangle() || face.IsQuad()));
    return face.IsTriangle() ? face.edge[(d + 2) % 3] : face.edge[(d + 3) % 4];
}

uint32_t MeshQuad::FaceAcross(uint32_t face, uint32_t side) const
{
    QUAD_CHECK(face != NoIndex && side <= 3);
    const uint32_t b = GetFace(face).edge[side];
    QUAD_CHECK(b != NoIndex);
    const QuadEdge& edge = EdgeAt(b);
    if (edge.face[0] == face) return edge.face[1];
    if (edge.face[1] == face) return edge.face[0];
    return NoIndex;
}

float MeshQuad::FrontAngle(uint32_t e1, uint32_t e2, uint32_t dir) const
{
    return FrontAngleFound(e1, e2, dir, NoIndex);
}

float MeshQuad::FrontAngleFound(uint32_t e1, uint32_t e2, uint32_t dir, uint32_t foundAt) const
{
    QUAD_CHECK(IsFrontEdge(e1) && IsFrontEdge(e2));
    if (e1 == e2) return kFullTurn;
    const uint32_t b = SharedVertex(e1, e2);
    QUAD_CHECK(b != NoIndex);
    if (b != foundAt) QUAD_CHECK(NextFrontEdgeAroundVertex(b, e1, dir) == e2);
    float sum = 0.0f;
    uint32_t previous = e1;
    while (previous != e2) {
        const uint32_t next = NextEdgeAroundVertex(b, previous, dir != 0);
        QUAD_CHECK(next != NoIndex);
        sum += AngleBetweenEdges(b, previous, next);
        previous = next;
    }
    return sum;
}

float MeshQuad::CornerAngle(uint32_t f, uint32_t i) const
{
    const QuadFace& face = GetFace(f);
    QUAD_CHECK(i <= 3);
    if (face.IsTriangle()) {
        QUAD_CHECK(i < 3);
        return AngleBetweenEdges(face.vertex[i], face.edge[i], face.edge[(i + 2) % 3]);
    }
    if (!face.IsQuad()) return kNoAngle;
    const float x = AngleBetweenEdges(face.vertex[i], face.edge[i], face.edge[(i + 3) % 4]);
    const float* p = GetVertex(face.vertex[(i + 3) % 4]).position;
    const float* r = GetVertex(face.vertex[i]).position;
    const float* q = GetVertex(face.vertex[(i + 1) % 4]).position;
    const float cross = (r[0] - p[0]) * (q[1] - p[1]) - (r[1] - p[1]) * (q[0] - p[0]);
    return cross <= 0.0f ? kFullTurn - x : x;
}

float MeshQuad::EdgeLength(uint32_t e) const
{
    const QuadEdge& edge = EdgeAt(e);
    const float* a = GetVertex(edge.vertex[0]).position;
    const float* b = GetVertex(edge.vertex[1]).position;
    return QuadHypot(b[0] - a[0], b[1] - a[1]);
}

float MeshQuad::TriangleArea(uint32_t f) const
{
    const QuadFace& face = GetFace(f);
    const float* a = GetVertex(face.vertex[0]).position;
    const float* b = GetVertex(face.vertex[1]).position;
    const float* c = GetVertex(face.vertex[2]).position;
    const float cross = (a[0] - b[0]) * (c[1] - b[1]) - (a[1] - b[1]) * (c[0] - b[0]);
    return 0.5f * std::fabs(cross);
}

bool MeshQuad::IntersectEdge(const float p[2], const float q[2], uint32_t e, float out[2]) const
{
    const QuadEdge& edge = EdgeAt(e);
    return QuadGeometry::IntersectSegments(p, q, GetVertex(edge.vertex[0]).position,
                                           GetVertex(edge.vertex[1]).position, out);
}

// --- Move limits -----------------------------------------------------------

namespace {
constexpr float kOpenLimit = 10000000.0f;

float QuadDistance(const float a[2], const float b[2]) { return QuadHypot(a[0] - b[0], a[1] - b[1]); }

// A direction divided by its length, unless that length is at most 1e-5.
void QuadNormalise(float z[2], float* length = nullptr)
{
    const float h = QuadHypot(z[0], z[1]);
    if (h > 1e-5f) z[0] /= h, z[1] /= h;
    if (length) *length = h > 1e-5f ? h : 0.0f;
}

// The segment from p - reach u to p + reach u.
void QuadLongLine(const float p[2], const float u[2], float reach, float a[2], float b[2])
{
    a[0] = p[0] - reach * u[0], a[1] = p[1] - reach * u[1];
    b[0] = p[0] + reach * u[0], b[1] = p[1] + reach * u[1];
}

// The move limits of corner at of the triangle (at, p, q) along d, from
// their open values in out; positions only, so that the level's smoothing
// pass can ask them of its own position array and get the same bits.
void QuadTriangleMoveLimits(const float at[2], const float p[2], const float q[2], const float d[2],
                            float reach, float out[2])
{
    float u[2] = {q[0] - p[0], q[1] - p[1]};
    QuadNormalise(u);
    float s0[2], s1[2], o0[2], o1[2], x[2];
    QuadLongLine(at, d, reach, s0, s1);
    QuadLongLine(p, u, reach, o0, o1);
    if (!QuadGeometry::IntersectSegments(s0, s1, o0, o1, x)) return;
    const float r = QuadDistance(at, x);
    const float to0 = QuadDistance(x, s0), to1 = QuadDistance(x, s1);
    if (to1 < to0)
        out[1] = r;
    else if (to0 < to1)
        out[0] = -r;
}

// The same for corner k[0] of the quad k[0..3], counter-clockwise.
void QuadQuadMoveLimits(const float* const k[4], const float d[2], float reach, float out[2])
{
    const bool convex =
        (k[2][0] - k[1][0]) * (k[3][1] - k[1][1]) - (k[2][1] - k[1][1]) * (k[3][0] - k[1][0]) > 0.0f;
    float s0[2], s1[2], x[2];
    QuadLongLine(k[0], d, reach, s0, s1);
    const auto limitAt = [&](const float crossing[2], bool onlyNearer) {
        const float r = QuadDistance(k[0], crossing);
        const float to0 = QuadDistance(crossing, s0), to1 = QuadDistance(crossing, s1);
        if (to0 < to1 && (!onlyNearer || r < std::fabs(out[0])))
            out[0] = -r;
        else if (to1 < to0 && (!onlyNearer || r < out[1]))
            out[1] = r;
    };
    if (convex) {
        float w[2] = {k[3][0] - k[1][0], k[3][1] - k[1][1]};
        float h = 0.0f;
        QuadNormalise(w, &h);
        float o0[2], o1[2];
        QuadLongLine(k[1], w, reach, o0, o1);
        if (QuadGeometry::IntersectSegments(s0, s1, o0, o1, x)) {
            const float t = (x[0] - k[1][0]) * w[0] + (x[1] - k[1][1]) * w[1];
            // Beyond the diagonal K1-K3 the vertex would leave the quad's hull.
            if (t < 0.0f || t > h) {
                limitAt(x, false);
                return;
            }
        }
    }
    for (uint32_t side = 1; side <= 2; ++side) {
        const float* a = k[side];
        const float* b = k[side + 1];
        float z[2] = {b[0] - a[0], b[1] - a[1]};
        QuadNormalise(z);
        float o0[2] = {a[0], a[1]}, o1[2] = {b[0], b[1]};
        // A reflex far corner: its sides' long lines bound the move.
        if (!convex) QuadLongLine(a, z, reach, o0, o1);
        if (QuadGeometry::IntersectSegments(s0, s1, o0, o1, x)) limitAt(x, true);
    }
}

// The slack beyond a move's reach within which a face is still cut: it
// covers the float rounding of the long lines the limits are cut from, whose
// ends lie `reach` out from positions of at most `scale` in size.
double QuadLimitSlack(float reach, float scale)
{
    return 1e-3 + 64.0 * double(FLT_EPSILON) * (2.0 * double(reach) + 2.0 * double(scale));
}

// The forward limit of a vertex along u, face by face: the lowest highest
// limit of the faces that may hold a move of `length` back, the others
// passed by. The slack need only cover positions of at most the size it is
// given: the largest coordinate met so far is at least each face's own, so
// it passes by no face that face's own slack would keep, and the test's
// distance is made again only when that size grows.
class QuadForwardLimit {
public:
    QuadForwardLimit(const float at[2], const float u[2], float length, float L)
        : at_(at), u_(u), reach_(100.0f * L), within_(double(length) + 0.01 * double(L)),
          scale_(std::max(std::fabs(at[0]), std::fabs(at[1]))), near_{at[0], at[1], 0.0}
    {
    }
    // The face (at, k[1], ..., k[n - 1]), counter-clockwise. Inline in
    // every loop over faces: most are passed by.
    __attribute__((always_inline)) void Face(const float* const k[4], uint32_t n)
    {
        for (uint32_t j = 1; j < n; ++j)
            scale_ = std::max(scale_, std::max(std::fabs(k[j][0]), std::fabs(k[j][1])));
        // Not equal (a NaN scale included): the distance made again.
        if (!(scale_ == nearScale_)) {
            const double beyond = within_ + QuadLimitSlack(reach_, scale_);
            near_.beyond2 = beyond * beyond;
            nearScale_ = scale_;
        }
        if (n == 3 ? near_.TriangleFarther(k[1], k[2]) : near_.QuadFarther(k[1], k[2], k[3]))
            return;
        Cut(k, n);
    }
    float limit = kOpenLimit;

private:
    __attribute__((noinline)) void Cut(const float* const k[4], uint32_t n)
    {
        float limits[2] = {-kOpenLimit, kOpenLimit};
        if (n == 3)
            QuadTriangleMoveLimits(at_, k[1], k[2], u_, reach_, limits);
        else
            QuadQuadMoveLimits(k, u_, reach_, limits);
        limit = std::min(limit, limits[1]);
    }

    const float* at_;
    const float* u_;
    float reach_;
    double within_;
    float scale_;
    float nearScale_ = -1.0f;
    QuadPointNear near_;
};

} // namespace

void MeshQuad::MoveLimits(uint32_t v, const float u[2], float out[2]) const
{
    out[0] = -kOpenLimit;
    out[1] = kOpenLimit;
    for (uint32_t f : GetVertex(v).faces) {
        const QuadFace& face = GetFace(f);
        float limits[2];
        if (face.IsTriangle())
            MoveLimitsInTriangle(v, f, u, limits);
        else if (face.IsQuad())
            MoveLimitsInQuad(v, f, u, limits);
        else
            continue;
        out[0] = std::max(out[0], limits[0]);
        out[1] = std::min(out[1], limits[1]);
    }
}

float MeshQuad::ForwardMoveLimit(uint32_t v, const float u[2], float length) const
{
    const float* at = GetVertex(v).position;
    const uint32_t count = uint32_t(vertices.size());
    QuadForwardLimit forward(at, u, length, meanBoundaryLength);
    for (uint32_t f : vertices[v].faces) {
        const QuadFace& face = GetFace(f);
        // An alive triangle or quad, as IsTriangle and IsQuad tell them.
        if (!face.alive || face.vertex[0] == NoIndex || face.vertex[1] == NoIndex ||
            face.vertex[2] == NoIndex)
            continue;
        const uint32_t n = face.vertex[3] == NoIndex ? 3 : 4;
        const uint32_t i = SlotOf(face.vertex, v);
        QUAD_CHECK(i != NoIndex);
        // The corners after v, counter-clockwise.
        const auto corner = [&](uint32_t slot) {
            const uint32_t w = face.vertex[slot];
            if (w >= count) FailQuadIndexCheck();
            return static_cast<const float*>(vertices[w].position);
        };
        const float* k[4] = {at, nullptr, nullptr, nullptr};
        if (n == 4) {
            k[1] = corner((i + 1) & 3), k[2] = corner((i + 2) & 3), k[3] = corner((i + 3) & 3);
        } else {
            k[1] = corner(i == 2 ? 0 : i + 1), k[2] = corner(i == 0 ? 2 : i - 1);
        }
        forward.Face(k, n);
    }
    return forward.limit;
}

void MeshQuad::MoveLimitsInTriangle(uint32_t v, uint32_t f, const float d[2], float out[2]) const
{
    out[0] = -kOpenLimit;
    out[1] = kOpenLimit;
    const QuadFace& face = GetFace(f);
    const uint32_t i = SlotOf(face.vertex, v);
    QUAD_CHECK(i != NoIndex);
    if (!face.IsTriangle()) return;
    QuadTriangleMoveLimits(GetVertex(v).position, GetVertex(face.vertex[(i + 1) % 3]).position,
                           GetVertex(face.vertex[(i + 2) % 3]).position, d,
                           100.0f * meanBoundaryLength, out);
}

void MeshQuad::MoveLimitsInQuad(uint32_t v, uint32_t f, const float d[2], float out[2]) const
{
    out[0] = -kOpenLimit;
    out[1] = kOpenLimit;
    const QuadFace& face = GetFace(f);
    const uint32_t i = SlotOf(face.vertex, v);
    QUAD_CHECK(i != NoIndex);
    if (!face.IsQuad()) return;
    const float* k[4];
    for (uint32_t j = 0; j < 4; ++j) k[j] = GetVertex(face.vertex[(i + j) % 4]).position;
    QuadQuadMoveLimits(k, d, 100.0f * meanBoundaryLength, out);
}

namespace {
// What a vertex's smoothing lists say of it, whatever the pass.
enum : uint8_t {
    kHeld = 1,     // alive, with edges, none on the boundary nor missing
    kMissing = 2,  // an edge index past the end
    kOnFront = 4,  // an alive front edge before any boundary one
    kStrayEnd = 8, // an edge that does not end at it
    kFrontGate = 16,
    kRemake = 32, // something broken: never kept
};
} // namespace

uint8_t MeshQuad::MakeFlatLists(uint32_t v, uint32_t edgeCount, uint32_t faceCount,
                                uint32_t& edgeIds, uint32_t& triangleCount)
{
    triangleCount = 0;
    // Reads through const views, which note nothing.
    const QuadElementList<QuadVertex>& vertexList = vertices;
    const QuadElementList<QuadEdge>& edgeList = edges;
    const QuadElementList<QuadFace>& faceList = faces;
    const uint32_t count = uint32_t(vertexList.size());
    const QuadVertex& vertex = vertexList[v];
    uint8_t info = 0;
    edgeIds = 0;
    if (!vertex.alive || vertex.edges.empty()) return info;
    if (checkKeptLists) {
        for (uint32_t e : vertex.edges) keptIds_.push_back(e);
        for (uint32_t f : vertex.faces) keptIds_.push_back(f);
    }
    edgeIds = uint32_t(vertex.edges.size());
    const size_t neighbourStart = keptNeighbours_.size();
    bool held = true, boundary = false;
    for (uint32_t e : vertex.edges) {
        if (e >= edgeCount) {
            info |= kMissing | kRemake;
            held = false;
            break;
        }
        const QuadEdge& edge = edgeList[e];
        if (edge.alive && edge.boundary) {
            held = false;
            boundary = true;
            break;
        }
        if (edge.alive && edge.level != NoIndex) info |= kOnFront;
        const uint32_t w = edge.vertex[0] == v   ? edge.vertex[1]
                           : edge.vertex[1] == v ? edge.vertex[0]
                                                 : NoIndex;
        if (w >= count)
            info |= kStrayEnd | kRemake;
        else
            keptNeighbours_.push_back(w);
    }
    if (!boundary && !(info & kMissing) && (info & kOnFront) && vertex.faces.size() >= 3)
        info |= kFrontGate;
    if (held) info |= kHeld;
    if (!held || (info & kStrayEnd)) {
        keptNeighbours_.resize(neighbourStart);
        return info;
    }
    const uint32_t* listed = keptNeighbours_.data() + neighbourStart;
    const uint32_t listedCount = uint32_t(keptNeighbours_.size() - neighbourStart);
    const auto placeOf = [&](uint32_t w) {
        for (uint32_t k = 0; k < listedCount; ++k)
            if (listed[k] == w) return k;
        return NoIndex;
    };
    flatTriangles_.clear();
    for (uint32_t f : vertex.faces) {
        QuadFlatFace entry;
        if (f >= faceCount) {
            keptFaces_.push_back(entry);
            info |= kRemake;
            continue;
        }
        const QuadFace& face = faceList[f];
        const uint32_t n = face.IsTriangle() ? 3 : face.IsQuad() ? 4 : 0;
        if (n == 0) continue;
        const uint32_t i = SlotOf(face.vertex, v);
        bool broken = i == NoIndex;
        for (uint32_t j = 1; j < n && i != NoIndex; ++j) {
            const uint32_t c = i + j;
            entry.corner[j - 1] = face.vertex[c < n ? c : c - n];
            if (entry.corner[j - 1] >= count) broken = true;
        }
        if (broken) {
            entry.corner[0] = QuadFlatFace::kBroken;
            info |= kRemake;
        } else if (n == 3) {
            const uint32_t a = placeOf(entry.corner[0]), b = placeOf(entry.corner[1]);
            if (a < 0x10000 && b < 0x10000) {
                flatTriangles_.push_back(a | b << 16);
                continue;
            }
        }
        keptFaces_.push_back(entry);
    }
    keptNeighbours_.insert(keptNeighbours_.end(), flatTriangles_.begin(), flatTriangles_.end());
    triangleCount = uint32_t(flatTriangles_.size());
    return info;
}

void MeshQuad::RelistVertex(uint32_t v, uint32_t edgeCount, uint32_t faceCount)
{
    QuadFlatRange& range = keptRanges_[v];
    QuadIdRange& ids = keptIdRanges_[v];
    ids.ids = uint32_t(keptIds_.size());
    range.neighbours = uint32_t(keptNeighbours_.size());
    range.faces = uint32_t(keptFaces_.size());
    uint32_t triangles = 0;
    keptInfo_[v] = MakeFlatLists(v, edgeCount, faceCount, ids.edgeCount, triangles);
    ids.count = checkKeptLists ? uint32_t(keptIds_.size()) - ids.ids : NoIndex;
    range.triangleCount = uint16_t(triangles);
    range.neighbourCount = uint16_t(uint32_t(keptNeighbours_.size()) - range.neighbours - triangles);
    range.faceCount = uint32_t(keptFaces_.size()) - range.faces;
}

// The whole-mesh smoothing of a level (includeFront false) or of the
// clean-up (true), as SmoothVertex(v, includeFront) for v in index order,
// each move seeing the ones before it. Nothing changes the topology
// meanwhile, so the neighbours and the corners round each vertex are listed
// into flat arrays and the moves run on a packed copy of the positions: the
// same arithmetic in the same order, so the same bits, without walking the
// element structures per move. The lists are kept from pass to pass and made
// again only for a vertex that was reached for change, or one of whose
// edges or faces was, since they were made; so is the copy of its position,
// which every other move keeps in step. A broken element fails its check
// only where the move would have met it.
void MeshQuad::SmoothEveryVertex(bool includeFront)
{
    enum : uint8_t { kPass, kSmooth, kBadEdge, kStray };
    // Reads through const views, which note nothing.
    const QuadElementList<QuadVertex>& vertexList = vertices;
    const QuadElementList<QuadEdge>& edgeList = edges;
    const QuadElementList<QuadFace>& faceList = faces;
    const uint32_t count = uint32_t(vertexList.size());
    const uint32_t edgeCount = uint32_t(edgeList.size()), faceCount = uint32_t(faceList.size());
    const uint32_t keptCount = keepFlatLists ? std::min(keptCount_, count) : 0;
    flatPositions_.resize(2 * size_t(count));
    flatGate_.resize(count);
    flatFrontGate_.resize(count);
    keptInfo_.resize(count);
    keptIdRanges_.resize(count);
    keptRanges_.resize(count);
    if (keptCount == 0) {
        keptIds_.clear(), keptNeighbours_.clear(), keptFaces_.clear();
        // Room for every list at once, and half as much again for lists made
        // anew before a packing: an edge is listed at both its ends, a face at
        // each of its corners. Grown by doubling, a fresh mesh's lists would
        // be copied over and over into memory the system has to hand it.
        // The neighbours' pool holds the triangles listed by place too.
        const size_t ends = 2 * size_t(edgeCount), corners = 4 * size_t(faceCount);
        keptNeighbours_.reserve(ends + corners + (ends + corners) / 2);
        keptFaces_.reserve(corners + corners / 2);
        flatTriangles_.reserve(64);
        if (checkKeptLists) keptIds_.reserve(ends + corners + (ends + corners) / 2);
    }
    if (vertexStamps_.size() < count) vertexStamps_.resize(count + count / 2 + 16, 0);
    keptStamps_.resize(count);
    const bool everyNoted = vertices.EveryNoted() || edges.EveryNoted() || faces.EveryNoted();
    // The gate of each reading the lists give of a vertex, for this pass,
    // looked up rather than judged again for every vertex.
    uint8_t gates[64];
    for (uint32_t info = 0; info < 64; ++info) {
        uint8_t gate = kPass;
        if (info & kMissing)
            gate = kBadEdge;
        else if (!(info & kHeld))
            gate = kPass;
        else if ((info & kOnFront) && !includeFront)
            gate = kPass;
        else if (info & kStrayEnd)
            gate = kStray;
        else
            gate = kSmooth;
        gates[info] = gate;
    }
    size_t held = 0;
    // This pass's gates from the lists.
    const auto gateFromLists = [&](uint32_t v) {
        const QuadFlatRange& range = keptRanges_[v];
        const uint32_t ids = keptIdRanges_[v].count;
        held += size_t(ids == NoIndex ? 0 : ids) + range.neighbourCount + range.triangleCount +
                range.faceCount;
        const uint8_t info = keptInfo_[v];
        flatGate_[v] = gates[info & 63];
        flatFrontGate_[v] = (info & kFrontGate) != 0;
    };
    relisted_.clear();
    if (relisted_.capacity() < count) relisted_.reserve(count + count / 2);
    for (uint32_t v = 0; v < count; ++v) {
        // Whatever reached v, one of its edges or one of its faces for change
        // moved v's stamp on. Checked, a list made without its ids is made
        // again, as it would be: the same list.
        const bool kept = v < keptCount && !(keptInfo_[v] & kRemake) && !everyNoted &&
                          keptStamps_[v] == vertexStamps_[v] &&
                          (!checkKeptLists || keptIdRanges_[v].count != NoIndex);
        keptStamps_[v] = vertexStamps_[v];
        if (!kept) {
            // Its position too may have been reached.
            const QuadVertex& vertex = vertexList[v];
            flatPositions_[2 * size_t(v)] = vertex.position[0];
            flatPositions_[2 * size_t(v) + 1] = vertex.position[1];
            relisted_.push_back(v);
            continue;
        }
        if (checkKeptLists) {
            QUAD_CHECK(std::memcmp(&flatPositions_[2 * size_t(v)], vertexList[v].position,
                                   2 * sizeof(float)) == 0);
            // The edge ids, then the face ids, of the sets as they were.
            const QuadIdRange& range = keptIdRanges_[v];
            const uint32_t* ids = keptIds_.data() + range.ids;
            const uint32_t edgeIds = range.edgeCount;
            QUAD_CHECK(!vertices.Noted(v) && !edges.AnyNoted(ids, edgeIds) &&
                       !faces.AnyNoted(ids + edgeIds, range.count - edgeIds));
            ++keptListChecks;
        }
        gateFromLists(v);
    }
    // The lists made again in index order, as they were found: each one's
    // vertex record asked for two ahead and its edges and faces one ahead,
    // since they lie anywhere in their vectors and a making waits on each.
    const size_t relistCount = relisted_.size();
    for (size_t j = 0; j < relistCount; ++j) {
        if (j + 2 < relistCount) {
            const char* record = reinterpret_cast<const char*>(&vertexList[relisted_[j + 2]]);
            __builtin_prefetch(record);
            __builtin_prefetch(record + sizeof(QuadVertex) - 1);
        }
        if (j + 1 < relistCount) {
            const QuadVertex& next = vertexList[relisted_[j + 1]];
            for (uint32_t e : next.edges)
                if (e < edgeCount) __builtin_prefetch(&edgeList[e]);
            for (uint32_t f : next.faces)
                if (f < faceCount) __builtin_prefetch(&faceList[f]);
        }
        RelistVertex(relisted_[j], edgeCount, faceCount);
        gateFromLists(relisted_[j]);
    }
    // Packed once the room of lists made again outweighs the lists held.
    if (keptIds_.size() + keptNeighbours_.size() + keptFaces_.size() > 2 * held + 4096) {
        packIds_.clear(), packNeighbours_.clear(), packFaces_.clear();
        packIds_.reserve(keptIds_.capacity());
        packNeighbours_.reserve(keptNeighbours_.capacity());
        packFaces_.reserve(keptFaces_.capacity());
        for (uint32_t v = 0; v < count; ++v) {
            QuadFlatRange& range = keptRanges_[v];
            QuadIdRange& idRange = keptIdRanges_[v];
            const uint32_t ids = uint32_t(packIds_.size());
            const uint32_t neighbours = uint32_t(packNeighbours_.size());
            const uint32_t faceStart = uint32_t(packFaces_.size());
            if (idRange.count != NoIndex)
                packIds_.insert(packIds_.end(), keptIds_.begin() + idRange.ids,
                                keptIds_.begin() + idRange.ids + idRange.count);
            packNeighbours_.insert(
                packNeighbours_.end(), keptNeighbours_.begin() + range.neighbours,
                keptNeighbours_.begin() + range.neighbours + range.neighbourCount +
                    range.triangleCount);
            packFaces_.insert(packFaces_.end(), keptFaces_.begin() + range.faces,
                              keptFaces_.begin() + range.faces + range.faceCount);
            idRange.ids = ids, range.neighbours = neighbours, range.faces = faceStart;
        }
        keptIds_.swap(packIds_);
        keptNeighbours_.swap(packNeighbours_);
        keptFaces_.swap(packFaces_);
    }
    keptCount_ = count;
    vertices.ClearNotes();
    edges.ClearNotes();
    faces.ClearNotes();
    flatSwapCount_ = swapCount_;
    float* position = flatPositions_.data();
    const float L = meanBoundaryLength;
    const float reach = 100.0f * meanBoundaryLength;
    // Every move of the pass stays between a position and its neighbours'
    // centroid, so within the positions' present extent.
    float scale = 0.0f;
    for (size_t k = 0; k < 2 * size_t(count); ++k) scale = std::max(scale, std::fabs(position[k]));
    const double slack = QuadLimitSlack(reach, scale);
    // The neighbours' positions are scattered over the array: those of the
    // vertex two ahead are asked for now, their lists' places four ahead,
    // so that a move does not wait on the memory of the next one.
    constexpr uint32_t kListsAhead = 4, kPositionsAhead = 2;
    const QuadFlatRange* ranges = keptRanges_.data();
    const uint32_t* neighbours = keptNeighbours_.data();
    const QuadFlatFace* flatFaces = keptFaces_.data();
    const auto ahead = [&](uint32_t v) {
        if (v + kListsAhead < count) {
            const QuadFlatRange& next = ranges[v + kListsAhead];
            __builtin_prefetch(neighbours + next.neighbours);
            __builtin_prefetch(flatFaces + next.faces);
        }
        if (v + kPositionsAhead < count) {
            const QuadFlatRange& next = ranges[v + kPositionsAhead];
            for (uint32_t k = next.neighbours; k < next.neighbours + next.neighbourCount; ++k)
                __builtin_prefetch(position + 2 * size_t(neighbours[k]));
        }
    };
    // The move of a vertex to smooth, off the positions as they stand: where
    // it goes, or false where it stays. It writes nothing and reads the lists
    // through local pointers, which the calls for the faces' limits cannot
    // be taken to change, so they are not fetched again after each.
    const auto moveOf = [&](uint32_t v, float to[2]) __attribute__((always_inline)) {
        double sx = 0.0, sy = 0.0;
        const QuadFlatRange& range = ranges[v];
        const uint32_t first = range.neighbours, last = range.neighbours + range.neighbourCount;
        for (uint32_t k = first; k < last; ++k) {
            const float* q = position + 2 * size_t(neighbours[k]);
            sx += q[0], sy += q[1];
        }
        const double size = double(size_t(last - first));
        const float m[2] = {float(sx / size), float(sy / size)};
        const float* at = position + 2 * size_t(v);
        const float p[2] = {at[0], at[1]};
        float d[2] = {m[0] - p[0], m[1] - p[1]};
        const float f = QuadHypot(d[0], d[1]);
        if (f <= 1e-5f) return false;
        const float u[2] = {d[0] / f, d[1] / f};
        float highest = kOpenLimit;
        // Only the nearest forward limit counts, and only when it holds the
        // move back: faces whose limits all lie well beyond are passed by.
        const double beyond = double(f) + 0.01 * double(L) + slack;
        // The forward limit's tests of its faces, the vertex in double and
        // the distance squared taken once for them all.
        const QuadPointNear near{at[0], at[1], beyond * beyond};
        for (uint32_t k = range.faces; k < range.faces + range.faceCount; ++k) {
            const QuadFlatFace& face = flatFaces[k];
            // A broken face's corners are not read.
            if (face.Broken()) FailQuadCheck(__FILE__, __LINE__);
            const float* k1 = position + 2 * size_t(face.corner[0]);
            const float* k2 = position + 2 * size_t(face.corner[1]);
            float limits[2];
            if (face.Triangle()) {
                if (near.TriangleFarther(k1, k2)) continue;
                limits[0] = -kOpenLimit, limits[1] = kOpenLimit;
                QuadTriangleMoveLimits(at, k1, k2, u, reach, limits);
            } else {
                const float* k3 = position + 2 * size_t(face.corner[2]);
                if (near.QuadFarther(k1, k2, k3)) continue;
                const float* k4[4] = {at, k1, k2, k3};
                limits[0] = -kOpenLimit, limits[1] = kOpenLimit;
                QuadQuadMoveLimits(k4, u, reach, limits);
            }
            highest = std::min(highest, limits[1]);
        }
        // The lowest limit whatever the faces' order: the triangles listed
        // by their corners' places after the other faces.
        for (uint32_t k = last; k < last + range.triangleCount; ++k) {
            const float* k1 = position + 2 * size_t(neighbours[first + (neighbours[k] & 0xffff)]);
            const float* k2 = position + 2 * size_t(neighbours[first + (neighbours[k] >> 16)]);
            if (near.TriangleFarther(k1, k2)) continue;
            float limits[2] = {-kOpenLimit, kOpenLimit};
            QuadTriangleMoveLimits(at, k1, k2, u, reach, limits);
            highest = std::min(highest, limits[1]);
        }
        if (highest - f > 0.01f * L) {
            to[0] = m[0], to[1] = m[1];
            return true;
        }
        const float h = highest - 0.02f * L;
        if (!(h > 0.0f)) return false;
        to[0] = p[0] + h * u[0], to[1] = p[1] + h * u[1];
        return true;
    };
    for (uint32_t v = 0; v < count; ++v) {
        ahead(v);
        const uint8_t gate = flatGate_[v];
        if (gate == kPass) continue;
        if (gate == kBadEdge) FailQuadIndexCheck();
        if (gate == kStray) FailQuadCheck(__FILE__, __LINE__);
        float to[2];
        if (!moveOf(v, to)) continue;
        position[2 * size_t(v)] = to[0], position[2 * size_t(v) + 1] = to[1];
        float* at = vertices.Unnoted(v).position;
        at[0] = to[0], at[1] = to[1];
    }
}

void MeshQuad::CheckFanTurn(FrontSide side, uint32_t dir, uint32_t d, uint32_t at, uint32_t face,
                            uint32_t turned, const uint32_t* fan) const
{
    uint32_t walked = side.edge, count = 0;
    for (size_t steps = 0; steps <= edges.size(); ++steps) {
        walked = NextEdgeAroundVertex(d, walked, dir == 0);
        QUAD_CHECK(!fan || count >= turned || count >= kFanRoom || fan[count] == walked);
        ++count;
        if (walked == NoIndex || IsFrontEdge(walked)) break;
    }
    QUAD_CHECK(walked == at && count == turned);
    if (at != NoIndex && at != side.edge && IsFrontEdge(at))
        QUAD_CHECK(face == (dir == 0 ? FaceIntoVertex(d, at) : FaceOutOfVertex(d, at)));
    ++frontFanTurns;
}

// The same steps as SmoothVertex(v, false) and ForwardMoveLimit, in the same
// order on the same values: the gates, neighbours and corners as the lists
// hold them (as the walks would find them while the topology stands), the
// positions read from the vertices, since moves go on meanwhile.
void MeshQuad::SmoothVertexOffLists(uint32_t v)
{
    const QuadElementList<QuadVertex>& vertexList = vertices;
    const uint8_t info = keptInfo_[v];
    if (info & kMissing) FailQuadIndexCheck();
    if (!(info & kHeld) || (info & kOnFront)) return;
    if (info & kStrayEnd) FailQuadCheck(__FILE__, __LINE__);
    const QuadFlatRange& range = keptRanges_[v];
    double sx = 0.0, sy = 0.0;
    for (uint32_t k = range.neighbours; k < range.neighbours + range.neighbourCount; ++k) {
        const float* q = vertexList[keptNeighbours_[k]].position;
        sx += q[0], sy += q[1];
    }
    const double size = double(range.neighbourCount);
    const float m[2] = {float(sx / size), float(sy / size)};
    const float* at = vertexList[v].position;
    const float p[2] = {at[0], at[1]};
    float d[2] = {m[0] - p[0], m[1] - p[1]};
    const float f = QuadHypot(d[0], d[1]);
    if (f <= 1e-5f) return;
    const float u[2] = {d[0] / f, d[1] / f};
    MoveWithinLimit(v, p, m, u, f, ForwardLimitOffLists(v, u, f));
}

float MeshQuad::ForwardLimitOffLists(uint32_t v, const float u[2], float length) const
{
    const QuadElementList<QuadVertex>& vertexList = vertices;
    const QuadFlatRange& range = keptRanges_[v];
    const float* at = vertexList[v].position;
    QuadForwardLimit forward(at, u, length, meanBoundaryLength);
    for (uint32_t k = range.faces; k < range.faces + range.faceCount; ++k) {
        const QuadFlatFace& face = keptFaces_[k];
        if (face.Broken()) FailQuadCheck(__FILE__, __LINE__);
        const uint32_t n = face.Triangle() ? 3 : 4;
        const float* c[4] = {at, nullptr, nullptr, nullptr};
        for (uint32_t j = 1; j < n; ++j) c[j] = vertexList[face.corner[j - 1]].position;
        forward.Face(c, n);
    }
    // The triangles by their corners' places, after the other faces: the
    // limit that holds a move back is the lowest whatever the order.
    const uint32_t* listed = keptNeighbours_.data() + range.neighbours;
    for (uint32_t k = 0; k < range.triangleCount; ++k) {
        const uint32_t places = listed[range.neighbourCount + k];
        const float* c[4] = {at, vertexList[listed[places & 0xffff]].position,
                             vertexList[listed[places >> 16]].position, nullptr};
        forward.Face(c, 3);
    }
    return forward.limit;
}

void MeshQuad::ListAfterSwap(uint32_t e)
{
    // Reads through const views, which note nothing.
    const QuadElementList<QuadEdge>& edgeList = edges;
    const QuadElementList<QuadFace>& faceList = faces;
    const uint32_t count = uint32_t(keptInfo_.size());
    uint32_t corners[6];
    uint32_t n = 0;
    for (uint32_t f : edgeList[e].face) {
        QUAD_CHECK(f < faceList.size() && faceList[f].IsTriangle());
        for (uint32_t k = 0; k < 3; ++k) {
            const uint32_t w = faceList[f].vertex[k];
            if (std::find(corners, corners + n, w) == corners + n) corners[n++] = w;
        }
    }
    for (uint32_t k = 0; k < n; ++k) {
        const uint32_t w = corners[k];
        QUAD_CHECK(w < count);
        RelistVertex(w, uint32_t(edgeList.size()), uint32_t(faceList.size()));
        flatFrontGate_[w] = (keptInfo_[w] & kFrontGate) != 0;
    }
    flatSwapCount_ = swapCount_;
}

void MeshQuad::SmoothNeighbour(uint32_t v)
{
    const bool listed = listedSmoothing_ && swapCount_ == flatSwapCount_ &&
                        v < vertices.size() && v < keptInfo_.size();
    if (!listed) {
        SmoothVertex(v, false);
        return;
    }
    if (!checkListedSmoothing) {
        SmoothVertexOffLists(v);
        return;
    }
    float* at = vertices.Unnoted(v).position;
    const float start[2] = {at[0], at[1]};
    const uint64_t moves = moveCount_;
    SmoothVertexOffLists(v);
    const float off[2] = {at[0], at[1]};
    const uint64_t offMoves = moveCount_;
    at[0] = start[0], at[1] = start[1];
    KeepFlatPosition(v);
    moveCount_ = moves;
    SmoothVertex(v, false);
    QUAD_CHECK(std::memcmp(off, at, sizeof off) == 0 && offMoves == moveCount_);
    ++listedSmoothings;
}

// --- Front heap ------------------------------------------------------------

bool MeshQuad::FrontPrecedes(uint32_t a, uint32_t b) const
{
    const QuadEdge& x = EdgeAt(a);
    const QuadEdge& y = EdgeAt(b);
    if (x.level != y.level) return x.level < y.level;
    if (x.state != y.state) return x.state > y.state;
    return a < b;
}

uint64_t MeshQuad::FrontKey(uint32_t e) const
{
    const QuadEdge& edge = EdgeAt(e);
    QUAD_CHECK(edge.state >= 0 && edge.state <= 3 && e < (1u << 30));
    return uint64_t(edge.level) << 32 | uint64_t(3 - edge.state) << 30 | e;
}

void MeshQuad::KeepFrontKey(uint32_t e)
{
    const uint32_t at = EdgeAt(e).heapPos;
    if (at == NoIndex) return;
    QUAD_CHECK(at < frontKeys_.size());
    frontKeys_[at] = FrontKey(e);
}

void MeshQuad::PushFront(uint32_t e)
{
    QUAD_CHECK(EdgeAt(e).heapPos == NoIndex);
    front.push_back(e);
    frontKeys_.push_back(FrontKey(e));
    edges[e].heapPos = uint32_t(front.size() - 1);
    SiftUp(edges[e].heapPos, true);
}

uint32_t MeshQuad::PopFront()
{
    QUAD_CHECK(!front.empty());
    if (checkFrontShortcuts) {
        for (size_t p = 0; p < front.size(); ++p) QUAD_CHECK(frontKeys_[p] == FrontKey(front[p]));
        ++frontKeyChecks;
    }
    const uint32_t e = front[0];
    SwapFrontEntries(0, uint32_t(front.size() - 1));
    front.pop_back();
    frontKeys_.pop_back();
    edges.Unnoted(e).heapPos = NoIndex;
    SiftDown(0);
    return e;
}

void MeshQuad::RepositionInFront(uint32_t e)
{
    const uint32_t at = EdgeAt(e).heapPos;
    if (at == NoIndex) return;
    QUAD_CHECK(at < frontKeys_.size());
    frontKeys_[at] = FrontKey(e);
    if (IsFrontEdge(e)) {
        SiftUp(at, true);
        SiftDown(EdgeAt(e).heapPos);
        return;
    }
    SiftUp(at, false);
    PopFront();
}

void MeshQuad::UpdateFrontState(uint32_t e)
{
    FrontSide next[2];
    UpdateFrontState(e, next);
}

void MeshQuad::UpdateFrontState(uint32_t e, FrontSide next[2])
{
    if (IsFrontEdge(e)) {
        const uint32_t t = OpenTriangle(e);
        QUAD_CHECK(t != NoIndex);
        const FrontSide start{e, t};
        // The step to each neighbour turns round the corner NextFrontSide
        // starts from, as FrontAngle's own check would again.
        // Read through a const view: a read is no change to the smoothing lists.
        const MeshQuad& self = *this;
        const QuadFace& open = self.GetFace(t);
        const uint32_t c = SlotOf(open.edge, e);
        QUAD_CHECK(c < 3);
        const uint32_t ends[2] = {open.vertex[c], open.vertex[(c + 1) % 3]};
        // The angle at each end turns over the edges the step to the
        // neighbour has just passed: summed off that list, as FrontAngle
        // would sum them walking the same turn again.
        // Whether the front angle at each end is below the sharp angle.
        const auto sharpAtEnd = [&](uint32_t end) {
            uint32_t fan[kFanRoom];
            uint32_t fanCount = NoIndex;
            next[end] = NextFrontSideWithFan(start, end, fan, fanCount);
            const uint32_t n = next[end].edge;
            const uint32_t b = ends[end];
            if (fanCount == NoIndex || SharedVertex(e, n) != b)
                return FrontAngleFound(e, n, 1 - end, b) < kSharpFrontAngle;
            // Only whether the sum is below the sharp angle counts: once it
            // is not, no angle added (none negative) brings it back, and the
            // rest are only checked as their sum would check them.
            // Each fan edge's direction is taken once, for the angle before
            // it and the one after, as AngleBetweenEdges would take it twice.
            // Bounds on each angle from its cosine decide most sums without
            // acos; a sum they leave open is summed from the same cosines.
            uint32_t far = OtherEnd(e, b);
            QUAD_CHECK(far != NoIndex);
            const float* apex = self.GetVertex(b).position;
            float u[2], v[2];
            QuadGeometry::DirectionAt(apex, self.GetVertex(far).position, u);
            float cosines[kFanRoom];
            uint32_t terms = 0;
            double lo = 0.0, hi = 0.0;
            for (uint32_t i = 0; i < fanCount; ++i) {
                far = OtherEnd(fan[i], b);
                QUAD_CHECK(far != NoIndex);
                const float* p = self.GetVertex(far).position;
                if (lo >= double(kSharpFrontAngle)) continue;
                QuadGeometry::DirectionAt(apex, p, v);
                const float c = QuadGeometry::CosineBetweenDirections(u, v);
                u[0] = v[0], u[1] = v[1];
                cosines[terms++] = c;
                float l, h;
                QuadGeometry::AngleBoundsFromCosine(c, l, h);
                lo += double(l), hi += double(h);
            }
            // The float sum lies above lo and below hi: its rounding is
            // well inside the slack of each angle.
            bool sharp;
            if (lo >= double(kSharpFrontAngle)) {
                sharp = false;
            } else if (hi < double(kSharpFrontAngle)) {
                sharp = true;
            } else {
                float sum = 0.0f;
                for (uint32_t k = 0; k < terms; ++k)
                    if (sum < kSharpFrontAngle) sum += QuadGeometry::AngleFromCosine(cosines[k]);
                sharp = sum < kSharpFrontAngle;
                ++frontAnglesSummed;
            }
            ++frontAngleShortcuts;
            if (checkFrontShortcuts)
                QUAD_CHECK(sharp == (FrontAngleFound(e, n, 1 - end, b) < kSharpFrontAngle));
            return sharp;
        };
        const bool sharp0 = sharpAtEnd(0);
        const bool sharp1 = sharpAtEnd(1);
        // A NaN angle is not below; the state is in no smoothing list.
        QuadEdge& edge = edges.Unnoted(e);
        if (sharp0) {
            if (edge.state == 0 || edge.state == 1) edge.state += 2;
        } else if (edge.state == 2 || edge.state == 3) {
            edge.state -= 2;
        }
        if (sharp1) {
            if (edge.state == 0 || edge.state == 2) edge.state += 1;
        } else if (edge.state == 1 || edge.state == 3) {
            edge.state -= 1;
        }
    }
    RepositionInFront(e);
}

void MeshQuad::SetFrontLevel(uint32_t e, uint32_t level)
{
    (void)EdgeAt(e);
    QuadEdge& edge = edges[e];
    edge.level = level;
    if (level == NoIndex) edge.state = 0;
    PushFront(e);
}

void MeshQuad::PostponeFrontEdge(uint32_t e) { SetFrontLevel(e, EdgeAt(e).level + 1); }

void MeshQuad::RemoveFromFront(uint32_t e)
{
    (void)EdgeAt(e);
    edges[e].level = NoIndex;
    edges[e].state = 0;
    RepositionInFront(e);
}

void MeshQuad::SiftUp(uint32_t p, bool compare)
{
    QUAD_CHECK(p < front.size());
    while (p != 0) {
        const uint32_t parent = (p - 1) / 2;
        if (compare && frontKeys_[parent] < frontKeys_[p]) return;
        SwapWithParent(p);
        p = parent;
    }
}

void MeshQuad::SiftDown(uint32_t p)
{
    if (front.empty()) return;
    QUAD_CHECK(p < front.size());
    const uint32_t n = uint32_t(front.size());
    const uint64_t* keys = frontKeys_.data();
    while (2 * p + 1 < n) {
        const uint32_t left = 2 * p + 1, right = left + 1;
        const uint64_t x = keys[p];
        if (right >= n) {
            if (x < keys[left]) return;
            SwapWithChild(p, 0);
            p = left;
            continue;
        }
        if (x < keys[left] && x < keys[right]) return;
        if (keys[left] < keys[right]) {
            SwapWithChild(p, 0);
            p = left;
        } else {
            SwapWithChild(p, 1);
            p = right;
        }
    }
}

void MeshQuad::SwapFrontEntries(uint32_t i, uint32_t j)
{
    QUAD_CHECK(i < front.size() && j < front.size());
    QUAD_CHECK(EdgeAt(front[i]).heapPos == i && EdgeAt(front[j]).heapPos == j);
    std::swap(front[i], front[j]);
    std::swap(frontKeys_[i], frontKeys_[j]);
    // A heap position is in no smoothing list: not noted as a change.
    edges.Unnoted(front[i]).heapPos = i;
    edges.Unnoted(front[j]).heapPos = j;
}

void MeshQuad::SwapWithParent(uint32_t i)
{
    QUAD_CHECK(i != 0);
    SwapFrontEntries(i, (i - 1) / 2);
}

void MeshQuad::SwapWithChild(uint32_t i, uint32_t which)
{
    QUAD_CHECK(which <= 1);
    const uint64_t child = 2 * uint64_t(i) + 1 + which;
    QUAD_CHECK(child < front.size());
    SwapFrontEntries(i, uint32_t(child));
}

// --- Forming faces ---------------------------------------------------------

uint32_t MeshQuad::FormQuad(const uint32_t bounding[4]) { return FormFace(bounding, 4); }

uint32_t MeshQuad::FormTriangle(const uint32_t bounding[3]) { return FormFace(bounding, 3); }

uint32_t MeshQuad::FormFace(const uint32_t* e, uint32_t n)
{
    for (uint32_t k = 0; k < n; ++k) QUAD_CHECK(e[k] != NoIndex && e[k] < edges.size());
    // Already one face bounded by them all.
    for (uint32_t f : EdgeAt(e[0]).face) {
        if (f == NoIndex) continue;
        bool all = true;
        for (uint32_t k = 1; k < n && all; ++k) all = edges[e[k]].face[0] == f || edges[e[k]].face[1] == f;
        if (all) return f;
    }
    uint32_t corner[4] = {NoIndex, NoIndex, NoIndex, NoIndex};
    uint32_t inner[4] = {NoIndex, NoIndex, NoIndex, NoIndex};
    for (uint32_t k = 0; k < n; ++k) {
        QUAD_CHECK(SharedVertex(e[k], e[(k + 1) % n]) != NoIndex);
        corner[k] = SharedVertex(e[(k + n - 1) % n], e[k]);
        QUAD_CHECK(corner[k] != NoIndex);
    }
    for (uint32_t k = 0; k < n; ++k) {
        // The inner face: the one in which e[k] runs from corner k to k + 1.
        const uint32_t next = corner[(k + 1) % n];
        QUAD_CHECK(OtherEnd(e[k], corner[k]) == next);
        inner[k] = FaceOutOfVertex(corner[k], e[k]);
        if (inner[k] != NoIndex) {
            const QuadFace& face = GetFace(inner[k]);
            const uint32_t at = SlotOf(face.vertex, corner[k]);
            const uint32_t m = face.CornerCount();
            if (at == NoIndex || face.vertex[(at + 1) % m] != next) inner[k] = NoIndex;
        }
        if (inner[k] == NoIndex) return NoIndex;
    }
    QUAD_CHECK(GetFace(inner[0]).IsTriangle());

    const auto isBounding = [&](uint32_t edge) {
        for (uint32_t k = 0; k < n; ++k)
            if (e[k] == edge) return true;
        return false;
    };
    // Visited marks: a stamp per face, so no pass over every face per call.
    if (faceStamp_.size() < faces.size()) faceStamp_.resize(faces.size() + faces.size() / 2 + 16, 0);
    if (++stamp_ == 0) {
        std::fill(faceStamp_.begin(), faceStamp_.end(), 0);
        stamp_ = 1;
    }
    queue_.clear();
    region_.clear();
    queue_.push_back(inner[0]);
    faceStamp_[inner[0]] = stamp_;
    for (size_t head = 0; head < queue_.size(); ++head) {
        const uint32_t f = queue_[head];
        region_.push_back(f);
        const QuadFace& face = faces[f];
        for (uint32_t s = 0; s < 3; ++s) {
            const uint32_t side = face.edge[s];
            if (side == NoIndex || isBounding(side)) continue;
            const uint32_t across = FaceAcross(f, s);
            if (across == NoIndex || faceStamp_[across] == stamp_) continue;
            faceStamp_[across] = stamp_;
            queue_.push_back(across);
        }
    }
    for (uint32_t f : region_) {
        const QuadFace& face = faces[f];
        if (!face.IsTriangle() || face.closed) return NoIndex;
        for (uint32_t s = 0; s < 3; ++s) {
            const uint32_t side = face.edge[s];
            if (side != NoIndex && IsBoundaryEdge(side) && !isBounding(side)) return NoIndex;
        }
    }

    const uint32_t made = uint32_t(faces.size());
    faces.emplace_back();
    {
        QuadFace& face = faces.back();
        for (uint32_t k = 0; k < n; ++k) {
            face.vertex[k] = corner[k];
            face.edge[k] = e[k];
        }
    }
    const auto isCorner = [&](uint32_t v) {
        for (uint32_t k = 0; k < n; ++k)
            if (corner[k] == v) return true;
        return false;
    };
    for (uint32_t f : region_) {
        QuadFace& face = faces[f];
        face.alive = false;
        for (uint32_t s = 0; s < 3; ++s) {
            if (!isCorner(face.vertex[s])) GetVertex(face.vertex[s]).alive = false;
            const uint32_t side = face.edge[s];
            if (side != NoIndex && !isBounding(side) && edges[side].alive)
                edges[side].Kill(), KeepFrontKey(side);
        }
    }
    // The corners' other edges and faces are only read: through a const
    // view, which notes nothing for the smoothing's kept lists.
    const QuadElementList<QuadEdge>& edgeList = edges;
    const QuadElementList<QuadFace>& faceList = faces;
    for (uint32_t k = 0; k < n; ++k) {
        QuadVertex& vertex = GetVertex(corner[k]);
        scratch_.clear();
        for (uint32_t edge : vertex.edges)
            if (!edgeList[edge].alive) scratch_.push_back(edge);
        for (uint32_t edge : scratch_) vertex.edges.erase(edge);
        scratch_.clear();
        for (uint32_t f : vertex.faces)
            if (!faceList[f].alive) scratch_.push_back(f);
        for (uint32_t f : scratch_) vertex.faces.erase(f);
        vertex.AddFace(made);
        edges[e[k]].ReplaceFace(inner[k], made);
    }
    return made;
}

} // namespace Sartorine

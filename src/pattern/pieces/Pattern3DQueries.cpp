// Pattern as an element of the 3D scene: its position, normal and radius,
// the moves of the 3D tools forwarded to its cloth controller, the direct
// moves of its selected particles, and the small queries on its 3D mesh and
// render shape. Each query is one linear pass and allocates nothing.
#include "pattern/pieces/Pattern.h"

#include "core/Failure.h"
#include "graphics/ClothShape.h"
#include "graphics/MatShape.h"
#include "pattern/pieces/CurvedPattern.h"
#include "pattern/pieces/GarmentLink.h"
#include "pattern/curves/Line.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace Sartorine {

namespace {

// Answers geometric questions about a pattern's 3D mesh and moves it, through the cloth controller
// or by writing vertices directly. Centre, radius and particle code takes its vertex limit from
// one helper that reads a missing vertex buffer as zero vertices, so it can index without a
// further null test. Moves of the whole pattern go to the controller and do nothing when the
// pattern is outside it. Direct particle moves write the vertex array and then mark the mesh
// changed. The render shape is consulted to learn whether a cloth with a back side exists and to
// read its positions.
uint32_t PositionCount(const Pattern& p) { return p.Mesh3D::vertices ? p.Mesh3D::vertexCount : 0; }

// Null covers both a pattern without a render shape and one whose shape is of another kind, since
// dynamic_cast yields null for either.
ClothShape* FindClothShape(Pattern& p)
{
    MatShape* render = p.GetRenderShape();
    return render ? dynamic_cast<ClothShape*>(render->shape) : nullptr;
}

} // namespace

void Pattern::Translate(const Vector3& offset, bool particlesOnly)
{
    if (IsInClothController() && clothController) clothController->Translate(offset, particlesOnly);
}

void Pattern::RotateAboutCenter(const Vector3& axis, float angle, const Vector3& centre,
                                bool particlesOnly)
{
    if (IsInClothController() && clothController)
        clothController->RotateAboutCenter(axis, angle, centre, particlesOnly);
}

// The mean of the vertices, so densely meshed areas pull it towards them; GetBoundsCentre3D does
// not have this bias. With x values 0, 0, 0 and 10 this gives 2.5, the box centre 5.
Vector3 Pattern::GetPosition()
{
    const uint32_t n = PositionCount(*this);
    if (n == 0) {
        ST_ASSERT(false);
        return {};
    }
    Vector3 sum;
    for (uint32_t v = 0; v < n; ++v) sum += Mesh3D::vertices[v];
    return sum / float(n);
}

Vector3 Pattern::GetNormal()
{
    Vector3 sum;
    // The two triangle counts can differ, and the smaller one bounds the loop.
    const uint32_t n = std::min(Mesh2D::triangleCount, GetTriangleCount());
    for (uint32_t t = 0; t < n; ++t) sum += GetFaceNormal(t);
    NormalizeVec3(sum);
    return sum;
}

float Pattern::GetBoundingRadius()
{
    // The count first: the centroid of no vertex is an internal error.
    const uint32_t n = PositionCount(*this);
    if (n == 0) return 0.0f;
    const Vector3 centre = GetPosition();
    float largest = 0.0f;
    for (uint32_t v = 0; v < n; ++v) largest = std::max(largest, (Mesh3D::vertices[v] - centre).Length());
    return largest;
}

// Appends to the list without clearing it, in the controller's order. This pattern is included
// even when it is not selected itself, as long as the controller lists it.
void Pattern::CollectSelected3D(std::vector<Element*>& out)
{
    if (!IsInClothController() || !clothController) return;
    for (Pattern* p : clothController->Patterns())
        if (p && (p == this || p->IsSelected())) out.push_back(p);
}

void Pattern::SyncFromController()
{
    if (IsInClothController() && clothController) clothController->SyncFromController();
}

Vector3 Pattern::GetBoundsCentre3D()
{
    const uint32_t n = PositionCount(*this);
    // The zero vector stands for "no answer" here, so a caller cannot tell it from a box centred
    // on the origin.
    if (n == 0 || !IsInClothController()) return {};
    Vector3 lo = Mesh3D::vertices[0], hi = lo;
    for (uint32_t v = 1; v < n; ++v) {
        const Vector3& p = Mesh3D::vertices[v];
        lo = Vector3(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
        hi = Vector3(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
    }
    return (lo + hi) * 0.5f;
}

void Pattern::TransformParticle(uint32_t vertex, const Matrix4& matrix, const Vector3& centre)
{
    if (vertex >= PositionCount(*this)) return;
    Vector3& p = Mesh3D::vertices[vertex];
    // Subtracting the centre first makes the matrix act about that point: the centre itself stays
    // fixed whatever rotation or scale the matrix holds.
    p = centre + matrix.TransformPoint(p - centre);
    Mesh3D::MarkChanged();
}

void Pattern::TransformSelectedParticles(const Matrix4& matrix, const Vector3& centre)
{
    if (selectedParticles.empty() || !IsInClothController()) return;
    // An index beyond the current mesh is skipped by TransformParticle's own range check, so a
    // selection kept from a larger mesh cannot write past the array.
    for (uint32_t v : selectedParticles) TransformParticle(v, matrix, centre);
}

// Applies the matrix first and then mirrors the result in the plane, so the reflection sees the
// moved positions. Swapping the two steps would give another result for most matrices.
void Pattern::RollUpSelectedParticles(const Matrix4& matrix, const Vector3& normal,
                                      const Vector3& planePoint)
{
    TransformSelectedParticles(matrix, planePoint);
    const float nn = normal.Dot(normal);
    // A zero normal names no plane; the reflection would divide by zero.
    if (selectedParticles.empty() || !(nn > 0.0f)) return;
    const uint32_t n = PositionCount(*this);
    for (uint32_t v : selectedParticles) {
        if (v >= n) continue;
        Vector3& p = Mesh3D::vertices[v];
        // Dividing by the squared length lets the normal have any non-zero length. With normal (0,
        // 0, 2), a plane point at z = 1 and a vertex at z = 4, the factor is 2 * 6 / 4 = 3 and the
        // vertex lands at z = -2.
        p = p - normal * (2.0f * normal.Dot(p - planePoint) / nn);
    }
    Mesh3D::MarkChanged();
}

bool Pattern::IsShapeSimulated()
{
    MatShape* render = GetRenderShape();
    if (!render) return false;
    auto* cloth = dynamic_cast<ClothShape*>(render->shape);
    if (!cloth || dynamic_cast<CurvedPattern*>(this)) return false;
    return cloth->HasBackSide();
}

// Returns -1 when no outline or hole line has a usable vertex pair, and FLT_MAX when pairs exist
// but none has its nearest point within its ends. In both cases vertexA, vertexB and s keep the
// caller's values. The direction must have unit length, because the formulas leave out its squared
// length.
float Pattern::NearestBoundarySegmentToRay(const Vector3& origin, const Vector3& direction,
                                           int& vertexA, int& vertexB, float& s) const
{
    const uint32_t count = Mesh3D::vertexCount;
    const Vector3* v = Mesh3D::vertices.get();
    if (!v || count == 0) return -1.0f;
    bool anyChain = false;
    float best = FLT_MAX;
    const auto walk = [&](const LineList& lines) {
        for (const Line* line : lines) {
            if (!line) continue;
            const std::vector<uint32_t>& chain = line->meshVertices;
            for (size_t k = 0; k + 1 < chain.size(); ++k) {
                const uint32_t a = chain[k], b = chain[k + 1];
                if (a >= count || b >= count || a == b) continue;
                anyChain = true;
                const Vector3 u = v[b] - v[a];
                const float uu = u.Dot(u);
                if (uu <= 0.0f) continue;
                const float du = direction.Dot(u);
                // Nearly along the ray: no single nearest point.
                if (std::fabs(du) > 0.99999f * std::sqrt(uu)) continue;
                const Vector3 w = origin - v[a];
                const float dw = direction.Dot(w), uw = u.Dot(w);
                // Stays above zero because segments nearly parallel to the direction were skipped.
                // For origin (0.25, 2, 5), direction (0, 0, -1) and a segment from (0, 0, 0) to
                // (1, 0, 0), it is 1, ray is 5, t is 0.25 and the distance is 2.
                const float denominator = uu - du * du;
                const float ray = (du * uw - uu * dw) / denominator;
                const float t = (uw - du * dw) / denominator;
                // Only the segment is bounded; the ray parameter may be negative, so points behind
                // the origin count too.
                if (t < 0.0f || t > 1.0f) continue;
                const float d = ((origin + direction * ray) - (v[a] + u * t)).Length();
                if (d < best) {
                    best = d;
                    vertexA = int(a);
                    vertexB = int(b);
                    s = t;
                }
            }
        }
    };
    walk(Lines);
    for (const Shape2D* inner : innerShapes)
        if (inner && inner->IsHole) walk(inner->Lines);
    return anyChain ? best : -1.0f;
}

// The pointer refers to memory held by the mesh or the cloth shape, not to a copy. A null result
// comes with a count of zero.
const Vector3* Pattern::GetSimulatedPositions(bool skipInnerShapes, uint32_t& count)
{
    count = 0;
    ClothShape* cloth = FindClothShape(*this);
    if (!cloth) return nullptr;
    const uint32_t own = PositionCount(*this);
    if (dynamic_cast<CurvedPattern*>(this) || !cloth->HasBackSide()) {
        count = own;
        return own ? Mesh3D::vertices.get() : nullptr;
    }
    const float* data = cloth->GetPositions();
    const uint32_t total = cloth->GetVertexCount();
    // Counted in vertices, in 64 bits so that the sum cannot wrap. With 100 own vertices and inner
    // outlines of 8 and 4, the offset is 112; a buffer of 150 then leaves a count of 38, starting
    // at float 336.
    uint64_t offset = 0;
    if (skipInnerShapes) {
        offset = own;
        for (const Shape2D* inner : innerShapes)
            if (inner && !inner->IsHole) offset += uint64_t(std::max(0, inner->CountOutlineVertices()));
    }
    // An offset at or past the end would hand out a pointer past the array.
    if (!data || offset >= total) return nullptr;
    count = uint32_t(std::min<uint64_t>(own, total - offset));
    return reinterpret_cast<const Vector3*>(data + 3 * offset);
}

// The edge is directed: it must run from a to b in the triangle's own corner order. Triangle (5,
// 7, 9) holds 7 to 9 and 9 to 5, but not 9 to 7.
bool Pattern::TriangleHasEdge(uint32_t triangle, uint32_t a, uint32_t b) const
{
    if (triangle >= Mesh2D::triangleCount || 3 * size_t(triangle) + 2 >= triangles.size()) return false;
    const uint32_t* c = &triangles[3 * size_t(triangle)];
    for (int k = 0; k < 3; ++k) {
        if (c[k] == a) return c[(k + 1) % 3] == b;
        if (c[k] == b) return c[(k + 2) % 3] == a;
    }
    return false;
}

} // namespace Sartorine

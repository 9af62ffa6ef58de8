// ThickRegion: the band's mesh on the pattern's triangles, its texture
// coordinates, and its 3D geometry following the simulated cloth.
#include "pattern/seams/ThickRegion.h"

#include "core/Failure.h"
#include "core/Matrix3.h"
#include "core/Polygon2D.h"
#include "core/Voxel.h"
#include "graphics/ClothShape.h"
#include "graphics/MatShape.h"
#include "graphics/Shape.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/seams/ThickParametricLine.h"
#include "pattern/shapes/Shape2D.h"

#include <algorithm>

namespace Sartorine {

namespace {

// The pattern a band's shape lies on: the shape itself, or the pattern above it.
Pattern* RegionPatternOf(Shape2D* shape)
{
    if (!shape) return nullptr;
    if (auto* p = dynamic_cast<Pattern*>(shape)) return p;
    return dynamic_cast<Pattern*>(shape->GetOwnerPattern());
}

// The piece's texture coordinate at x (world coordinates), from the triangle
// of the piece that holds it; (0, 0) in neither or in a degenerate one.
Vector2 PieceTexCoordAt(const Vector2 q[4], const Vector2 t[4], const Vector2& x)
{
    // The quad is split along the diagonal from corner 0 to corner 2. The middle of that diagonal
    // gets weights 0.5, 0 and 0.5 in the first triangle, the mean of t[0] and t[2].
    const Vector2 first[3] = {q[0], q[1], q[2]};
    const Vector2 second[3] = {q[0], q[2], q[3]};
    float b0 = 0.0f, b1 = 0.0f, b2 = 0.0f;
    if (Polygon2D::ContainsPoint(first, 3, x)) {
        if (!q[0].GetBarycentric(q[1], q[2], x, b0, b1, b2)) return Vector2();
        return t[0] * b0 + t[1] * b1 + t[2] * b2;
    }
    if (Polygon2D::ContainsPoint(second, 3, x)) {
        if (!q[0].GetBarycentric(q[2], q[3], x, b0, b1, b2)) return Vector2();
        return t[0] * b0 + t[2] * b1 + t[3] * b2;
    }
    return Vector2();
}

} // namespace

// Rebuilds the band, then empties the mesh counts and the per-vertex lists, so that FinishMapping
// can swap or append into them. A null return leaves the previous mapping untouched.
Pattern* ThickRegion::BeginMapping()
{
    if (!OwnerLine || !OwnerLine->OwnerShape) return nullptr;
    Pattern* pattern = RegionPatternOf(OwnerLine->OwnerShape);
    if (!pattern) return nullptr;
    Rebuild();
    Mesh2D::vertexCount = 0;
    Mesh2D::triangleCount = 0;
    bindings.clear();
    VertexPieces.clear();
    mapPositions_.clear();
    return pattern;
}

void ThickRegion::MapToPatternMesh(std::vector<MeshTriangleRecord>& records, const Voxel& grid)
{
    Pattern* pattern = BeginMapping();
    if (!pattern) return;
    std::vector<uint8_t> seen(records.size(), 0);
    if (!MapPieces(*pattern, records, grid, seen)) stAssert(false, "ThickRegion", 2916);
}

// Cuts the whole band as one run into cut_, a member whose vectors keep their room between
// mappings.
bool ThickRegion::MapPieces(const Pattern& pattern, const std::vector<MeshTriangleRecord>& records,
                            const Voxel& grid, std::vector<uint8_t>& seen)
{
    cut_.positions.clear();
    cut_.bindings.clear();
    cut_.pieces.clear();
    CutPieces(pattern, records, grid, seen, 0, Pieces.size(), cut_);
    return FinishMapping(&cut_, 1);
}

// Cuts the pieces from first up to, but not including, last against the pattern's triangles and
// appends three vertices per resulting triangle to cut. The band itself is not changed; results go
// to cut, with seen as scratch space. seen needs one entry per record, all zero, and is zero again
// on return.
void ThickRegion::CutPieces(const Pattern& pattern, const std::vector<MeshTriangleRecord>& records,
                            const Voxel& grid, std::vector<uint8_t>& seen, size_t first, size_t last,
                            PieceCut& cut) const
{
    const Matrix3 w = OwnerLine->OwnerShape->GetWorldMatrix();
    const Mesh2D& host = pattern;
    const uint32_t hostVertices = host.HeldVertexCount();
    // Room for three triangle corners, four piece corners and twelve crossings, three sides
    // against four.
    OverlapPoint overlap[3 + 4 + 12];
    auto emit = [&](const Vector2& p, const MeshTriangleRecord& record, const Vector2 t[3], int unit,
                    uint32_t piece) {
        MeshBinding b;
        b.hostVertex = record.triangle;
        for (int k = 0; k < 3; ++k) b.hostCorners[k] = record.vertices[k];
        // A host corner taken over whole gets weight 1 on itself; a cut point gets barycentric
        // weights, or zeros if the host triangle is degenerate.
        if (unit >= 0)
            b.weights[unit] = 1.0f;
        else if (!t[0].GetBarycentric(t[1], t[2], p, b.weights[0], b.weights[1], b.weights[2]))
            b.weights[0] = b.weights[1] = b.weights[2] = 0.0f;
        cut.positions.push_back(p);
        cut.bindings.push_back(b);
        cut.pieces.push_back(piece);
    };
    std::vector<uint32_t>& candidates = cut.candidates;
    for (size_t pi = first; pi < last && pi < Pieces.size(); ++pi) {
        Vector2 q[4];
        for (int k = 0; k < 4; ++k) q[k] = TransformPoint2D(w, Pieces[pi].Points[k]);
        Vector2 lo = q[0], hi = q[0];
        for (const Vector2& c : q) {
            lo = Vector2(std::min(lo.x, c.x), std::min(lo.y, c.y));
            hi = Vector2(std::max(hi.x, c.x), std::max(hi.y, c.y));
        }
        candidates.clear();
        grid.ForEachCell2D(lo, hi, [&](const uint32_t* items, uint32_t count) {
            for (uint32_t k = 0; k < count; ++k) {
                const uint32_t r = items[k];
                // A triangle can turn up in several grid cells; seen admits it once per piece.
                if (r >= records.size() || seen[r]) continue;
                seen[r] = 1;
                candidates.push_back(r);
            }
        });
        for (uint32_t r : candidates) {
            const MeshTriangleRecord& record = records[r];
            const uint32_t* tv = record.vertices;
            if (tv[0] >= hostVertices || tv[1] >= hostVertices || tv[2] >= hostVertices) continue;
            const Vector2 t[3] = {host.positions[tv[0]], host.positions[tv[1]], host.positions[tv[2]]};
            size_t count = 0;
            // A true result means the triangle needs no cutting, so its own corners are emitted.
            if (CollectTriangleOverlap(q, 4, t, overlap, count)) {
                for (int k = 0; k < 3; ++k) emit(t[k], record, t, k, uint32_t(pi));
                continue;
            }
            const size_t m = OrderOverlapByAngle(overlap, count);
            // The ordered overlap is fanned out from its first point: five points give three
            // triangles and nine vertices, and fewer than three points give none.
            for (size_t k = 1; m >= 3 && k + 1 < m; ++k) {
                emit(overlap[0].p, record, t, -1, uint32_t(pi));
                emit(overlap[k].p, record, t, -1, uint32_t(pi));
                emit(overlap[k + 1].p, record, t, -1, uint32_t(pi));
            }
        }
        // Every triangle may be a candidate of the next piece again.
        for (uint32_t r : candidates) seen[r] = 0;
    }
}

// Turns the cut lists into the mesh, joining several runs in the order given. Vertices are not
// shared, so the indices simply count up and there are three per triangle. The 3D arrays are sized
// for one side and zeroed; they hold no cloth geometry until UpdateSimulatedGeometry runs.
bool ThickRegion::FinishMapping(PieceCut* cuts, size_t count)
{
    if (count == 1 && mapPositions_.empty() && bindings.empty() && VertexPieces.empty()) {
        // One run: its lists become the band's, and the band's old ones
        // the run's, each keeping its room.
        mapPositions_.swap(cuts[0].positions);
        bindings.swap(cuts[0].bindings);
        VertexPieces.swap(cuts[0].pieces);
    } else {
        for (size_t k = 0; k < count; ++k) {
            mapPositions_.insert(mapPositions_.end(), cuts[k].positions.begin(), cuts[k].positions.end());
            bindings.insert(bindings.end(), cuts[k].bindings.begin(), cuts[k].bindings.end());
            VertexPieces.insert(VertexPieces.end(), cuts[k].pieces.begin(), cuts[k].pieces.end());
        }
    }
    for (size_t k = 0; k < count; ++k) {
        cuts[k].positions.clear();
        cuts[k].bindings.clear();
        cuts[k].pieces.clear();
    }
    if (mapPositions_.size() != VertexPieces.size()) return false;
    const uint32_t n = uint32_t(mapPositions_.size());
    positions.assign(mapPositions_.begin(), mapPositions_.end());
    Mesh2D::vertexCount = n;
    Mesh2D::triangleCount = n / 3;
    triangles.resize(n);
    for (uint32_t i = 0; i < n; ++i) triangles[i] = i;
    Positions3D.assign(n, Vector3());
    Normals3D.assign(n, Vector3());
    DrawTexCoords.assign(n, Vector2());
    // A stitch line's coordinates go to the mesh's textureCoordinates and its DrawTexCoords stay
    // zero; other bands fill DrawTexCoords.
    if (SourceKind == StitchLine)
        UpdateMeshTexCoords();
    else
        ComputeDrawTexCoords();
    return true;
}

// Works from the pieces without cutting again: VertexPieces gives the piece a vertex came from,
// and the piece's corners are brought into world coordinates to match the vertex. Pieces must
// still be the ones last mapped; a vertex whose piece index is out of range gets (0, 0).
void ThickRegion::ComputeTexCoords(std::vector<Vector2>& out) const
{
    const uint32_t n = Mesh2D::vertexCount;
    out.resize(n);
    if (n == 0) return;
    const Matrix3 w = OwnerLine && OwnerLine->OwnerShape ? OwnerLine->OwnerShape->GetWorldMatrix() : Matrix3();
    for (uint32_t i = 0; i < n; ++i) {
        out[i] = Vector2();
        if (i >= VertexPieces.size() || i >= positions.size() || VertexPieces[i] >= Pieces.size()) continue;
        const BandPiece& piece = Pieces[VertexPieces[i]];
        Vector2 q[4];
        for (int k = 0; k < 4; ++k) q[k] = TransformPoint2D(w, piece.Points[k]);
        out[i] = PieceTexCoordAt(q, piece.TexCoords, positions[i]);
    }
}

void ThickRegion::ComputeDrawTexCoords() { ComputeTexCoords(DrawTexCoords); }

void ThickRegion::UpdateMeshTexCoords() { ComputeTexCoords(textureCoordinates); }

// A stitch line has an element of its own, while other bands use the pattern's; an id of 0 means
// there is none.
MatShape* ThickRegion::GetMatShapeElement() const
{
    unsigned id = 0;
    if (SourceKind == StitchLine) {
        id = LinkedElementId;
    } else {
        Pattern* pattern = OwnerLine ? OwnerLine->GetPattern() : nullptr;
        if (!pattern) return nullptr;
        id = static_cast<unsigned>(pattern->renderShapeId);
    }
    return id ? dynamic_cast<MatShape*>(FindElementById(id)) : nullptr;
}

MatMesh* ThickRegion::GetMatShape(int)
{
    MatShape* shape = GetMatShapeElement();
    return shape && !shape->meshes.empty() ? shape->meshes[0] : nullptr;
}

// A stitch line passes the values on to its cloth shape and leaves its arrays as they are. Other
// bands ignore the values and double their arrays, front half first. Positions and normals are
// zeroed here, so UpdateSimulatedGeometry has to follow before drawing.
void ThickRegion::PrepareTwoSidedBuffers(const float* values, uint32_t count)
{
    const uint32_t n = Mesh2D::vertexCount;
    if (SourceKind == StitchLine) {
        MatShape* render = GetMatShapeElement();
        if (auto* shape = render ? dynamic_cast<ClothShape*>(render->shape) : nullptr)
            if (values && count > 0) shape->SetPerVertexValues(values, count);
        return;
    }
    triangles.resize(2 * size_t(n));
    Positions3D.assign(2 * size_t(n), Vector3());
    Normals3D.assign(2 * size_t(n), Vector3());
    // Cutting back to n first drops an earlier back half before the front coordinates are copied
    // behind themselves.
    DrawTexCoords.resize(size_t(n));
    DrawTexCoords.resize(2 * size_t(n));
    std::copy(DrawTexCoords.begin(), DrawTexCoords.begin() + n, DrawTexCoords.begin() + n);
}

// Places the band's vertices on the cloth by blending the simulated positions and normals at the
// three host corners with the stored weights; weights 0.5, 0.5 and 0 give the middle between the
// first two corners. The back half is written when its buffers exist, and takes its normals from
// the front, so the front loop must run first.
void ThickRegion::UpdateSimulatedGeometry(bool twoSided)
{
    const uint32_t n = Mesh2D::vertexCount;
    if (n == 0 || !OwnerLine) return;
    Pattern* pattern = OwnerLine->GetPattern();
    if (!pattern) return;
    MatShape* render = GetMatShapeElement();
    if (!render || !render->shape) return;
    uint32_t count = 0;
    const Vector3* front = pattern->GetSimulatedPositions(false, count);
    const float* normals = render->shape->GetNormals();
    if (!front || !normals) {
        stAssert(false, "ThickRegion", 3007);
        return;
    }
    const uint32_t normalCount = render->shape->GetNormalCount();
    // Arrays of a mapping the controller has not yet prepared hold one side.
    const bool back = twoSided && Positions3D.size() >= 2 * size_t(n) && Normals3D.size() >= 2 * size_t(n) &&
                      triangles.size() >= 2 * size_t(n);
    if (Positions3D.size() < n) Positions3D.resize(n);
    if (Normals3D.size() < n) Normals3D.resize(n);
    if (triangles.size() < n) triangles.resize(n);
    auto blend = [](const Vector3* v, const uint32_t c[3], const float w[3]) {
        return v[c[0]] * w[0] + v[c[1]] * w[1] + v[c[2]] * w[2];
    };
    const Vector3* normal3 = reinterpret_cast<const Vector3*>(normals);
    static_assert(sizeof(Vector3) == 3 * sizeof(float), "normals are packed triples");
    for (uint32_t i = 0; i < n && i < bindings.size(); ++i) {
        const MeshBinding& b = bindings[i];
        const uint32_t* c = b.hostCorners;
        triangles[i] = i;
        // A corner index beyond either array is skipped, and the vertex keeps its earlier position
        // and normal.
        if (c[0] >= count || c[1] >= count || c[2] >= count || c[0] >= normalCount ||
            c[1] >= normalCount || c[2] >= normalCount)
            continue;
        Positions3D[i] = blend(front, c, b.weights);
        Vector3 m = blend(normal3, c, b.weights);
        // Blended unit normals come out short: (1, 0, 0) and (0, 1, 0) at half weight each give a
        // length of about 0.71.
        NormalizeVec3(m);
        Normals3D[i] = m;
    }
    if (!back) return;
    uint32_t backCount = 0;
    const Vector3* rear = pattern->GetSimulatedPositions(true, backCount);
    const bool backOnly = GetVisibleSide() == 2;
    for (uint32_t i = 0; i < n && i < bindings.size(); ++i) {
        const MeshBinding& b = bindings[i];
        const uint32_t* c = b.hostCorners;
        // The reversed order flips the winding, so the back faces the other way. When Draw3D draws
        // the back alone it moves its pointers by n and the indices count from 0; when it draws
        // both halves they count from n. For n 3 that is 2, 1, 0 or 5, 4, 3.
        triangles[n + i] = backOnly ? n - i - 1 : 2 * n - i - 1;
        Normals3D[n + i] = -Normals3D[i];
        if (rear && c[0] < backCount && c[1] < backCount && c[2] < backCount)
            Positions3D[n + i] = blend(rear, c, b.weights);
    }
}

} // namespace Sartorine

// The fabric shape's 3D geometry: points on faces, vertex normals, picking by
// ray over the picking index, texture axes, mirroring, the texture placement
// operations and the meshes built from an imported model.
#include "pattern/pieces/FabricShape2D.h"

#include "core/DialogMessageBox.h"
#include "core/Failure.h"
#include "core/Geometry2D.h"
#include "models/ObjLoader.h"
#include "pattern/curves/Line.h"
#include "pattern/pieces/Fabric.h"
#include "pattern/pieces/Pattern.h"
#include "scene/Camera.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Sartorine {

namespace {

constexpr float kPinReach = 7.0f;     // mm from the ray
constexpr float kPinPreference = 5.0f; // mm a triangle must lie nearer than a pin
constexpr float kDegrees = 3.14159265358979f / 180.0f;

// Returns the (u, v) form that the picking methods use: x is the weight of the triangle's second
// corner and y that of the third. The first corner has the remainder, 1 - x - y, so corner 0 gives
// all zeros.
Vector3 CornerWeights(int corner)
{
    return corner == 1 ? Vector3(1.0f, 0.0f, 0.0f) : (corner == 2 ? Vector3(0.0f, 1.0f, 0.0f) : Vector3());
}

Vector2 Rotated(const Vector2& p, float radians)
{
    const float c = std::cos(radians), s = std::sin(radians);
    return Vector2(c * p.x - s * p.y, s * p.x + c * p.y);
}

// Only the two translation elements are written; the rest of the matrix relies on a default
// Matrix3 being the identity.
Matrix3 Translation2D(const Vector2& t)
{
    Matrix3 m;
    m.m[6] = t.x;
    m.m[7] = t.y;
    return m;
}

Matrix3 Rotation2D(float radians)
{
    Matrix3 m;
    AxisAngleToMatrix3(m, radians, Vector3(0.0f, 0.0f, 1.0f));
    return m;
}

} // namespace

// Takes all three corner weights, in corner order, and does not normalise them. A picking answer
// (u, v, depth) must be converted first: (0.2, 0.3, depth) becomes weights 0.5, 0.2, 0.3. A bad
// triangle or a missing mesh leaves the zero point in *out, with no other sign of failure.
void FabricShape2D::GetPointOnFace3D(Vector3* out, unsigned triangle, const float* weights)
{
    *out = Vector3();
    const int32_t* indices = GetTriangleIndices();
    if (!Mesh3D::vertices || !indices || triangle >= GetTriangleCount()) return;
    const int32_t* v = indices + size_t(triangle) * 3;
    for (int k = 0; k < 3; ++k)
        if (v[k] < 0 || uint32_t(v[k]) >= Mesh3D::vertexCount) return;
    *out = Mesh3D::vertices[v[0]] * weights[0] + Mesh3D::vertices[v[1]] * weights[1] +
           Mesh3D::vertices[v[2]] * weights[2];
}

// Adds each triangle's normal to its three corners and normalises the sums at the end. The output
// has one entry per 3D vertex, or none without a mesh; without indices the entries stay zero.
void FabricShape2D::ComputeVertexNormals(std::vector<Vector3>& out)
{
    out.assign(Mesh3D::vertices ? Mesh3D::vertexCount : 0, Vector3());
    const int32_t* indices = GetTriangleIndices();
    if (out.empty() || !indices) return;
    const uint32_t triangles = GetTriangleCount();
    const Vector3* p = Mesh3D::vertices.get();
    for (uint32_t t = 0; t < triangles; ++t) {
        const int32_t* v = indices + size_t(t) * 3;
        if (v[0] < 0 || v[1] < 0 || v[2] < 0 || uint32_t(v[0]) >= out.size() ||
            uint32_t(v[1]) >= out.size() || uint32_t(v[2]) >= out.size())
            continue;
        // Left unnormalised on purpose of weighting: the cross product's length is twice the
        // triangle's area, so large triangles count for more. Legs of 3 and 4 at a right angle add
        // a vector of length 12, legs of 1 and 1 a vector of length 1.
        const Vector3 n = (p[v[1]] - p[v[0]]).Cross(p[v[2]] - p[v[0]]);
        for (int k = 0; k < 3; ++k) out[size_t(v[k])] += n;
    }
    for (Vector3& n : out) NormalizeVec3(n);
}

// ---- Picking ----

FabricShape2D::RayIndexKey FabricShape2D::RayKey() const
{
    // The key holds buffer addresses and counts, not contents. Positions changed in place
    // therefore show only through the revision.
    RayIndexKey key;
    key.positions = Mesh3D::vertices.get();
    key.vertexCount = Mesh3D::vertices ? Mesh3D::vertexCount : 0;
    key.indices = GetTriangleIndices();
    key.triangleCount = GetTriangleCount();
    key.revision = Mesh3D::revision;
    return key;
}

// Brings the picking index up to date on demand: unchanged key, reuse; only the revision differs,
// refit; anything else, or a refit that fails, a full build.
const TriangleRayIndex& FabricShape2D::RayIndex()
{
    const RayIndexKey key = RayKey();
    if (key == rayIndexKey_ && rayIndex_.IsBuilt()) return rayIndex_;
    // The new key with the old revision put in: if this equals the stored key, buffers and counts
    // are the same and only the revision has moved on.
    RayIndexKey moved = key;
    moved.revision = rayIndexKey_.revision;
    // Positions moved in place (a simulation or animation frame): the same
    // tree with new boxes is far cheaper than a new tree.
    if (!(moved == rayIndexKey_ && rayIndex_.IsBuilt() && rayIndex_.Refit()))
        rayIndex_.Build(key.positions, key.vertexCount, key.indices, key.indices ? key.triangleCount : 0);
    rayIndexKey_ = key;
    return rayIndex_;
}

// Returns the triangle index, or -1 for a miss. On success *hit receives (u, v, depth), with u and
// v the weights of the second and third corners; on a miss it is left untouched.
int FabricShape2D::IntersectRay(const Vector3& origin, const Vector3& dir, Vector3* hit)
{
    return dynamic_cast<Pattern*>(this) ? IntersectPattern(origin, dir, hit)
                                         : IntersectGraphic(origin, dir, hit);
}

// For a pattern this reports true triangle hits only, without the pin, corner and edge preferences
// of IntersectRay. For any other shape the two methods give the same answer.
int FabricShape2D::IntersectRayTriangles(const Vector3& origin, const Vector3& dir, Vector3* hit)
{
    if (!dynamic_cast<Pattern*>(this)) return IntersectGraphic(origin, dir, hit);
    if (!Mesh3D::vertices) return -1;
    float u = 0.0f, v = 0.0f, depth = 0.0f;
    const int32_t t = RayIndex().NearestHit(origin, dir, u, v, depth);
    if (t >= 0 && hit) *hit = Vector3(u, v, depth);
    return t;
}

int FabricShape2D::IntersectRayUV(FabricShape2D* shape, const Vector3& origin,
                                  const Vector3& direction, Vector3& uvt)
{
    return shape ? shape->IntersectRayTriangles(origin, direction, &uvt) : -1;
}

// Picks in order of preference: pins near the ray, then the nearest triangle, then a corner or
// edge close by. The direction should have unit length, because depths are dot products with it
// and are compared in millimetres.
int FabricShape2D::IntersectPattern(const Vector3& origin, const Vector3& dir, Vector3* hit)
{
    if (!Mesh3D::vertices) return -1;
    const Vector3* positions = Mesh3D::vertices.get();
    const uint32_t vertexTotal = Mesh3D::vertexCount;
    const TriangleRayIndex& index = RayIndex();
    // The unchecked cast relies on the caller having established that this is a Pattern, as
    // IntersectRay does.
    auto* pattern = static_cast<Pattern*>(this);

    // 1. A pinned vertex near the ray, the nearest in depth.
    float bestDepth = std::numeric_limits<float>::infinity();
    int32_t pinned = -1;
    auto offerPin = [&](const Pin* pin) {
        if (!pin || pin->vertex < 0 || uint32_t(pin->vertex) >= vertexTotal) return;
        const Vector3& x = positions[pin->vertex];
        // Written as a negated "less than" so that a distance that is not a number is rejected as
        // well.
        if (!(TriangleRayIndex::LineDistance(origin, dir, x) < kPinReach)) return;
        const float depth = (x - origin).Dot(dir);
        // With equal depths the pin offered first stays, so the pattern's own pins come before
        // those of its lines.
        if (depth < bestDepth) {
            bestDepth = depth;
            pinned = pin->vertex;
        }
    };
    for (const Pin* pin : pattern->pins) offerPin(pin);
    for (const Line* line : Lines)
        if (line)
            for (const Pin* pin : line->pins) offerPin(pin);

    int result = -1;
    Vector3 answer;
    if (pinned >= 0) {
        int corner = 0;
        // The caller expects a triangle, so the pinned vertex is expressed as one triangle that
        // uses it, plus the corner it occupies there.
        int32_t t = index.FirstTriangleOf(uint32_t(pinned), corner);
        const int32_t* indices = GetTriangleIndices();
        // Corners rewritten in place since the index was built: look again.
        if (t >= 0 && indices[size_t(t) * 3 + size_t(corner)] != pinned) {
            t = -1;
            for (uint32_t k = 0; k < GetTriangleCount() * 3u && t < 0; ++k)
                if (indices[k] == pinned) {
                    // Corner indices lie three to a triangle: k = 7 is triangle 2, corner 1.
                    t = int32_t(k / 3);
                    corner = int(k % 3);
                }
        }
        result = t;
        const Vector3 w = CornerWeights(corner);
        answer = Vector3(w.x, w.y, bestDepth);
    }

    // 2. The nearest triangle hit; over a pin it must lie more than 5 mm
    // nearer. Against the pin alone is enough: a nearer hit always beats a
    // farther one, so only the nearest hit can pass the pin's test.
    float u = 0.0f, v = 0.0f, depth = 0.0f;
    const int32_t t = index.NearestHit(origin, dir, u, v, depth);
    bool triangleHit = false;
    // With a pin at depth 100, a triangle at 94 wins because 99 < 100, while one at 96 loses
    // because 101 is not. Without a pin bestDepth is still infinite, so a hit at any finite depth
    // is accepted.
    if (t >= 0 && (pinned >= 0 ? depth + kPinPreference < bestDepth : depth < bestDepth)) {
        result = t;
        answer = Vector3(u, v, depth);
        triangleHit = true;
    }

    // 3. to 5. Without pin or hit: the nearest corner near the ray, else the
    // nearest edge.
    if (pinned < 0 && !triangleHit) {
        int32_t triangle = -1;
        int corner = 0, edge = 0;
        float s = 0.0f, along = 0.0f;
        // A corner within reach goes before an edge, so that aiming just outside the outline snaps
        // to the vertex rather than to a point beside it.
        if (index.NearestCorner(origin, dir, kPinReach, triangle, corner, along)) {
            const Vector3 w = CornerWeights(corner);
            result = triangle;
            answer = Vector3(w.x, w.y, along);
        } else if (index.NearestEdge(origin, dir, triangle, edge, s, along)) {
            result = triangle;
            // Turns the fraction s along an edge into (u, v). Edge 0 runs from corner 0 to 1, edge
            // 1 from 1 to 2, edge 2 from 2 back to 0. On edge 1, s = 0.25 gives (0.75, 0.25):
            // three quarters corner 1, one quarter corner 2.
            if (edge == 0)
                answer = Vector3(s, 0.0f, along);
            else if (edge == 1)
                answer = Vector3(1.0f - s, s, along);
            else
                answer = Vector3(0.0f, 1.0f - s, along);
        }
    }
    if (result >= 0 && hit) *hit = answer;
    return result;
}

// Tests a shape that lies on an owner pattern. Its corners are computed from the owner's current
// 3D vertices through the bindings, so the answer follows the pattern as it moves without any
// state kept here.
int FabricShape2D::IntersectGraphic(const Vector3& origin, const Vector3& dir, Vector3* hit)
{
    auto* owner = dynamic_cast<FabricShape2D*>(GetOwnerPattern());
    if (!owner || owner == this) {
        ST_ASSERT(false);
        return -1;
    }
    const Vector3* host = owner->Mesh3D::vertices.get();
    if (!host) return -1;
    const uint32_t hostCount = owner->Mesh3D::vertexCount;
    // Yields false for a vertex without a binding or with a host corner out of range; the loop
    // below then skips the whole triangle.
    auto corner = [&](uint32_t vertex, Vector3& out) {
        if (vertex >= bindings.size()) return false;
        const MeshBinding& b = bindings[vertex];
        for (uint32_t c : b.hostCorners)
            if (c >= hostCount) return false;
        // The first weight is derived from the other two, so the three add up to one: 0.2 and 0.3
        // leave 0.5 for the first host corner.
        const float w1 = b.weights[1], w2 = b.weights[2];
        out = host[b.hostCorners[0]] * (1.0f - w1 - w2) + host[b.hostCorners[1]] * w1 +
              host[b.hostCorners[2]] * w2;
        return true;
    };
    // A graphic holds a few hundred triangles over its pattern: a scan is
    // cheaper than keeping an index in step with the pattern's positions.
    int result = -1;
    float best = std::numeric_limits<float>::infinity();
    const uint32_t held = HeldTriangleCount();
    for (uint32_t t = 0; t < held; ++t) {
        Vector3 a, b, c;
        const uint32_t* v = &triangles[size_t(t) * 3];
        if (!corner(v[0], a) || !corner(v[1], b) || !corner(v[2], c)) continue;
        float u = 0.0f, w = 0.0f, depth = 0.0f;
        // The strict comparison keeps the lower triangle index when depths are equal. *hit is
        // overwritten at each improvement and so ends with the nearest hit.
        if (a.IntersectRayTriangle(b, c, origin, dir, u, w, depth) && depth < best) {
            best = depth;
            result = int(t);
            if (hit) *hit = Vector3(u, w, depth);
        }
    }
    return result;
}

// Finds the 3D directions in which the texture's u and v run across a triangle, by expressing the
// texture axes in terms of two edges known both in 2D and in 3D. When it returns false, the
// outputs have not been written.
bool FabricShape2D::GetTextureAxesAt(unsigned triangle, Vector3* uAxis, Vector3* vAxis)
{
    const float angle = (GetWorldRotation() + grainAngle) * kDegrees;
    if (!IsValidTriangle(triangle)) return false;
    const uint32_t* q = &triangles[size_t(triangle) * 3];
    Vector3 p3[3];
    Vector2 p2[3];
    // A shape with its own 3D mesh pairs that mesh's corners with its 2D corners by triangle and
    // corner number. The two index lists must therefore keep the same order, though their vertex
    // numbers may differ.
    if (Mesh3D::vertices) {
        const int32_t* indices = GetTriangleIndices();
        if (!indices || triangle >= GetTriangleCount()) return false;
        const int32_t* v = indices + size_t(triangle) * 3;
        for (int k = 0; k < 3; ++k) {
            if (v[k] < 0 || uint32_t(v[k]) >= Mesh3D::vertexCount) return false;
            p3[k] = Mesh3D::vertices[v[k]];
            p2[k] = positions[q[k]];
        }
    } else {
        // Without a 3D mesh, both the 3D and the 2D corners are interpolated from the owner with
        // the same weights, so the 2D edges are measured in the owner's coordinates.
        auto* owner = dynamic_cast<FabricShape2D*>(GetOwnerPattern());
        if (!owner || owner == this || !owner->Mesh3D::vertices || bindings.size() != HeldVertexCount()) {
            ST_ASSERT(false);
            return false;
        }
        for (int k = 0; k < 3; ++k) {
            const MeshBinding& b = bindings[q[k]];
            // The same host index reads the owner's 3D and 2D arrays, so it must be valid in both.
            for (uint32_t c : b.hostCorners)
                if (c >= owner->Mesh3D::vertexCount || c >= owner->HeldVertexCount()) return false;
            const float w0 = 1.0f - b.weights[1] - b.weights[2];
            const uint32_t* c = b.hostCorners;
            p3[k] = owner->Mesh3D::vertices[c[0]] * w0 + owner->Mesh3D::vertices[c[1]] * b.weights[1] +
                    owner->Mesh3D::vertices[c[2]] * b.weights[2];
            p2[k] = owner->positions[c[0]] * w0 + owner->positions[c[1]] * b.weights[1] +
                    owner->positions[c[2]] * b.weights[2];
        }
    }
    // Turning the 2D edges back by the texture's angle makes the texture axes the plain x and y
    // axes for the solution below.
    Vector2 a = Rotated(p2[1] - p2[0], -angle), b = Rotated(p2[2] - p2[0], -angle);
    NormalizeVector2D(a);
    NormalizeVector2D(b);
    Vector3 d1 = p3[1] - p3[0], d2 = p3[2] - p3[0];
    NormalizeVec3(d1);
    NormalizeVec3(d2);
    // The edges have unit length, so this is the sine of the angle between them; near zero the
    // triangle is a sliver and has no solution. For a = (1, 0) and b = (0.6, 0.8) it is 0.8, which
    // gives u = d1 and v = -0.75 d1 + 1.25 d2.
    const float det = a.x * b.y - b.x * a.y;
    if (std::fabs(det) <= 1e-5f) return false;
    *uAxis = d1 * (b.y / det) - d2 * (a.y / det);
    *vAxis = -d1 * (b.x / det) + d2 * (a.x / det);
    return true;
}

// Mirrors the 2D and 3D meshes across the vertical line through origin.x, then moves them by
// offset; origin.y plays no part.
void FabricShape2D::MirrorMeshes(const Vector2& origin, const Vector2& offset)
{
    // Reflection and shift in one constant. With origin.x = 10 and offset.x = 5 it is 25, so x =
    // 12 goes to 13: reflected to 8, then moved by 5.
    const float across = 2.0f * origin.x + offset.x;
    if (Mesh3D::vertices)
        for (uint32_t i = 0; i < Mesh3D::vertexCount; ++i) {
            Vector3& p = Mesh3D::vertices[i];
            p = Vector3(across - p.x, p.y + offset.y, p.z);
        }
    // A reflection reverses the winding, and swapping two corners restores it. The 3D list below
    // gets the same swap, which keeps its corners paired with the 2D ones for GetTextureAxesAt.
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) std::swap(triangles[t + 1], triangles[t + 2]);
    if (Mesh3D::triangleIndices)
        for (uint32_t t = 0; t < Mesh3D::triangleCount; ++t)
            std::swap(Mesh3D::triangleIndices[size_t(t) * 3 + 1], Mesh3D::triangleIndices[size_t(t) * 3 + 2]);
    for (Vector2& p : positions) p = Vector2(across - p.x, p.y + offset.y);
    UpdateTextureCoordinates();
    // Everything was rewritten in place, so buffer addresses and counts still match the stored
    // key; the index has to be dropped explicitly.
    InvalidateRayIndex();
}

// ---- Texture placement ----

float FabricShape2D::ReduceGrainAngle(float degrees)
{
    // The remainder of the truncating division, exact and free of an
    // integer cast that a huge angle from a file would overflow.
    return std::isfinite(degrees) ? std::fmod(degrees, 360.0f) : degrees;
}

// Guards several of the placement operations below: it is false without a fabric, without a
// material for the face, or without a diffuse texture, and those operations then do nothing.
bool FabricShape2D::FaceHasColourTexture(int face)
{
    if (!fabric) return false;
    Material* material = fabric->GetMaterial(face);
    return material && material->FindTextureByType(TextureTypeDiffuse);
}

void FabricShape2D::ShiftTextureOffset(const Vector2& worldDelta, int face)
{
    if (!FaceHasColourTexture(face)) return;
    Matrix3 linear = GetWorldMatrix();
    // A shift is a direction, not a point. With the translation left in, a shape's position in the
    // world would be subtracted from every shift.
    linear.m[6] = linear.m[7] = 0.0f;
    textureOffset += TransformPoint2D(InvertMatrix3(linear), worldDelta);
}

void FabricShape2D::SetTextureOrigin(const Vector2& worldPoint, int face)
{
    if (!FaceHasColourTexture(face)) return;
    // Here the point is a place in the world, so the full inverse is used, translation included.
    textureOffset = TransformPoint2D(GetInverseWorldMatrix(), worldPoint);
}

// Turns the grain angle and swings the texture origin about the pivot by the same amount, in world
// space, so the texture turns as a whole. About (0, 0), a turn of 90 degrees takes an origin at
// (10, 0) to (0, 10).
void FabricShape2D::RotateTexture(float degrees, const Vector2& pivot)
{
    grainAngle = ReduceGrainAngle(grainAngle + degrees);
    const Vector2 world = TransformPoint2D(GetWorldMatrix(), textureOffset);
    textureOffset = TransformPoint2D(GetInverseWorldMatrix(), pivot + Rotated(world - pivot, degrees * kDegrees));
}

// Scales the texture origin about a world pivot along the texture's own axes, not the world's.
// Only the origin moves; the fabric's texture size is left alone.
void FabricShape2D::ScaleTextureOriginBy(const Vector2& factors, const Vector2& pivot)
{
    const float angle = (GetWorldRotation() + grainAngle) * kDegrees;
    Matrix3 scale;
    scale.m[0] = factors.x;
    scale.m[4] = factors.y;
    // Read from the last factor to the first: pivot to zero, turn onto the texture axes, scale,
    // turn back, return to the pivot. With no angle, pivot (10, 0) and factor 2, a point at (15,
    // 0) goes to (20, 0).
    const Matrix3 m = Translation2D(pivot)
                          .Multiply(Rotation2D(angle))
                          .Multiply(scale)
                          .Multiply(Rotation2D(-angle))
                          .Multiply(Translation2D(Vector2(-pivot.x, -pivot.y)));
    const Vector2 world = TransformPoint2D(m, TransformPoint2D(GetWorldMatrix(), textureOffset));
    textureOffset = TransformPoint2D(GetInverseWorldMatrix(), world);
}

// Measures against the front face's current size, so it must be called before that size changes:
// 100 with a delta of 20 gives 1.2. Without a fabric the size counts as 1, and the factor is 1 +
// delta.
Vector2 FabricShape2D::TextureScaleFactors(const Vector2& delta)
{
    const Vector2 size = fabric ? fabric->GetFaceTextureSize(0) : Vector2(1.0f, 1.0f);
    // A zero size has no factor to give; that axis keeps its scale.
    return Vector2(size.x != 0.0f ? (size.x + delta.x) / size.x : 1.0f,
                   size.y != 0.0f ? (size.y + delta.y) / size.y : 1.0f);
}

void FabricShape2D::AnchorTextureForResize(const Vector2& delta, const Vector2& pivot)
{
    ScaleTextureOriginBy(TextureScaleFactors(delta), pivot);
}

void FabricShape2D::ResizeTexture(const Vector2& delta, const Vector2& pivot)
{
    if (!FaceHasColourTexture(0)) return;
    // Copied before the loop, because its first pass changes the front size that the other faces
    // are scaled against.
    const Vector2 w0 = fabric->GetFaceTextureSize(0);
    // The origin scales by the factors of the size before the resize, so the
    // texture under the pivot stays put.
    const Vector2 factors = TextureScaleFactors(delta);
    // A back or side that shares the front's settings is left out, as the front's resize already
    // covers it.
    const bool faces[3] = {true, !fabric->IsBackSameAsFront(), !fabric->IsSideSameAsFront()};
    for (int face = 0; face < 3; ++face) {
        if (!faces[face]) continue;
        // Each face grows by the front's ratio, not by the same delta: if the front goes from 100
        // to 120, a back of 50 goes to 60.
        const Vector2 size = fabric->GetFaceTextureSize(face);
        fabric->SetFaceTextureSize(face, Vector2(w0.x != 0.0f ? size.x * (w0.x + delta.x) / w0.x : size.x,
                                                 w0.y != 0.0f ? size.y * (w0.y + delta.y) / w0.y : size.y));
    }
    // Uses the factors taken earlier; computed now from the new size, 100 enlarged by 20 would
    // give 140 / 120 instead of 1.2.
    ScaleTextureOriginBy(factors, pivot);
}

// The frame holds only the shape's world position and rotation. Any scale or mirroring in the
// world matrix stays out of it.
void FabricShape2D::GetTextureFrameInverse(Matrix3* out)
{
    const Matrix3 world = GetWorldMatrix();
    const Matrix3 frame =
        Translation2D(Vector2(world.m[6], world.m[7])).Multiply(Rotation2D(GetWorldRotation() * kDegrees));
    *out = InvertMatrix3(frame);
}

// Combines the grain rotation with the texture origin expressed in the frame above. The shape's
// own rotation is not added, since the frame already carries it.
Matrix3 FabricShape2D::GetTexturePlacementMatrix()
{
    Matrix3 placement = Rotation2D(ReduceGrainAngle(grainAngle) * kDegrees);
    Matrix3 frameInverse;
    GetTextureFrameInverse(&frameInverse);
    const Vector2 origin = TransformPoint2D(frameInverse, TransformPoint2D(GetWorldMatrix(), textureOffset));
    placement.m[6] = origin.x;
    placement.m[7] = origin.y;
    return placement;
}

// Reads the stored offset as a distance from the bounding box's minimum corner and turns it into a
// local point: corner (10, 20) with offset (5, 5) is world (15, 25). It must run once per shape,
// as a second run would add the corner again.
void FabricShape2D::ConvertLegacyTextureOrigin()
{
    if (!FaceHasColourTexture(0)) return;
    // The box has to be current before its corner is used; an empty box has no corner, and the
    // offset then stays as it is.
    UpdateBoundingBox(true);
    if (Box.IsEmpty()) return;
    textureOffset = TransformPoint2D(GetInverseWorldMatrix(),
                                     Vector2(Box.Min.x + textureOffset.x, Box.Min.y + textureOffset.y));
}

void FabricShape2D::ConvertLegacyGrainAngle()
{
    if (!FaceHasColourTexture(0)) return;
    const Matrix3 world = GetWorldMatrix();
    // The elements read are the world image of the y axis, which points at 90 degrees when the
    // shape is not turned. An axis at 120 gives a turn of 30, and a grain angle of 45 becomes 15.
    const float turn = GetAngleDegrees2D(world.m[3], world.m[4]) - 90.0f;
    grainAngle = ReduceGrainAngle(grainAngle - turn);
}

// Gathers the selected shapes among the node's siblings, the node itself included, in child order
// and without descending further. The list is emptied first, so a node without a parent yields
// none.
void CollectSelectedFabricShapes(std::vector<FabricShape2D*>& out, Transformer* node)
{
    out.clear();
    if (!node || !node->parent) return;
    for (Transformer* child : node->parent->children) {
        auto* shape = dynamic_cast<FabricShape2D*>(child);
        if (shape && shape->IsSelected()) out.push_back(shape);
    }
}

// ---- Meshes from an imported model ----

bool FabricShape2D::LoadFromObj(ObjLoader& loader, bool simulationMeshOnly, Vector3* a,
                                          Vector3* b, Vector3* c)
{
    const size_t vertexTotal = loader.vertices.size();
    const uint32_t n = loader.CountFaces(simulationMeshOnly);
    auto used = [&](const ObjMesh& g) { return !simulationMeshOnly || g.role == ObjMesh::SimulationRole; };
    std::vector<int> corners;
    bool whole = true;
    for (const ObjMesh& g : loader.groups) {
        // Binding groups add no triangles here, but their indices are still checked, because the
        // whole loader is handed on to Mesh3D::BuildFromObj.
        const bool binding = simulationMeshOnly && g.role == ObjMesh::BindingRole;
        if (!used(g) && !binding) continue;
        for (int i : g.indices)
            if (i < 0 || size_t(i) >= vertexTotal) whole = false;
        if (binding) continue;
        // A triangle never runs across two groups.
        if (g.indices.size() % 3 != 0) whole = false;
        corners.insert(corners.end(), g.indices.begin(), g.indices.end());
    }
    // The corner count must also agree with CountFaces, which sizes the arrays below. All checks
    // come before the first change, so a refused model leaves the shape as it was.
    if (!whole || corners.size() != size_t(n) * 3) {
        // The model comes from outside: refuse it rather than build half a mesh.
        DialogMessageBox box(QCoreApplication::translate(
                                 "FabricShape2D", "The model cannot be used: its faces do not make whole triangles."),
                             0, nullptr, QString());
        box.exec();
        return false;
    }

    // Quads and bindings go along with the old mesh, since they refer to vertices that are about
    // to be replaced.
    Mesh2D::Clear();
    quadCount = 0;
    quadTriangleCount = 0;
    bindings.clear();
    positions.resize(size_t(n) * 3);
    triangles.resize(size_t(n) * 3);
    // Flattens each triangle on its own, without shared vertices: triangle t owns 2D vertices 3t
    // to 3t + 2, and all triangles start at the origin, overlapping one another.
    for (uint32_t t = 0; t < n; ++t) {
        const Vector3& p0 = loader.vertices[size_t(corners[size_t(t) * 3])];
        const Vector3& p1 = loader.vertices[size_t(corners[size_t(t) * 3 + 1])];
        const Vector3& p2 = loader.vertices[size_t(corners[size_t(t) * 3 + 2])];
        // Builds axes in the triangle's plane: e along the first edge and f perpendicular to it,
        // on the third corner's side. Corners (0, 0, 0), (4, 0, 0), (1, 0, 3) become (0, 0), (4,
        // 0), (1, 3), with lengths and angles kept.
        const Vector3 e1 = p1 - p0, e2 = p2 - p0;
        Vector3 e = e1;
        const float length = NormalizeVec3(e);
        Vector3 normal = e.Cross(e2);
        NormalizeVec3(normal);
        Vector3 f = normal.Cross(e);
        NormalizeVec3(f);
        positions[size_t(t) * 3] = Vector2(0.0f, 0.0f);
        positions[size_t(t) * 3 + 1] = Vector2(length, 0.0f);
        positions[size_t(t) * 3 + 2] = Vector2(e2.Dot(e), e2.Dot(f));
        for (uint32_t k = 0; k < 3; ++k) triangles[size_t(t) * 3 + k] = t * 3 + k;
    }
    Mesh2D::vertexCount = n * 3;
    Mesh2D::triangleCount = n;

    // BuildFromObj needs three vectors to refer to; these stand in for the ones the caller passed
    // as null.
    Vector3 pa, pb, pc;
    Mesh3D::BuildFromObj(loader, simulationMeshOnly, a ? *a : pa, b ? *b : pb, c ? *c : pc);
    InvalidateRayIndex();
    return true;
}

} // namespace Sartorine

// The pattern's transforms that carry its 2D meshes and prints along, and
// the picks on its meshes: the boundary segment under a 3D ray, the vertex
// of a 3D hit and the nearest 2D mesh vertex.
#include "pattern/pieces/Pattern.h"

#include "core/Failure.h"
#include "graphics/Material.h"
#include "pattern/curves/Line.h"
#include "pattern/pieces/Fabric.h"
#include "pattern/pieces/PrintTexture.h"

#include <cfloat>
#include <cmath>

namespace Sartorine {

namespace {

void TransformPositions(const Matrix3& m, std::vector<Vector2>& positions)
{
    for (Vector2& p : positions) p = TransformPoint2D(m, p);
}

} // namespace

// ---- Transforms ----

void Pattern::TranslateLinked(const Vector2& offset)
{
    const Matrix3 before = matrix;
    Shape2D::TranslateLinked(offset);
    MoveMeshesWithMatrix(before);
}

void Pattern::MoveSelectedPoints(const Vector2& offset, int moveMode, bool withAttachments)
{
    const Matrix3 before = matrix;
    Shape2D::MoveSelectedPoints(offset, moveMode, withAttachments);
    MoveMeshesWithMatrix(before);
}

void Pattern::RotateLinked(float degrees, const Vector2& centre)
{
    const Matrix3 before = matrix;
    Shape2D::RotateLinked(degrees, centre);
    MoveMeshesWithMatrix(before);
}

void Pattern::ScaleAndUpdate(const Vector2& factors, const Vector2& centre, bool withAttachments,
                             bool keepPrints)
{
    const Matrix3 before = matrix;
    Shape2D::ScaleAndUpdate(factors, centre, withAttachments, keepPrints);
    // A colour texture is laid on the cloth, so it stretches with it.
    if (Fabric* f = GetFabric(); f && f->front && f->front->FindTextureByType(0)) {
        ComputeFaceTextureCoordinates(0);
        UpdateRenderTextureCoordinates();
    }
    if (!keepPrints) KeepPrintTexturesInPlace(before);
}

void Pattern::MoveMeshesWithMatrix(const Matrix3& before)
{
    // An unchanged matrix must not nudge the vertices by the rounding of
    // matrix x inverse(matrix); point edits come here on every drag step.
    if (matrix == before) return;
    const Matrix3 change = matrix.Multiply(InvertMatrix3(before));
    TransformPositions(change, positions);
    if (!printTextures) return;
    for (PrintTexture* print : *printTextures)
        if (print) TransformPositions(change, print->positions);
}

void Pattern::KeepPrintTexturesInPlace(const Matrix3& reference)
{
    if (!printTextures || printTextures->empty()) return;
    const Matrix3 back = InvertMatrix3(matrix).Multiply(reference);
    for (PrintTexture* print : *printTextures)
        if (print) print->matrix = back.Multiply(print->matrix);
    UpdateBoundingBox(true);
}

// ---- Picking ----

float Pattern::PickBoundarySegment3D(const Vector3& origin, const Vector3& direction, int& vertexA,
                                     int& vertexB, float& ratio)
{
    if (!IsInClothController()) return -1.0f;
    const Vector3* x = Mesh3D::vertices.get();
    const uint32_t count = x ? Mesh3D::vertexCount : 0;
    float best = FLT_MAX;
    auto offer = [&](uint32_t a, uint32_t b) {
        // Vertex lists come from garment files: skip what names no vertex.
        if (a >= count || b >= count) return;
        const Vector3& p = x[a];
        Vector3 d = x[b] - p;
        const float length = d.Length();
        d = length < 1e-5f ? Vector3(1.0f, 0.0f, 0.0f) : d * (1.0f / length);
        const Vector3 w = origin - p;
        const float c = d.Dot(direction);
        if (std::fabs(c) > 0.99999f) return;
        const float s = d.Dot(w);
        const float e = -direction.Dot(w);
        const float denominator = 1.0f - c * c;
        const float t = (e * c + s) / denominator;
        const float u = (s * c + e) / denominator;
        if (t < 0.0f || t > length) return;
        const float distance = ((p + d * t) - (origin + direction * u)).Length();
        if (distance < best) {
            best = distance;
            vertexA = int(a);
            vertexB = int(b);
            // A repeated vertex makes a segment of no length: its one point
            // is at ratio 0, not 0 / 0.
            ratio = length > 0.0f ? t / length : 0.0f;
        }
    };
    auto walk = [&](const LineList& lines) {
        for (const Line* line : lines) {
            if (!line) continue;
            const std::vector<uint32_t>& v = line->meshVertices;
            for (size_t i = 1; i < v.size(); ++i) offer(v[i - 1], v[i]);
        }
    };
    walk(Lines);
    for (const Shape2D* shape : innerShapes)
        if (shape && shape->IsHole) walk(shape->Lines);
    return best;
}

int Pattern::PickVertex3D(const Vector3& origin, const Vector3& direction)
{
    Vector3 hit;
    const int triangle = IntersectRay(origin, direction, &hit);
    if (triangle < 0 || uint32_t(triangle) >= GetTriangleCount()) return -1;
    const int32_t* corners = GetTriangleIndices() + size_t(triangle) * 3;
    const float u = hit.x, v = hit.y, first = 1.0f - u - v;
    if (first > u && first > v) return corners[0];
    if (u >= first && u > v) return corners[1];
    return corners[2];
}

int Pattern::FindNearest2DMeshVertex(const Vector2& point) const
{
    int nearest = -1;
    float best = FLT_MAX;
    for (size_t i = 0; i < positions.size(); ++i) {
        const float distance = (positions[i] - point).Length();
        if (distance < best) {
            best = distance;
            nearest = int(i);
        }
    }
    return nearest;
}

} // namespace Sartorine

/*
 * Ties a point to a fabric piece in two forms: a mesh triangle with weights, and a local position.
 * Picking derives the position from the triangle; rebinding goes the other way and finds the
 * triangle from the position.
 */
#include "pattern/curves/ShapeAnchor.h"

#include "core/Failure.h"
#include "pattern/pieces/FabricShape2D.h"

namespace Sartorine {

Vector2 ShapeAnchor::SetFromMesh(FabricShape2D* pattern_, int32_t triangle_, const float w[3])
{
    pattern = pattern_;
    triangle = triangle_;
    weights[0] = w[0];
    weights[1] = w[1];
    weights[2] = w[2];
    // A picked triangle that the mesh does not have would be read past its
    // arrays.
    if (!pattern || !pattern->IsValidTriangle(triangle)) {
        ST_ASSERT(false);
        return position;
    }
    const uint32_t* t = &pattern->triangles[size_t(triangle) * 3];
    const Vector2 world = pattern->positions[t[0]] * w[0] + pattern->positions[t[1]] * w[1] +
                          pattern->positions[t[2]] * w[2];
    // Mesh positions are in world space, so the blend is taken back into the piece's own
    // coordinates.
    position = TransformPoint2D(pattern->GetInverseWorldMatrix(), world);
    return position;
}

void ShapeAnchor::RebindToMesh()
{
    if (!pattern) return;
    pattern->LocateTriangle(TransformPoint2D(pattern->GetWorldMatrix(), position), triangle, weights);
}

} // namespace Sartorine

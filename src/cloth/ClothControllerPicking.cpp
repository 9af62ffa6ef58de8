// What the 3D tools' picks ask of the garment: the picked surface point, the
// ray against the collision bodies, the patterns drawn under their names.
#include <GL/glew.h>

#include "cloth/ClothController.h"

#include "core/GroundTriangle.h"
#include "core/Matrix3.h"
#include "core/Mesh.h"
#include "graphics/MatShape.h"
#include "pattern/pieces/Pattern.h"
#include "scene/Camera.h"
#include "scene/DrawContext.h"

#include <cfloat>

namespace Sartorine {

// Rebuilds the 3D point from the stored pick: pattern, triangle and two weights. When it returns
// false, out is untouched; out may be null if only the answer matters.
bool ClothController::GetPickedSurfacePoint(Vector3* out)
{
    Pattern* p = ListedPattern(pickedPattern);
    if (!p || pickedTriangle < 0 || !p->Mesh3D::vertices) return false;
    const uint32_t triangles = p->GetTriangleCount();
    // Also keeps the modulo below from dividing by zero. With 100 triangles, a pick of 130 stands
    // for front triangle 30.
    if (triangles == 0) return false;
    // A two-sided render mesh lists the back copies after the front ones.
    const unsigned t = unsigned(pickedTriangle) % triangles;
    // The first corner takes what the other two leave: U = 0.2 and V = 0.3 give 0.5, 0.2 and 0.3.
    const float weights[3] = {1.0f - pickWeightU - pickWeightV, pickWeightU, pickWeightV};
    Vector3 point;
    p->GetPointOnFace3D(&point, t, weights);
    if (out) *out = point;
    return true;
}

// Returns the index into colliders of the nearest body hit, or UINT32_MAX for none, in which case
// triangle and barycentric keep the caller's values.
uint32_t ClothController::PickCollider(const Vector3& rayOrigin, const Vector3& rayDirection,
                                       int32_t& triangle, Vector3& barycentric)
{
    uint32_t best = UINT32_MAX;
    float nearest = FLT_MAX;
    for (size_t i = 0; i < DeforSartor::colliders.size(); ++i) {
        const Mesh* body = DeforSartor::colliders[i];
        // The ground is passed over, so it neither gets picked nor hides a body behind it.
        if (!body || dynamic_cast<const GroundTriangle*>(body)) continue;
        float u = 0.0f, v = 0.0f, t = 0.0f;
        const int hit = body->IntersectRay(rayOrigin, rayDirection, u, v, t);
        // Written as a negated comparison so that a NaN distance is rejected too. At equal
        // distances the earlier body stays.
        if (hit < 0 || !(t < nearest)) continue;
        nearest = t;
        best = uint32_t(i);
        triangle = hit;
        barycentric = Vector3(1.0f - u - v, u, v);
    }
    return best;
}

void ClothController::DrawClothForPicking(bool flag)
{
    for (Pattern* p : patterns) {
        MatShape* render = p ? p->GetRenderShape() : nullptr;
        if (render) render->DrawForPicking(flag);
    }
}

// Casts a ray from the camera through the window point, finds the pattern triangle it meets and
// blends that triangle's 2D positions. Each failure returns a default Vector2, so the result alone
// does not tell a miss from a hit there.
Vector2 ClothController::WindowPointToPattern2D(const Vector2& point, int viewHeight,
                                                      Pattern* pattern)
{
    Camera* camera = Drawing().findCamera ? Drawing().findCamera() : nullptr;
    if (!pattern || !camera) return Vector2();
    // The widget point, measured against the view's own height.
    const Vector2 widget(point.x, point.y + float(camera->viewport[3] - viewHeight));
    // Inverting the view matrix gives the camera's placement, whose translation, elements 12 to
    // 14, is the eye point.
    const Matrix4 c = InvertRigidMatrix4(camera->localMatrix);
    const Vector3 eye(c[12], c[13], c[14]);
    const Vector2 n = camera->WindowToNormalized(widget);
    Vector3 dir = camera->WindowToNearPlane(n.x, n.y) - eye;
    if (NormalizeVec3(dir) < 1e-5f) return Vector2();
    Vector3 uvt;
    const int t = FabricShape2D::IntersectRayUV(pattern, eye, dir, uvt);
    // A miss leaves corners null, so the one test below covers both a miss and a pattern without
    // indices.
    const int32_t* corners = t >= 0 ? pattern->GetTriangleIndices() : nullptr;
    if (!corners) return Vector2();
    const float w[3] = {1.0f - uvt.x - uvt.y, uvt.x, uvt.y};
    Vector2 local;
    for (int k = 0; k < 3; ++k) {
        const int32_t v = corners[3 * t + k];
        if (v < 0 || size_t(v) >= pattern->positions.size()) return Vector2();
        local = local + pattern->positions[size_t(v)] * w[k];
    }
    return TransformPoint2D(pattern->GetInverseWorldMatrix(), local);
}

} // namespace Sartorine

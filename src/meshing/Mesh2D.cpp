#include "meshing/Mesh2D.h"

namespace Sartorine {

bool Mesh2D::IsValidTriangle(int64_t t) const
{
    if (t < 0 || uint64_t(t) >= GetTriangleCount2D()) return false;
    for (int k = 0; k < 3; ++k) {
        const int32_t i = meshTriangles[size_t(t) * 3 + k];
        if (i < 0 || size_t(i) >= meshPositions.size()) return false;
    }
    return true;
}

void Mesh2D::LocatePoint(const Vector2& point, int32_t& triangle, float weights[3]) const
{
    auto holds = [&](uint32_t t) {
        if (!IsValidTriangle(t)) return false;
        const int32_t* v = &meshTriangles[size_t(t) * 3];
        float w[3];
        if (!meshPositions[v[0]].GetBarycentric(meshPositions[v[1]], meshPositions[v[2]], point, w[0], w[1],
                                            w[2]))
            return false;
        if (w[0] <= -0.01f || w[1] <= -0.01f || w[2] <= -0.01f) return false;
        weights[0] = w[0];
        weights[1] = w[1];
        weights[2] = w[2];
        return true;
    };
    if (triangle >= 0 && holds(uint32_t(triangle))) return;
    const uint32_t count = GetTriangleCount2D();
    for (uint32_t t = 0; t < count; ++t)
        if (holds(t)) {
            triangle = int32_t(t);
            return;
        }
    triangle = -1;
}

} // namespace Sartorine

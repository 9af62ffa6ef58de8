// SkinMesh: the avatar's skin as a solid collision body for the cloth: the
// skinned mesh pushed out along its vertex normals by the skin offset, the
// surface of the previous sub-step, the skin velocity per vertex and a grid of
// the swept skin triangles. The collision part of every skin controller, which
// writes its positions and owns it. GUI thread; the surface and box updates
// are OpenMP loops.
#pragma once

#include "cloth/solver/InteractiveMesh.h"

#include <cstdint>
#include <vector>

namespace Sartorine {

class SkinMesh : public InteractiveMesh {
public:
    SkinMesh() = default;
    ~SkinMesh() override = default;

    // Takes the mesh with skin offset 3 and no thickness of its own.
    void Initialize(uint32_t vertexCount, const Vector3* positions, uint32_t triangleCount,
                    const uint32_t* indices);
    // The surface follows at its next update.
    virtual void SetSkinOffset(float offset) { skinOffset = offset; }

    // The surface arrays and the swept grid, once unless forced.
    void RebuildCollisionStructures(bool force) override;
    // Keeps the surface and face normals of the sub-step that ends.
    void SavePreviousPositions() override;
    // A moving skin refreshes its surface, velocities and grid; a skin that
    // has just stopped does so once with zero velocity.
    void Advance(float dt) override;
    Vector3 GetCollisionPosition(uint32_t i) const override { return surfacePositions[i]; }
    Vector3 GetVertexDisplacement(uint32_t i) const override;

    // Surface = position + normal x offset; velocities zero when stopped.
    void UpdateSkinSurface(bool stopped, float dt);
    // Files the triangles of positive flag by their swept surface boxes.
    void RebuildTriangleGrid();
    void UpdateMotion(bool stopped, float dt);

    std::vector<int32_t> triangleFlags;
    std::vector<Vector3> surfacePositions;
    std::vector<Vector3> previousSurfacePositions;
    float skinOffset = 3.0f; // mm
    // The skin is stepped only while this is 0.
    uint32_t suspended = 0;

private:
    void Rebuild();
};

} // namespace Sartorine

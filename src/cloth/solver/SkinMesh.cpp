#include "cloth/solver/SkinMesh.h"

#include "core/ParallelLoops.h"

#include "cloth/solver/CollisionGridInserts.h"

#include <algorithm>

namespace Sartorine {

void SkinMesh::Initialize(uint32_t vertexCount_, const Vector3* positions_,
                          uint32_t triangleCount_, const uint32_t* indices_)
{
    triangleFlags.clear();
    surfacePositions.clear();
    previousSurfacePositions.clear();
    skinOffset = 3.0f;
    Setup(vertexCount_, positions_, triangleCount_, indices_);
    SetUniformHalfThickness(0.0f);
    triangleFlags.assign(triangleCount, 1);
    surfacePositions.resize(vertexCount);
    for (uint32_t i = 0; i < vertexCount; ++i)
        surfacePositions[i] = positions[i] + vertexNormals[i] * skinOffset;
}

void SkinMesh::RebuildCollisionStructures(bool force)
{
    if (built && !force) return;
    built = true;
    Rebuild();
}

void SkinMesh::Rebuild()
{
    surfacePositions.resize(vertexCount);
    previousSurfacePositions.resize(vertexCount);
    sweptGrid.Release();
    sweptGrid.Allocate(2 * triangleCount, 40);
    UpdateSkinSurface(true, 0.0333f);
    previousSurfacePositions = surfacePositions;
    previousFaceNormals = faceNormals;
    RebuildTriangleGrid();
}

void SkinMesh::UpdateSkinSurface(bool stopped, float dt)
{
    const int64_t n = std::min<int64_t>(
        vertexCount, static_cast<int64_t>(std::min(positions.size(), vertexNormals.size())));
    surfacePositions.resize(vertexCount);
    velocities.resize(vertexCount);
    // Before the first rebuild there is no previous surface to move from.
    const bool moving = !stopped && previousSurfacePositions.size() >= vertexCount;
    const float inverse = 1.0f / dt;
    const int64_t m = std::min<int64_t>(triangleCount, static_cast<int64_t>(faceNormals.size()));
    const bool flagged = triangleFlags.size() >= triangleCount;
    Vector3* surface = surfacePositions.data();
    Vector3* velocity = velocities.data();
    const Vector3* previous = previousSurfacePositions.data();
    const Vector3* p = positions.data();
    const Vector3* normal = vertexNormals.data();
    const uint32_t* c = indices.data();
    Vector3* face = faceNormals.data();
    const int32_t* flags = triangleFlags.data();
    const float offset = skinOffset;
#pragma omp parallel if (n >= ParallelLightLoopCount)
    {
#pragma omp for schedule(static)
        for (int64_t i = 0; i < n; ++i) {
            surface[i] = p[i] + normal[i] * offset;
            velocity[i] = moving ? (surface[i] - previous[i]) * inverse : Vector3();
        }
#pragma omp for schedule(static)
        for (int64_t t = 0; t < m; ++t) {
            if (flagged && flags[t] < 0) continue;
            const Vector3& s0 = surface[c[3 * t]];
            Vector3 nrm = (surface[c[3 * t + 1]] - s0).Cross(surface[c[3 * t + 2]] - s0);
            NormalizeVec3(nrm);
            face[t] = nrm;
        }
    }
}

void SkinMesh::RebuildTriangleGrid()
{
    if (surfacePositions.size() < vertexCount || previousSurfacePositions.size() < vertexCount)
        return;
    // The grid files the swept surface, so the box updates read the surface
    // arrays in place of the positions for this call.
    positions.swap(surfacePositions);
    previousPositions.swap(previousSurfacePositions);
    UpdateSweptVertexBoxesForGrid(0.1f);
    const float extent = UpdateSweptTriangleBoxesForGrid(0.1f);
    positions.swap(surfacePositions);
    previousPositions.swap(previousSurfacePositions);
    const uint32_t count = static_cast<uint32_t>(
        std::min<size_t>(triangleCount, triangleRecords.size()));
    filedBoxes_.resize(6 * size_t(count));
    for (uint32_t t = 0; t < count; ++t) {
        float* box = &filedBoxes_[6 * size_t(t)];
        const InteractiveTriangle& record = triangleRecords[t];
        box[0] = record.boxMin.x, box[1] = record.boxMin.y, box[2] = record.boxMin.z;
        box[3] = record.boxMax.x, box[4] = record.boxMax.y, box[5] = record.boxMax.z;
    }
    if (sweptGrid.CellCount() == 0) return;
    sweptGrid.cellSize = 2.0f * extent;
    if (triangleFlags.size() >= count) {
        for (int32_t& flag : triangleFlags)
            if (flag > 0) flag = 1;
        InsertCollisionTrianglesMasked(sweptGrid, count, triangleRecords.data(),
                                       triangleFlags.data());
    } else {
        InsertCollisionTriangles(sweptGrid, count, triangleRecords.data());
    }
}

void SkinMesh::SavePreviousPositions()
{
    if (!movedLatched && !moved) return;
    previousSurfacePositions = surfacePositions;
    previousFaceNormals = faceNormals;
}

void SkinMesh::Advance(float dt)
{
    if (moved)
        UpdateMotion(false, dt);
    else if (movedLatched)
        UpdateMotion(true, dt);
}

void SkinMesh::UpdateMotion(bool stopped, float dt)
{
    if (!built) return;
    UpdateSkinSurface(stopped, dt);
    if (stopped) {
        previousSurfacePositions = surfacePositions;
        previousFaceNormals = faceNormals;
    }
    RebuildTriangleGrid();
}

Vector3 SkinMesh::GetVertexDisplacement(uint32_t i) const
{
    return surfacePositions[i] - previousSurfacePositions[i];
}

} // namespace Sartorine

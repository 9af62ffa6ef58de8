#include "cloth/solver/SkinMesh.h"

#include "core/ParallelLoops.h"

#include "cloth/solver/CollisionGridInserts.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

namespace Sartorine {

namespace {

// The swept grid's cells across the skin's largest side, at least.
constexpr float kCellsAcrossSkin = 8.0f;

// The longest push of a surface vertex, in skin offsets: a mitre at a very
// sharp crease would otherwise reach far out.
constexpr double kLongestMitre = 3.0;
// cos 20 degrees: faces further apart than this make a crease.
constexpr float kCreaseCosine = 0.9397f;

} // namespace

Vector3 SkinMesh::SurfaceDirection(uint32_t i) const
{
    // On a crease (incident faces more than 20 degrees apart) the push d
    // that puts every incident face's plane one offset out, d . n_f = 1 for
    // each face normal n_f, in the least-squares sense, held near the vertex
    // normal along directions the faces leave free. Pushing along the
    // averaged normal alone leaves a box's faces only 1/sqrt(3) of the
    // offset out, and the cloth with them. Elsewhere the vertex normal: the
    // faces lie within 1.5 % of the offset.
    if (i >= vertexRecords.size()) return vertexNormals[i];
    const std::vector<uint32_t>& around = vertexRecords[i].incidentTriangles;
    return SurfaceDirectionAround(i, around.data(), around.size());
}

Vector3 SkinMesh::SurfaceDirectionAround(uint32_t i, const uint32_t* around, size_t faces) const
{
    const Vector3& N = vertexNormals[i];
    if (faces < 2) return N;
    constexpr size_t kMostFaces = 32;
    Vector3 f[kMostFaces];
    size_t count = 0;
    for (size_t k = 0; k < faces; ++k) {
        const uint32_t t = around[k];
        if (count == kMostFaces) break;
        const uint32_t* c = &indices[3 * size_t(t)];
        Vector3 n = (positions[c[1]] - positions[c[0]]).Cross(positions[c[2]] - positions[c[0]]);
        if (NormalizeVec3(n) >= 1e-5f) f[count++] = n;
    }
    bool crease = false;
    for (size_t a = 0; a < count && !crease; ++a)
        for (size_t b = a + 1; b < count && !crease; ++b) crease = f[a].Dot(f[b]) < kCreaseCosine;
    if (!crease) return N;
    double A[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, r[3] = {0, 0, 0};
    for (size_t k = 0; k < count; ++k) {
        const double n[3] = {f[k].x, f[k].y, f[k].z};
        for (int a = 0; a < 3; ++a) {
            r[a] += n[a];
            for (int b = 0; b < 3; ++b) A[a][b] += n[a] * n[b];
        }
    }
    const double eps = 0.01 * double(count);
    const double m[3] = {N.x, N.y, N.z};
    for (int a = 0; a < 3; ++a) {
        A[a][a] += eps;
        r[a] += eps * m[a];
    }
    auto det3 = [](const double M[3][3]) {
        return M[0][0] * (M[1][1] * M[2][2] - M[1][2] * M[2][1]) -
               M[0][1] * (M[1][0] * M[2][2] - M[1][2] * M[2][0]) +
               M[0][2] * (M[1][0] * M[2][1] - M[1][1] * M[2][0]);
    };
    const double det = det3(A);
    if (!(std::fabs(det) > 1e-12)) return N;
    double d[3];
    for (int k = 0; k < 3; ++k) {
        double M[3][3];
        for (int a = 0; a < 3; ++a)
            for (int b = 0; b < 3; ++b) M[a][b] = b == k ? r[a] : A[a][b];
        d[k] = det3(M) / det;
    }
    // No incident face may end nearer than one offset.
    double lowest = 1e30;
    for (size_t k = 0; k < count; ++k)
        lowest = std::min(lowest, d[0] * f[k].x + d[1] * f[k].y + d[2] * f[k].z);
    if (!(lowest > 1e-3)) return N;
    if (lowest < 1.0)
        for (double& x : d) x /= lowest;
    const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    if (length > kLongestMitre)
        for (double& x : d) x *= kLongestMitre / length;
    return Vector3(float(d[0]), float(d[1]), float(d[2]));
}

void SkinMesh::Initialize(uint32_t vertexCount_, const Vector3* positions_,
                          uint32_t triangleCount_, const uint32_t* indices_)
{
    triangleFlags.clear();
    surfacePositions.clear();
    previousSurfacePositions.clear();
    skinOffset = 3.0f;
    SetupDeferred(vertexCount_, positions_, triangleCount_, indices_);
    triangleFlags.assign(triangleCount, 1);
    // The mesh's own lists of the triangles around each vertex are the
    // records' (non-degenerate ones, in triangle order), so the surface is
    // the one the records would give.
    surfacePositions.resize(vertexCount);
    const int64_t n = vertexCount;
    Vector3* surface = surfacePositions.data();
#pragma omp parallel for schedule(static) num_threads(SimulationTeam()) if (n >= ParallelLightLoopCount)
    for (int64_t i = 0; i < n; ++i) {
        size_t faces = 0;
        const uint32_t* around = TrianglesAroundVertex(uint32_t(i), faces);
        surface[i] = positions[size_t(i)] +
                     SurfaceDirectionAround(uint32_t(i), around, faces) * skinOffset;
    }
}

void SkinMesh::EnsureCollisionData()
{
    if (!CollisionDataPending()) return;
    BuildCollisionData();
    SetUniformHalfThickness(0.0f);
}

void SkinMesh::RebuildCollisionStructures(bool force)
{
    if (built && !force) return;
    built = true;
    Rebuild();
}

void SkinMesh::Rebuild()
{
    EnsureCollisionData();
    surfacePositions.resize(vertexCount);
    previousSurfacePositions.resize(vertexCount);
    ++filing_;
    sweptGrid.Release();
    sweptGrid.Allocate(2 * triangleCount, 40);
    UpdateSkinSurface(true, 0.0333f);
    previousSurfacePositions = surfacePositions;
    previousFaceNormals = faceNormals;
    RebuildTriangleGrid();
    // Large faces fill many cells each: as many cells as they fill, so that
    // the hash does not bring them back together. Here only, not at every
    // filing of a moving skin.
    uint64_t entries = 0;
    for (size_t b = 0; b + 6 <= filedBoxes_.size(); b += 6) {
        const float* box = &filedBoxes_[b];
        uint64_t cells = 1;
        for (int axis = 0; axis < 3; ++axis)
            cells *= uint64_t(int64_t(sweptGrid.CellCoordinate(box[3 + axis], axis)) -
                              sweptGrid.CellCoordinate(box[axis], axis) + 1);
        entries += cells;
    }
    if (entries > 2 * uint64_t(triangleCount) && entries < (uint64_t(1) << 24)) {
        sweptGrid.Release();
        sweptGrid.Allocate(uint32_t(entries), 40);
        RebuildTriangleGrid();
    }
}

void SkinMesh::UpdateSkinSurface(bool stopped, float dt)
{
    EnsureCollisionData();
    const int64_t n = std::min<int64_t>(
        vertexCount, static_cast<int64_t>(std::min(positions.size(), vertexNormals.size())));
    surfacePositions.resize(vertexCount);
    velocities.resize(vertexCount);
    // Before the first rebuild there is no previous surface to move from.
    const bool moving = !stopped && previousSurfacePositions.size() >= vertexCount;
    surfaceJumped_ = surfaceJumped_ || !moving;
    const float inverse = 1.0f / dt;
    const int64_t m = std::min<int64_t>(triangleCount, static_cast<int64_t>(faceNormals.size()));
    const bool flagged = triangleFlags.size() >= triangleCount;
    Vector3* surface = surfacePositions.data();
    Vector3* velocity = velocities.data();
    const Vector3* previous = previousSurfacePositions.data();
    const Vector3* p = positions.data();
    const uint32_t* c = indices.data();
    Vector3* face = faceNormals.data();
    const int32_t* flags = triangleFlags.data();
    const float offset = skinOffset;
#pragma omp parallel num_threads(SimulationTeam()) if (n >= ParallelLightLoopCount)
    {
#pragma omp for schedule(static)
        for (int64_t i = 0; i < n; ++i) {
            surface[i] = p[i] + SurfaceDirection(uint32_t(i)) * offset;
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
    ++filing_;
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
    Vector3 lo(FLT_MAX, FLT_MAX, FLT_MAX), hi(-FLT_MAX, -FLT_MAX, -FLT_MAX);
    // A box that is not a number overlaps every query: so does the whole.
    bool numbers = true;
    for (uint32_t t = 0; t < count; ++t) {
        float* box = &filedBoxes_[6 * size_t(t)];
        const InteractiveTriangle& record = triangleRecords[t];
        box[0] = record.boxMin.x, box[1] = record.boxMin.y, box[2] = record.boxMin.z;
        box[3] = record.boxMax.x, box[4] = record.boxMax.y, box[5] = record.boxMax.z;
        lo = Vector3(std::min(lo.x, box[0]), std::min(lo.y, box[1]), std::min(lo.z, box[2]));
        hi = Vector3(std::max(hi.x, box[3]), std::max(hi.y, box[4]), std::max(hi.z, box[5]));
        for (int k = 0; k < 6; ++k) numbers = numbers && box[k] == box[k];
    }
    const float inf = std::numeric_limits<float>::infinity();
    filedMin_ = numbers ? lo : Vector3(-inf, -inf, -inf);
    filedMax_ = numbers ? hi : Vector3(inf, inf, inf);
    if (sweptGrid.CellCount() == 0) return;
    // Twice the mean extent, but a few large faces (a box, a low-polygon
    // body) would put the whole skin in a cell or two, and every cloth
    // triangle would then try every face: at most an eighth of the skin's
    // largest side.
    const float span = count ? std::max({hi.x - lo.x, hi.y - lo.y, hi.z - lo.z}) : 0.0f;
    sweptGrid.cellSize = 2.0f * extent;
    if (span > 0.0f) sweptGrid.cellSize = std::min(sweptGrid.cellSize, span / kCellsAcrossSkin);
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

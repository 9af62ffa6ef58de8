/*
 * Keeps the arrays of one cloth mesh, moves its vertices along given directions and recomputes its
 * normals in parallel. The constructor fills the arrays and then builds, for each normal index,
 * the list of triangles around it. ComputeNormalsGathered writes the face normals first and then
 * lets every vertex sum its own list, so no two threads write the same normal. The lists fit only
 * the index groups they were built from, so RebuildNormalAdjacency has to run again after a change
 * to the groups.
 */
#include "graphics/ClothShape.h"

#include "core/Failure.h"
#include "core/ParallelLoops.h"
#include "graphics/IndexedMesh.h"
#include "graphics/Source.h"
#include "pattern/pieces/CurvedPattern.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/pieces/PrintTexture.h"
#include "pattern/seams/ThickRegion.h"
#include "sewing/StitchShape2D.h"

#include <algorithm>

namespace Sartorine {

ClothShape::ClothShape(uint32_t vertexCount, const float* positions, const float* normals,
                       const float* texCoords, const float* colors,
                       const int32_t* clothMap, const int32_t* pairs,
                       const std::vector<int>& cornerCounts,
                       const std::vector<int>& sideCounts,
                       const std::vector<const uint32_t*>& indexArrays, Mesh2D* owner)
    : owner2D(owner), sideCornerCounts(sideCounts), meshCornerCounts(cornerCounts)
{
    InitFromArrays(vertexCount, positions, normals, texCoords, colors, clothMap, pairs,
                   cornerCounts, indexArrays);
    // Reads the sources and index groups, so it has to follow InitFromArrays.
    RebuildNormalAdjacency();
}

ClothShape::~ClothShape() = default;

// The cast gives null for a null owner as well as for an owner of another type, so the result
// tells what the owner is.
Pattern* ClothShape::GetPattern() { return dynamic_cast<Pattern*>(owner2D); }

PrintTexture* ClothShape::GetPrintTexture() { return dynamic_cast<PrintTexture*>(owner2D); }

ThickRegion* ClothShape::GetThickRegion() { return dynamic_cast<ThickRegion*>(owner2D); }

StitchShape2D* ClothShape::GetStitchShape() { return dynamic_cast<StitchShape2D*>(owner2D); }

bool ClothShape::HasBackSide() const
{
    // With a null owner the cast is null too, and the flag alone decides.
    return hasBackSide && !dynamic_cast<const CurvedPattern*>(owner2D);
}

void ClothShape::SetPerVertexValues(const float* values)
{
    const uint32_t n = GetVertexCount();
    if (!values || n == 0) return;
    // The array is sized by the vertex count at the first call and then reused, so the count must
    // not grow afterwards.
    if (!perVertexValues) perVertexValues.reset(new float[n]);
    std::copy(values, values + n, perVertexValues.get());
}

void ClothShape::SetPerVertexValues(const float* values, uint32_t count)
{
    const uint32_t n = GetVertexCount();
    if (!values || n == 0) return;
    if (!perVertexValues) perVertexValues.reset(new float[n]);
    // With 5 vertices, a count of 3 copies values 0 to 2 and zeroes 3 and 4; a count of 8 copies
    // just five.
    const uint32_t copied = std::min(count, n);
    std::copy(values, values + copied, perVertexValues.get());
    std::fill(perVertexValues.get() + copied, perVertexValues.get() + n, 0.0f);
}

void ClothShape::OffsetPositions(const float* directions)
{
    NotePositionsChanged();
    ST_ASSERT(perVertexValues != nullptr);
    float* p = GetPositions();
    if (!perVertexValues || !p || !directions) return;
    const float* values = perVertexValues.get();
    const int n = static_cast<int>(GetVertexCount());
#pragma omp parallel for schedule(static) num_threads(SimulationTeam())
    // Each pass writes only the three floats of its own vertex, so the threads need no lock. A
    // value of 2 with direction (0, 0, 1) adds 2 to z.
    for (int i = 0; i < n; ++i) {
        const float s = values[i];
        p[3 * i] += s * directions[3 * i];
        p[3 * i + 1] += s * directions[3 * i + 1];
        p[3 * i + 2] += s * directions[3 * i + 2];
    }
}

void ClothShape::RebuildNormalAdjacency()
{
    // Called whenever the index groups changed (the crease split).
    NoteTopologyChanged();
    // Cleared first and set again only on the last line, so every early return below leaves the
    // shape on the serial path.
    adjacencyUsable_ = false;
    adjacencyCorners_.clear();
    adjacencyLowest_.clear();
    normalTriangleStart.clear();
    normalTriangles.clear();
    faceNormals.clear();
    if (positionSource < 0 || normalSource < 0) return;
    const uint32_t positionCount = GetVertexCount();
    const uint32_t normalCount = sources[size_t(normalSource)]->count;
    size_t triangles = 0;
    for (size_t m = 0; m < meshes.size(); ++m) {
        const IndexedMesh* mesh = meshes[m];
        // A null group ends the build, so the loops below can dereference each mesh without a
        // test.
        if (!mesh) return;
        // Groups without indices add nothing to the normals either way.
        if (!mesh->positionIndices || !mesh->normalIndices) {
            // The placeholder keeps entry m belonging to group m, and its 0 makes the later loops
            // skip the group.
            adjacencyCorners_.push_back(0);
            adjacencyLowest_.push_back(UINT32_MAX);
            continue;
        }
        if (mesh->mode != IndexedMesh::TRIANGLE || mesh->cornerCount % 3 != 0) return;
        uint32_t lowest = UINT32_MAX;
        for (uint32_t c = 0; c < mesh->cornerCount; ++c) {
            // This is the only range check: the passes below and ComputeNormalsGathered use the
            // indices unchecked.
            if (mesh->positionIndices[c] >= positionCount || mesh->normalIndices[c] >= normalCount) return;
            lowest = std::min(lowest, mesh->normalIndices[c]);
        }
        adjacencyCorners_.push_back(mesh->cornerCount);
        adjacencyLowest_.push_back(lowest);
        triangles += mesh->cornerCount / 3;
    }
    // Counting pass, then the fill in group and triangle order.
    normalTriangleStart.assign(size_t(normalCount) + 1, 0);
    for (size_t m = 0; m < meshes.size(); ++m) {
        const IndexedMesh* mesh = meshes[m];
        if (adjacencyCorners_[m] == 0) continue;
        // Counts go one slot to the right so that the running sum turns them into start offsets.
        // Triangles with normal indices 0, 1, 2 and 2, 1, 3 give 0, 1, 2, 2, 1 here and the starts
        // 0, 1, 3, 5, 6 after the sum.
        for (uint32_t c = 0; c < mesh->cornerCount; ++c) ++normalTriangleStart[mesh->normalIndices[c] + 1];
    }
    for (uint32_t v = 0; v < normalCount; ++v) normalTriangleStart[v + 1] += normalTriangleStart[v];
    normalTriangles.resize(normalTriangleStart[normalCount]);
    // Write positions, one per normal index, in a copy because the starts themselves must stay
    // unchanged.
    std::vector<uint32_t> next(normalTriangleStart.begin(), normalTriangleStart.end() - 1);
    uint32_t base = 0;
    for (size_t m = 0; m < meshes.size(); ++m) {
        const IndexedMesh* mesh = meshes[m];
        if (adjacencyCorners_[m] == 0) continue;
        for (uint32_t c = 0; c < mesh->cornerCount; ++c)
            normalTriangles[next[mesh->normalIndices[c]]++] = base + c / 3;
        // Triangle numbers run on across the groups, in step with the layout of faceNormals.
        base += mesh->cornerCount / 3;
    }
    faceNormals.assign(triangles, Vector3());
    adjacencyUsable_ = true;
}

void ClothShape::ComputeNormalsGathered(bool normalise, uint32_t vertexEnd)
{
    if (positionSource < 0 || normalSource < 0) return;
    NoteNormalsChanged();
    // The groups must still be the ones the adjacency was built from.
    bool current = adjacencyUsable_ && adjacencyCorners_.size() == meshes.size();
    for (size_t m = 0; current && m < meshes.size(); ++m) {
        const IndexedMesh* mesh = meshes[m];
        const bool indexed = mesh->positionIndices && mesh->normalIndices;
        // Only the corner counts are compared. New indices with unchanged counts pass this test,
        // so they need RebuildNormalAdjacency beforehand.
        current = (indexed ? mesh->cornerCount : 0) == adjacencyCorners_[m];
    }
    ST_ASSERT(current || !adjacencyUsable_);
    if (!current) {
        ComputeNormals(true, normalise);
        return;
    }
    // Relies on Vector3 being exactly three packed floats.
    const auto* p = reinterpret_cast<const Vector3*>(GetPositions());
    auto* normals = reinterpret_cast<Vector3*>(GetNormals());
    Vector3* faces = faceNormals.data();
    uint32_t base = 0;
    for (size_t m = 0; m < meshes.size(); ++m) {
        if (adjacencyCorners_[m] == 0) continue;
        const uint32_t* pi = meshes[m]->positionIndices;
        const int triangles = static_cast<int>(adjacencyCorners_[m] / 3);
        Vector3* out = faces + base;
        base += uint32_t(triangles);
        // The base is already advanced, so skipping a group keeps the offsets of the later ones
        // right. Its old face normals are not read below, as its triangles are listed only at
        // indices from vertexEnd on.
        if (adjacencyLowest_[m] >= vertexEnd) continue;
#pragma omp parallel for schedule(static) num_threads(SimulationTeam())
        for (int t = 0; t < triangles; ++t) {
            const uint32_t c = 3 * uint32_t(t);
            const Vector3& a = p[pi[c]];
            // Left at its full length, twice the triangle's area, so larger triangles weigh more:
            // edges (2, 0, 0) and (0, 3, 0) give length 6 for an area of 3.
            out[t] = (p[pi[c + 1]] - a).Cross(p[pi[c + 2]] - a);
        }
    }
    const uint32_t* start = normalTriangleStart.data();
    const uint32_t* around = normalTriangles.data();
    const int count = static_cast<int>(std::min<size_t>(normalTriangleStart.size() - 1, vertexEnd));
#pragma omp parallel for schedule(static) num_threads(SimulationTeam())
    for (int v = 0; v < count; ++v) {
        // From a zero, as the serial sum starts from cleared normals.
        Vector3 sum(0.0f, 0.0f, 0.0f);
        // The list order is fixed, so the float sum does not depend on the number of threads.
        for (uint32_t k = start[v]; k < start[v + 1]; ++k) sum += faces[around[k]];
        if (normalise) NormalizeVec3(sum);
        normals[v] = sum;
    }
}

} // namespace Sartorine

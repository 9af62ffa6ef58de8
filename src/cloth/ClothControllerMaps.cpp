#include "cloth/ClothController.h"

#include "core/Failure.h"
#include "scene/DrawContext.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Sartorine {

namespace {

// Path halving keeps the trees flat without a second pass.
uint32_t RootOf(uint32_t* parents, uint32_t t)
{
    while (parents[t] != t) {
        parents[t] = parents[parents[t]];
        t = parents[t];
    }
    return t;
}

// The largest elongation value of the triangle over the switched-on
// directions: the stretch ratio (strain) or stiffness times elongation in
// kPa (stress).
float TriangleMapValue(const DeforSartorTriangle& tri, const Vector3& p0, const Vector3& p1,
                       const Vector3& p2, bool strain, const bool used[3])
{
    const float* f = tri.materialFrame;
    const Vector3 weft = p0 * (-f[0] - f[1]) + p1 * f[0] + p2 * f[1];
    const Vector3 warp = p0 * (-f[2] - f[3]) + p1 * f[2] + p2 * f[3];
    const float r1 = tri.shrinkageWeft, r2 = tri.shrinkageWarp;
    const float diagonalRest = std::sqrt(r1 * r1 + r2 * r2);
    struct Direction {
        Vector3 d;
        float rest;
        float stiffness;
        bool used;
    };
    const Direction directions[4] = {
        {weft, r1, tri.stretchWeft, used[0]},
        {warp, r2, tri.stretchWarp, used[1]},
        {weft + warp, diagonalRest, tri.shear, used[2]},
        {weft - warp, diagonalRest, tri.shear, used[2]},
    };
    float v = strain ? 1.0f : 0.0f;
    for (const Direction& dir : directions) {
        if (!dir.used) continue;
        const float j = dir.d.Length();
        if (!(j > dir.rest)) continue;
        if (strain) {
            v = std::max(v, j / dir.rest);
        } else if (j >= 1e-6f) {
            // Double precision: near the rest length 1 - R / J loses most of
            // its digits in single precision.
            const double elongation = 1.0 - double(dir.rest) / double(j);
            v = std::max(v, float(std::fabs(elongation * double(dir.stiffness) * double(j))));
        }
    }
    return strain ? v : v * 0.001f;
}

// One fit row: the triangles above the threshold joined across shared
// corners. Each group is labelled by the triangle whose region it would be
// in a triangle-by-triangle absorption (k takes over its hot neighbours'
// groups under its own current label), so the regions come out in that
// label order; a union-find whose root carries the label does it in
// near-linear time.
struct FitRowInput {
    const float* triangleValues;
    uint32_t triangleCount;
    const uint32_t* indices;
    // The collision mesh's triangles around each vertex, flat: vertex v's
    // are aroundTriangles[aroundStarts[v]] up to aroundTriangles[aroundStarts[v + 1]].
    const uint32_t* aroundStarts;
    const uint32_t* aroundTriangles;
    uint32_t vertexCount;
    const float* areas; // rest areas, copied out of the large triangle elements
    float totalArea;
    uint8_t* flags; // Listed, then Hot per row
    uint32_t* parents;
    uint32_t* labels;
    uint32_t* regionOfRoot; // the group sizes while merging
};

constexpr uint8_t Listed = 1; // in the triangle lists of its corners
constexpr uint8_t Hot = 2;

void BuildFitRow(const FitRowInput& in, float threshold, ClothController::FitRegionRow& row)
{
    const uint32_t n = in.triangleCount;
    uint8_t* flags = in.flags;
    uint32_t* sizes = in.regionOfRoot;
    for (uint32_t t = 0; t < n; ++t) {
        flags[t] = uint8_t((flags[t] & Listed) | (in.triangleValues[t] > threshold ? Hot : 0));
        in.parents[t] = in.labels[t] = t;
        sizes[t] = 1;
    }
    for (uint32_t k = 0; k < n; ++k) {
        if (!(flags[k] & Hot)) continue;
        // A listed triangle is around every corner of an earlier listed
        // neighbour, which has taken it over already: only later ones can
        // change anything. An unlisted one is seen by nobody and looks at all.
        const uint32_t first = (flags[k] & Listed) ? k + 1 : 0;
        uint32_t rootK = RootOf(in.parents, k);
        for (int c = 0; c < 3; ++c) {
            const uint32_t corner = in.indices[3 * size_t(k) + size_t(c)];
            if (corner >= in.vertexCount) continue;
            for (uint32_t a = in.aroundStarts[corner]; a < in.aroundStarts[corner + 1]; ++a) {
                const uint32_t other = in.aroundTriangles[a];
                if (other < first || other == k || other >= n || !(flags[other] & Hot)) continue;
                uint32_t rootOther = RootOf(in.parents, other);
                if (rootOther == rootK) continue;
                const uint32_t label = in.labels[rootK];
                if (sizes[rootK] < sizes[rootOther]) std::swap(rootK, rootOther);
                in.parents[rootOther] = rootK;
                sizes[rootK] += sizes[rootOther];
                in.labels[rootK] = label;
            }
        }
    }
    // A group's label is one of its triangles: walking the triangles in
    // order meets each group once, at its label.
    uint32_t regionCount = 0;
    for (uint32_t t = 0; t < n; ++t) {
        if (!(flags[t] & Hot)) continue;
        const uint32_t root = RootOf(in.parents, t);
        in.parents[t] = root;
        if (in.labels[root] == t) in.regionOfRoot[root] = regionCount++;
    }
    row.triangles.clear();
    row.starts.clear();
    row.areaFraction = 0.0f;
    if (regionCount == 0) return;
    // Reserved for the whole mesh, so only a new mesh size allocates.
    row.triangles.reserve(n);
    row.starts.reserve(size_t(n) + 1);
    row.starts.assign(size_t(regionCount) + 1, 0u);
    for (uint32_t t = 0; t < n; ++t)
        if (flags[t] & Hot) ++row.starts[in.regionOfRoot[in.parents[t]] + 1];
    for (uint32_t r = 1; r <= regionCount; ++r) row.starts[r] += row.starts[r - 1];
    row.triangles.resize(row.starts[regionCount]);
    // Filled in triangle order, so each region is ascending; starts[r]
    // runs to the region's end and is moved back afterwards.
    for (uint32_t t = 0; t < n; ++t)
        if (flags[t] & Hot) row.triangles[row.starts[in.regionOfRoot[in.parents[t]]]++] = t;
    for (uint32_t r = regionCount - 1; r > 0; --r) row.starts[r] = row.starts[r - 1];
    row.starts[0] = 0;
    float area = 0.0f;
    for (uint32_t t : row.triangles) area += in.areas[t];
    // A garment of degenerate triangles only has no area to share.
    row.areaFraction = in.totalArea > 0.0f ? area / in.totalArea : 0.0f;
}

} // namespace

void ClothController::UpdateMapDisplay(const std::vector<Mesh*>& colliderList)
{
    if (displayMode < 5 || displayMode > 7) return;
    if (!HasSimulationData()) BuildSimulationData(colliderList);
    ClearFitRegions();
    mapValues.assign(vertexCount, 0.0f);
    if (!HasSimulationData()) return;
    const MapDisplaySettings& settings = Drawing().mapDisplay;
    const bool strain = settings.mapKind == 1;
    const bool used[3] = {settings.flags[0], settings.flags[1], settings.flags[2]};
    const uint32_t count = std::min(uint32_t(triangles.size()), triangleCount);
    for (uint32_t e = 0; e < count; ++e) {
        const uint32_t* corner = &indices[3 * size_t(e)];
        const float v = TriangleMapValue(triangles[e], positions[corner[0]], positions[corner[1]],
                                         positions[corner[2]], strain, used);
        for (int c = 0; c < 3; ++c) mapValues[corner[c]] = std::max(mapValues[corner[c]], v);
    }
    if (settings.mapKind == 2) UpdateFitRegions();
}

float ClothController::GetTriangleMapValue(uint32_t triangle) const
{
    if (mapValues.empty()) {
        ST_ASSERT(false);
        return 0.0f;
    }
    // Values left from another mesh must not be read past their end.
    if (triangle >= triangleCount || 3 * size_t(triangle) + 2 >= indices.size()) {
        ST_ASSERT(false);
        return 0.0f;
    }
    const uint32_t* corner = &indices[3 * size_t(triangle)];
    float v = 0.0f;
    for (int c = 0; c < 3; ++c) {
        if (corner[c] >= mapValues.size()) {
            ST_ASSERT(false);
            return 0.0f;
        }
        if (c == 0 || mapValues[corner[c]] > v) v = mapValues[corner[c]];
    }
    return v;
}

void ClothController::ClearFitRegions()
{
    for (FitRegionRow& row : fitRows) {
        row.triangles.clear();
        row.starts.clear();
        row.cursor = -1;
        row.areaFraction = 0.0f;
    }
    visitedFitRow = -1;
}

void ClothController::UpdateFitRegions()
{
    ClearFitRegions();
    const uint32_t n = std::min(uint32_t(triangles.size()), triangleCount);
    if (n == 0 || mapValues.empty()) return;
    mapTriangleValues_.resize(n);
    mapTriangleAreas_.resize(n);
    float totalArea = 0.0f;
    for (uint32_t t = 0; t < n; ++t) {
        mapTriangleValues_[t] = GetTriangleMapValue(t);
        mapTriangleAreas_[t] = triangles[t].restArea;
        totalArea += mapTriangleAreas_[t];
    }
    // The vertex records are large: read each list once, not once per
    // triangle and row. The flat list keeps its capacity between calls.
    const uint32_t vertices = uint32_t(std::min(size_t(vertexCount), vertexRecords.size()));
    mapAroundStarts_.resize(size_t(vertices) + 1);
    mapAroundTriangles_.clear();
    for (uint32_t v = 0; v < vertices; ++v) {
        mapAroundStarts_[v] = uint32_t(mapAroundTriangles_.size());
        const std::vector<uint32_t>& around = vertexRecords[v].incidentTriangles;
        mapAroundTriangles_.insert(mapAroundTriangles_.end(), around.begin(), around.end());
    }
    mapAroundStarts_[vertices] = uint32_t(mapAroundTriangles_.size());
    mapFlags_.assign(n, 0);
    for (uint32_t t : mapAroundTriangles_)
        if (t < n) mapFlags_[t] = Listed;
    mapParents_.resize(n);
    mapLabels_.resize(n);
    mapRegionOfRoot_.resize(n);
    const FitRowInput in{mapTriangleValues_.data(),
                         n,
                         indices.data(),
                         mapAroundStarts_.data(),
                         mapAroundTriangles_.data(),
                         vertices,
                         mapTriangleAreas_.data(),
                         totalArea,
                         mapFlags_.data(),
                         mapParents_.data(),
                         mapLabels_.data(),
                         mapRegionOfRoot_.data()};
    for (int row = 0; row < 2; ++row) BuildFitRow(in, FitThresholds[row], fitRows[row]);
}

bool ClothController::FocusMapRegion(int row, bool next, Vector3& eye, Vector3& target)
{
    if (!HasSimulationData() || row < 0 || row > 1) return false;
    FitRegionRow& r = fitRows[row];
    const int count = int(r.RegionCount());
    if (count == 0) return false;
    r.cursor += next ? 1 : -1;
    visitedFitRow = row;
    if (r.cursor >= count)
        r.cursor = 0;
    else if (r.cursor < 0)
        r.cursor = count - 1;
    const uint32_t begin = r.starts[size_t(r.cursor)], end = r.starts[size_t(r.cursor) + 1];
    if (begin >= end) {
        ST_ASSERT(false);
        return false;
    }
    Vector3 centre, normal;
    for (uint32_t i = begin; i < end; ++i) {
        const uint32_t t = r.triangles[i];
        if (t >= triangleCount || t >= faceNormals.size()) {
            ST_ASSERT(false);
            return false;
        }
        const uint32_t* corner = &indices[3 * size_t(t)];
        centre +=
            (positions[corner[0]] + positions[corner[1]] + positions[corner[2]]) * 0.33333334f;
        normal += faceNormals[t];
    }
    const float size = float(end - begin);
    target = centre / size;
    normal /= size;
    NormalizeVec3(normal);
    eye = normal * 1000.0f + target;
    return true;
}

} // namespace Sartorine

/*
 * Builds a mesh element out of STL records, OBJ records or raw arrays, then moves its vertices
 * with whatever drives them. The builders push the positions as source 0 and zeroed normals as
 * source 1, make the meshes that index them, and sum the face normals last. SetPositionSource
 * sizes the per-vertex maps that the skin and cloth copies read later. A method that writes into
 * the arrays also raises a version counter, which tells a reader what has to be refilled.
 */
#include "graphics/Shape.h"

#include "core/Controller.h"
#include "core/Failure.h"
#include "core/Matrix4.h"
#include "core/ParallelLoops.h"
#include "core/SmallHelpers.h"
#include "core/Vector3.h"
#include "graphics/IndexedMesh.h"
#include "graphics/MatShape.h"
#include "graphics/ShapeBuffers.h"
#include "graphics/Source.h"
#include "models/ObjLoader.h"
#include "models/StlMesh.h"
#include "pattern/pieces/Pattern.h"

#include <algorithm>
#include <cstring>

namespace Sartorine {

namespace {

// A null `from` gives n zeros, which is how the empty normal arrays are made. The block comes from
// new[] and passes to the caller; PrepareSkinning puts it in a unique_ptr<float[]>, so the
// allocation has to stay an array one.
float* CopyFloats(const float* from, size_t n)
{
    auto* a = new float[n];
    if (from) std::memcpy(a, from, sizeof(float) * n);
    else std::fill(a, a + n, 0.0f);
    return a;
}

// `stride` is the number of floats per element, so `data` must hold stride * count floats: 2 for
// texture coordinates, 3 for positions and normals.
Source* MakeSource(int stride, uint32_t count, float* data)
{
    auto* s = new Source;
    s->Set(stride, count, data);
    return s;
}

// With a limit of 8 the indices 0 to 7 pass. An empty list passes too, whatever the limit.
bool IndicesBelow(const std::vector<int>& indices, size_t limit)
{
    for (int i : indices)
        if (i < 0 || static_cast<size_t>(i) >= limit) return false;
    return true;
}

// The faces use up the corner list one after the other, so their counts must add up to its exact
// length.
bool FacesCover(const std::vector<ObjFace>& faces, size_t corners)
{
    size_t sum = 0;
    for (const ObjFace& f : faces) {
        // Refused before the cast, because a negative count would wrap in the unsigned sum: counts
        // of 4 and -1 would add up to 3 and wrongly match a list of three corners.
        if (f.cornerCount < 0) return false;
        sum += static_cast<size_t>(f.cornerCount);
    }
    return sum == corners;
}

} // namespace

Shape::Shape() { kind = KindShape; }

// Indexes the record without checking it, so a record from outside goes through FromStl. One
// without positions leaves the shape with no sources and positionSource at -1.
Shape::Shape(const StlMesh& stl) : Shape()
{
    if (stl.positions.empty()) return;
    const auto n = static_cast<uint32_t>(stl.positions.size());
    // Reads the vectors as one run of floats, x, y, z per vertex. The push order matters: the two
    // setters name the sources by their place in the list.
    sources.push_back(MakeSource(3, n, CopyFloats(&stl.positions[0].x, size_t(n) * 3)));
    SetPositionSource(0);
    sources.push_back(MakeSource(3, n, CopyFloats(nullptr, size_t(n) * 3)));
    SetNormalSource(1);
    for (const StlFacetGroup& g : stl.groups) meshes.push_back(new IndexedMesh(this, g));
    // Comes after the meshes are made, since the faces are read from them; before that the normals
    // are zeros.
    ComputeNormals(true, true);
}

Shape::Shape(const ObjLoader& obj, bool compact) : Shape()
{
    if (compact) BuildFromObjCompact(obj);
    else BuildFromObj(obj);
}

Shape::~Shape()
{
    meshes.Clear(true);
    sources.Clear(true);
}

// Raises this shape's counter and also tells IndexedMesh. That second call names no shape, so the
// notice is not tied to this one.
void Shape::NotePositionsChanged()
{
    ++positionVersion;
    IndexedMesh::NotePositionsMoved();
}

void Shape::NoteNormalsChanged() { ++normalVersion; }

void Shape::NoteTexCoordsChanged() { ++texCoordVersion; }

void Shape::NoteTopologyChanged() { ++topologyVersion; }

// For each group the polygon sizes must add up to the number of corners, and each corner must name
// an existing position. Sizes 3 and 4 need exactly 7 corners.
bool Shape::IsBuildable(const StlMesh& stl)
{
    if (stl.positions.empty()) return false;
    for (const StlFacetGroup& g : stl.groups) {
        size_t sum = 0;
        for (uint32_t n : g.polygonSizes) sum += n;
        if (sum != g.corners.size()) return false;
        for (uint32_t c : g.corners)
            if (c >= stl.positions.size()) return false;
    }
    return true;
}

// The compact build reads only the display groups, so faults in other groups do not refuse the
// record there; the full build checks every group.
bool Shape::IsBuildable(const ObjLoader& obj, bool compact)
{
    if (obj.vertices.empty()) return false;
    bool anyUsed = false;
    for (const ObjMesh& g : obj.groups) {
        if (compact && g.role != ObjMesh::DisplayRole) continue;
        if (!IndicesBelow(g.indices, obj.vertices.size()) || !FacesCover(g.faces, g.indices.size()))
            return false;
        // Texture indices are either absent or run parallel to the position indices, one per
        // corner, and they are checked against their own list of coordinates.
        if (!g.texCoordIndices.empty() &&
            (g.texCoordIndices.size() != g.indices.size() ||
             !IndicesBelow(g.texCoordIndices, obj.texCoords.size())))
            return false;
        anyUsed = anyUsed || !g.indices.empty();
    }
    // A compact build without a single used vertex would end as a shape without sources, so it is
    // refused here. The full build accepts groups without indices as long as the record has
    // vertices.
    return !compact || anyUsed;
}

// The check runs before the constructor, which trusts the indices. The new shape belongs to the
// caller.
Shape* Shape::FromStl(const StlMesh& stl)
{
    return IsBuildable(stl) ? new Shape(stl) : nullptr;
}

Shape* Shape::FromObj(const ObjLoader& obj, bool compact)
{
    return IsBuildable(obj, compact) ? new Shape(obj, compact) : nullptr;
}

// Keeps the vertices and texture coordinates under their numbers in the record, including those
// that no group uses.
void Shape::BuildFromObj(const ObjLoader& obj)
{
    if (obj.vertices.empty()) return;
    const auto n = static_cast<uint32_t>(obj.vertices.size());
    sources.push_back(MakeSource(3, n, CopyFloats(&obj.vertices[0].x, size_t(n) * 3)));
    SetPositionSource(0);
    sources.push_back(MakeSource(3, n, CopyFloats(nullptr, size_t(n) * 3)));
    SetNormalSource(1);
    // Texture coordinates have their own count and numbering, so source 2 may be longer or shorter
    // than the positions. Without them the shape has just two sources.
    if (!obj.texCoords.empty()) {
        const auto t = static_cast<uint32_t>(obj.texCoords.size());
        sources.push_back(MakeSource(2, t, CopyFloats(&obj.texCoords[0].x, size_t(t) * 2)));
    }
    for (const ObjMesh& g : obj.groups) meshes.push_back(new IndexedMesh(this, g));
    ComputeNormals(true, true);
}

// Takes only the display groups and the vertices and texture coordinates they use, so the groups'
// indices have to be rewritten to the shorter lists before the meshes are made.
void Shape::BuildFromObjCompact(const ObjLoader& obj)
{
    // Used elements renumbered in ascending order of their number in the file.
    auto renumber = [](const std::vector<const std::vector<int>*>& lists, size_t limit,
                       std::vector<int>& newIndex, std::vector<int>& used) {
        // -1 stands for unused and 0 first marks an element as used. The second pass replaces the
        // mark by the new number. With a limit of 6 and indices 4, 1, 4, `used` becomes {1, 4} and
        // `newIndex` {-1, 0, -1, -1, 1, -1}.
        newIndex.assign(limit, -1);
        for (const auto* l : lists)
            for (int i : *l) newIndex[size_t(i)] = 0;
        used.clear();
        // The new number 0 cannot be mistaken for the mark, because each entry is tested before it
        // is overwritten and is not visited again.
        for (size_t i = 0; i < limit; ++i)
            if (newIndex[i] == 0) {
                newIndex[i] = static_cast<int>(used.size());
                used.push_back(static_cast<int>(i));
            }
    };
    std::vector<const ObjMesh*> groups;
    std::vector<const std::vector<int>*> positionLists, texLists;
    for (const ObjMesh& g : obj.groups) {
        if (g.role != ObjMesh::DisplayRole) continue;
        groups.push_back(&g);
        positionLists.push_back(&g.indices);
        texLists.push_back(&g.texCoordIndices);
    }
    std::vector<int> positionIndex, usedPositions, texIndex, usedTex;
    renumber(positionLists, obj.vertices.size(), positionIndex, usedPositions);
    renumber(texLists, obj.texCoords.size(), texIndex, usedTex);
    // Nothing is drawn from the groups, so the shape stays without sources or meshes.
    if (usedPositions.empty()) return;

    const auto n = static_cast<uint32_t>(usedPositions.size());
    float* p = new float[size_t(n) * 3];
    for (uint32_t i = 0; i < n; ++i) {
        const Vector3& v = obj.vertices[size_t(usedPositions[i])];
        p[3 * i] = v.x;
        p[3 * i + 1] = v.y;
        p[3 * i + 2] = v.z;
    }
    sources.push_back(MakeSource(3, n, p));
    SetPositionSource(0);
    sources.push_back(MakeSource(3, n, CopyFloats(nullptr, size_t(n) * 3)));
    SetNormalSource(1);
    if (!usedTex.empty()) {
        const auto t = static_cast<uint32_t>(usedTex.size());
        float* tc = new float[size_t(t) * 2];
        for (uint32_t i = 0; i < t; ++i) {
            tc[2 * i] = obj.texCoords[size_t(usedTex[i])].x;
            tc[2 * i + 1] = obj.texCoords[size_t(usedTex[i])].y;
        }
        sources.push_back(MakeSource(2, t, tc));
    }
    for (const ObjMesh* g : groups) {
        // The record is const and may be used again, so the new numbers go into a copy. Each index
        // in it was marked above, so none of the lookups gives -1.
        ObjMesh copy = *g;
        for (int& i : copy.indices) i = positionIndex[size_t(i)];
        for (int& i : copy.texCoordIndices) i = texIndex[size_t(i)];
        meshes.push_back(new IndexedMesh(this, copy));
    }
    // Welding changes the indices, so the normals are summed after it, on the vertices that are
    // kept.
    OptimizeGeometry();
    ComputeNormals(true, true);
}

// Shared start of the two array initialisers. With no vertices or null positions it adds nothing,
// and positionSource stays -1 on a new shape, which the callers test before they fill per-vertex
// data. Texture coordinates, when given, come one per vertex.
void Shape::InitSources(uint32_t vertexCount, const float* positions, const float* texCoords,
                        const std::vector<int>& cornerCounts,
                        const std::vector<const uint32_t*>& indexArrays)
{
    if (vertexCount == 0 || !positions) return;
    sources.push_back(MakeSource(3, vertexCount, CopyFloats(positions, size_t(vertexCount) * 3)));
    SetPositionSource(0);
    sources.push_back(MakeSource(3, vertexCount, CopyFloats(nullptr, size_t(vertexCount) * 3)));
    SetNormalSource(1);
    if (texCoords)
        sources.push_back(MakeSource(2, vertexCount, CopyFloats(texCoords, size_t(vertexCount) * 2)));
    // Lists without a partner are left out: three counts and two index arrays make two meshes. A
    // negative count is taken as 0.
    const size_t lists = std::min(cornerCounts.size(), indexArrays.size());
    for (size_t k = 0; k < lists; ++k)
        meshes.push_back(new IndexedMesh(this, static_cast<uint32_t>(std::max(cornerCounts[k], 0)),
                                         indexArrays[k], texCoords != nullptr));
}

// The unnamed normal and colour arrays are not read; the normals are computed from the faces
// instead. The two maps, where given, need one entry and two entries per vertex.
void Shape::InitFromArrays(uint32_t vertexCount, const float* positions, const float*,
                           const float* texCoords, const float*, const int32_t* clothMap,
                           const int32_t* pairs, const std::vector<int>& cornerCounts,
                           const std::vector<const uint32_t*>& indexArrays)
{
    InitSources(vertexCount, positions, texCoords, cornerCounts, indexArrays);
    if (positionSource >= 0) {
        // Must follow InitSources, where SetPositionSource fills the maps with defaults and would
        // wipe these values.
        if (clothMap) std::copy(clothMap, clothMap + vertexCount, clothVertexMap.begin());
        // Two numbers per vertex, side by side: vertex 3 takes pairs[6] and pairs[7].
        if (pairs)
            for (uint32_t i = 0; i < vertexCount; ++i) vertexPairs[i] = {pairs[2 * i], pairs[2 * i + 1]};
    }
    ComputeNormals(true, true);
}

// Like InitFromArrays, but ties each vertex to a triangle of a pattern for FollowCloth. The arrays
// it leaves unnamed are not read.
void Shape::InitFromBoundVertices(uint32_t vertexCount, const float* positions, const float*,
                                  const float* texCoords, const float*, const float*,
                                  const float*, const std::vector<int>& cornerCounts,
                                  const std::vector<const uint32_t*>& indexArrays,
                                  const VertexBinding* bindings, const uint32_t* patternIndices)
{
    InitSources(vertexCount, positions, texCoords, cornerCounts, indexArrays);
    if (bindings && positionSource >= 0) {
        // Both lists are filled to vertexCount together, since FollowCloth does nothing when
        // either is shorter. Without pattern indices each vertex follows the pattern at place 0 of
        // the list.
        vertexBindings.assign(bindings, bindings + vertexCount);
        if (patternIndices) vertexPatternIndices.assign(patternIndices, patternIndices + vertexCount);
        else vertexPatternIndices.assign(vertexCount, 0);
    }
    ComputeNormals(true, true);
}

// Also resets the per-vertex maps: vertex i follows driver vertex i and has the pair {-1, -1}.
// Custom maps must therefore be written after this call. An index that is refused leaves the old
// source and maps in place.
void Shape::SetPositionSource(uint32_t index)
{
    const bool ok = index < sources.size() && sources[index] && sources[index]->stride == 3;
    ST_ASSERT(ok);
    if (!ok) return;
    positionSource = static_cast<int32_t>(index);
    const uint32_t n = sources[index]->count;
    skinVertexMap.resize(n);
    clothVertexMap.resize(n);
    for (uint32_t i = 0; i < n; ++i) skinVertexMap[i] = clothVertexMap[i] = static_cast<int32_t>(i);
    vertexPairs.assign(n, {-1, -1});
}

void Shape::SetNormalSource(uint32_t index)
{
    const bool ok = index < sources.size() && sources[index] && sources[index]->stride == 3;
    ST_ASSERT(ok);
    if (!ok) return;
    normalSource = static_cast<int32_t>(index);
}

void Shape::SetColorSource(uint32_t index)
{
    const bool ok = index < sources.size() && sources[index] &&
                    (sources[index]->stride == 3 || sources[index]->stride == 4);
    ST_ASSERT(ok);
    if (!ok) return;
    colorSource = static_cast<int32_t>(index);
}

float* Shape::GetPositions() const
{
    return positionSource >= 0 ? sources[size_t(positionSource)]->data : nullptr;
}

float* Shape::GetNormals() const
{
    return normalSource >= 0 ? sources[size_t(normalSource)]->data : nullptr;
}

uint32_t Shape::GetNormalCount() const
{
    return normalSource >= 0 ? sources[size_t(normalSource)]->count : 0;
}

const float* Shape::GetColors() const
{
    return colorSource >= 0 ? sources[size_t(colorSource)]->data : nullptr;
}

int32_t Shape::GetColorComponentCount() const
{
    return colorSource >= 0 ? sources[size_t(colorSource)]->stride : 0;
}

uint32_t Shape::GetVertexCount() const
{
    return positionSource >= 0 ? sources[size_t(positionSource)]->count : 0;
}

// A source counts here if it has none of the three other roles, whatever it holds. With positions
// at 0, normals at 1 and one more at 2, n = 0 gives the count of source 2 and n = 1 gives 0.
uint32_t Shape::GetTexCoordSourceVertexCount(uint32_t n) const
{
    for (size_t k = 0; k < sources.size(); ++k) {
        const auto i = static_cast<int32_t>(k);
        if (i == positionSource || i == normalSource || i == colorSource || !sources[k]) continue;
        if (n == 0) return sources[k]->count;
        --n;
    }
    return 0;
}

void Shape::ClearNormals()
{
    if (normalSource < 0) return;
    NoteNormalsChanged();
    Source* s = sources[size_t(normalSource)];
    std::fill(s->data, s->data + size_t(s->count) * 3, 0.0f);
}

void Shape::NormalizeNormals()
{
    if (normalSource < 0) return;
    NoteNormalsChanged();
    Source* s = sources[size_t(normalSource)];
    auto* n = reinterpret_cast<Vector3*>(s->data);
    const int count = static_cast<int>(s->count);
#pragma omp parallel for schedule(static) num_threads(SimulationTeam())
    for (int i = 0; i < count; ++i) NormalizeVec3(n[i]);
}

// Adds each face's normal to its corners. With `clear` false the sums go on top of what the array
// holds; with `normalise` false they keep their lengths. With both true normalVersion rises by
// three, so compare versions for change, not for a step of one.
void Shape::ComputeNormals(bool clear, bool normalise)
{
    if (positionSource < 0 || normalSource < 0) return;
    NoteNormalsChanged();
    if (clear) ClearNormals();
    const auto* p = reinterpret_cast<const Vector3*>(GetPositions());
    auto* normals = reinterpret_cast<Vector3*>(GetNormals());
    for (size_t m = 0; m < meshes.size(); ++m) {
        const IndexedMesh* mesh = meshes[m];
        const uint32_t* pi = mesh->positionIndices;
        const uint32_t* ni = mesh->normalIndices;
        if (!pi || !ni) continue;
        if (mesh->mode == IndexedMesh::TRIANGLE) {
            const uint32_t triangles = mesh->cornerCount / 3;
            for (uint32_t t = 0; t < triangles; ++t) {
                const uint32_t c = 3 * t;
                const Vector3& a = p[pi[c]];
                // The cross product is left at its own length, twice the triangle's area, which
                // gives the weighting: legs of 2 and 3 at a right angle add a vector of length 6.
                const Vector3 n = (p[pi[c + 1]] - a).Cross(p[pi[c + 2]] - a);
                // Neighbouring faces add into the same normal, so splitting this loop among
                // threads would make them race.
                normals[ni[c]] += n;
                normals[ni[c + 1]] += n;
                normals[ni[c + 2]] += n;
            }
        } else if (mesh->mode == IndexedMesh::POLYGON || mesh->mode == IndexedMesh::TRIANGLE_FAN ||
                   mesh->mode == IndexedMesh::TRIANGLE_STRIP) {
            uint32_t s = 0;
            for (uint32_t count : mesh->primitiveCounts) {
                // Compares with what is left instead of adding to `s`, which cannot overflow. With
                // 7 corners and counts 4 and 4, the second has just 3 left and the loop stops.
                if (count > mesh->cornerCount - s) break;
                if (count >= 3) {
                    // One normal from the first three corners serves the whole primitive. A count
                    // below 3 adds nothing but still moves `s` on, to keep the later ones aligned.
                    const Vector3& a = p[pi[s]];
                    const Vector3 n = (p[pi[s + 1]] - a).Cross(p[pi[s + 2]] - a);
                    for (uint32_t k = s; k < s + count; ++k) normals[ni[k]] += n;
                }
                s += count;
            }
        }
    }
    if (normalise) NormalizeNormals();
}

// Moves the positions as points and the normals as directions. The normals are brought back to
// unit length because a matrix that scales would change it.
void Shape::Transform(const Matrix4& m)
{
    NotePositionsChanged();
    NoteNormalsChanged();
    const int n = static_cast<int>(GetVertexCount());
    if (auto* p = reinterpret_cast<Vector3*>(GetPositions()))
        for (int i = 0; i < n; ++i) p[i] = m.TransformPoint(p[i]);
    if (normalSource < 0) return;
    Source* s = sources[size_t(normalSource)];
    auto* normals = reinterpret_cast<Vector3*>(s->data);
    for (uint32_t i = 0; i < s->count; ++i) {
        normals[i] = m.TransformDirection(normals[i]);
        NormalizeVec3(normals[i]);
    }
}

// Leaves the normals alone: the same positive factor on all three axes does not turn a face.
void Shape::ScalePositions(float factor)
{
    NotePositionsChanged();
    float* p = GetPositions();
    if (!p) return;
    const size_t n = size_t(GetVertexCount()) * 3;
    for (size_t i = 0; i < n; ++i) p[i] *= factor;
}

void Shape::TriangulateAll()
{
    NoteTopologyChanged();
    for (size_t m = 0; m < meshes.size(); ++m) meshes[m]->Triangulate();
}

bool Shape::IsSingleIndexed() const
{
    for (size_t m = 0; m < meshes.size(); ++m)
        if (!meshes[m]->singleIndex) return false;
    return true;
}

// On false the output arguments, the normals and `controller` are untouched, but meshes before the
// failing one are already triangulated.
bool Shape::PrepareSkinning(Controller* driver, uint32_t& vertexCount,
                            std::unique_ptr<float[]>& positions, uint32_t& triangleCount,
                            std::unique_ptr<uint32_t[]>& indices)
{
    NoteTopologyChanged();
    for (size_t m = 0; m < meshes.size(); ++m)
        if (!meshes[m]->Triangulate()) return false;
    vertexCount = GetVertexCount();
    positions.reset(CopyFloats(GetPositions(), size_t(vertexCount) * 3));
    size_t corners = 0;
    // Must leave out the same meshes as the copy loop below, or the array would not fit what is
    // copied. Meshes of 6 and 3 corners give 3 triangles, the second starting at place 6.
    for (size_t m = 0; m < meshes.size(); ++m) corners += meshes[m]->positionIndices ? meshes[m]->cornerCount : 0;
    triangleCount = static_cast<uint32_t>(corners / 3);
    indices.reset(new uint32_t[corners]);
    size_t at = 0;
    for (size_t m = 0; m < meshes.size(); ++m) {
        const IndexedMesh* mesh = meshes[m];
        if (!mesh->positionIndices) continue;
        std::copy(mesh->positionIndices, mesh->positionIndices + mesh->cornerCount, indices.get() + at);
        at += mesh->cornerCount;
    }
    if (vertexCount != 0) {
        if (normalSource < 0) {
            sources.push_back(MakeSource(3, vertexCount, CopyFloats(nullptr, size_t(vertexCount) * 3)));
            normalSource = static_cast<int32_t>(sources.size() - 1);
        } else {
            // Replaced even when present, because there may have been more normals than positions:
            // 8 positions with 24 normals end with 8. They are zeros until CopySkinnedVertices or
            // ComputeNormals fills them.
            sources[size_t(normalSource)]->Set(3, vertexCount, CopyFloats(nullptr, size_t(vertexCount) * 3));
        }
    }
    // Needs the normal source settled above, whose number it is given.
    for (size_t m = 0; m < meshes.size(); ++m) meshes[m]->ShareNormalIndices(normalSource);
    controller = driver;
    return true;
}

// skinVertexMap names the driver's vertex for each vertex here, so both input arrays must reach
// its highest entry. When normals are passed, the normal source must hold one per position, as
// PrepareSkinning leaves it.
void Shape::CopySkinnedVertices(const float* positions, const float* normals)
{
    NotePositionsChanged();
    float* p = GetPositions();
    float* n = GetNormals();
    if (!p || !positions) return;
    const int count = static_cast<int>(std::min<size_t>(GetVertexCount(), skinVertexMap.size()));
    const int32_t* map = skinVertexMap.data();
    const bool withNormals = normals && n;
    if (withNormals) NoteNormalsChanged();
#pragma omp parallel for schedule(static) num_threads(SimulationTeam())
    for (int i = 0; i < count; ++i) {
        // With map[5] = 2, floats 6 to 8 of the input go to floats 15 to 17 here. Several vertices
        // may read the same input, but each iteration writes just its own, so the loop can run in
        // parallel.
        const size_t from = size_t(map[i]) * 3;
        p[3 * i] = positions[from];
        p[3 * i + 1] = positions[from + 1];
        p[3 * i + 2] = positions[from + 2];
        if (withNormals) {
            n[3 * i] = normals[from];
            n[3 * i + 1] = normals[from + 1];
            n[3 * i + 2] = normals[from + 2];
        }
    }
}

// Writes positions alone; the normals still belong to the old shape until ComputeNormals runs.
void Shape::CopyClothPositions(Pattern* pattern)
{
    NotePositionsChanged();
    float* p = GetPositions();
    if (!p || !pattern || !pattern->Mesh3D::vertices) return;
    const Vector3* from = pattern->Mesh3D::vertices.get();
    const int count = static_cast<int>(std::min<size_t>(GetVertexCount(), clothVertexMap.size()));
    const int32_t* map = clothVertexMap.data();
    const uint32_t limit = pattern->Mesh3D::vertexCount;
#pragma omp parallel for schedule(static) num_threads(SimulationTeam())
    for (int i = 0; i < count; ++i) {
        // The cast turns a negative entry into a very large number, so this one test skips it as
        // well: -1 becomes 4294967295.
        if (uint32_t(map[i]) >= limit) continue;
        const Vector3& v = from[map[i]];
        p[3 * i] = v.x;
        p[3 * i + 1] = v.y;
        p[3 * i + 2] = v.z;
    }
}

// Places each vertex on its bound triangle, pushes it along the cloth's normal by its offset, then
// works out the normals anew. Without bindings for all vertices nothing moves, though the versions
// have been raised.
void Shape::FollowCloth(PatternList& patterns, int sideType, const float* offsets, bool flag)
{
    NotePositionsChanged();
    NoteNormalsChanged();
    const int mode = CombineFlagAndTypeIndex(flag, sideType);
    auto* p = reinterpret_cast<Vector3*>(GetPositions());
    auto* nOut = reinterpret_cast<Vector3*>(GetNormals());
    const uint32_t count = GetVertexCount();
    if (!p || !nOut || vertexBindings.size() < count || vertexPatternIndices.size() < count) return;
    // In mode 3 the vertex list is two equal halves, so an odd count cannot be paired.
    if (mode == 3) {
        ST_ASSERT(count % 2 == 0);
        if (count % 2 != 0) return;
    }

    // Per pattern: its render shape's normals and its simulated positions,
    // looked up once per call.
    followedSurfaces_.assign(patterns.size(), FollowedSurface());
    auto surfaceOf = [&](uint32_t index) -> const FollowedSurface* {
        if (index >= followedSurfaces_.size()) return nullptr;
        FollowedSurface& s = followedSurfaces_[index];
        if (!s.looked) {
            // Set before the lookup, so a pattern that fails is not searched for again in this
            // call; its null pointers answer for it.
            s.looked = true;
            Pattern* pattern = patterns[index];
            MatShape* render = nullptr;
            if (pattern)
                render = dynamic_cast<MatShape*>(
                    FindElementById(static_cast<unsigned>(pattern->renderShapeId)));
            ST_ASSERT(render != nullptr);
            if (!render) return nullptr;
            const float* normals = render->shape ? render->shape->GetNormals() : nullptr;
            ST_ASSERT(normals != nullptr);
            if (!normals) return nullptr;
            s.normals = reinterpret_cast<const Vector3*>(normals);
            s.normalCount = render->shape->GetVertexCount();
            s.positions = pattern->Mesh3D::vertices.get();
            s.positionCount = pattern->Mesh3D::vertexCount;
        }
        return s.normals && s.positions ? &s : nullptr;
    };
    // Mixes the triangle's three corners by their weights: corners at x = 0, 4 and 8 with weights
    // 0.5, 0.25 and 0.25 give x = 3. The mixed normal is shorter where the corners' normals
    // differ, hence the normalising.
    auto bound = [&](uint32_t i, Vector3& position, Vector3& normal) -> bool {
        const FollowedSurface* s = surfaceOf(vertexPatternIndices[i]);
        if (!s) return false;
        const VertexBinding& b = vertexBindings[i];
        // A binding made on an older mesh of the pattern.
        const uint32_t limit = std::min(s->normalCount, s->positionCount);
        // A corner must exist in both the normals and the positions, so the smaller count is the
        // limit.
        for (int32_t c : b.corners)
            if (c < 0 || uint32_t(c) >= limit) {
                ST_ASSERT(false);
                return false;
            }
        normal = s->normals[b.corners[0]] * b.weights[0] + s->normals[b.corners[1]] * b.weights[1] +
                 s->normals[b.corners[2]] * b.weights[2];
        NormalizeVec3(normal);
        position = s->positions[b.corners[0]] * b.weights[0] +
                   s->positions[b.corners[1]] * b.weights[1] +
                   s->positions[b.corners[2]] * b.weights[2];
        return true;
    };

    if (mode == 3) {
        const uint32_t half = count / 2;
        for (uint32_t i = 0; i < half; ++i) {
            Vector3 x, n;
            if (!bound(i, x, n)) return;
            // Both halves start on the same spot and only the offsets part them. With 8 vertices,
            // 1 and 5 coincide; offsets of -0.5 and 0.5 set them 1 apart along the normal.
            p[i] = p[i + half] = x;
            nOut[i] = nOut[i + half] = n;
        }
    } else {
        // In mode 5 the normal is turned round, so a positive offset moves the vertex to the other
        // side of the cloth.
        const float sign = mode == 5 ? -1.0f : 1.0f;
        for (uint32_t i = 0; i < count; ++i) {
            Vector3 x, n;
            if (!bound(i, x, n)) return;
            p[i] = x;
            nOut[i] = n * sign;
        }
    }
    if (offsets)
        for (uint32_t i = 0; i < count; ++i) p[i] += nOut[i] * offsets[i];
    // The cloth's normals served to direct the offsets; the faces as they now lie give the final
    // ones.
    ComputeNormals(true, true);
}

} // namespace Sartorine

/*
 * Fills and copies a triangle mesh held as two arrays with their counts. Both ways of filling
 * start with Clear, which frees the arrays and raises the revision, so structures built over the
 * old data can tell that it changed. Building from a model either joins its groups over the full
 * vertex list or keeps the simulation part with a compact vertex list.
 */
#include "pattern/curves/Mesh3D.h"

#include "core/Failure.h"
#include "models/ObjLoader.h"

#include <algorithm>
#include <vector>

namespace Sartorine {

Mesh3D::~Mesh3D() = default;

// Leaves flags and firstIndices alone; CopyFrom replaces them itself, while BuildFromObj keeps the
// old ones.
void Mesh3D::Clear()
{
    vertices.reset();
    triangleIndices.reset();
    vertexCount = 0;
    triangleCount = 0;
    MarkChanged();
}

void Mesh3D::CopyFrom(const Mesh3D& other)
{
    // Clear would free the source arrays before they were copied if both were the same mesh.
    if (&other == this) return;
    // The revision is this mesh's own counter and is not copied; the step made by Clear is what
    // announces the new content.
    Clear();
    vertexCount = other.vertexCount;
    triangleCount = other.triangleCount;
    flags = other.flags;
    firstIndices = other.firstIndices;
    if (other.vertices) {
        vertices.reset(new Vector3[vertexCount]);
        std::copy(other.vertices.get(), other.vertices.get() + vertexCount, vertices.get());
    }
    if (other.triangleIndices) {
        const size_t n = size_t(triangleCount) * 3;
        triangleIndices.reset(new int32_t[n]);
        std::copy(other.triangleIndices.get(), other.triangleIndices.get() + n,
                  triangleIndices.get());
    }
}

namespace {

// Reference points of a binding group: largest x, smallest x among the
// others, largest z among the rest; ties go to the first in list order.
void FindBindingPoints(const ObjLoader& loader, const std::vector<int>& list, Vector3& a,
                       Vector3& b, Vector3& c)
{
    const std::vector<Vector3>& v = loader.vertices;
    // A list with fewer than three different indices leaves the missing points at vertex 0, so the
    // caller must make sure that the loader has at least one vertex and that the listed indices
    // are in range.
    int first = 0, second = 0, third = 0;
    bool found = false;
    for (int i : list)
        if (!found || v[i].x > v[first].x) first = i, found = true;
    found = false;
    // Points already taken are excluded by index, not by position, so an index repeated in the
    // list cannot be chosen twice, though two vertices at one place can.
    for (int i : list)
        if (i != first && (!found || v[i].x < v[second].x)) second = i, found = true;
    found = false;
    for (int i : list)
        if (i != first && i != second && (!found || v[i].z > v[third].z)) third = i, found = true;
    a = v[first];
    b = v[second];
    c = v[third];
}

} // namespace

void Mesh3D::BuildFromObj(const ObjLoader& loader, bool simulationOnly, Vector3& pointA,
                          Vector3& pointB, Vector3& pointC)
{
    Clear();
    const size_t loaderVertices = loader.vertices.size();
    auto inRange = [&](const std::vector<int>& list) {
        return std::all_of(list.begin(), list.end(),
                           [&](int i) { return i >= 0 && size_t(i) < loaderVertices; });
    };

    // The groups are checked in full before anything is allocated, so a failing model leaves the
    // cleared mesh behind. The indices need no renumbering here because the whole vertex list is
    // kept in its order.
    if (!simulationOnly) {
        size_t indexCount = 0;
        for (const ObjMesh& g : loader.groups) {
            if (!inRange(g.indices)) {
                ST_ASSERT(false);
                return;
            }
            indexCount += g.indices.size();
        }
        const unsigned faces = loader.CountFaces(false);
        if (indexCount != size_t(faces) * 3) {
            // The face lists and index lists disagree: the array would be
            // read past its end.
            ST_ASSERT(false);
            return;
        }
        vertexCount = static_cast<uint32_t>(loaderVertices);
        vertices.reset(new Vector3[loaderVertices]);
        std::copy(loader.vertices.begin(), loader.vertices.end(), vertices.get());
        triangleIndices.reset(new int32_t[indexCount]);
        int32_t* out = triangleIndices.get();
        for (const ObjMesh& g : loader.groups) out = std::copy(g.indices.begin(), g.indices.end(), out);
        triangleCount = faces;
        return;
    }

    std::vector<int> indices;
    // Loader index -> new index; -1 while unused. Marking then numbering in
    // ascending order gives the ordered-set renumbering without a tree.
    std::vector<int> renumber(loaderVertices, -1);
    for (const ObjMesh& g : loader.groups) {
        if (g.role == ObjMesh::DisplayRole) continue;
        // The binding group only supplies the reference points; its indices do not enter the mesh.
        // Without such a group the three points keep the caller's values.
        if (g.role == ObjMesh::BindingRole) {
            if (loaderVertices == 0 || !inRange(g.indices)) {
                ST_ASSERT(false);
                return;
            }
            FindBindingPoints(loader, g.indices, pointA, pointB, pointC);
            continue;
        }
        // Indices after the last whole triangle are dropped: a group of 8 gives 6.
        const size_t complete = g.indices.size() / 3 * 3;
        for (size_t k = 0; k < complete; ++k) {
            const int i = g.indices[k];
            if (i < 0 || size_t(i) >= loaderVertices) {
                ST_ASSERT(false);
                return;
            }
            indices.push_back(i);
            renumber[i] = 0;
        }
    }
    // Marked entries hold 0 and are visited once each, so handing out 0 as the first new number is
    // harmless. With vertices 2, 5 and 7 in use, they become 0, 1 and 2, and the rest stay -1.
    int next = 0;
    for (int& r : renumber)
        if (r == 0) r = next++;
    const unsigned faces = loader.CountFaces(true);
    ST_ASSERT(indices.size() / 3 == faces);

    vertexCount = static_cast<uint32_t>(next);
    vertices.reset(new Vector3[size_t(next)]);
    // The numbers ascend with the loader index, so the kept vertices stay in loader order and fill
    // the new array without gaps.
    for (size_t i = 0; i < loaderVertices; ++i)
        if (renumber[i] >= 0) vertices[renumber[i]] = loader.vertices[i];
    triangleIndices.reset(new int32_t[indices.size()]);
    for (size_t k = 0; k < indices.size(); ++k) triangleIndices[k] = renumber[indices[k]];
    // The count follows the index list so that no reader runs past it.
    triangleCount = static_cast<uint32_t>(indices.size() / 3);
}

} // namespace Sartorine

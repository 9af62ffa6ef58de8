/*
 * Holds the corner index arrays of one drawable part of a Shape, and triangulates, draws, picks
 * and exports it. Vertex data stays in the owner's sources; the mesh caches pointers into them,
 * and each attribute either owns its index array or borrows the position array. Setting or
 * triangulating positions therefore has to redirect the borrowers. Drawing uses GL arrays when one
 * index serves all attributes and goes corner by corner otherwise, under matrices the caller has
 * set. A pick tree and an edge list are built on first need and kept with the mesh, while the
 * culling switch, its projection and the positions counter are shared by all meshes.
 */
#include "graphics/IndexedMesh.h"

#include "core/EarClipping.h"
#include "core/Failure.h"
#include "core/Matrix3.h"
#include "core/Matrix4.h"
#include "core/TriangleRayIndex.h"
#include "core/Vector3.h"
#include "graphics/ClothShape.h"
#include "graphics/Shape.h"
#include "graphics/ShapeBuffers.h"
#include "graphics/Source.h"
#include "models/ObjLoader.h"
#include "models/StlMesh.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/pieces/PrintTexture.h"
#include "sewing/ButtonHead.h"

#include <GL/glew.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

namespace Sartorine {

namespace {

// Fewer triangles are drawn whole: the culling would cost more.
constexpr uint32_t kCulledTriangles = 64;

// Shared by all meshes, so one culled pass can run at a time; pickProjection means something only
// after BeginPickCulling(true).
bool pickCulling = false;
Matrix4 pickProjection;
// Counts position changes anywhere in the program. A tree whose epoch differs has boxes fitted to
// older positions and is refitted when next asked for.
uint64_t positionEpoch = 1;

} // namespace

// The ray and volume index over the mesh's triangles, with a note of what it was built from, so
// that FittedPickTree can tell a rebuild from a mere refit.
struct IndexedMesh::PickTree {
    TriangleRayIndex index;
    // Borrowed, not owned: these addresses and the count are compared with the mesh's present ones
    // to decide whether the index still fits.
    const float* positions = nullptr;
    const uint32_t* indices = nullptr;
    uint32_t cornerCount = 0;
    uint64_t epoch = 0; // the positions the boxes were fitted to
    // Kept between passes so that their storage is reused; DrawCulledPositions clears both before
    // filling them.
    std::vector<uint32_t> triangles; // of one pass
    std::vector<uint32_t> corners;   // of one pass
};

// The mesh's edges, each with the triangles beside it, for DrawFrontEdges. The first part lasts
// until the corners change; the vectors marked as of one pass are working storage refilled on each
// call.
struct IndexedMesh::EdgeList {
    static constexpr uint32_t kNone = ~0u;
    // The corners the edges were built from: compared whole, since an index
    // array may be rewritten in place or reallocated at the same address.
    std::vector<uint32_t> source;
    // Highest vertex index named by the corners plus one, which may be less than the shape's own
    // vertex count.
    uint32_t vertexCount = 0;
    std::vector<uint32_t> edges;  // a, b, a triangle, its neighbour across the edge or kNone
    std::vector<double> clip;     // x, y, w of every vertex, of one pass
    std::vector<uint8_t> outside; // sides of the region a vertex lies beyond, of one pass
    std::vector<uint8_t> front;   // by triangle, of one pass
    std::vector<uint32_t> lines;  // of one pass
    std::vector<uint32_t> backs;  // of one pass

    bool BuiltFrom(const uint32_t* from, uint32_t corners) const
    {
        // The size is compared first, so `from` is never read beyond `corners` entries.
        return source.size() == corners && std::equal(source.begin(), source.end(), from);
    }

    // Finds shared edges by sorting: each triangle gives three keys that ignore direction, so the
    // same edge of two neighbours ends up side by side. The edges 7-3 and 3-7 both give lower 3,
    // higher 7.
    void Build(const uint32_t* from, uint32_t corners)
    {
        source.assign(from, from + corners);
        vertexCount = 0;
        // One or two corners left over after the last whole triangle are ignored.
        const uint32_t triangles = corners / 3;
        // (lower, higher) corner keys with their triangle; equal keys meet.
        std::vector<std::pair<uint64_t, uint32_t>> keyed;
        keyed.reserve(3 * size_t(triangles));
        for (uint32_t t = 0; t < triangles; ++t)
            for (int k = 0; k < 3; ++k) {
                const uint32_t a = from[3 * t + k], b = from[3 * t + (k + 1) % 3];
                vertexCount = std::max(vertexCount, a + 1);
                // A triangle that names one vertex twice has no edge there. The vertex was still
                // counted above, so that clip and outside cover it.
                if (a == b) continue;
                // The lower vertex sits in the high 32 bits, so the two can be taken apart again
                // below.
                keyed.emplace_back((uint64_t(std::min(a, b)) << 32) | std::max(a, b), t);
            }
        std::sort(keyed.begin(), keyed.end());
        edges.clear();
        for (size_t i = 0; i < keyed.size();) {
            // i to j is the run of triangles that meet on one edge. A run of three gives two
            // entries: the first pair, then the third triangle with kNone.
            size_t j = i + 1;
            while (j < keyed.size() && keyed[j].first == keyed[i].first) ++j;
            // More than two triangles on one edge give it once per pair.
            for (size_t k = i; k < j; k += 2) {
                edges.push_back(uint32_t(keyed[i].first >> 32));
                edges.push_back(uint32_t(keyed[i].first));
                edges.push_back(keyed[k].second);
                edges.push_back(k + 1 < j ? keyed[k + 1].second : kNone);
            }
            i = j;
        }
        // Copies into a vector of the exact size to drop the spare capacity, since the list stays
        // for as long as the corners do.
        std::vector<uint32_t>(edges).swap(edges);
    }
};

namespace {

// Without a source the indices start as zeros for the caller to fill, not
// as the heap's leftovers.
uint32_t* CopyIndices(uint32_t count, const uint32_t* from)
{
    auto* a = new uint32_t[count];
    if (from) std::memcpy(a, from, sizeof(uint32_t) * count);
    else std::fill(a, a + count, 0u);
    return a;
}

// Whole turns dropped, the sign kept: 370 gives 10, -370 gives -10.
float WithoutWholeTurns(float degrees) { return degrees - std::trunc(degrees / 360.0f) * 360.0f; }

} // namespace

IndexedMesh::IndexedMesh(Shape* owner_, int mode_) : mode(mode_), owner(owner_)
{
    ST_ASSERT(owner_ != nullptr);
}

// A triangle list whose one index serves all attributes: source 0 holds positions, 1 normals and 2
// texture coordinates. The positions are set before anything is shared, because sharing copies the
// pointer as it is at that moment.
IndexedMesh::IndexedMesh(Shape* owner_, uint32_t corners, const uint32_t* indices,
                         bool withTexCoords)
    : mode(TRIANGLE), cornerCount(corners), owner(owner_)
{
    ST_ASSERT(owner_ != nullptr);
    if (cornerCount != 0) {
        SetPositionIndices(0, indices);
        ShareNormalIndices(1);
        if (withTexCoords) ShareTexCoordSet(2);
    }
    singleIndex = true;
}

// Facets stay polygons of the group's sizes until Triangulate runs; if all have three corners, it
// only has to change the mode.
IndexedMesh::IndexedMesh(Shape* owner_, const StlFacetGroup& group)
    : mode(POLYGON), cornerCount(static_cast<uint32_t>(group.corners.size())),
      primitiveCounts(group.polygonSizes), owner(owner_)
{
    ST_ASSERT(owner_ != nullptr);
    if (cornerCount != 0) {
        SetPositionIndices(0, group.corners.data());
        ShareNormalIndices(1);
    }
}

// OBJ faces keep separate index lists for positions and texture coordinates, while the normals
// borrow the position indices. singleIndex is not set here, so drawing goes corner by corner until
// UseSingleIndex is called.
IndexedMesh::IndexedMesh(Shape* owner_, const ObjMesh& group)
    : mode(POLYGON), cornerCount(static_cast<uint32_t>(group.indices.size())), owner(owner_)
{
    ST_ASSERT(owner_ != nullptr);
    primitiveCounts.reserve(group.faces.size());
    for (const ObjFace& f : group.faces) primitiveCounts.push_back(static_cast<uint32_t>(f.cornerCount));
    if (cornerCount != 0) {
        SetPositionIndices(group.indices);
        ShareNormalIndices(1);
        if (!group.texCoordIndices.empty()) AddTexCoordSet(group.texCoordIndices);
    }
}

// Borrowed arrays are the position array itself, so the other attributes let go first and that
// array is deleted once, last.
IndexedMesh::~IndexedMesh()
{
    ReleaseNormals();
    ReleaseColors();
    texCoordIndices.Clear();
    delete[] positionIndices;
}

// Gives the data pointer of an owner's source, or null for a negative number, one past the list or
// an empty slot. Callers cache the result, so it has to be fetched again when a source's data
// moves, as UseSingleIndex does.
float* IndexedMesh::SourceData(int source) const
{
    if (source < 0 || !owner || static_cast<size_t>(source) >= owner->sources.size()) return nullptr;
    const Source* s = owner->sources[static_cast<size_t>(source)];
    return s ? s->data : nullptr;
}

// A new array may land where the old one was: the owner's buffers refill.
void IndexedMesh::NoteArraysReplaced()
{
    if (owner) owner->NoteTopologyChanged();
}

// Deletes the array only when the mesh owns it for normals; a borrowed one is just forgotten, or
// the position array would be freed twice. The shared flag is left as it was, so the caller sets
// it next.
void IndexedMesh::ReleaseNormals()
{
    if (!normalsShared) delete[] normalIndices;
    normalIndices = nullptr;
}

void IndexedMesh::ReleaseColors()
{
    if (!colorsShared) delete[] colorIndices;
    colorIndices = nullptr;
}

// Replaces the position indices with a copy of cornerCount entries, or zeros for a null pointer.
// Attributes with arrays of their own keep them, so these must still match the new corners one for
// one.
void IndexedMesh::SetPositionIndices(int source, const uint32_t* indices)
{
    NoteArraysReplaced();
    ST_ASSERT(cornerCount != 0);
    if (cornerCount == 0) return;
    uint32_t* fresh = CopyIndices(cornerCount, indices);
    // Shared attributes follow the position array they share.
    if (normalsShared) normalIndices = fresh;
    // Borrowers move to the new array before the old one goes, otherwise they would point at freed
    // memory.
    if (colorsShared) colorIndices = fresh;
    if (texCoordsShared)
        for (size_t i = 0; i < texCoordIndices.size(); ++i) texCoordIndices[i] = fresh;
    // Freed only after the copy, so `indices` may be the mesh's present position array.
    delete[] positionIndices;
    positionIndices = fresh;
    positionSource = source;
    positionData = SourceData(source);
}

// Always uses source 0. Entries past cornerCount are ignored, and a list that is too short leaves
// the present indices in place.
void IndexedMesh::SetPositionIndices(const std::vector<int>& indices)
{
    NoteArraysReplaced();
    ST_ASSERT(cornerCount != 0 && indices.size() >= cornerCount);
    if (cornerCount == 0 || indices.size() < cornerCount) return;
    // The call allocates zeros and redirects the borrowers; filling the array in place afterwards
    // reaches them too.
    SetPositionIndices(0, nullptr);
    for (uint32_t i = 0; i < cornerCount; ++i) positionIndices[i] = static_cast<uint32_t>(indices[i]);
}

// Gives normals an array of their own. A null pointer makes all corners use normal 0. `indices`
// must not be the mesh's own normal array, which is released before the copy is made.
void IndexedMesh::SetNormalIndices(int source, const uint32_t* indices)
{
    ST_ASSERT(cornerCount != 0);
    if (cornerCount == 0) return;
    ReleaseNormals();
    normalIndices = CopyIndices(cornerCount, indices);
    normalsShared = false;
    normalSource = source;
    normalData = SourceData(source);
}

// Borrows the position array, so position indices have to exist already. SetPositionIndices and
// Triangulate keep the two together from then on.
void IndexedMesh::ShareNormalIndices(int source)
{
    ReleaseNormals();
    normalIndices = positionIndices;
    normalsShared = true;
    normalSource = source;
    normalData = SourceData(source);
}

// The indices start as zeros, so the whole mesh takes the first colour of the source until they
// are changed.
void IndexedMesh::SetColorIndices(int source)
{
    ST_ASSERT(cornerCount != 0);
    if (cornerCount == 0) return;
    ReleaseColors();
    colorIndices = new uint32_t[cornerCount]();
    colorsShared = false;
    colorSource = source;
    colorData = SourceData(source);
}

void IndexedMesh::ShareColorIndices(int source)
{
    ReleaseColors();
    colorIndices = positionIndices;
    colorsShared = true;
    colorSource = source;
    colorData = SourceData(source);
}

// Appends one set to four lists that run in parallel: indices, sources, data and set numbers share
// one position per set. The returned array belongs to the mesh and may be filled by the caller; it
// is null when there are no corners.
uint32_t* IndexedMesh::AddTexCoordSet(int source, int setNumber, const uint32_t* indices)
{
    NoteArraysReplaced();
    ST_ASSERT(cornerCount != 0);
    if (cornerCount == 0) return nullptr;
    if (texCoordsShared) {
        // Owned and borrowed arrays never mix in one list.
        texCoordIndices.ownsArrays = false;
        texCoordIndices.Clear();
        texCoordSources.clear();
        texCoordData.clear();
        texCoordSets.clear();
    }
    texCoordsShared = false;
    texCoordIndices.ownsArrays = true;
    uint32_t* a = CopyIndices(cornerCount, indices);
    texCoordIndices.push_back(a);
    // Drawing reads two floats per texture coordinate, so the source is converted before its data
    // pointer is taken below.
    if (source >= 0 && static_cast<size_t>(source) < owner->sources.size() && owner->sources[size_t(source)])
        owner->sources[size_t(source)]->ConvertToTwoComponents();
    texCoordSources.push_back(source);
    texCoordData.push_back(SourceData(source));
    texCoordSets.push_back(setNumber);
    return a;
}

// Adds a set on source 2 with set number 0. Null comes back, and no set is added, when the list is
// shorter than cornerCount.
uint32_t* IndexedMesh::AddTexCoordSet(const std::vector<int>& indices)
{
    NoteArraysReplaced();
    ST_ASSERT(cornerCount != 0 && indices.size() >= cornerCount);
    if (cornerCount == 0 || indices.size() < cornerCount) return nullptr;
    uint32_t* a = AddTexCoordSet(2, 0, nullptr);
    for (uint32_t i = 0; i < cornerCount; ++i) a[i] = static_cast<uint32_t>(indices[i]);
    return a;
}

// Appends a set that borrows the position array; sets with arrays of their own are dropped first.
// Repeated calls add further borrowed sets on other sources.
void IndexedMesh::ShareTexCoordSet(int source)
{
    if (!texCoordsShared && !texCoordIndices.empty()) {
        // Owned and borrowed arrays never mix in one list.
        texCoordIndices.Clear();
        texCoordSources.clear();
        texCoordData.clear();
        texCoordSets.clear();
    }
    texCoordsShared = true;
    texCoordIndices.ownsArrays = false;
    texCoordIndices.push_back(positionIndices);
    texCoordSources.push_back(source);
    texCoordData.push_back(SourceData(source));
    texCoordSets.push_back(0);
}

// Makes the position index serve all attributes, which opens the array and buffer path in
// DrawMesh. Only indices and pointers change here, so the owner's sources must already be laid out
// with one entry per position index. The data pointers are fetched again because the sources may
// have been rebuilt.
void IndexedMesh::UseSingleIndex()
{
    NoteArraysReplaced();
    positionData = SourceData(positionSource);
    if (normalIndices) {
        ReleaseNormals();
        normalIndices = positionIndices;
        normalsShared = true;
        normalData = SourceData(normalSource);
    }
    if (colorIndices) {
        ReleaseColors();
        colorIndices = positionIndices;
        colorsShared = true;
        colorData = SourceData(colorSource);
    }
    if (!texCoordSources.empty()) {
        // Cleared while ownsArrays still tells how the list was filled; the flag changes only
        // afterwards, before borrowed pointers go in.
        texCoordIndices.Clear();
        texCoordsShared = true;
        texCoordIndices.ownsArrays = false;
        for (size_t i = 0; i < texCoordSources.size(); ++i) {
            texCoordIndices.push_back(positionIndices);
            texCoordData[i] = SourceData(texCoordSources[i]);
        }
    }
    singleIndex = true;
}

// Calls f(first corner, corner count) for each GL primitive. Triangle and line lists go out in one
// call, as GL splits them itself. Polygons without counts give no call at all.
template <typename F> void IndexedMesh::ForEachPrimitive(F&& f) const
{
    if (mode == TRIANGLE || mode == LINE) {
        f(0u, cornerCount);
        return;
    }
    // Strips and fans without counts are one primitive over all corners.
    if (primitiveCounts.empty() && (mode == TRIANGLE_STRIP || mode == TRIANGLE_FAN || mode == LINE_STRIP)) {
        f(0u, cornerCount);
        return;
    }
    uint32_t start = 0;
    for (uint32_t n : primitiveCounts) {
        // start never exceeds cornerCount, so the subtraction cannot wrap. With 10 corners and
        // counts 4, 4, 4 the calls are (0, 4) and (4, 4), then the walk stops because 4 is more
        // than the 2 left.
        if (n > cornerCount - start) break; // counts beyond the corner list
        f(start, n);
        start += n;
    }
}

// Turns polygons, fans and strips into a triangle list. It first works out which old corner each
// new corner comes from, then rebuilds the owned index arrays with that one pattern, so attributes
// stay matched. True means the mesh is now triangles; line modes give false and stay unchanged.
bool IndexedMesh::Triangulate()
{
    // A mesh already of triangles keeps its arrays, and its uploads.
    if (mode == TRIANGLE) return true;
    if (mode != POLYGON && mode != TRIANGLE_FAN && mode != TRIANGLE_STRIP) return false;
    NoteArraysReplaced();

    // Polygons that are all triangles (an STL file's facets) are already
    // the triangle list, corner for corner.
    if (mode == POLYGON) {
        // Summed in 64 bits so that large counts cannot wrap round and happen to equal
        // cornerCount.
        uint64_t corners = 0;
        bool triangles = true;
        for (uint32_t n : primitiveCounts) {
            triangles = triangles && n == 3;
            corners += n;
        }
        if (triangles && corners == cornerCount) {
            mode = TRIANGLE;
            primitiveCounts.clear();
            return true;
        }
    }

    // The corner pattern shared by every attribute.
    std::vector<uint32_t> pattern;
    // Polygons of more than four corners are cut in their plane, so that a
    // concave one keeps its outline; their corners must name positions.
    const Source* positions = positionSource >= 0 && owner &&
                                      size_t(positionSource) < owner->sources.size()
                                  ? owner->sources[size_t(positionSource)]
                                  : nullptr;
    // The cut reads x, y and z of each corner, so it needs position data with a stride of at least
    // three.
    const bool cutPolygons = mode == POLYGON && positionIndices && positions &&
                             positions->data && positions->stride >= 3;
    EarClipper clipper;
    std::vector<uint32_t> ears;
    ForEachPrimitive([&](uint32_t s, uint32_t n) {
        // A primitive with fewer than three corners has no area and adds nothing.
        if (n < 3) return;
        if (n > 4 && cutPolygons &&
            std::all_of(positionIndices + s, positionIndices + s + n,
                        [positions](uint32_t i) { return i < positions->count; })) {
            ears.clear();
            clipper.Cut(
                n,
                [&](uint32_t k) {
                    const float* p = positions->data + size_t(positions->stride) * positionIndices[s + k];
                    return Vector3(p[0], p[1], p[2]);
                },
                ears);
            // The clipper numbers corners within the polygon; adding s makes them places in the
            // mesh's corner list.
            for (uint32_t k : ears) pattern.push_back(s + k);
            return;
        }
        // Splits n corners into n - 2 triangles. A four-cornered polygon starting at corner 8
        // gives (8, 9, 10) and (8, 10, 11).
        for (uint32_t k = 0; k + 2 < n; ++k) {
            if (mode == TRIANGLE_STRIP) {
                const uint32_t i = s + k;
                // Every second strip triangle runs the other way round, so its last two corners
                // are swapped to keep one facing. Corners 0 to 3 give (0, 1, 2) and (1, 3, 2).
                if (k % 2 == 0) pattern.insert(pattern.end(), {i, i + 1, i + 2});
                else pattern.insert(pattern.end(), {i, i + 2, i + 1});
            } else if (mode == TRIANGLE_FAN) {
                pattern.insert(pattern.end(), {s, s + k + 1, s + k + 2});
            } else {
                pattern.insert(pattern.end(), {s, s + k + 1, s + k + 2});
            }
        }
    });
    const uint32_t newCount = static_cast<uint32_t>(pattern.size());
    // Builds an array in the new corner order. A missing attribute stays null.
    auto remap = [&](const uint32_t* from) -> uint32_t* {
        if (!from) return nullptr;
        auto* a = new uint32_t[newCount];
        for (uint32_t i = 0; i < newCount; ++i) a[i] = from[pattern[i]];
        return a;
    };

    // The old position array must outlive this read, so it is deleted further down.
    uint32_t* newPositions = remap(positionIndices);
    if (!normalsShared && normalIndices) {
        uint32_t* n = remap(normalIndices);
        delete[] normalIndices;
        normalIndices = n;
    }
    if (!colorsShared && colorIndices) {
        uint32_t* c = remap(colorIndices);
        delete[] colorIndices;
        colorIndices = c;
    }
    if (!texCoordsShared) {
        for (size_t i = 0; i < texCoordIndices.size(); ++i) {
            uint32_t* t = remap(texCoordIndices[i]);
            delete[] texCoordIndices[i];
            texCoordIndices[i] = t;
        }
    }
    delete[] positionIndices;
    positionIndices = newPositions;
    // Shared attributes share the new position array.
    if (normalsShared) normalIndices = positionIndices;
    if (colorsShared) colorIndices = positionIndices;
    if (texCoordsShared)
        for (size_t i = 0; i < texCoordIndices.size(); ++i) texCoordIndices[i] = positionIndices;
    // These change last, because the walk over the primitives above reads the old mode, count and
    // sizes.
    cornerCount = newCount;
    mode = TRIANGLE;
    primitiveCounts.clear();
    return true;
}

// Any value not listed, the strip itself included, is named as a triangle strip.
QString IndexedMesh::GetModeName(int m)
{
    switch (m) {
    case LINE: return QStringLiteral("LINE");
    case LINE_STRIP: return QStringLiteral("LINE STRIP");
    case TRIANGLE: return QStringLiteral("TRIANGLE");
    case TRIANGLE_FAN: return QStringLiteral("TRIANGLE FAN");
    case POLYGON: return QStringLiteral("POLYGON");
    default: return QStringLiteral("TRIANGLE STRIP");
    }
}

QString IndexedMesh::GetModeName() const { return GetModeName(mode); }

// Returns the number of the nearest triangle the ray hits, or -1. `hit` receives the two hit
// weights u and v and the depth along the ray, and is left alone on a miss. Larger triangle meshes
// go through the pick tree; the rest are tested one triangle at a time.
int IndexedMesh::PickTriangle(const Vector3& origin, const Vector3& direction, Vector3& hit) const
{
    if (!positionIndices || !positionData) return -1;
    if (PickTree* tree = FittedPickTree()) {
        float u = 0.0f, v = 0.0f, depth = 0.0f;
        const int32_t t = tree->index.NearestHit(origin, direction, u, v, depth);
        if (t >= 0) hit = Vector3(u, v, depth);
        return t;
    }
    // Positions are read as tightly packed groups of three floats.
    const auto* p = reinterpret_cast<const Vector3*>(positionData);
    float best = FLT_MAX;
    int found = -1;
    float bu = 0, bv = 0;
    // Corners are taken in threes whatever the mode, so the returned number names a triangle of a
    // TRIANGLE mesh.
    const uint32_t triangles = cornerCount / 3;
    for (uint32_t t = 0; t < triangles; ++t) {
        const uint32_t* c = positionIndices + 3 * t;
        float u, v, d;
        if (!p[c[0]].IntersectRayTriangle(p[c[1]], p[c[2]], origin, direction, u, v, d)) continue;
        // Strictly nearer, so of two triangles at the same depth the one with the lower number is
        // kept.
        if (d < best) {
            best = d;
            found = static_cast<int>(t);
            bu = u;
            bv = v;
        }
    }
    if (found >= 0) hit = Vector3(bu, bv, best);
    return found;
}

// Writes the mesh as OBJ face lines. The bases are the numbers of positions, normals and texture
// coordinates already in the file from earlier meshes. OBJ counts from 1, so index 0 with a base
// of 100 is written as 101. Only the first texture coordinate set is written.
void IndexedMesh::WriteObjFaces(FILE* file, uint32_t positionBase, uint32_t normalBase,
                                uint32_t texCoordBase) const
{
    if (!file || !positionIndices) return;
    const uint32_t* tex = texCoordIndices.empty() ? nullptr : texCoordIndices[0];
    auto corner = [&](uint32_t k) {
        const unsigned p = positionIndices[k] + positionBase + 1;
        if (normalIndices) {
            const unsigned n = normalIndices[k] + normalBase + 1;
            // The forms are p/t/n, p//n without texture coordinates, p/t without normals and p
            // alone; the empty middle field keeps a normal from being read as a texture
            // coordinate.
            if (tex) std::fprintf(file, " %u/%u/%u", p, tex[k] + texCoordBase + 1, n);
            else std::fprintf(file, " %u//%u", p, n);
        } else if (tex) {
            std::fprintf(file, " %u/%u", p, tex[k] + texCoordBase + 1);
        } else {
            std::fprintf(file, " %u", p);
        }
    };
    auto face = [&](std::initializer_list<uint32_t> corners) {
        std::fputs("f", file);
        for (uint32_t k : corners) corner(k);
        std::fputs("\n", file);
    };
    switch (mode) {
    case LINE:
        for (uint32_t k = 0; k + 1 < cornerCount; k += 2) face({k, k + 1});
        break;
    case TRIANGLE:
        for (uint32_t k = 0; k + 2 < cornerCount; k += 3) face({k, k + 1, k + 2});
        break;
    case LINE_STRIP:
    case TRIANGLE_FAN:
    case TRIANGLE_STRIP:
        ForEachPrimitive([&](uint32_t s, uint32_t n) {
            if (mode == LINE_STRIP) {
                for (uint32_t i = 0; i + 1 < n; ++i) face({s + i, s + i + 1});
            } else if (mode == TRIANGLE_FAN) {
                for (uint32_t i = 0; i + 2 < n; ++i) face({s, s + i + 1, s + i + 2});
            } else {
                for (uint32_t i = 0; i + 2 < n; ++i) {
                    // The same swap as in Triangulate, so exported strips face one way throughout.
                    if (i % 2 == 0) face({s + i, s + i + 1, s + i + 2});
                    else face({s + i, s + i + 2, s + i + 1});
                }
            }
        });
        break;
    case POLYGON:
        // A polygon is written whole, as one face with all its corners.
        ForEachPrimitive([&](uint32_t s, uint32_t n) {
            std::fputs("f", file);
            for (uint32_t k = s; k < s + n; ++k) corner(k);
            std::fputs("\n", file);
        });
        break;
    default:
        break;
    }
}

// Gives the angle in degrees and the offset by which the texture is placed. A pattern takes
// precedence over a print; with neither, both results are zero.
void IndexedMesh::TexturePlacement(Pattern* pattern, const PrintTexture* print, float& angle,
                                   Vector2& offset)
{
    angle = 0.0f;
    offset = Vector2();
    if (!pattern) {
        if (print) {
            // A print's offset is already in its own frame.
            angle = WithoutWholeTurns(print->grainAngle);
            offset = print->textureOffset;
        }
        return;
    }
    angle = WithoutWholeTurns(pattern->grainAngle);
    // The offset goes through the full world matrix, then the translation (m[6], m[7]) is taken
    // off and the rotation undone, which leaves any scale of the matrix in the result. With a
    // rotation of 90 degrees, a difference of (0, 5) becomes (5, 0).
    const Matrix3 world = pattern->GetWorldMatrix();
    const Vector2 p = TransformPoint2D(world, pattern->textureOffset);
    // Into the frame of the pattern's rigid world placement.
    const float r = pattern->GetWorldRotation() * float(M_PI / 180.0);
    const float dx = p.x - world.m[6];
    const float dy = p.y - world.m[7];
    offset = Vector2(std::cos(r) * dx + std::sin(r) * dy, -std::sin(r) * dx + std::cos(r) * dy);
}

// Multiplies the placement onto the texture matrices of the given units, for cloth shapes only.
// The matrices are not saved here, so the caller must restore them or the placement adds up from
// draw to draw.
void IndexedMesh::ApplyTexturePlacement(uint32_t firstUnit, uint32_t unitCount)
{
    auto* cloth = dynamic_cast<ClothShape*>(owner);
    if (!cloth) return;
    float angle = 0.0f;
    Vector2 offset;
    Pattern* pattern = cloth->GetPattern();
    TexturePlacement(pattern, pattern ? nullptr : cloth->GetPrintTexture(), angle, offset);
    glMatrixMode(GL_TEXTURE);
    for (uint32_t i = firstUnit; i < firstUnit + unitCount; ++i) {
        glActiveTexture(GL_TEXTURE0 + i);
        // GL applies the later call first: coordinates are moved by the offset, then turned.
        glRotatef(-angle, 0.0f, 0.0f, 1.0f);
        glTranslatef(-offset.x, -offset.y, 0.0f);
    }
    // Later code relies on unit 0 and the modelview matrix being the current ones.
    glActiveTexture(GL_TEXTURE0);
    glMatrixMode(GL_MODELVIEW);
}

// Draws the indices from the shape's index buffer when there is one, otherwise from client memory.
// The vertex arrays must have been set up before.
void IndexedMesh::DrawElements(ShapeBuffers* buffers) const
{
    const unsigned indexBuffer = buffers ? buffers->IndexBuffer(this) : 0;
    // With the index buffer bound the pointers are byte offsets into it
    // (made as numbers: arithmetic on a null pointer is undefined).
    if (indexBuffer) ShapeBuffers::BindIndices(indexBuffer);
    const auto at = [&](uint32_t s) -> const void* {
        // A primitive that starts at corner 6 begins at byte 24.
        if (indexBuffer) return reinterpret_cast<const void*>(uintptr_t(s) * sizeof(uint32_t));
        return positionIndices + s;
    };
    if (mode == TRIANGLE || mode == LINE) {
        glDrawElements(GLenum(mode), GLsizei(cornerCount), GL_UNSIGNED_INT, at(0));
    } else {
        ForEachPrimitive([&](uint32_t s, uint32_t n) {
            glDrawElements(GLenum(mode), GLsizei(n), GL_UNSIGNED_INT, at(s));
        });
    }
    // Left bound, the buffer would make GL take later client index pointers for offsets.
    if (indexBuffer) ShapeBuffers::BindIndices(0);
}

// Draws in the pattern's own way when it has one. True means the mesh has been drawn; on false the
// caller draws the mesh's own elements.
bool IndexedMesh::DrawPatternPaths(bool textured, bool quads) const
{
    if ((mode != TRIANGLE && mode != LINE) || !owner) return false;
    Pattern* pattern = owner->GetPattern();
    if (!pattern) return false;
    // A button head draws its mesh itself, whatever the two flags say.
    if (auto* button = dynamic_cast<ButtonHead*>(pattern)) {
        button->DrawPlacedMesh(mode, cornerCount, positionIndices);
        return true;
    }
    // The quad mesh stands in for the triangles only in untextured draws whose caller allows it.
    if (!quads || textured) return false;
    const Mesh2D& flat = *pattern;
    if (flat.quadCount == 0) return false;
    // Lists that do not hold what their counts say, or name vertices past the
    // shape's arrays, fall back to the mesh's own triangles.
    if (flat.quads.size() < 4 * size_t(flat.quadCount) ||
        flat.quadTriangles.size() < 3 * size_t(flat.quadTriangleCount) ||
        flat.vertexCount > owner->GetVertexCount())
        return false;
    // These lists lie in client memory, so no index buffer may be bound here. They index the
    // vertex arrays the caller has already set.
    glDrawElements(GL_QUADS, GLsizei(4 * flat.quadCount), GL_UNSIGNED_INT, flat.quads.data());
    if (flat.quadTriangleCount != 0)
        glDrawElements(GL_TRIANGLES, GLsizei(3 * flat.quadTriangleCount), GL_UNSIGNED_INT,
                       flat.quadTriangles.data());
    return true;
}

// The path for meshes whose attributes have different indices, which GL arrays cannot express.
// slots[u] names the texture coordinate set that feeds unit u.
void IndexedMesh::DrawImmediate(const std::vector<uint32_t>& slots) const
{
    const bool sets = !texCoordSources.empty();
    auto emit = [&](uint32_t k) {
        if (normalIndices && normalData) glNormal3fv(normalData + 3 * size_t(normalIndices[k]));
        if (colorIndices && colorData) glColor4fv(colorData + 4 * size_t(colorIndices[k]));
        if (sets) {
            for (size_t u = 0; u < slots.size(); ++u) {
                const uint32_t set = slots[u];
                // A unit without a usable set is passed over and keeps GL's current coordinate.
                if (set >= texCoordData.size() || !texCoordData[set] || !texCoordIndices[set]) continue;
                glMultiTexCoord2fv(GLenum(GL_TEXTURE0 + u),
                                   texCoordData[set] + 2 * size_t(texCoordIndices[set][k]));
            }
        }
        // glVertex completes the corner with the current normal, colour and coordinates, so it has
        // to come last.
        glVertex3fv(positionData + 3 * size_t(positionIndices[k]));
    };
    ForEachPrimitive([&](uint32_t s, uint32_t n) {
        glBegin(GLenum(mode));
        for (uint32_t k = s; k < s + n; ++k) emit(k);
        glEnd();
    });
}

// Common body of Draw and DrawSingleTexture. For a single-index mesh it sets only the texture
// coordinate arrays; the caller must have set positions and the other arrays. The client attribute
// push and pop undo the array changes made here, but not the texture placement.
void IndexedMesh::DrawMesh(bool textured, uint32_t placedUnits, const std::vector<uint32_t>& slots,
                           bool patternPaths, std::optional<ShapeBuffers*> synced)
{
    if (!positionIndices || cornerCount == 0) return;
    if (textured) ApplyTexturePlacement(0, placedUnits);
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    if (singleIndex) {
        // No value means the buffers are still to be fetched here; a given value, even a null
        // pointer, is taken as the caller's answer.
        ShapeBuffers* buffers = synced ? *synced : ShapeBuffers::Use(owner);
        if (!texCoordSources.empty()) {
            for (size_t u = 0; u < slots.size(); ++u) {
                const uint32_t set = slots[u];
                if (set >= texCoordData.size() || !texCoordData[set]) continue;
                glClientActiveTexture(GLenum(GL_TEXTURE0 + u));
                glEnableClientState(GL_TEXTURE_COORD_ARRAY);
                glTexCoordPointer(2, GL_FLOAT, 0,
                                  ShapeBuffers::BindSource(buffers, texCoordSources[set], texCoordData[set]));
            }
            glClientActiveTexture(GL_TEXTURE0);
            if (buffers) ShapeBuffers::UnbindArray();
        }
        // DrawPatternPaths comes first and draws nothing when it gives false, so the mesh appears
        // once.
        if (!patternPaths || !DrawPatternPaths(textured, true)) DrawElements(buffers);
    } else if (positionData) {
        DrawImmediate(slots);
    }
    glPopClientAttrib();
}

void IndexedMesh::Draw(int, int, bool textured, uint32_t textureCount,
                       const std::vector<uint32_t>& slots, std::optional<ShapeBuffers*> synced)
{
    DrawMesh(textured, textureCount, slots, true, synced);
}

// Tells whether units a and b would receive the same coordinates in DrawMesh. With slots {0, 1,
// 0}, units 0 and 2 can share while 0 and 1 cannot. The closing tests follow the conditions of the
// two draw paths, so a change to those must be made here as well.
bool IndexedMesh::UnitsShareCoordinates(const std::vector<uint32_t>& slots, size_t a,
                                        size_t b) const
{
    if (a >= slots.size() || b >= slots.size() || slots[a] != slots[b]) return false;
    const uint32_t set = slots[a];
    if (set >= texCoordData.size() || !texCoordData[set]) return false;
    // A button's head draws its own placed mesh.
    if (owner && dynamic_cast<ButtonHead*>(owner->GetPattern())) return false;
    if (singleIndex) return !texCoordSources.empty();
    return positionData && set < texCoordIndices.size() && texCoordIndices[set];
}

// Same as Draw but without the pattern paths, so the mesh's own triangles are drawn even where a
// pattern has a quad mesh.
void IndexedMesh::DrawSingleTexture(int, int, bool textured, const std::vector<uint32_t>& slots,
                                    std::optional<ShapeBuffers*> synced, uint32_t placedUnits)
{
    DrawMesh(textured, placedUnits, slots, false, synced);
}

// Takes a copy of GL's projection as it is now, so the picking projection must be loaded before
// this call and stay the same until EndPickCulling.
void IndexedMesh::BeginPickCulling(bool on)
{
    pickCulling = on;
    if (on) glGetFloatv(GL_PROJECTION_MATRIX, pickProjection.m);
}

void IndexedMesh::EndPickCulling() { pickCulling = false; }

bool IndexedMesh::PickCullingOn() { return pickCulling; }

// To be called after positions are rewritten in place. It costs one increment; each tree is
// refitted only when it is next used.
void IndexedMesh::NotePositionsMoved() { ++positionEpoch; }

// Returns a tree that matches the present triangles and positions, or null when the mesh is too
// small, is not a triangle list, lacks data or belongs to a button head. Callers then fall back to
// their plain path.
IndexedMesh::PickTree* IndexedMesh::FittedPickTree() const
{
    if (mode != TRIANGLE || !positionData || !positionIndices || cornerCount / 3 < kCulledTriangles)
        return nullptr;
    // A button head places its own mesh.
    if (owner && dynamic_cast<ButtonHead*>(owner->GetPattern())) return nullptr;
    if (!pickTree) pickTree = std::make_unique<PickTree>();
    PickTree& tree = *pickTree;
    const uint32_t triangles = cornerCount / 3;
    const bool same = tree.positions == positionData && tree.indices == positionIndices &&
                      tree.cornerCount == cornerCount && tree.index.IsBuilt();
    // New arrays or a new count force a build. If only positions moved, a refit is tried, and a
    // build follows when the refit fails.
    if (!same || (tree.epoch != positionEpoch && !tree.index.Refit())) {
        uint32_t vertices = 0;
        for (uint32_t k = 0; k < 3 * triangles; ++k) vertices = std::max(vertices, positionIndices[k] + 1);
        tree.index.Build(reinterpret_cast<const Vector3*>(positionData), vertices,
                         reinterpret_cast<const int32_t*>(positionIndices), triangles);
        tree.positions = positionData;
        tree.indices = positionIndices;
        tree.cornerCount = cornerCount;
    }
    // Set after a build and after a refit, since both leave the boxes fitted to the present
    // positions.
    tree.epoch = positionEpoch;
    return &tree;
}

// Draws only the triangles the tree finds within the current pick volume. False means there is no
// tree and nothing was drawn, so DrawPositions goes on with the full draw.
bool IndexedMesh::DrawCulledPositions()
{
    PickTree* fitted = FittedPickTree();
    if (!fitted) return false;
    PickTree& tree = *fitted;
    const uint32_t triangles = cornerCount / 3;
    Matrix4 view;
    glGetFloatv(GL_MODELVIEW_MATRIX, view.m);
    // Triangles are tested in the mesh's own coordinates: projection times modelview carries the
    // clip planes back to them.
    const Matrix4 clip = pickProjection.Multiply(view);
    // Rows of the clip matrix give the six planes w +- x, w +- y, w +- z.
    float planes[6][4];
    for (int k = 0; k < 3; ++k)
        for (int c = 0; c < 4; ++c) {
            // The matrix is stored by columns, so m[4 * c + k] is row k. The first plane is w + x:
            // a point with x = -2 and w = 1 gives -1 and lies outside it.
            planes[2 * k][c] = clip.m[4 * c + 3] + clip.m[4 * c + k];
            planes[2 * k + 1][c] = clip.m[4 * c + 3] - clip.m[4 * c + k];
        }
    tree.triangles.clear();
    tree.index.CollectInVolume(planes, 6, tree.triangles);
    tree.corners.clear();
    for (uint32_t t : tree.triangles) {
        if (t >= triangles) continue;
        tree.corners.insert(tree.corners.end(), positionIndices + 3 * size_t(t),
                            positionIndices + 3 * size_t(t) + 3);
    }
    // Nothing in the volume counts as drawn; false would make the caller draw the whole mesh.
    if (tree.corners.empty()) return true;
    glEnableClientState(GL_VERTEX_ARRAY);
    BindPositions();
    // The picked corners come from client memory while the positions may come from a buffer.
    glDrawElements(GL_TRIANGLES, GLsizei(tree.corners.size()), GL_UNSIGNED_INT, tree.corners.data());
    glDisableClientState(GL_VERTEX_ARRAY);
    return true;
}

// Points GL's vertex array at the mesh's positions, in the shape's buffer or in client memory.
// Enabling and disabling the array is left to the caller.
ShapeBuffers* IndexedMesh::BindPositions() const
{
    ShapeBuffers* buffers = ShapeBuffers::Use(owner);
    glVertexPointer(3, GL_FLOAT, 0, ShapeBuffers::BindSource(buffers, positionSource, positionData));
    // glVertexPointer has already recorded the buffer, so unbinding it does not disturb the
    // pointer.
    if (buffers) ShapeBuffers::UnbindArray();
    return buffers;
}

// Draws bare positions without normals, colours or textures. The culled draw is tried first while
// culling is on, then arrays for a single index, then corner by corner.
void IndexedMesh::DrawPositions()
{
    if (pickCulling && DrawCulledPositions()) return;
    if (singleIndex) {
        ST_ASSERT(positionData != nullptr && positionIndices != nullptr);
        if (!positionData || !positionIndices) return;
        glEnableClientState(GL_VERTEX_ARRAY);
        BindPositions();
        // The picking and edge passes take the corners as they are now:
        // their callers may have rewritten them in place.
        if (!DrawPatternPaths(false, false)) DrawElements(nullptr);
        glDisableClientState(GL_VERTEX_ARRAY);
        return;
    }
    if (!positionIndices || !positionData) return;
    ForEachPrimitive([&](uint32_t s, uint32_t n) {
        glBegin(GLenum(mode));
        for (uint32_t k = s; k < s + n; ++k) glVertex3fv(positionData + 3 * size_t(positionIndices[k]));
        glEnd();
    });
}

// Draws the edges that touch at least one front-facing triangle, after the back-facing triangles.
// c is the clip matrix stored by columns; region is null or left, bottom, right, top after
// division by w. False means nothing was drawn and the caller must draw the mesh another way.
bool IndexedMesh::DrawFrontEdges(const double* c, const double* region)
{
    if (mode != TRIANGLE || !singleIndex || !positionData || !positionIndices || cornerCount < 3)
        return false;
    // A button head places its own mesh.
    if (owner && dynamic_cast<ButtonHead*>(owner->GetPattern())) return false;
    if (!edgeList) edgeList = std::make_unique<EdgeList>();
    EdgeList& e = *edgeList;
    // The comparison walks the corner list on each call; the costlier sort runs only when the
    // corners have changed.
    if (!e.BuiltFrom(positionIndices, cornerCount)) e.Build(positionIndices, cornerCount);
    // Corners past the shape's positions are left to the GL draw.
    if (owner && e.vertexCount > owner->GetVertexCount()) return false;
    const uint32_t triangles = cornerCount / 3;
    e.clip.resize(3 * size_t(e.vertexCount));
    for (uint32_t v = 0; v < e.vertexCount; ++v) {
        const double x = positionData[3 * v], y = positionData[3 * v + 1],
                     z = positionData[3 * v + 2];
        double* out = e.clip.data() + 3 * size_t(v);
        // Only x, y and w are worked out, as neither the facing nor the region test needs depth.
        out[0] = c[0] * x + c[4] * y + c[8] * z + c[12];
        out[1] = c[1] * x + c[5] * y + c[9] * z + c[13];
        out[2] = c[3] * x + c[7] * y + c[11] * z + c[15];
    }
    // A vertex behind the eye is taken as inside: only what lies wholly
    // beyond one side of the region is left out.
    e.outside.assign(e.vertexCount, 0);
    if (region)
        for (uint32_t v = 0; v < e.vertexCount; ++v) {
            const double* p = e.clip.data() + 3 * size_t(v);
            if (p[2] <= 0.0) continue;
            const double x = p[0] / p[2], y = p[1] / p[2];
            // One bit per side: 1 left, 2 below, 4 right, 8 above. In a region from -1 to 1 the
            // point (-2, 3) gets 1 + 8 = 9.
            e.outside[v] = uint8_t((x < region[0] ? 1 : 0) | (y < region[1] ? 2 : 0) |
                                   (x > region[2] ? 4 : 0) | (y > region[3] ? 8 : 0));
        }
    // True when all the corners lie beyond the same side. Bits 9 and 1 share the left side, so
    // that edge is dropped; bits 1 and 8 share none, so the edge is kept even if it passes a
    // corner of the region by.
    const auto beyond = [&e](const uint32_t* corner, int n) {
        uint8_t common = 0xF;
        for (int k = 0; k < n; ++k) common &= e.outside[corner[k]];
        return common != 0;
    };
    // The facing GL gives: the sign of the homogeneous (x, y, w) determinant,
    // which holds for the visible part of a triangle whatever its w signs.
    // Counter-clockwise faces the viewer. A triangle seen edge-on keeps its
    // edges, as a line draw of it shows them; its fill would cover nothing.
    e.front.resize(triangles);
    e.backs.clear();
    for (uint32_t t = 0; t < triangles; ++t) {
        const uint32_t* corner = positionIndices + 3 * size_t(t);
        const double* p0 = e.clip.data() + 3 * size_t(corner[0]);
        const double* p1 = e.clip.data() + 3 * size_t(corner[1]);
        const double* p2 = e.clip.data() + 3 * size_t(corner[2]);
        // The determinant in three parts, kept apart so the tolerance below can be measured
        // against their size. The corners (0, 0, 1), (1, 0, 1), (0, 1, 1) give 0 - 0 + 1, a front
        // face.
        const double a = p0[0] * (p1[1] * p2[2] - p1[2] * p2[1]);
        const double b = p0[1] * (p1[0] * p2[2] - p1[2] * p2[0]);
        const double d = p0[2] * (p1[0] * p2[1] - p1[1] * p2[0]);
        const double det = a - b + d;
        // The limit is relative to the terms, so the scale of the mesh or matrix does not shift
        // it. If all three parts are zero, the triangle counts as edge-on.
        const bool edgeOn = std::fabs(det) <= 1e-9 * (std::fabs(a) + std::fabs(b) + std::fabs(d));
        e.front[t] = det > 0.0 || edgeOn;
        if (!e.front[t] && !beyond(corner, 3)) e.backs.insert(e.backs.end(), corner, corner + 3);
    }
    e.lines.clear();
    for (size_t k = 0; k < e.edges.size(); k += 4) {
        const uint32_t second = e.edges[k + 3];
        if (beyond(&e.edges[k], 2)) continue;
        // An edge between two back faces is left out, and so is an open edge of a single back
        // face.
        if (e.front[e.edges[k + 2]] || (second != EdgeList::kNone && e.front[second])) {
            e.lines.push_back(e.edges[k]);
            e.lines.push_back(e.edges[k + 1]);
        }
    }
    glEnableClientState(GL_VERTEX_ARRAY);
    BindPositions();
    // The back faces go out before the lines, in whatever polygon and depth state the caller has
    // set.
    if (!e.backs.empty())
        glDrawElements(GL_TRIANGLES, GLsizei(e.backs.size()), GL_UNSIGNED_INT, e.backs.data());
    if (!e.lines.empty())
        glDrawElements(GL_LINES, GLsizei(e.lines.size()), GL_UNSIGNED_INT, e.lines.data());
    glDisableClientState(GL_VERTEX_ARRAY);
    return true;
}

} // namespace Sartorine

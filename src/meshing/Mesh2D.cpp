/*
 * Keeps a flat triangle and quad mesh: loads and saves its record, copies or mirrors it, finds the
 * triangle under a point, welds vertices and derives the quad sides. The counts are stored apart
 * from the arrays and can exceed what these hold, so HeldTriangleCount and HeldVertexCount bound
 * the work on existing data. Loading runs ReadFaces before ReadVertices, which takes its vertex
 * count from the first. Both read into local lists and swap them in only after their checks pass.
 * The quad sides are derived data, to be rebuilt by BuildQuadSides whenever quads changes.
 */
#include "meshing/Mesh2D.h"

#include "core/Failure.h"
#include "core/RecordStream.h"
#include "core/VersionInfo.h"
#include "core/Voxel.h"

#include <QSettings>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace Sartorine {

namespace {

// Files up to this version store the number of corner indices, not triangles.
constexpr int kLastCornerCountVersion = 57;
// From this version on a quad list follows the triangles.
constexpr int kFirstQuadListVersion = 239;
// Below this version four 8-byte values follow the texture coordinates.
constexpr int kFirstWithoutDroppedValues = 227;

constexpr float kWeldCellSize = 0.01f;
constexpr float kWeldTolerance = 1e-5f;

// Only an exact "quad" selects quads; a missing setting or any other text gives triangles.
bool MeshTypePreferenceIsQuad()
{
    QSettings settings(VersionInfo::Instance().GetOrganizationName(), QStringLiteral("preference"));
    settings.beginGroup(QStringLiteral("Etc"));
    const bool quad = settings.value(QStringLiteral("Mesh")).toString() == QLatin1String("quad");
    settings.endGroup();
    return quad;
}

// Little-endian 32-bit words appended to out in blocks, so that a stream of
// unknown size never makes the reader reserve more than it has read.
template <class T> bool AppendWords(RecordReader& in, uint64_t words, std::vector<T>& out)
{
    static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "words are copied as they are stored");
    static_assert(sizeof(T) % 4 == 0, "whole words per item");
    // 16384 words, or 64 KiB, a block. It must stay a multiple of perItem, and words must be one
    // too: fread fills n words while the resize makes room for n / perItem whole items.
    constexpr uint64_t kBlockWords = 1u << 14;
    const uint64_t perItem = sizeof(T) / 4;
    out.clear();
    for (uint64_t done = 0; done < words;) {
        const uint64_t n = std::min(kBlockWords, words - done);
        const size_t at = out.size();
        out.resize(at + size_t(n / perItem));
        // On a short read out keeps the blocks read so far, so a caller must drop it when this
        // returns false.
        if (std::fread(out.data() + at, 4, size_t(n), in.File()) != size_t(n)) return false;
        done += n;
    }
    return true;
}

// count x perItem indices, each below limit; nothing is allocated before the
// file is known to hold them.
bool ReadIndices(RecordReader& in, uint32_t count, uint32_t perItem, uint32_t limit,
                 std::vector<uint32_t>& out)
{
    // Widened before multiplying: 1073741824 quads of 4 corners make 4294967296 indices, which 32
    // bits would wrap to 0 and so pass the size check.
    const uint64_t total = uint64_t(count) * perItem;
    if (!in.CanHold(total, 4) || !AppendWords(in, total, out)) return false;
    for (uint32_t v : out)
        if (v >= limit) return false;
    return true;
}

bool ReadPairs(RecordReader& in, uint32_t count, std::vector<Vector2>& out)
{
    static_assert(sizeof(Vector2) == 8, "two packed floats");
    // Blocks of an even number of words keep the pairs whole.
    return in.CanHold(count, 8) && AppendWords(in, uint64_t(count) * 2, out) &&
           AllFinite(reinterpret_cast<const float*>(out.data()), out.size() * 2);
}

} // namespace

// The preference is read for each mesh made this way; a copied mesh takes quadMode from its source
// instead.
Mesh2D::Mesh2D() : quadMode(MeshTypePreferenceIsQuad()) {}

Mesh2D::~Mesh2D() = default;

void Mesh2D::Clear()
{
    // Swapping with an empty temporary gives the memory back, where clear() would keep the
    // capacity.
    for (auto* list : {&triangles, &quads, &quadSides, &quadTriangles}) std::vector<uint32_t>().swap(*list);
    std::vector<Vector2>().swap(positions);
    std::vector<Vector2>().swap(textureCoordinates);
}

uint32_t Mesh2D::HeldTriangleCount() const
{
    // With triangleCount 100 and an emptied list this gives 0; with 7 indices held it gives at
    // most 2, as a partial triangle does not count.
    return uint32_t(std::min<size_t>(triangleCount, triangles.size() / 3));
}

uint32_t Mesh2D::HeldVertexCount() const
{
    return uint32_t(std::min<size_t>(vertexCount, positions.size()));
}

// The 64-bit signed index lets callers pass -1 or any unsigned index without a wrap. Corners are
// tested against the positions held, not vertexCount, so a true result means positions can be
// indexed by all three.
bool Mesh2D::IsValidTriangle(int64_t t) const
{
    if (t < 0 || uint64_t(t) >= HeldTriangleCount()) return false;
    const uint32_t held = HeldVertexCount();
    for (int k = 0; k < 3; ++k)
        if (triangles[size_t(t) * 3 + k] >= held) return false;
    return true;
}

void Mesh2D::LocateTriangle(const Vector2& point, int32_t& triangleIndex, float weights[3]) const
{
    auto holds = [&](uint32_t t) {
        if (!IsValidTriangle(t)) return false;
        const uint32_t* v = &triangles[size_t(t) * 3];
        float w[3];
        if (!positions[v[0]].GetBarycentric(positions[v[1]], positions[v[2]], point, w[0], w[1], w[2]))
            return false;
        // The margin accepts points slightly outside an edge: weights -0.005, 0.5 and 0.505 still
        // hold. Near a shared edge two triangles can therefore both qualify, and the hint wins,
        // then the lowest index.
        if (w[0] <= -0.01f || w[1] <= -0.01f || w[2] <= -0.01f) return false;
        // Written only once the triangle is accepted, so failed candidates leave the caller's
        // weights alone.
        weights[0] = w[0];
        weights[1] = w[1];
        weights[2] = w[2];
        return true;
    };
    if (triangleIndex >= 0 && holds(uint32_t(triangleIndex))) return;
    const uint32_t count = HeldTriangleCount();
    for (uint32_t t = 0; t < count; ++t)
        if (holds(t)) {
            triangleIndex = int32_t(t);
            return;
        }
    triangleIndex = -1;
}

void Mesh2D::CopyFrom(const Mesh2D& source, const Vector2& offset, bool mirror)
{
    triangleCount = source.triangleCount;
    if (triangleCount != 0 && !source.triangles.empty()) {
        triangles.assign(source.triangles.begin(),
                         source.triangles.begin() + size_t(source.HeldTriangleCount()) * 3);
        // A reflection turns counter-clockwise triangles clockwise; swapping two corners turns
        // them back, so 4, 5, 6 becomes 4, 6, 5.
        if (mirror)
            for (size_t t = 0; t + 2 < triangles.size(); t += 3) std::swap(triangles[t + 1], triangles[t + 2]);
    }
    vertexCount = source.vertexCount;
    if (vertexCount != 0 && !source.positions.empty()) {
        const uint32_t held = source.HeldVertexCount();
        positions.resize(held);
        if (!mirror) {
            for (uint32_t i = 0; i < held; ++i) positions[i] = source.positions[i] + offset;
        } else {
            // Summed in double so that many float coordinates do not lose precision. The centroid
            // is the plain mean of the held vertices, not weighted by area.
            double sx = 0.0, sy = 0.0;
            for (uint32_t i = 0; i < held; ++i) {
                sx += source.positions[i].x;
                sy += source.positions[i].y;
            }
            const float cx = held ? float(sx / held) : 0.0f;
            for (uint32_t i = 0; i < held; ++i) {
                const Vector2& p = source.positions[i];
                // With cx 10 and offset.x 5, a vertex at x 13 reflects to 7 and lands at 12. y is
                // only shifted.
                positions[i] = Vector2(cx - (p.x - cx) + offset.x, p.y + offset.y);
            }
        }
    }
}

// Writes the layout ReadFaces and ReadVertices expect from version 239 on, so a change of order or
// width here needs a matching change there. The counts are clamped to the arrays first, so each
// stored count agrees with the entries that follow it.
bool Mesh2D::WriteBinary(FILE* file) const
{
    RecordWriter out(file);
    const uint32_t vertices = HeldVertexCount();
    const uint32_t faces = HeldTriangleCount();
    const uint32_t quadFaces = uint32_t(std::min<size_t>(quadCount, quads.size() / 4));
    out.WriteU32(vertices);
    out.WriteU32(faces);
    for (size_t i = 0; i < size_t(faces) * 3; ++i) out.WriteU32(triangles[i]);
    out.WriteU32(quadFaces);
    for (size_t i = 0; i < size_t(quadFaces) * 4; ++i) out.WriteU32(quads[i]);
    const bool haveTexture = textureCoordinates.size() >= vertices;
    for (uint32_t i = 0; i < vertices; ++i) {
        out.WriteFloat(haveTexture ? textureCoordinates[i].x : 0.0f);
        out.WriteFloat(haveTexture ? textureCoordinates[i].y : 0.0f);
    }
    for (uint32_t i = 0; i < vertices; ++i) {
        out.WriteFloat(positions[i].x);
        out.WriteFloat(positions[i].y);
    }
    return out.Ok();
}

bool Mesh2D::ReadFaces(FILE* file, int version)
{
    RecordReader in(file);
    uint32_t vertices = 0, faces = 0;
    if (!in.ReadU32(vertices) || !in.ReadU32(faces)) return false;
    if (version <= kLastCornerCountVersion) {
        // A corner count that is no multiple of 3 would misplace every field after it.
        if (faces % 3 != 0) return false;
        // A version 57 record storing 12 here holds 4 triangles.
        faces /= 3;
    }
    // Both vertex arrays (four floats per vertex) follow the faces.
    if (!in.CanHold(uint64_t(vertices) * 4 + uint64_t(faces) * 3, 4)) return false;
    std::vector<uint32_t> readTriangles;
    if (!ReadIndices(in, faces, 3, vertices, readTriangles)) return false;

    // Such a record says nothing of quads, so the quad lists and quadMode keep their present
    // values.
    if (version < kFirstQuadListVersion) {
        vertexCount = vertices;
        triangleCount = faces;
        triangles.swap(readTriangles);
        return true;
    }
    uint32_t faceCount = 0;
    if (!in.ReadU32(faceCount)) return false;
    std::vector<uint32_t> readQuads;
    if (faceCount != 0 && !ReadIndices(in, faceCount, 4, vertices, readQuads)) return false;

    vertexCount = vertices;
    triangleCount = faces;
    triangles.swap(readTriangles);
    quadCount = faceCount;
    quads.swap(readQuads);
    // The stored list overrides the preference the constructor read.
    quadMode = faceCount != 0;
    if (faceCount != 0) {
        BuildQuadSides();
    } else {
        // BuildQuadSides returns at once for a zero quadCount and would leave the sides of an
        // earlier list standing.
        quadSides.clear();
        quadTriangles.clear();
        quadTriangleCount = 0;
    }
    return true;
}

bool Mesh2D::ReadVertices(FILE* file, int version)
{
    RecordReader in(file);
    const uint64_t dropped = version < kFirstWithoutDroppedValues ? 32 : 0;
    // Two float pairs make 16 bytes a vertex: 100 vertices at version 200 need 1600 + 32 bytes.
    // The 32 lie between the two arrays and are skipped below.
    if (!in.CanHold(uint64_t(vertexCount) * 16 + dropped, 1)) return false;
    std::vector<Vector2> readTexture, readPositions;
    if (!ReadPairs(in, vertexCount, readTexture)) return false;
    if (dropped && !in.Skip(uint32_t(dropped))) return false;
    if (!ReadPairs(in, vertexCount, readPositions)) return false;
    textureCoordinates.swap(readTexture);
    positions.swap(readPositions);
    return true;
}

void Mesh2D::WeldCoincidentVertices(std::vector<int32_t>* values)
{
    const uint32_t oldCount = HeldVertexCount();
    if (oldCount == 0) return;
    const bool haveTexture = textureCoordinates.size() >= oldCount;
    // Compared with squared lengths, which spares the roots; a distance equal to the tolerance
    // does not weld.
    const float tolerance2 = kWeldTolerance * kWeldTolerance;

    Voxel grid;
    grid.Allocate(uint32_t(std::min<uint64_t>(uint64_t(triangleCount) * 2, 0x7fffffffu)), 10);
    grid.cellSize = kWeldCellSize;
    grid.InsertPoints2D(oldCount, positions.data());

    std::vector<int32_t> map(oldCount, -1);
    int32_t next = 0;
    for (uint32_t i = 0; i < oldCount; ++i) {
        // Already welded to an earlier vertex, so it heads no group. Distances are measured to the
        // head alone, and closeness does not chain.
        if (map[i] != -1) continue;
        const int32_t n = next++;
        // The vertex always heads its own group, even when its position
        // compares unequal to itself.
        map[i] = n;
        const Vector2& p = positions[i];
        const uint32_t cell = grid.CellIndex2D(p.x, p.y);
        const uint32_t* items = grid.Items(cell);
        const uint32_t listed = grid.Count(cell);
        for (uint32_t k = 0; k < listed; ++k) {
            const uint32_t h = items[k];
            if (h <= i || h >= oldCount) continue;
            if ((positions[h] - p).LengthSquared() >= tolerance2) continue;
            if (haveTexture && (textureCoordinates[h] - textureCoordinates[i]).LengthSquared() >= tolerance2)
                continue;
            // May take h from an earlier group. With x values 0, 1.8e-5 and 0.9e-5 in one cell,
            // vertex 0 claims vertex 2, then vertex 1 claims it back. Heads are never taken, since
            // h is above i, so no group ends up empty.
            map[h] = n;
        }
    }
    const uint32_t newCount = uint32_t(next);

    std::vector<Vector2> newPositions(newCount);
    // In ascending order the last member of a group overwrites the others, so the merged vertex
    // takes that one's position, not the head's or a mean. The loops below follow the same rule.
    for (uint32_t i = 0; i < oldCount; ++i) newPositions[size_t(map[i])] = positions[i];
    positions.swap(newPositions);
    if (haveTexture) {
        std::vector<Vector2> newTexture(newCount);
        for (uint32_t i = 0; i < oldCount; ++i) newTexture[size_t(map[i])] = textureCoordinates[i];
        textureCoordinates.swap(newTexture);
    }
    for (uint32_t& corner : triangles)
        if (corner < oldCount) corner = uint32_t(map[corner]);

    // Sized to the new vertex count even if the old list was shorter or empty; vertices without an
    // old binding get a default one.
    std::vector<MeshBinding> newBindings(newCount);
    for (uint32_t i = 0; i < oldCount && i < bindings.size(); ++i) newBindings[size_t(map[i])] = bindings[i];
    bindings.swap(newBindings);
    if (values) {
        std::vector<int32_t> newValues(newCount, 0);
        for (uint32_t i = 0; i < oldCount && i < values->size(); ++i) newValues[size_t(map[i])] = (*values)[i];
        values->swap(newValues);
    }
    vertexCount = newCount;
}

// Corners come from the records themselves, not from triangles. For corners (0,0), (4,0), (0,2)
// the box runs from (-1,-1) to (5,3) and adds 6 + 4; with one triangle the mean is 10 / 2 = 5. A
// record with a bad corner adds nothing but still counts in the divisor through triangleCount.
float Mesh2D::ComputeTriangleBoxes(const std::vector<Vector2>& vertexPositions,
                                   std::vector<MeshTriangleRecord>& boxes, float& meanExtent) const
{
    double sum = 0.0;
    for (MeshTriangleRecord& box : boxes) {
        const uint32_t* v = box.vertices;
        if (v[0] >= vertexPositions.size() || v[1] >= vertexPositions.size() ||
            v[2] >= vertexPositions.size()) {
            // An inverted box is filed in no cell.
            box.boxMin = Vector2(1.0f, 1.0f);
            box.boxMax = Vector2(-1.0f, -1.0f);
            continue;
        }
        const Vector2& a = vertexPositions[v[0]];
        const Vector2& b = vertexPositions[v[1]];
        const Vector2& c = vertexPositions[v[2]];
        box.boxMin = Vector2(std::min({a.x, b.x, c.x}) - 1.0f, std::min({a.y, b.y, c.y}) - 1.0f);
        box.boxMax = Vector2(std::max({a.x, b.x, c.x}) + 1.0f, std::max({a.y, b.y, c.y}) + 1.0f);
        sum += double(box.boxMax.x - box.boxMin.x) + double(box.boxMax.y - box.boxMin.y);
    }
    const double cells = 2.0 * double(triangleCount);
    meanExtent = cells > 0.0 ? float(sum / cells) : 0.0f;
    return float(cells);
}

void Mesh2D::BuildQuadSides()
{
    if (quadCount == 0) return;
    const uint32_t faces = uint32_t(std::min<size_t>(quadCount, quads.size() / 4));
    quadSides.assign(size_t(faces) * 8, 0);
    uint32_t triangleFaces = 0;
    for (uint32_t f = 0; f < faces; ++f) {
        const uint32_t* c = &quads[size_t(f) * 4];
        uint32_t* s = &quadSides[size_t(f) * 8];
        // A repeated third corner marks a triangle. Quad 1, 2, 3, 4 gives sides 1-2, 2-3, 3-4,
        // 4-1.
        if (c[3] != c[2]) {
            const uint32_t sides[8] = {c[0], c[1], c[1], c[2], c[2], c[3], c[3], c[0]};
            std::copy(sides, sides + 8, s);
        } else {
            // Triangle 5, 6, 7, 7 gives 5-6, 6-7, 7-5 and 7-5 again: the repeat keeps eight
            // entries per face, so face f always starts at 8f, and avoids a side 7-7 of no length.
            const uint32_t sides[8] = {c[0], c[1], c[1], c[2], c[2], c[0], c[2], c[0]};
            std::copy(sides, sides + 8, s);
            ++triangleFaces;
        }
    }
    quadTriangles.clear();
    quadTriangles.reserve(size_t(triangleFaces) * 3);
    for (uint32_t f = 0; f < faces; ++f) {
        const uint32_t* c = &quads[size_t(f) * 4];
        if (c[3] == c[2]) quadTriangles.insert(quadTriangles.end(), c, c + 3);
    }
    quadTriangleCount = triangleFaces;
}

QStringList Mesh2D::GetMeshTypeNames()
{
    return {QStringLiteral("Triangle"), QStringLiteral("Quad")};
}

} // namespace Sartorine

// The fabric shape's block inside the pattern and graphic records of a
// garment file: written in the current form, read in every form back to the
// oldest, all into staged values that reach the shape only once the whole
// block has been read.
#include "pattern/pieces/FabricShape2D.h"

#include "core/RecordStream.h"
#include "pattern/pieces/Fabric.h"

#include <algorithm>
#include <cmath>

namespace Sartorine {

namespace {

// Up to this version the block held the shape's own material and the old
// mesh layout.
constexpr int kLastMaterialBlockVersion = 81;
// Up to this version the mesh stored its number of corner indices.
constexpr int kLastCornerCountVersion = 57;
// From this version the block holds the fabric index and the texture origin.
constexpr int kFirstFabricIndexVersion = 202;
// From this version the grain angle is kept within a turn.
constexpr int kFirstReducedAngleVersion = 206;
// Below this version the front texture size follows the grain angle.
constexpr int kFirstWithoutTextureSizeVersion = 210;
// Past this version a private fabric's record closes the block.
constexpr int kLastWithoutPrivateFabricVersion = 210;
// Reserve no more than this ahead of the bytes actually read.
constexpr size_t kReserveCap = 1u << 16;

// The oldest mesh layout: vertex and triangle counts, corners as i32, the
// front keep-ratio byte, two discarded blocks, the 2D positions.
bool ReadLegacyMesh(RecordReader& in, int version, Mesh2D& mesh, bool& frontFlag)
{
    uint32_t vertices = 0, faces = 0;
    if (!in.ReadU32(vertices) || !in.ReadU32(faces)) return false;
    if (version <= kLastCornerCountVersion) {
        if (faces % 3 != 0) return false;
        faces /= 3;
    }
    if (!in.CanHold(uint64_t(faces) * 12 + 1 + 32 + uint64_t(vertices) * 16, 1)) return false;
    std::vector<uint32_t> corners;
    corners.reserve(std::min<size_t>(size_t(faces) * 3, kReserveCap));
    for (uint64_t i = 0; i < uint64_t(faces) * 3; ++i) {
        int32_t corner = 0;
        if (!in.ReadI32(corner) || corner < 0 || uint32_t(corner) >= vertices) return false;
        corners.push_back(uint32_t(corner));
    }
    if (!in.ReadBool(frontFlag)) return false;
    for (uint32_t i = 0; i < vertices; ++i)
        if (!in.Skip(8)) return false;
    if (!in.Skip(32)) return false;
    std::vector<Vector2> points;
    points.reserve(std::min<size_t>(vertices, kReserveCap));
    for (uint32_t i = 0; i < vertices; ++i) {
        Vector2 p;
        if (!in.ReadFloat(p.x) || !in.ReadFloat(p.y)) return false;
        points.push_back(p);
    }
    mesh.vertexCount = vertices;
    mesh.triangleCount = faces;
    mesh.triangles.swap(corners);
    mesh.positions.swap(points);
    mesh.textureCoordinates.clear();
    // The old layout has no quads; none of the present ones fit its vertices.
    mesh.quadCount = 0;
    mesh.quads.clear();
    mesh.quadSides.clear();
    mesh.quadTriangles.clear();
    mesh.quadTriangleCount = 0;
    return true;
}

} // namespace

bool FabricShape2D::WriteBinary(FILE* file)
{
    if (!file) return false;
    // A private shape's block ends with its fabric; without one the block
    // would not read back.
    if (HasPrivateFabric() && !fabric) return false;
    RecordWriter out(file);
    if (!HasPrivateFabric()) out.WriteI32(fabric ? GetFabricIndex() : -1);
    out.WriteFloat(textureOffset.x);
    out.WriteFloat(textureOffset.y);
    out.WriteFloat(grainAngle);
    bool ok = out.Ok() && Mesh2D::WriteBinary(file);
    if (HasPrivateFabric()) ok = fabric->Write(file) && ok;
    return ok;
}

bool FabricShape2D::ReadBinary(FILE* file, int version, const QString& textureFolder,
                               bool withFabricIndex, FabricShapeRecordInfo* info)
{
    if (!file) return false;
    RecordReader in(file);
    FabricShapeRecordInfo read;
    Vector2 origin = textureOffset;
    float angle = grainAngle;
    Mesh2D mesh(static_cast<const Mesh2D&>(*this));
    Material material;
    bool withMaterial = false;
    bool frontFlag = false;

    if (version <= kLastMaterialBlockVersion) {
        withMaterial = true;
        if (!material.Read(file, textureFolder, unsigned(version)) ||
            !ReadLegacyMesh(in, version, mesh, frontFlag))
            return false;
    } else if (version < kFirstFabricIndexVersion) {
        withMaterial = true;
        if (!material.Read(file, textureFolder, unsigned(version)) || !in.ReadBool(frontFlag) ||
            !mesh.ReadFaces(file, version) || !mesh.ReadVertices(file, version))
            return false;
    } else {
        if (withFabricIndex && !in.ReadI32(read.fabricIndex)) return false;
        if (!in.ReadFloat(origin.x) || !in.ReadFloat(origin.y) || !in.ReadFloat(angle)) return false;
        // A texture placed at no finite place or angle is a damaged block.
        if (!std::isfinite(origin.x) || !std::isfinite(origin.y) || !std::isfinite(angle)) return false;
        if (version >= kFirstReducedAngleVersion) angle = ReduceGrainAngle(angle);
        if (version < kFirstWithoutTextureSizeVersion) {
            if (!in.ReadFloat(read.frontTextureSize.x) || !in.ReadFloat(read.frontTextureSize.y))
                return false;
            read.hasFrontTextureSize = true;
        }
        if (!mesh.ReadFaces(file, version) || !mesh.ReadVertices(file, version)) return false;
    }

    Fabric* own = nullptr;
    if (version > kLastWithoutPrivateFabricVersion && HasPrivateFabric()) {
        own = new Fabric(file, textureFolder, unsigned(version));
        if (!own->readComplete) {
            DeleteUnlistedFabric(own);
            return false;
        }
    }

    // The whole block is in: it replaces what the shape held.
    if (withMaterial && fabric && fabric->front) {
        FaceMaterial* front = fabric->front;
        front->ReleaseTextures();
        front->InitDefaults();
        front->Material::CopyFrom(material);
        front->kind = KindFaceMaterial;
        front->LockAspectRatio = frontFlag;
    }
    if (own) {
        own->privateFlag = true;
        delete fabric;
        fabric = own;
    }
    textureOffset = origin;
    grainAngle = angle;
    static_cast<Mesh2D&>(*this) = mesh;
    if (read.hasFrontTextureSize && !withFabricIndex) SetFaceTextureSize(0, read.frontTextureSize);
    if (version <= kLastMaterialBlockVersion) UpdateTextureCoordinates();
    InvalidateRayIndex();
    if (info) *info = read;
    return true;
}

} // namespace Sartorine

#include "pattern/pieces/CurvedPattern.h"

#include "core/RecordStream.h"
#include "models/ObjLoader.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace Sartorine {

CurvedPattern::CurvedPattern()
{
    // The model's own triangles are the mesh: the first build never meshes.
    firstMeshing = 0;
}

CurvedPattern::CurvedPattern(ObjLoader& loader) : CurvedPattern()
{
    if (!loader.FinishMeshes()) return;
    InitFromPointsStraight({}, nullptr, true, false, true);
    InitDefaults();
    firstMeshing = 0;
    if (!LoadFromObj(loader, false, nullptr, nullptr, nullptr)) return;
    ResetPlacementInFrontOfAvatar();
    arrangement.InitDefaults();
    Rebuild(GetWorldMatrix());
}

CurvedPattern::~CurvedPattern() = default;

bool CurvedPattern::IsSelected() { return Element::IsSelected() || !selectedParticles.empty(); }

void CurvedPattern::Deselect()
{
    if (!selectedParticles.empty()) selectedParticles.clear();
    Element::Deselect();
    IsInClothController();
}

bool CurvedPattern::Write(FILE* file)
{
    if (!file) return false;
    RecordWriter out(file);
    // The same count the pattern record gives its 3D positions.
    out.WriteU32(GetVertexCount());
    const uint32_t n = HeldTriangleCount();
    out.WriteU32(n);
    const int32_t* corners = GetTriangleIndices();
    const uint64_t have = corners ? uint64_t(GetTriangleCount()) * 3 : 0;
    for (uint64_t i = 0; i < uint64_t(n) * 3; ++i) out.WriteU32(i < have ? uint32_t(corners[i]) : 0);
    if (std::fputc(Mesh3D::flags, file) == EOF) return false;
    out.WriteU32(uint32_t(Mesh3D::firstIndices.size()));
    for (uint32_t index : Mesh3D::firstIndices) out.WriteU32(index);
    return out.Ok() && Pattern::Write(file);
}

bool CurvedPattern::Read(FILE* file, unsigned version, const char* garmentPath, int firstIndex,
                         int listFlag, std::vector<Fabric*>& fabrics, int fabricBaseIndex,
                         int keepAllFabrics)
{
    if (!file) return false;
    RecordReader in(file);
    uint32_t ownVertices = 0, n = 0;
    // Each vertex brings a position in the pattern record that follows.
    if (!in.ReadU32(ownVertices) || !in.CanHold(ownVertices, 12) || !in.ReadU32(n) ||
        !in.CanHold(uint64_t(n) * 3, 4))
        return false;
    // Grown as the values arrive: a stream whose size cannot be told never
    // makes the reader allocate ahead of its bytes.
    std::vector<int32_t> cornerList;
    for (uint64_t i = 0; i < uint64_t(n) * 3; ++i) {
        uint32_t corner = 0;
        if (!in.ReadU32(corner) || corner >= ownVertices) return false;
        cornerList.push_back(int32_t(corner));
    }
    const int flagByte = std::fgetc(file);
    uint32_t m = 0;
    if (flagByte == EOF || !in.ReadU32(m) || !in.CanHold(m, 4)) return false;
    std::vector<uint32_t> first;
    for (uint32_t i = 0; i < m; ++i) {
        uint32_t index = 0;
        if (!in.ReadU32(index)) return false;
        first.push_back(index);
    }
    std::unique_ptr<int32_t[]> corners(new int32_t[cornerList.empty() ? 1 : cornerList.size()]);
    std::copy(cornerList.begin(), cornerList.end(), corners.get());

    // The pattern record counts its 3D positions from the own mesh.
    Mesh3D::triangleIndices = std::move(corners);
    Mesh3D::triangleCount = n;
    Mesh3D::vertexCount = ownVertices;
    Mesh3D::flags = uint8_t(flagByte);
    Mesh3D::firstIndices.swap(first);
    if (!Pattern::Read(file, version, garmentPath, firstIndex, listFlag, fabrics, fabricBaseIndex,
                       keepAllFabrics))
        return false;
    // Triangle i of both meshes is the same triangle.
    return HeldTriangleCount() == n;
}

} // namespace Sartorine

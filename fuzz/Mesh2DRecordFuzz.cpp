// Feeds bytes to the flat-mesh record readers as the garment reader calls
// them: the first two bytes pick the file version, the rest is the record,
// read as faces then vertices. A record that reads must write back the bytes
// that read once more to the same mesh, and survive the mesh's queries.
#include "FuzzSupport.h"

#include "meshing/Mesh2D.h"

using namespace Sartorine;
using namespace VstFuzz;

namespace {

std::string MeshBytes(const Mesh2D& mesh)
{
    return VstFuzz::Written([&](FILE* f) { return mesh.WriteBinary(f); });
}

bool Read(Mesh2D& mesh, const uint8_t* data, size_t size, int version)
{
    std::vector<uint8_t> record(data, data + size);
    record.push_back(0); // fmemopen needs a buffer even for an empty record
    FILE* file = fmemopen(record.data(), size == 0 ? 1 : size, "rb");
    if (!file) return false;
    const bool ok = mesh.ReadFaces(file, version) && mesh.ReadVertices(file, version);
    std::fclose(file);
    return ok;
}

} // namespace

void VstFuzz::WriteSeeds()
{
    // Two triangles sharing an edge, as the program writes them today.
    Mesh2D mesh;
    mesh.positions = {Vector2(0, 0), Vector2(10, 0), Vector2(0, 10), Vector2(10, 10)};
    mesh.vertexCount = 4;
    mesh.triangles = {0, 1, 2, 2, 1, 3};
    mesh.triangleCount = 2;
    const std::string record = MeshBytes(mesh);
    Seed("two-triangles-241", std::string("\xF1\x00", 2) + record);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2) return 0;
    const int checksBefore = FailedChecks();
    const int version = (int(data[0]) | (int(data[1]) << 8)) % 400;
    Mesh2D mesh;
    if (!Read(mesh, data + 2, size - 2, version)) {
        Require(FailedChecks() == checksBefore, "a flat-mesh record reached an internal check");
        return 0;
    }

    RequireFinite(mesh.positions, "an accepted flat-mesh record holds a non-finite position");
    RequireFinite(mesh.textureCoordinates,
                  "an accepted flat-mesh record holds a non-finite texture coordinate");
    const std::string once = MeshBytes(mesh);
    Mesh2D again;
    if (!Read(again, reinterpret_cast<const uint8_t*>(once.data()), once.size(), 400) ||
        MeshBytes(again) != once) {
        Fail("a record read back differently");
    }

    int32_t triangle = 0;
    float weights[3];
    mesh.LocateTriangle(mesh.positions.empty() ? Vector2() : mesh.positions[0], triangle, weights);
    mesh.bindings.resize(mesh.vertexCount);
    mesh.WeldCoincidentVertices();
    mesh.BuildQuadSides();
    // A damaged record must be refused, never reach an internal check.
    Require(FailedChecks() == checksBefore, "a flat-mesh record reached an internal check");
    return 0;
}

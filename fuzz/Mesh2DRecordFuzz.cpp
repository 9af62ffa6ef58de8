// Feeds bytes to the flat-mesh record readers as the garment reader calls
// them: the first two bytes pick the file version, the rest is the record,
// read as faces then vertices. A record that reads must write back the bytes
// that read once more to the same mesh, and survive the mesh's queries.
#include "core/Failure.h"
#include "meshing/Mesh2D.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace Sartorine;

namespace {

// A damaged record must be refused, never reach an internal check.
void AbortOnFailedCheck(const char* sourceFile, int line)
{
    std::fprintf(stderr, "failed internal check: %s, line %d\n", sourceFile, line);
    std::abort();
}

std::string Written(const Mesh2D& mesh)
{
    char* buffer = nullptr;
    size_t size = 0;
    FILE* out = open_memstream(&buffer, &size);
    if (!out) return std::string();
    mesh.WriteBinary(out);
    std::fclose(out);
    std::string bytes(buffer, size);
    std::free(buffer);
    return bytes;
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

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool installed = [] {
        SetAssertHandler(AbortOnFailedCheck);
        return true;
    }();
    (void)installed;
    if (size < 2) return 0;
    const int version = (int(data[0]) | (int(data[1]) << 8)) % 400;
    Mesh2D mesh;
    if (!Read(mesh, data + 2, size - 2, version)) return 0;

    const std::string once = Written(mesh);
    Mesh2D again;
    if (!Read(again, reinterpret_cast<const uint8_t*>(once.data()), once.size(), 400) ||
        Written(again) != once) {
        std::fprintf(stderr, "a record read back differently\n");
        std::abort();
    }

    int32_t triangle = 0;
    float weights[3];
    mesh.LocateTriangle(mesh.positions.empty() ? Vector2() : mesh.positions[0], triangle, weights);
    mesh.bindings.resize(mesh.vertexCount);
    mesh.WeldCoincidentVertices();
    mesh.BuildQuadSides();
    return 0;
}

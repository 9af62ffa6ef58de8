// Mesh records of garment files before version 200: binary from version 50,
// text before. A refused record leaves the mesh as it was.
#include "FuzzSupport.h"

#include "core/Mesh.h"

using namespace Sartorine;
using namespace VstFuzz;

namespace {

// Reads a record into a mesh of one triangle through CheckVersionedRecord, which is given a reader
// and a state function. State puts both counts and the raw bytes of positions and indices into one
// string, so a change to any of them shows. The two seeds describe the same quad, once in binary
// and once as text.
std::string State(const Mesh& mesh)
{
    std::string s = std::to_string(mesh.vertexCount) + "/" + std::to_string(mesh.triangleCount) + "/";
    s.append(reinterpret_cast<const char*>(mesh.positions.data()), mesh.positions.size() * sizeof(Vector3));
    s.append(reinterpret_cast<const char*>(mesh.indices.data()), mesh.indices.size() * sizeof(uint32_t));
    return s;
}

// Appends the value as it lies in memory, so the argument's type sets the width of the field, and
// T must be trivially copyable.
template <class T> void Put(std::string& bytes, T value)
{
    bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
}

} // namespace

void VstFuzz::WriteSeeds()
{
    const float quad[4][3] = {{0, 0, 0}, {2.5f, 0, 0}, {0, 1.25f, -3}, {2.5f, 1.25f, -3}};
    // The record comes to 80 bytes: 4 for the vertex count, 48 for positions, 4 for the triangle
    // count and 24 for indices.
    std::string binary;
    Put(binary, uint32_t(4));
    for (const auto& p : quad)
        for (float c : p) Put(binary, c);
    Put(binary, uint32_t(2));
    for (int32_t i : {0, 1, 2, 1, 3, 2}) Put(binary, i);
    Seed("binary-50", Versioned(50, binary));
    Seed("text-49", Versioned(49, "VertexCount: 4\n0 0 0 2.5 0 0 0 1.25 -3 2.5 1.25 -3 \n"
                                  "TriangleCount: 2\n0 1 2 1 3 2 \n"));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const Vector3 corners[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const uint32_t triangle[3] = {0, 1, 2};
    Mesh mesh(3, corners, 1, triangle);
    CheckVersionedRecord(
        data, size, [&](FILE* f, unsigned version) { return mesh.Read(f, int(version)); },
        [&] { return State(mesh); }, "a refused mesh record changed the mesh");
    return 0;
}

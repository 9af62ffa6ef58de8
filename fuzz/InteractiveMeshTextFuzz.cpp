// Feeds bytes to the collision mesh record of old garment files, as the
// solver state reader hands it the file. The first byte picks the file
// version: text records with and without the thickness block, or binary.
#include "FuzzSupport.h"

#include "cloth/solver/InteractiveMesh.h"

using namespace VstFuzz;

void VstFuzz::WriteSeeds()
{
    // The old text form has no writer left in the program: two triangles
    // sharing an edge, with and without the thickness block.
    const std::string mesh = "VertexCount: 4\n"
                             "0 0 0 1 0 0 0 1 0 1 1 0 \n"
                             "TriangleCount: 2\n"
                             "0 1 2 2 1 3 \n";
    const std::string block = "InteractiveMesh\n"
                              "0.1 0.2 0.3 0.4 \n"
                              "1 1.1 1.2 1.3 1.4 \n"
                              "2 2.5 \n"
                              "/InteractiveMesh\n";
    Seed("text-22", std::string(1, char(0)) + mesh);
    Seed("text-25", std::string(1, char(3)) + mesh + block);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    static const uint32_t kVersions[] = {22, 23, 24, 25, 26, 60};
    const uint32_t version = kVersions[data[0] % 6];
    InputStream stream(data + 1, size - 1);
    Sartorine::InteractiveMesh mesh;
    if (mesh.ReadText(stream.get(), version)) {
        const char* what = "an accepted collision mesh holds a non-finite number";
        VstFuzz::RequireFinite(mesh.positions, what);
        for (const auto& v : mesh.vertexRecords) VstFuzz::RequireFinite({v.halfThickness}, what);
        for (const auto& e : mesh.edgeRecords) VstFuzz::RequireFinite({e.halfThickness}, what);
        for (const auto& t : mesh.triangleRecords) VstFuzz::RequireFinite({t.halfThickness}, what);
        // A mesh that was accepted must be consistent enough to search.
        mesh.UpdateTriangleBoxes(0.02f);
        mesh.UpdateEdgeBoxes(0.02f);
        mesh.UpdateVertexBoxes(0.02f);
    }
    return 0;
}

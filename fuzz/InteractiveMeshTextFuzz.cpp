// Feeds bytes to the collision mesh record of old garment files, as the
// solver state reader hands it the file. The first byte picks the file
// version: text records with and without the thickness block, or binary.
#include "cloth/solver/InteractiveMesh.h"

#include <cstdint>
#include <cstdio>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    static const uint32_t kVersions[] = {22, 23, 24, 25, 26, 60};
    const uint32_t version = kVersions[data[0] % 6];
    std::vector<uint8_t> bytes(data + 1, data + size);
    bytes.push_back(0); // fmemopen refuses an empty buffer
    FILE* file = fmemopen(bytes.data(), size - 1 ? size - 1 : 1, "rb");
    if (!file) return 0;
    Sartorine::InteractiveMesh mesh;
    if (mesh.ReadText(file, version)) {
        // A mesh that was accepted must be consistent enough to search.
        mesh.UpdateTriangleBoxes(0.02f);
        mesh.UpdateEdgeBoxes(0.02f);
        mesh.UpdateVertexBoxes(0.02f);
    }
    std::fclose(file);
    return 0;
}

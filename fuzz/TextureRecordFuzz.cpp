// Texture records: text below version 50, binary from 50, and the
// unversioned binary form (the first byte picks; the version bytes are
// there but unused then). A refused record leaves
// the texture as it was.
#include "FuzzSupport.h"

#include "graphics/Texture.h"

using namespace Sartorine;
using namespace VstFuzz;

namespace {
std::string State(const Texture& texture)
{
    return Written([&](FILE* f) { return texture.Write(f); });
}
} // namespace

void VstFuzz::WriteSeeds()
{
    Texture texture;
    texture.Reset();
    texture.sizeU = 120.0f;
    texture.sizeV = 80.0f;
    texture.type = 1;
    const std::string record = State(texture);
    Seed("versioned-241", std::string(1, '\0') + Versioned(241, record));
    Seed("unversioned", std::string(1, '\1') + std::string(2, '\0') + record);
    Seed("text-49", std::string(1, '\0') +
                        Versioned(49, "\"cloth.png\" 0 10497 10497 9987 9729 0 0 0 0 1 1 100 100 0\n"));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    const bool unversioned = data[0] & 1;
    {
        Texture texture;
        texture.Reset();
        CheckVersionedRecord(
            data + 1, size - 1,
            [&](FILE* f, unsigned version) {
                return unversioned ? texture.ReadUnversioned(f, Folder() + "/")
                                   : texture.Read(f, Folder() + "/", version);
            },
            [&] { return State(texture); }, "a refused texture record changed the texture");
    }
    EndInput();
    return 0;
}

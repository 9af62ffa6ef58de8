// Material records with their textures: text below version 50, binary from
// 50, and the unversioned form of fabric files (the first byte picks; the version
// bytes are there but unused then). A
// refused record leaves the material as it was.
#include "FuzzSupport.h"

#include "graphics/Material.h"
#include "graphics/Texture.h"

using namespace Sartorine;
using namespace VstFuzz;

namespace {
std::string State(const Material& material)
{
    return Written([&](FILE* f) { return material.WriteBinary(f); });
}
} // namespace

void VstFuzz::WriteSeeds()
{
    Material material;
    material.shininess = 12.0f;
    material.normalMapImagePath = "bump.png";
    auto* texture = new Texture;
    texture->Reset();
    texture->sizeU = 50.0f;
    material.textures.push_back(texture);
    const std::string record = State(material);
    Seed("versioned-241", std::string(1, '\0') + Versioned(241, record));
    Seed("unversioned", std::string(1, '\1') + std::string(2, '\0') + record);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    const bool unversioned = data[0] & 1;
    {
        Material material;
        CheckVersionedRecord(
            data + 1, size - 1,
            [&](FILE* f, unsigned version) {
                return unversioned ? material.ReadUnversioned(f, Folder() + "/")
                                   : material.Read(f, Folder() + "/", version);
            },
            [&] { return State(material); }, "a refused material record changed the material");
    }
    EndInput();
    return 0;
}

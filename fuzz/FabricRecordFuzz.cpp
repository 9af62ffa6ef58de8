// A fabric's record in the fabric file's form (versions 0..6, either writer)
// and in the garment file's form; the first byte picks. A refused record
// leaves the fabric as it was.
#include "FuzzSupport.h"

#include "pattern/pieces/Fabric.h"
#include "sewing/FaceMaterial.h"

using namespace Sartorine;
using namespace VstFuzz;

namespace {
std::string State(Fabric& fabric)
{
    return Written([&](FILE* f) { return fabric.Write(f); }) + fabric.name.toStdString();
}
} // namespace

void VstFuzz::WriteSeeds()
{
    Fabric fabric("Twill");
    fabric.density = 0.0004f;
    fabric.front->shininess = 20.0f;
    fabric.separateBack = true;
    fabric.back = new FaceMaterial;
    ++fabric.back->referenceCount;
    const std::string record = Written([&](FILE* f) { return fabric.Write(f); });
    Seed("fab-6", std::string(1, '\0') + Versioned(6, record));
    Seed("fab-6-old-writer", std::string(1, '\2') + Versioned(6, record));
    Seed("garment-241", std::string(1, '\1') + Versioned(241, record));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    const bool garment = data[0] & 1;
    const bool oldWriter = data[0] & 2;
    {
        Fabric fabric("Kept");
        CheckVersionedRecord(
            data + 1, size - 1,
            [&](FILE* f, unsigned version) {
                return garment ? fabric.ReadGarmentRecord(f, Folder() + "/", version)
                               : fabric.ReadFabRecord(f, Folder() + "/", version, oldWriter);
            },
            [&] { return State(fabric); }, "a refused fabric record changed the fabric");
    }
    EndInput();
    return 0;
}

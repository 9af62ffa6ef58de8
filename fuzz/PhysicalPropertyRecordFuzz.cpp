// A fabric's physical-property record, in the fabric file's form and in the
// garment file's form (the first byte picks one). A refused record leaves
// the fabric's property as it was.
#include "FuzzSupport.h"

#include "pattern/pieces/Fabric.h"

using namespace Sartorine;
using namespace VstFuzz;

namespace {
std::string State(const Fabric& fabric)
{
    return Written([&](FILE* f) { return fabric.WritePhysicalProperty(f); });
}
} // namespace

void VstFuzz::WriteSeeds()
{
    Fabric fabric("Seed");
    const std::string record = State(fabric);
    Seed("fab-241", std::string(1, '\0') + Versioned(241, record));
    Seed("garment-241", std::string(1, '\1') + Versioned(241, record));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    static Fabric fabric("Kept");
    const bool garment = data[0] & 1;
    CheckVersionedRecord(
        data + 1, size - 1,
        [&](FILE* f, unsigned version) {
            return garment ? fabric.ReadGarmentPhysicalProperty(f, version)
                           : fabric.ReadFabPhysicalProperty(f, version);
        },
        [&] { return State(fabric); }, "a refused physical-property record changed the fabric");
    return 0;
}

// A pattern's dynamics record of a garment file: the current binary record
// from version 200, the older binary (50..199) and text (up to 49) records
// that also carry the fabric's physical values. A refused record changes
// neither the record nor the fabric.
#include "FuzzSupport.h"

#include "pattern/pieces/Fabric.h"
#include "pattern/pieces/PatternDynamicsProperties.h"

using namespace Sartorine;
using namespace VstFuzz;

void VstFuzz::WriteSeeds()
{
    PatternDynamicsProperties record;
    record.layer = 2;
    record.simulationThickness = 1.5f;
    Seed("binary-241", Versioned(241, Written([&](FILE* f) { return record.Write(f); })));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Fabric fabric("Kept");
    PatternDynamicsProperties record;
    CheckVersionedRecord(
        data, size, [&](FILE* f, unsigned version) { return record.Read(f, version, &fabric); },
        [&] {
            return Written([&](FILE* f) { return record.Write(f); }) +
                   Written([&](FILE* f) { return fabric.WritePhysicalProperty(f); });
        },
        "a refused dynamics record changed the record or the fabric");
    return 0;
}

// Stitch records of every version, read into a property that a refusal must leave as it was.
#include "FuzzSupport.h"

#include "sewing/StitchProperty.h"

using namespace Sartorine;
using namespace VstFuzz;

namespace {
std::string State(const StitchProperty& property)
{
    return Written([&](FILE* f) { return property.Write(f); });
}
} // namespace

void VstFuzz::WriteSeeds()
{
    StitchProperty property;
    property.stitchType = "Zigzag";
    property.length = 4.5f;
    property.lineCount = 2;
    property.used = true;
    Seed("record-241", Versioned(241, State(property)));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    {
        StitchProperty property;
        CheckVersionedRecord(
            data, size,
            [&](FILE* f, unsigned version) { return property.Read(f, Folder() + "/", version); },
            [&] { return State(property); }, "a refused record changed the property");
    }
    EndInput();
    return 0;
}

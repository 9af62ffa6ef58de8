// Multi-stitch records (five stitch slots), read into a property that a refusal must leave as it was.
#include "FuzzSupport.h"

#include "sewing/MultiStitchProperty.h"
#include "sewing/SewingStyleStitchProperty.h"

using namespace Sartorine;
using namespace VstFuzz;

namespace {
std::string State(const MultiStitchProperty& property)
{
    return Written([&](FILE* f) { return property.Write(f); });
}
} // namespace

void VstFuzz::WriteSeeds()
{
    MultiStitchProperty property;
    property.name = "Double";
    property.stitches[0]->used = true;
    property.stitches[3]->used = true;
    Seed("record-241", Versioned(241, State(property)));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    {
        MultiStitchProperty property;
        CheckVersionedRecord(
            data, size,
            [&](FILE* f, unsigned version) { return property.Read(f, Folder() + "/", version); },
            [&] { return State(property); }, "a refused record changed the property");
    }
    EndInput();
    return 0;
}

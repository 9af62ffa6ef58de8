// Seam-allowance records of every version, read into a property that a refusal must leave as it was.
#include "FuzzSupport.h"

#include "sewing/SeamAllowanceProperty.h"

using namespace Sartorine;
using namespace VstFuzz;

namespace {
std::string State(const SeamAllowanceProperty& property)
{
    return Written([&](FILE* f) { return property.Write(f); });
}
} // namespace

void VstFuzz::WriteSeeds()
{
    SeamAllowanceProperty property;
    property.name = "Wide";
    property.seamType = 3;
    property.allowanceWidth = 11.0f;
    Seed("record-241", Versioned(241, State(property)));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    {
        SeamAllowanceProperty property;
        CheckVersionedRecord(
            data, size,
            [&](FILE* f, unsigned version) { return property.Read(f, Folder() + "/", version); },
            [&] { return State(property); }, "a refused record changed the property");
    }
    EndInput();
    return 0;
}

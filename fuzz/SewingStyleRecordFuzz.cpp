// Sewing-style records with their parts, read into a style that a refusal must leave as it was.
#include "FuzzSupport.h"

#include "sewing/SewingStyleProperty.h"
#include "sewing/SewingStyleStitchProperty.h"

using namespace Sartorine;
using namespace VstFuzz;

namespace {
std::string State(const SewingStyleProperty& property)
{
    return Written([&](FILE* f) { return property.Write(f); });
}
} // namespace

void VstFuzz::WriteSeeds()
{
    SewingStyleProperty property;
    property.name = "Topstitch";
    property.seamAllowance->seamType = 1;
    property.multiStitch->stitches[2]->used = true;
    Seed("record-241", Versioned(241, State(property)));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    {
        SewingStyleProperty property;
        CheckVersionedRecord(
            data, size,
            [&](FILE* f, unsigned version) { return property.Read(f, Folder() + "/", version); },
            [&] { return State(property); }, "a refused record changed the property");
    }
    EndInput();
    return 0;
}

// Puckering records with their material, read into a property that a refusal must leave as it was.
#include "FuzzSupport.h"

#include "sewing/PuckeringProperty.h"

using namespace Sartorine;
using namespace VstFuzz;

namespace {
std::string State(const PuckeringProperty& property)
{
    return Written([&](FILE* f) { return property.Write(f); });
}
} // namespace

void VstFuzz::WriteSeeds()
{
    PuckeringProperty property;
    property.fabricPreset = 3;
    property.side = 2;
    Seed("record-241", Versioned(241, State(property)));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    {
        PuckeringProperty property;
        CheckVersionedRecord(
            data, size,
            [&](FILE* f, unsigned version) { return property.Read(f, Folder() + "/", version); },
            [&] { return State(property); }, "a refused record changed the property");
    }
    EndInput();
    return 0;
}

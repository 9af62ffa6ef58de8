// Puckering records with their material, read into a property that a refusal must leave as it was.
#include "FuzzSupport.h"

#include "sewing/PuckeringProperty.h"

using namespace Sartorine;
using namespace VstFuzz;

void VstFuzz::WriteSeeds()
{
    PuckeringProperty property;
    property.fabricPreset = 3;
    property.side = 2;
    Seed("record-241", Versioned(241, RecordState(property)));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return FeedPropertyRecord<PuckeringProperty>(data, size);
}

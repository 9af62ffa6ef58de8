// Sewing-style records with their parts, read into a style that a refusal must leave as it was.
#include "FuzzSupport.h"

#include "sewing/SewingStyleProperty.h"
#include "sewing/SewingStyleStitchProperty.h"

using namespace Sartorine;
using namespace VstFuzz;

void VstFuzz::WriteSeeds()
{
    SewingStyleProperty property;
    property.name = "Topstitch";
    property.seamAllowance->seamType = 1;
    property.multiStitch->stitches[2]->used = true;
    Seed("record-241", Versioned(241, RecordState(property)));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return FeedPropertyRecord<SewingStyleProperty>(data, size);
}

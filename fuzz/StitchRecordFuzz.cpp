// Stitch records of every version, read into a property that a refusal must leave as it was.
#include "FuzzSupport.h"

#include "sewing/StitchProperty.h"

using namespace Sartorine;
using namespace VstFuzz;

void VstFuzz::WriteSeeds()
{
    StitchProperty property;
    property.stitchType = "Zigzag";
    property.length = 4.5f;
    property.lineCount = 2;
    property.used = true;
    Seed("record-241", Versioned(241, RecordState(property)));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return FeedPropertyRecord<StitchProperty>(data, size);
}

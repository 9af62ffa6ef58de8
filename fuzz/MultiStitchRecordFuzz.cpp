// Multi-stitch records (five stitch slots), read into a property that a refusal must leave as it was.
#include "FuzzSupport.h"

#include "sewing/MultiStitchProperty.h"
#include "sewing/SewingStyleStitchProperty.h"

using namespace Sartorine;
using namespace VstFuzz;

void VstFuzz::WriteSeeds()
{
    MultiStitchProperty property;
    property.name = "Double";
    property.stitches[0]->used = true;
    property.stitches[3]->used = true;
    Seed("record-241", Versioned(241, RecordState(property)));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return FeedPropertyRecord<MultiStitchProperty>(data, size);
}

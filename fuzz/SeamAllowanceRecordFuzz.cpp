// Seam-allowance records of every version, read into a property that a refusal must leave as it was.
#include "FuzzSupport.h"

#include "sewing/SeamAllowanceProperty.h"

using namespace Sartorine;
using namespace VstFuzz;

void VstFuzz::WriteSeeds()
{
    SeamAllowanceProperty property;
    property.name = "Wide";
    property.seamType = 3;
    property.allowanceWidth = 11.0f;
    Seed("record-241", Versioned(241, RecordState(property)));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return FeedPropertyRecord<SeamAllowanceProperty>(data, size);
}

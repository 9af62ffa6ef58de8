// Multi-stitch preset files (.MSTP): a container around a zip of the data entry and its pictures.
// A refused file leaves the property and the document as they were.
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
    const QString path = Folder() + "/Seed.MSTP";
    property.SavePresetFile(path);
    Seed("preset.MSTP", FileBytes(path));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = WriteInput("Input.MSTP", data, size);
    MultiStitchProperty property;
    const std::string before = RecordState(property);
    const DocumentSnapshot document = TakeSnapshot();
    if (!property.LoadPreset(path)) {
        Require(RecordState(property) == before, "a refused preset changed the property");
        RequireUnchanged(document);
    }
    gLibrary.multiStitchPresets.clear();
    EndInput();
    return 0;
}

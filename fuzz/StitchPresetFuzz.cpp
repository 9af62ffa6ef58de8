// Stitch preset files (.STP): a container around a zip of the data entry and its pictures, or a plain stitch archive.
// A refused file leaves the property and the document as they were.
#include "FuzzSupport.h"

#include "sewing/StitchProperty.h"

using namespace Sartorine;
using namespace VstFuzz;

void VstFuzz::WriteSeeds()
{
    StitchProperty property;
    property.stitchType = "Basic";
    property.length = 4.5f;
    property.lineCount = 2;
    property.used = true;
    const QString path = Folder() + "/Seed.STP";
    property.SavePresetFile(path);
    Seed("preset.STP", FileBytes(path));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = WriteInput("Input.STP", data, size);
    StitchProperty property;
    const std::string before = RecordState(property);
    const DocumentSnapshot document = TakeSnapshot();
    if (!property.LoadPresetFile(path)) {
        Require(RecordState(property) == before, "a refused preset changed the property");
        RequireUnchanged(document);
    }
    gLibrary.stitchPresets.clear();
    EndInput();
    return 0;
}

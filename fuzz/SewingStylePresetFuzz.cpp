// Sewing-style preset files (.SEW): a container around a zip of the data entry and its pictures.
// A refused file leaves the property and the document as they were.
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
    const QString path = Folder() + "/Seed.SEW";
    property.SavePresetFile(path);
    Seed("preset.SEW", FileBytes(path));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = WriteInput("Input.SEW", data, size);
    SewingStyleProperty property;
    const std::string before = RecordState(property);
    const DocumentSnapshot document = TakeSnapshot();
    if (!property.LoadPreset(path)) {
        Require(RecordState(property) == before, "a refused preset changed the property");
        RequireUnchanged(document);
    }
    gLibrary.stitchPresets.clear();
    EndInput();
    return 0;
}

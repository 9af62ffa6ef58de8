// Seam-allowance preset files (.SAP): a container around a zip of the data entry.
// A refused file leaves the property and the document as they were.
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
    const QString path = Folder() + "/Seed.SAP";
    property.SavePresetFile(path);
    Seed("preset.SAP", FileBytes(path));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = WriteInput("Input.SAP", data, size);
    SeamAllowanceProperty property;
    const std::string before = RecordState(property);
    const DocumentSnapshot document = TakeSnapshot();
    if (!property.LoadPreset(path)) {
        Require(RecordState(property) == before, "a refused preset changed the property");
        RequireUnchanged(document);
    }
    gLibrary.seamAllowancePresets.clear();
    EndInput();
    return 0;
}

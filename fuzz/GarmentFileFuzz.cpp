// A plain garment file loaded into a small open garment: a refused file
// leaves the garment, the history, the ID and the document as they were.
#include "FuzzOpenGarment.h"
#include "support/OldGarmentBytes.h"

using namespace Sartorine;
using namespace VstFuzz;

void VstFuzz::WriteSeeds()
{
    OpenGarment& g = TheGarment();
    g.Reset();
    auto* silk = new Fabric("Silk");
    gLibrary.AddFabric(silk, false);
    g.editor.patterns[0]->SetFabric(silk);
    const QString path = Folder() + "/Seed.pac";
    if (g.frame.SaveGarmentFile(path)) Seed("garment-241", FileBytes(path));
    g.Reset();
    // The old fabric clean-up and pressure.
    Seed("garment-205", VstTest::OldGarmentFile(205));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TheGarment().Check(WriteInput("Input.pac", data, size));
    EndInput();
    return 0;
}

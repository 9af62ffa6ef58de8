// A plain garment file loaded into a small open garment: a refused file
// leaves the garment, the history, the ID and the document as they were, and
// the check before the pose question passes every file the load takes.
#include "FuzzOpenGarment.h"
#include "support/OldGarmentBytes.h"

#include "files/GarmentFile.h"
#include "pattern/pieces/CurvedPattern.h"

using namespace Sartorine;
using namespace VstFuzz;

void VstFuzz::WriteSeeds()
{
    OpenGarment& g = TheGarment();
    g.Reset();
    auto* silk = new Fabric("Silk");
    gLibrary.AddFabric(silk, false);
    g.editor.patterns[0]->SetFabric(silk);
    // A model's piece, whose record leads with its own 3D triangles.
    auto* curved = new CurvedPattern;
    curved->positions = {{0, 0}, {10, 0}, {0, 10}, {0, 0}, {10, 0}, {0, 10}};
    curved->Mesh2D::vertexCount = 6;
    curved->triangles = {0, 1, 2, 3, 4, 5};
    curved->Mesh2D::triangleCount = 2;
    curved->Mesh3D::vertices.reset(new Vector3[4]{{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {0, 0, 10}});
    curved->Mesh3D::vertexCount = 4;
    curved->Mesh3D::triangleIndices.reset(new int32_t[6]{0, 1, 2, 0, 2, 3});
    curved->Mesh3D::triangleCount = 2;
    gLibrary.patterns.push_back(curved);
    g.editor.patterns.AddPattern(curved, &g.editor);
    const QString path = Folder() + "/Seed.pac";
    if (g.frame.SaveGarmentFile(path)) {
        std::string bytes = FileBytes(path);
        Seed("garment-241", bytes);
        // The same header under a version above the program's.
        bytes[0] = char(242);
        Seed("garment-newer", bytes);
    }
    g.Reset();
    // The old fabric clean-up and pressure.
    Seed("garment-205", VstTest::OldGarmentFile(205));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = WriteInput("Input.pac", data, size);
    // The check before the pose question refuses nothing the load takes.
    const bool checked = CheckGarmentFile(path);
    if (TheGarment().Check(path)) Require(checked, "a loaded garment the check refused");
    EndInput();
    return 0;
}

// Fabric files: a .fab (raw, or in a container) or a .zfab (a container
// around a zip of the .fab and its pictures, or a plain zip); the first
// byte picks the name's extension. A refused file leaves the fabric and the
// document as they were and no temporary folder behind.
#include "FuzzSupport.h"

#include "pattern/pieces/Fabric.h"
#include "sewing/FaceMaterial.h"
#include "support/RecordingFrame.h"

using namespace Sartorine;
using namespace VstFuzz;

namespace {

// Without a 3D view the timer helpers do nothing.
using Frame = VstTest::RecordingFrame;

std::string State(Fabric& fabric)
{
    return Written([&](FILE* f) { return fabric.Write(f); }) + fabric.name.toStdString() + "|" +
           fabric.filePath.toStdString();
}

void InstallFrame()
{
    static Frame frame;
    gLibrary.mainFrame = &frame;
}

} // namespace

void VstFuzz::WriteSeeds()
{
    InstallFrame();
    Fabric fabric("Twill");
    fabric.density = 0.0004f;
    fabric.front->shininess = 20.0f;
    const QString zfab = Folder() + "/Twill.zfab";
    if (fabric.SaveZfab(zfab)) Seed("zfab", std::string(1, '\1') + FileBytes(zfab));
    std::string raw("\x06\0\0\0", 4);
    raw += Written([&](FILE* f) { return fabric.Write(f); });
    Seed("raw-fab-6", std::string(1, '\0') + raw);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    InstallFrame();
    const QString path = WriteInput(data[0] & 1 ? "Input.zfab" : "Input.fab", data + 1, size - 1);
    {
        Fabric fabric("Kept");
        const std::string before = State(fabric);
        const DocumentSnapshot document = TakeSnapshot();
        const QStringList work = WorkFolderEntries();
        if (!fabric.LoadZfab(path)) {
            Require(State(fabric) == before, "a refused fabric file changed the fabric");
            RequireUnchanged(document);
            Require(WorkFolderEntries() == work, "a refused fabric file left files behind");
        }
    }
    EndInput();
    return 0;
}

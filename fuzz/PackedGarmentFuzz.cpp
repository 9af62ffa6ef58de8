// The unpacking path of a packed garment: the input is the payload of a
// ZPAC container (a zip of the garment file and its pictures), loaded into
// a small open garment. A refused file changes nothing and no entry is
// written outside the unpacking folder, and the check before the pose
// question passes every file the load takes.
#include "FuzzOpenGarment.h"

#include "core/FileContainer.h"
#include "core/Utility.h"
#include "files/GarmentFile.h"

#include <QPixmap>

#include <memory>

using namespace Sartorine;
using namespace VstFuzz;

namespace {

// The container around the bytes, with a small picture.
QString Packed(const QString& payloadPath)
{
    const QString path = Folder() + "/Input.zpac";
    QFile::remove(path);
    FileContainer container(path, StorageWholeFile, FileKindZpac, QStringLiteral("w"));
    container.thumbnail = std::make_unique<QPixmap>(4, 4);
    container.thumbnail->fill(Qt::red);
    if (!container.TakePayloadFromFile(payloadPath) || !container.Save()) return QString();
    return path;
}

} // namespace

void VstFuzz::WriteSeeds()
{
    OpenGarment& g = TheGarment();
    g.Reset();
    const QString garment = Folder() + "/Seed.pac";
    const QString zip = Folder() + "/Seed.zip";
    if (g.frame.SaveGarmentFile(garment) && CreateZipArchive(zip, {garment}))
        Seed("zip-of-garment", FileBytes(zip));
    g.Reset();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    const QString path = Packed(WriteInput("Payload.zip", data, size));
    // The check before the pose question refuses nothing the load takes.
    if (!path.isEmpty()) {
        const bool checked = CheckGarmentFile(path);
        if (TheGarment().Check(path)) Require(checked, "a loaded garment the check refused");
    }
    Require(!QFile::exists(Folder() + "/../x.pac"), "an entry was written outside");
    EndInput();
    return 0;
}

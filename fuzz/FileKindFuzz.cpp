// File kinds from outside texts and archives: the bytes as a ".zip" the
// open-by-path commands probe, and as a filter text and a path. Every input
// gives a code, and the probe writes nothing anywhere.
#include "FuzzSupport.h"

#include "core/frame/MainFrameBase.h"

using namespace Sartorine;
using namespace VstFuzz;

namespace {

QStringList EverythingBelow(const QString& folder)
{
    return EntriesBelow(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

} // namespace

void VstFuzz::WriteSeeds()
{
    const std::set<QString> pattern = WriteNamedFiles({"piece.tmp", "notes.txt"});
    const QString gerber = Folder() + "/gerber.zip";
    if (CreateZipArchive(gerber, pattern)) Seed("pattern-archive", FileBytes(gerber));
    const QString model = Folder() + "/model.zip";
    if (CreateZipArchive(model, {Folder() + "/notes.txt"})) Seed("model-archive", FileBytes(model));
    const QString empty = Folder() + "/empty.zip";
    if (CreateZipArchive(empty, {})) Seed("empty-archive", FileBytes(empty));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = WriteInput("input.zip", data, size);
    const QString top = QFileInfo(Folder()).path();
    const QStringList before = EverythingBelow(top);
    const int kind = MainFrameBase::GetFileKindFromExtension(path);
    Require(kind == int(MainFrameBase::FileKind::GerberArchive) ||
                kind == int(MainFrameBase::FileKind::Obj),
            "a zip probe gave neither the archive nor the model code");
    Require(EverythingBelow(top) == before, "the zip probe wrote something");

    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    const QString text = QString::fromUtf8(bytes);
    const int fromFilter = MainFrameBase::GetFileKindFromFilter(text);
    Require(fromFilter >= 0 && fromFilter <= int(MainFrameBase::FileKind::Fbx),
            "a filter text gave a code outside the table");
    // Any text as a path: only a ".zip" may reach the file system, so keep
    // the probe away from names the input chooses.
    if (!text.endsWith(QLatin1String(".zip"), Qt::CaseInsensitive)) {
        const int fromPath = MainFrameBase::GetFileKindFromExtension(text);
        Require(fromPath >= int(MainFrameBase::FileKind::None) &&
                    fromPath <= int(MainFrameBase::FileKind::Fbx),
                "a path gave a code outside the table");
    }
    EndInput();
    return 0;
}

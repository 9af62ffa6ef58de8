// Button head and hole presets (.btn, .bth): a container around a zip of the
// description entry, the model and the pictures, or the bare zip of an older
// file. The input is read as a head file, as a hole file, and as the
// description entry of an archive that holds the default preset's other
// files. Whatever a style extracted lies in a temporary folder of its own,
// which goes with the style: nothing is left behind or written elsewhere.
#include "FuzzSupport.h"

#include "core/FileContainer.h"
#include "graphics/ResourceLibrary.h"
#include "sewing/ButtonPresetFile.h"
#include "sewing/ButtonStyleBase.h"
#include "support/ButtonPresets.h"

using namespace Sartorine;
using namespace VstFuzz;

namespace {

void WriteDefaultSeed(const char* name, bool hole, int32_t kind)
{
    const QString path = Folder() + "/" + name;
    if (!VstTest::WriteButtonPreset(path, Folder() + "/seed-work", VstTest::DefaultButtonFiles(hole), kind))
        Fail("cannot write a seed");
    Seed(name, FileBytes(path));
}

void ReadAndDrop(const QString& path, bool hole)
{
    const QStringList before = EntriesBelow(Folder(), QDir::Files | QDir::Hidden);
    ButtonStyleBase* style = hole ? static_cast<ButtonStyleBase*>(new ButtonHoleStyle(path))
                                  : new ButtonHeadStyle(path);
    if (style->IsRead()) {
        RequireFinite({style->scale, style->heightOffset}, "the style's scale or offset");
        RequireFinite(style->Mesh3D::vertices.get(), style->Mesh3D::vertexCount, "the style's mesh");
        const QString folder = style->GetExtractionFolder();
        Require(folder.startsWith(GetWorkFolder()), "a preset was extracted outside the work folder");
        if (!style->textureFile.isEmpty())
            Require(style->textureFile.startsWith(folder), "a hole image outside the preset's folder");
        for (const ButtonBindRecord& r : style->bindRecords)
            Require(r.triangle == 0 || r.triangle < style->Mesh3D::triangleCount, "a bind record past the mesh");
    }
    delete style;
    Require(WorkFolderEntries().isEmpty(), "a style left its files in the work folder");
    Require(EntriesBelow(Folder(), QDir::Files | QDir::Hidden) == before, "a preset wrote a file");
}

// A preset as the preset maker writes it, from the default files.
void WriteMakerSeed(const char* name, bool hole)
{
    const QString parts = Folder() + "/maker-parts";
    QDir().mkpath(parts);
    for (const auto& f : VstTest::DefaultButtonFiles(true)) {
        QFile out(parts + "/" + QString::fromStdString(f.first));
        if (!out.open(QIODevice::WriteOnly)) Fail("cannot write a seed part");
        out.write(f.second.data(), qint64(f.second.size()));
    }
    const QString path = Folder() + "/" + name;
    if (WriteButtonPresetFile(path, !hole, "Maker", 0, 1.5, parts + "/thumbnail.png", parts + "/button.obj",
                              parts + "/hole.png") != ButtonPresetOutcome::Written)
        Fail("cannot write a maker seed");
    QDir(parts).removeRecursively();
    Seed(name, FileBytes(path));
}

} // namespace

void VstFuzz::WriteSeeds()
{
    WriteDefaultSeed("BasicButtonHeadStyle.btn", false, FileKindBtn);
    WriteDefaultSeed("testButtonHole.bth", true, FileKindBth);
    WriteDefaultSeed("plain.btn", false, -1);
    WriteMakerSeed("maker.btn", false);
    WriteMakerSeed("maker.bth", true);
    VstTest::ButtonDescription d;
    d.holeImage = "hole.png";
    Seed("description.bnd", VstTest::DescriptionBytes(d, true));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = WriteInput("Input.btn", data, size);
    ReadAndDrop(path, false);
    ReadAndDrop(path, true);

    // The bytes as the description of an otherwise sound archive.
    std::map<std::string, std::string> files = VstTest::DefaultButtonFiles(true);
    files.erase("testButtonHole.bnd");
    files["input.bnd"] = std::string(reinterpret_cast<const char*>(data), size);
    const QString archive = Folder() + "/Described.bth";
    if (VstTest::WriteButtonPreset(archive, Folder() + "/work", files, FileKindBth)) {
        QDir(Folder() + "/work").removeRecursively();
        ReadAndDrop(archive, true);
    }
    Resources().buttonStyleFile = STFileInfo();
    Resources().buttonHoleStyleFile = STFileInfo();
    EndInput();
    return 0;
}

#include "sewing/ButtonPresetFile.h"

#include "core/FileContainer.h"
#include "core/RecordStream.h"
#include "core/Utility.h"
#include "models/ObjLoader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <cstdio>
#include <set>

namespace Sartorine {

namespace {

Q_LOGGING_CATEGORY(lcButtonPreset, "vestoria.buttonpreset")

constexpr int32_t kButtonPresetVersion = 1;
const char kNoPresetFile[] = "NULL";

bool IsNoPresetFile(const QString& path) { return path.isEmpty() || path == QLatin1String(kNoPresetFile); }

QString PresetEntryName(const QString& path)
{
    return IsNoPresetFile(path) ? QString::fromLatin1(kNoPresetFile) : GetFileName(ToForwardSlashes(path));
}

bool WriteButtonDescriptor(const QString& path, bool head, const QString& name, int32_t type, double scale,
                           const QString& thumbnail, const QString& obj, const QString& image)
{
    FILE* f = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (!f) return false;
    RecordWriter out(f);
    out.WriteI32(kButtonPresetVersion);
    bool ok = out.Ok() && WriteStringToFile(f, name);
    out.WriteI32(type);
    out.WriteFloat(float(scale));
    ok = ok && out.Ok() && WriteStringToFile(f, PresetEntryName(thumbnail)) &&
         WriteStringToFile(f, PresetEntryName(obj));
    if (!head) ok = ok && WriteStringToFile(f, PresetEntryName(image));
    return std::fclose(f) == 0 && ok;
}

// The OBJ's material library and the maps its materials name; a map that
// leaves the OBJ's folder is not packed into a file others receive.
void AddObjCompanions(const QString& obj, std::set<QString>& files)
{
    const QString library = ReplaceFileExtension(obj, QStringLiteral("mtl"));
    if (!QFileInfo(library).isFile()) return;
    files.insert(library);
    ObjLoader loader(obj, 1.0f, true, false, 0, 1, 2, false, false, false, false);
    if (!loader.success) return;
    QString folder;
    GetDirectoryWithSlash(obj, folder);
    const QString inside = QDir::cleanPath(QFileInfo(folder).absoluteFilePath()) + QLatin1Char('/');
    for (const MtlMaterial& material : loader.mtlLoader.materials)
        for (const QString& map : material.textureFiles) {
            if (map.isEmpty()) continue;
            const QString file = QDir::cleanPath(QFileInfo(map).absoluteFilePath());
            if (!file.startsWith(inside)) {
                qCWarning(lcButtonPreset, "texture outside the model's folder not packed: %s", qUtf8Printable(map));
                continue;
            }
            if (QFileInfo(file).isFile()) files.insert(file);
        }
}

} // namespace

ButtonPresetOutcome WriteButtonPresetFile(const QString& target, bool head, const QString& name, int32_t type,
                                          double scale, const QString& thumbnail, const QString& obj,
                                          const QString& image)
{
    // Named after the target, its last extension replaced (Coat.old.btn gives
    // Coat.old.bnd); the folder's dots play no part.
    QString entry = QFileInfo(target).fileName();
    const int dot = entry.lastIndexOf(QLatin1Char('.'));
    entry = dot < 0 ? entry + QStringLiteral(".bnd") : entry.left(dot + 1) + QStringLiteral("bnd");
    const QString descriptor = MakeUniqueTempFolder() + entry;
    const QString work = QFileInfo(descriptor).path();
    // The descriptor and the archive live in their own folder, which goes
    // whatever happens.
    struct DropWork {
        QString folder;
        ~DropWork() { QDir(folder).removeRecursively(); }
    } dropWork{work};

    // A preset that names a model it does not hold would be reported as
    // written and read as nothing.
    if (!IsNoPresetFile(obj) && !QFileInfo(obj).isFile()) return ButtonPresetOutcome::ArchiveFailed;
    if (!WriteButtonDescriptor(descriptor, head, name, type, scale, thumbnail, obj, image))
        return ButtonPresetOutcome::ArchiveFailed;

    std::set<QString> files{descriptor};
    if (!IsNoPresetFile(thumbnail) && QFileInfo(thumbnail).isFile()) files.insert(thumbnail);
    if (!IsNoPresetFile(obj)) {
        files.insert(obj);
        AddObjCompanions(obj, files);
    }
    if (!IsNoPresetFile(image) && QFileInfo(image).isFile()) files.insert(image);

    // Built beside the descriptor, not over the target: a failure keeps an
    // earlier preset of that name.
    const QString archive = work + QStringLiteral("/archive.zip");
    if (!CreateZipArchive(archive, files)) return ButtonPresetOutcome::ArchiveFailed;
    FileContainer container(target, StorageWholeFile, head ? FileKindBtn : FileKindBth, QStringLiteral("w"));
    if (!container.TakePayloadFromFile(archive)) return ButtonPresetOutcome::ArchiveFailed;
    return container.Save() ? ButtonPresetOutcome::Written : ButtonPresetOutcome::SaveFailed;
}

} // namespace Sartorine

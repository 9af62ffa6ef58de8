/*
 * Turns a preset file into a button style. The base constructor has ReadDescription unpack the
 * archive into a temporary folder and read the description, then looks up the thumbnail, model or
 * hole image it names through EntryPath. That order matters: EntryPath needs the extraction
 * folder, and ReadModel needs the scale from the description. The folder stays until the style is
 * destroyed, because textureFile points into it. A hole style afterwards builds its print texture
 * from that image, and may do so again later.
 */
#include "sewing/ButtonStyleBase.h"

#include "core/Failure.h"
#include "core/FileContainer.h"
#include "core/RecordStream.h"
#include "core/Utility.h"
#include "core/frame/MainFrameBase.h"
#include "graphics/Image.h"
#include "graphics/MatShape.h"
#include "graphics/Material.h"
#include "graphics/ResourceLibrary.h"
#include "graphics/Shape.h"
#include "graphics/Texture.h"
#include "models/ObjLoader.h"
#include "pattern/pieces/Fabric.h"
#include "pattern/pieces/PrintTexture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <limits>

namespace Sartorine {

namespace {

// Descriptions of this version and later are refused.
constexpr uint32_t kFirstRefusedVersion = 2;
const char kNoEntry[] = "NULL";

// The 3D view's frame timer stands still while a preset is read and runs
// again whichever way the reading ends.
class StoppedViewTimer {
public:
    StoppedViewTimer()
    {
        // The main frame is looked up afresh at both ends, so a program without one, or one that
        // loses it in between, is fine.
        if (MainFrameBase* frame = MainFrame()) frame->ResetAndStopViewTimer();
    }
    ~StoppedViewTimer()
    {
        if (MainFrameBase* frame = MainFrame()) frame->ResetAndStartViewTimer();
    }
    StoppedViewTimer(const StoppedViewTimer&) = delete;
    StoppedViewTimer& operator=(const StoppedViewTimer&) = delete;
};

// A file and its folder, made for this reading only, go when it ends.
void RemoveFileAndFolder(const QString& file)
{
    if (file.isEmpty()) return;
    RemoveFile(file);
    // rmdir removes an empty folder only, so the file has to go first, and a folder that holds
    // anything else stays.
    QDir().rmdir(QFileInfo(file).path());
}

// The last hit of the upward ray in triangle order, as a bind record.
ButtonBindRecord CastBindRay(const Mesh3D& mesh, const Vector3& from)
{
    // A ray that hits nothing leaves triangle 0 with three zero weights.
    ButtonBindRecord record;
    const Vector3 up(0.0f, 1.0f, 0.0f);
    const int32_t* idx = mesh.triangleIndices.get();
    for (uint32_t i = 0; i < mesh.triangleCount; ++i) {
        const Vector3& a = mesh.vertices[idx[size_t(i) * 3]];
        const Vector3& b = mesh.vertices[idx[size_t(i) * 3 + 1]];
        const Vector3& c = mesh.vertices[idx[size_t(i) * 3 + 2]];
        float u = 0.0f, v = 0.0f, t = 0.0f;
        // u and v weigh the second and third corner and the first gets the rest: u 0.2 and v 0.3
        // give the weights 0.5, 0.2 and 0.3. There is no break, so a later hit replaces an earlier
        // one.
        if (a.IntersectRayTriangle(b, c, from, up, u, v, t)) record = {i, 1.0f - u - v, u, v};
    }
    return record;
}

// The nearest hit of the upward ray from the origin plus 3; a mesh that has
// nothing above its origin gets 3 rather than a button out of sight.
float HeightOffsetOf(const Mesh3D& mesh)
{
    float nearest = std::numeric_limits<float>::max();
    bool hit = false;
    const Vector3 up(0.0f, 1.0f, 0.0f), origin(0.0f, 0.0f, 0.0f);
    const int32_t* idx = mesh.triangleIndices.get();
    for (uint32_t i = 0; i < mesh.triangleCount; ++i) {
        const Vector3& a = mesh.vertices[idx[size_t(i) * 3]];
        float u = 0.0f, v = 0.0f, t = 0.0f;
        if (a.IntersectRayTriangle(mesh.vertices[idx[size_t(i) * 3 + 1]],
                                   mesh.vertices[idx[size_t(i) * 3 + 2]], origin, up, u, v, t) &&
            t < nearest) {
            nearest = t;
            hit = true;
        }
    }
    // A nearest hit at 1.5 gives 4.5.
    return (hit ? nearest : 0.0f) + 3.0f;
}

} // namespace

// Every style owns a fabric of its own.
ButtonStyleBase::ButtonStyleBase() : FabricShape2D(0, 0, 1) {}

// Only a missing description makes the style unread. A thumbnail, model or image that is absent or
// does not load just leaves its member at the default, and IsRead still answers true.
ButtonStyleBase::ButtonStyleBase(const QString& path, bool head) : FabricShape2D(0, 0, 1)
{
    QString thumbnailName, modelName, holeImageName;
    read = ReadDescription(path, head, thumbnailName, modelName, holeImageName);
    if (!read) return;
    const QString thumbnailFile = EntryPath(thumbnailName);
    if (!thumbnailFile.isEmpty()) {
        QPixmap image;
        if (LoadImageToPixmap(image, thumbnailFile)) thumbnail = std::make_unique<QPixmap>(image);
    }
    const QString modelFile = EntryPath(modelName);
    if (!modelFile.isEmpty()) ReadModel(modelFile);
    if (!head) textureFile = EntryPath(holeImageName);
}

ButtonStyleBase::~ButtonStyleBase()
{
    // The reference taken in ReadModel is given back; the shape is not deleted here, as the
    // resource library lists it too.
    if (renderShape) renderShape->MinusRefer();
    renderShape = nullptr;
    if (!extractionFolder.isEmpty()) DeleteFolderRecursively(extractionFolder);
}

// Works in stages: find or unwrap the zip, extract it, pick the description entry, read its
// fields. Each stage returns false on failure, and the local guards then close the file, drop the
// copy and restart the timer.
bool ButtonStyleBase::ReadDescription(const QString& path, bool head, QString& thumbnailName,
                                      QString& modelName, QString& holeImageName)
{
    StoppedViewTimer stopped;
    QString working;
    // The result tells whether working is a temporary copy or the file itself; only a copy may be
    // deleted afterwards.
    const bool copied = MakeAccessibleCopy(path, working);
    if (working.isEmpty()) return false;
    // The copy of an unwritable file is only needed while it is unpacked.
    struct DropCopy {
        QString file;
        ~DropCopy() { RemoveFileAndFolder(file); }
    } dropCopy{copied ? working : QString()};

    const int32_t kind = head ? FileKindBtn : FileKindBth;
    QString archive = working;
    QString payloadCopy;
    bool intoNewFolder = true;
    {
        FileContainer container(path, StorageWholeFile, kind, QStringLiteral("r"));
        // A file without a kind id is taken for a bare zip: archive stays at the working file and
        // the extraction makes a folder of its own.
        if (container.HasKindId()) {
            QByteArray payload;
            // A container of another kind holds no preset of this one.
            if (container.GetKind() != kind || !container.headerValid || !container.ReadPayload(payload))
                return false;
            payloadCopy = MakeUniqueTempFilePath(working);
            QFile out(payloadCopy);
            if (!out.open(QIODevice::ReadWrite)) {
                RemoveFileAndFolder(payloadCopy);
                return false;
            }
            // A short write, as on a full disk, would leave a truncated zip, so the byte count is
            // compared before the payload is used.
            const bool whole = out.write(payload) == payload.size();
            out.close();
            if (!whole) {
                RemoveFileAndFolder(payloadCopy);
                return false;
            }
            archive = payloadCopy;
            // The payload copy already sits in a temporary folder, so its entries are unpacked
            // beside it.
            intoNewFolder = false;
        }
    }

    QStringList entries;
    QString folder;
    const bool extracted = ExtractZipEntries(archive, entries, folder, intoNewFolder);
    if (!payloadCopy.isEmpty()) {
        RemoveFile(payloadCopy);
        // The payload's folder is ours whatever the extraction made of it: a
        // payload that is no archive must not leave it behind.
        folder = GetFolderWithSlash(payloadCopy);
    }
    // Recorded before the failure checks below, so that the destructor removes the folder even
    // when nothing usable was extracted.
    if (!folder.isEmpty() && QFileInfo(folder).isDir()) extractionFolder = folder;
    if (!extracted || entries.isEmpty()) return false;

    QString description;
    for (const QString& entry : entries) {
        // The first entry with this suffix, in any letter case, is the description; later ones are
        // ignored.
        if (QFileInfo(entry).suffix().compare(QLatin1String("bnd"), Qt::CaseInsensitive) == 0) {
            description = entry;
            break;
        }
    }
    if (description.isEmpty()) return false;
    ResolveFilePath(description);
    FILE* file = std::fopen(QFile::encodeName(description).constData(), "rb");
    if (!file) return false;
    struct CloseFile {
        FILE* f;
        ~CloseFile() { std::fclose(f); }
    } closeFile{file};

    RecordReader in(file);
    int32_t version = 0;
    if (!in.ReadI32(version)) return false;
    // The cast also refuses negative numbers: -1 becomes 4294967295. Versions 0 and 1 pass.
    if (uint32_t(version) >= kFirstRefusedVersion) {
        refusedAsNewer = true;
        ShowMessageBox(QCoreApplication::translate(
            "ButtonStyle", "Failed to load because this file was created in a higher version."));
        return false;
    }
    QString readName;
    int32_t readType = 0;
    float readScale = 1.0f;
    // The order has to match WriteButtonDescriptor: name, type, scale, thumbnail, model, and for a
    // hole the image. The values go into locals first, so a truncated description leaves the
    // style's name, type and scale untouched.
    if (!ReadStringFromFile(file, readName) || !in.ReadI32(readType) || !in.ReadFloat(readScale) ||
        !ReadStringFromFile(file, thumbnailName) || !ReadStringFromFile(file, modelName))
        return false;
    if (!head && !ReadStringFromFile(file, holeImageName)) return false;
    name = readName;
    type = readType;
    scale = readScale;
    (head ? Resources().buttonStyleFile : Resources().buttonHoleStyleFile).SetFilePath(path);
    return true;
}

// Empty means "use nothing", which the callers test for; it is not reported as an error.
QString ButtonStyleBase::EntryPath(const QString& entryName) const
{
    if (entryName.isEmpty() || entryName == QLatin1String(kNoEntry) || extractionFolder.isEmpty())
        return QString();
    // The description comes from outside: only a file the archive itself
    // put into the folder is used.
    if (entryName.contains(QLatin1Char('/')) || entryName.contains(QLatin1Char('\\')) ||
        entryName.contains(QLatin1Char(':')) || entryName == QLatin1String(".") ||
        entryName == QLatin1String(".."))
        return QString();
    // The two parts are simply joined, so extractionFolder has to end with a slash.
    const QString file = extractionFolder + entryName;
    const QFileInfo info(file);
    // isFile follows links, so a link to a regular file has to be turned away by a test of its
    // own.
    if (!info.isFile() || info.isSymLink()) return QString();
    return file;
}

// Needs scale to be set already, since the loader applies it to the model. Any early return leaves
// the bind records and the height offset at their defaults.
void ButtonStyleBase::ReadModel(const QString& file)
{
    ObjLoader loader(file, scale, true, false, 0, 1, 2, false, false, false, true);
    if (!loader.success || !loader.FinishMeshes()) return;
    Vector3 points[3];
    // Besides filling this style's mesh, the call gives the three points from which the bind rays
    // start.
    if (!LoadFromObj(loader, true, &points[0], &points[1], &points[2])) return;
    if (!Mesh3D::vertices || !Mesh3D::triangleIndices) return;
    for (int k = 0; k < 3; ++k) bindRecords[k] = CastBindRay(*this, points[k]);
    // The render shape is optional: without one the mesh, bind records and height offset are still
    // usable.
    if (Shape::IsBuildable(loader, true)) {
        renderShape = new MatShape(loader, 1);
        // This is the reference the destructor gives back; the entry in matShapes below adds none
        // here.
        ++renderShape->referenceCount;
        renderShapeId = renderShape->id;
        Resources().matShapes.push_back(renderShape);
    }
    heightOffset = HeightOffsetOf(*this);
}

void ButtonStyleBase::DeselectAndClearFlagA()
{
    Deselect();
    styleFlagA = false;
}

void ButtonStyleBase::SetFlagA() { styleFlagA = true; }
bool ButtonStyleBase::GetFlagA() { return styleFlagA; }

ButtonHoleStyle::ButtonHoleStyle(const QString& path) : ButtonStyleBase(path, false)
{
    // The result is not needed: after a failed read textureFile is empty, and the style simply has
    // no print texture.
    BuildPrintTexture();
}

ButtonHoleStyle::~ButtonHoleStyle()
{
    // Runs before the base destructor, so the print texture is gone before the folder that held
    // its image file.
    delete printTexture;
    printTexture = nullptr;
}

bool ButtonHoleStyle::BuildPrintTexture()
{
    // The old print goes first, so each failure below leaves a null pointer, not a stale print.
    // Pointers from GetPrintTexture, GetFabric or GetPrintMaterial do not survive this call.
    delete printTexture;
    printTexture = nullptr;
    if (textureFile.isEmpty() || !QFileInfo::exists(textureFile)) return false;
    Texture* texture = Resources().AddTextureFromFile(textureFile, QString());
    if (!texture || !texture->image) return false;
    // One unit per pixel: a 200 x 40 image gives a 200 x 40 print. A hole on a pattern takes its
    // size from the texture's physical size instead.
    printTexture = new PrintTexture(nullptr, float(texture->image->width), float(texture->image->height),
                                    Vector2(0.0f, 0.0f));
    Material* material = printTexture->GetMaterial(0);
    if (!material) {
        ST_ASSERT(false);
        return true;
    }
    // ButtonHole looks the image up by type 0 when it works out its size, so the type has to be
    // set.
    texture->type = 0;
    material->SetTexture(texture);
    printTexture->BindFrontTexture();
    return true;
}

Fabric* ButtonHoleStyle::GetFabric() { return printTexture ? printTexture->GetFabric() : nullptr; }

Material* ButtonHoleStyle::GetPrintMaterial()
{
    // Callers test GetPrintTexture first, as ButtonHole does, because a style without an image is
    // an ordinary case.
    ST_ASSERT(printTexture);
    return printTexture ? printTexture->GetMaterial(0) : nullptr;
}

} // namespace Sartorine

// The avatar file: its record file, the writer and the reader.
#include "document/AvatarFile.h"

#include "avatar/Avatar.h"
#include "core/DialogMessageBox.h"
#include "core/Failure.h"
#include "core/FileContainer.h"
#include "core/STProgressManager.h"
#include "core/StoreHooks.h"
#include "core/Utility.h"
#include "core/frame/MainFrameBase.h"
#include "document/AvatarLoading.h"
#include "document/AvatarLoadingSupport.h"
#include "document/Library.h"
#include "document/LibraryArrangementFiles.h"
#include "graphics/MatShape.h"
#include "graphics/Material.h"
#include "graphics/Texture.h"
#include "scene/Camera.h"
#include "scene/SceneGraph.h"
#include "scene/Transformer3D.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <map>
#include <set>
#include <vector>

namespace Sartorine {

using namespace AvatarLoadingSupport;

namespace {

// Saves the current avatar to an avatar file and loads one back. Saving collects names and values
// in an AvatarRecord and the matching files in a PackSet, then zips the set and puts the zip into
// a container. Loading goes the other way: container, bare zip or plain text yields the record
// text, which is parsed and its names tested as paths before the model, accessories, skin values
// and side files are loaded, in that order. Both directions share the global gLibrary, whose
// remembered files decide what is saved and what is skipped as already loaded.
QString AvatarFileTr(const char* text) { return QCoreApplication::translate("AvatarFile", text); }

// Stands for "no file" both in the record, where an empty name would be refused by the reader, and
// in the paths gLibrary remembers.
const QString kNull = QStringLiteral("NULL");

// Room of each name field of the record file.
constexpr int kMaxNameBytes = 2047;
// Far above any record file (thirteen short records); a larger one is not
// read past this.
constexpr qint64 kMaxRecordFileBytes = 1 << 20;

// Sequential matching of the record text, as a scanf format would: a blank
// of the format matches any run of white space, also none.
class RecordTextReader {
public:
    explicit RecordTextReader(const QByteArray& text) : text_(text) {}

    // Missing covers an empty name as well as a name not followed by the separator. The parser
    // refuses the file for anything but Ok.
    enum Result { Ok, Missing, TooLong };

    void SkipSpace()
    {
        while (at_ < text_.size() && IsSpace(text_[at_])) ++at_;
    }
    // The literal key (white space before it skipped); the position stays
    // when it does not match.
    bool Key(const char* key)
    {
        // White space is given back too on a mismatch, so an optional key such as "Version:" can
        // be tried and the next key then read from the same place.
        const int keep = at_;
        SkipSpace();
        const QByteArray k(key);
        // Near the end of the text mid() gives fewer bytes than asked for, so the comparison fails
        // there without a bounds test of its own.
        if (text_.mid(at_, k.size()) != k) {
            at_ = keep;
            return false;
        }
        at_ += k.size();
        return true;
    }
    // Matches at the exact position, with no white space skipped: "3|^^|" passes after a number,
    // "3 |^^|" does not.
    bool Separator()
    {
        static const QByteArray sep("|^^|");
        if (text_.mid(at_, sep.size()) != sep) return false;
        at_ += sep.size();
        return true;
    }
    // The characters are consumed even when the conversion fails, and out is then 0. "1.5" is
    // taken as one run and refused by toInt, so a caller has to stop at false.
    bool Int(int& out)
    {
        bool ok = false;
        out = Number().toInt(&ok);
        return ok;
    }
    // Only finite numbers: the skin values reach the solver.
    bool Float(float& out)
    {
        bool ok = false;
        out = Number().toFloat(&ok);
        return ok && std::isfinite(out);
    }
    // The run of characters other than '|' and '^' after white space,
    // followed by the separator.
    Result Name(QString& out)
    {
        // Only leading white space is dropped; blanks inside the name stay. " body 1.obj|^^|"
        // gives "body 1.obj" and leaves the position after the separator.
        SkipSpace();
        const int start = at_;
        while (at_ < text_.size() && text_[at_] != '|' && text_[at_] != '^') ++at_;
        const int length = at_ - start;
        if (length == 0) return Missing;
        if (length > kMaxNameBytes) return TooLong;
        // Local 8-bit decoding mirrors the toLocal8Bit of FormatAvatarRecord. The length limit
        // above counts these bytes, not characters.
        out = QString::fromLocal8Bit(text_.mid(start, length));
        return Separator() ? Ok : Missing;
    }
    // Everything up to the next '|', at most a short line of numbers.
    QByteArray UpToBar()
    {
        // Stops in front of the bar, so the caller still has to take the separator. If the
        // 512-byte limit ends the run instead, that separator test fails and the record is
        // refused.
        const int start = at_;
        while (at_ < text_.size() && text_[at_] != '|' && at_ - start < 512) ++at_;
        return text_.mid(start, at_ - start);
    }

private:
    static bool IsSpace(char c)
    {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    }
    QByteArray Number()
    {
        // Gathers up to 64 characters that may occur in a number without checking their order;
        // "1-2" comes back whole and the conversion in Int or Float rejects it. Words such as
        // "nan" give an empty run, which also fails to convert.
        SkipSpace();
        const int start = at_;
        while (at_ < text_.size() && at_ - start < 64 &&
               (std::isdigit(static_cast<unsigned char>(text_[at_])) || text_[at_] == '-' ||
                text_[at_] == '+' || text_[at_] == '.' || text_[at_] == 'e' || text_[at_] == 'E'))
            ++at_;
        return text_.mid(start, at_ - start);
    }

    // Held by reference, not copied: the text has to outlive the reader.
    const QByteArray& text_;
    int at_ = 0;
};

// The file name a packed file has in the archive and the record: the
// record's separator characters cannot be read back, so they become '_'.
QString PackedName(const QString& path)
{
    // For example "a^b|c.obj" becomes "a_b_c.obj". A name without these characters comes back
    // unchanged, which PackSet::Add uses to tell whether a copy is needed.
    QString name = GetFileName(path);
    name.replace(QLatin1Char('|'), QLatin1Char('_')).replace(QLatin1Char('^'), QLatin1Char('_'));
    return name;
}

// The set of files packed into the archive; a file whose name the record
// cannot hold goes in as a copy under its packed name, in the save's folder.
class PackSet {
public:
    // The folder is joined directly with file names, so it must end with a slash.
    explicit PackSet(const QString& folder) : folder_(folder) {}
    ~PackSet()
    {
        // The copies vanish with the set, so the archive has to be created while the set is still
        // alive.
        for (const QString& copy : copies_) QFile::remove(copy);
    }
    // The name the record gives the file (its packed name), or "NULL" when
    // it does not exist.
    QString Add(const QString& path)
    {
        // Giving "NULL" here keeps the record from naming a file that is not in the archive.
        if (path.isEmpty() || !QFileInfo(path).isFile()) return kNull;
        const QString name = PackedName(path);
        // The packed name equals the real one, so the file is taken from where it lies and nothing
        // is copied.
        if (name == GetFileName(path)) {
            files.insert(path);
            return name;
        }
        const QString copy = folder_ + name;
        // QFile::copy does not overwrite, so a file left under this name would make the copy fail.
        QFile::remove(copy);
        if (!QFile::copy(path, copy)) return kNull;
        copies_.push_back(copy);
        files.insert(copy);
        return name;
    }
    // Full paths of what goes into the archive. Being a set, it holds a path once however often it
    // is added, for instance when two materials use the same texture file.
    std::set<QString> files;

private:
    QString folder_;
    std::vector<QString> copies_;
};

// The texture files of the avatar's materials, of the types the MTL writer
// names.
void AddTextures(Transformer3D* root, PackSet& pack)
{
    std::map<int, MatShape*> shapes;
    root->CollectMatShapes(shapes, false);
    // Materials may share a texture; each Texture object is handed to the pack once, which spares
    // repeated file tests and copies.
    std::set<const Texture*> seen;
    for (const auto& entry : shapes)
        for (MatMesh* mesh : entry.second->meshes) {
            Material* material = mesh ? mesh->GetMaterial() : nullptr;
            if (!material) continue;
            for (int type : {0, 1, 2, 3, 6})
                if (const Texture* texture = material->FindTextureByType(type))
                    if (seen.insert(texture).second) pack.Add(texture->GetFilePath());
        }
}

// An OBJ model's material library: the one of its base name, else every
// ".mtl" of its folder.
void AddMaterialLibraries(const QString& model, PackSet& pack)
{
    // When the library of the model's own name exists, the others in the folder are left out.
    const QString own = ReplaceFileExtension(model, QStringLiteral("mtl"));
    if (QFileInfo(own).isFile()) {
        pack.Add(own);
        return;
    }
    const QFileInfo info(model);
    // Looks at the files directly in the model's folder; subfolders are not searched.
    for (const QFileInfo& f : QDir(info.absolutePath()).entryInfoList(QDir::Files))
        if (f.suffix() == QLatin1String("mtl")) pack.Add(f.absoluteFilePath());
}

// Spreads the ModelParameter over the loader's flat argument list. The order of axes and negate is
// positional, so a swap here would compile and turn the model the wrong way.
bool DefaultLoadModel(SceneGraph& scene, const QString& path, const ModelParameter& p,
                      bool addToWorkplace, bool exportObj)
{
    return LoadAvatarModel(scene, path, p.scale, p.autoScale, p.axes[0], p.axes[1], p.axes[2],
                           p.negate[0], p.negate[1], p.negate[2], addToWorkplace, exportObj);
}

void DefaultLoadAccessory(SceneGraph& scene, const QString& path, const ModelParameter& p)
{
    LoadAccessory(scene, path, p.scale, p.autoScale, p.axes[0], p.axes[1], p.axes[2], p.negate[0],
                  p.negate[1], p.negate[2]);
}

// The one shared set of loaders, built on first use. It is returned by reference so that
// SetAvatarFileLoaders can change it in place.
AvatarFileLoaders& Loaders()
{
    static AvatarFileLoaders loaders{&DefaultLoadModel, &DefaultLoadAccessory};
    return loaders;
}

// An empty folder contains nothing, so an unset work folder does not make a path count as inside.
bool IsUnder(const QString& path, const QString& folder)
{
    return !folder.isEmpty() && IsPathInsideFolder(path, folder);
}

} // namespace

AvatarFileLoaders SetAvatarFileLoaders(const AvatarFileLoaders& loaders)
{
    // Copied before the members are overwritten, so passing the result back in restores the
    // earlier loaders. Null members are replaced below, which lets LoadAvatarFile call both
    // pointers without a test.
    const AvatarFileLoaders previous = Loaders();
    Loaders().loadModel = loaders.loadModel ? loaders.loadModel : &DefaultLoadModel;
    Loaders().loadAccessory = loaders.loadAccessory ? loaders.loadAccessory : &DefaultLoadAccessory;
    return previous;
}

// Writes the records in the fixed order in which ParseAvatarRecord reads them; a new or moved
// record needs the same change there and a check on the version. The version written is the
// constant, whatever r.version holds.
QByteArray FormatAvatarRecord(const AvatarRecord& r)
{
    QByteArray out;
    auto name = [&out](const char* key, const QString& value) {
        out += key;
        out += value.toLocal8Bit();
        out += "|^^|";
    };
    out += "Version: " + QByteArray::number(kAvatarRecordVersion) + "|^^|";
    out += "ExportOBJ: " + QByteArray::number(r.exportObj ? 1 : 0) + "|^^|";
    name("Model: ", r.model);
    out += "ModelParameter: " + r.parameter.ToText().toLatin1() + "|^^|";
    char buf[128];
    // "%f" keeps six decimals: 0.03 is written as "0.030000", and a value below half a millionth
    // as zero.
    std::snprintf(buf, sizeof buf, "Property: %f %f %f|^^|", double(r.property[0]),
                  double(r.property[1]), double(r.property[2]));
    out += buf;
    name("Size: ", r.size);
    name("Pose: ", r.pose);
    name("ArrangementBV: ", r.pan);
    name("ArrangementPoint: ", r.arrangement);
    // The index is part of the key text here, while the reader takes it as a number: "Accessory: 1
    // shoe.obj|^^|" is read as key, 1 and "shoe.obj".
    name("Accessory: 0 ", r.accessory[0]);
    name("Accessory: 1 ", r.accessory[1]);
    name("Accessory: 2 ", r.accessory[2]);
    name("Measure: ", r.measure);
    return out;
}

// Reads the records strictly in sequence into r, which is filled as it goes. Text after the last
// expected record is not looked at.
bool ParseAvatarRecord(const QByteArray& text, AvatarRecord& r, QString& message, int& kind)
{
    RecordTextReader in(text);
    const QString damaged = AvatarFileTr("Failed to load AVT file");
    // Set up front so that each plain "return false" below reports a damaged file. Kind 0 makes
    // the caller show a plain message box, other values one of that kind.
    kind = 2;
    message = damaged;
    // A file without this record keeps r.version at its default of -1, which is below the version
    // tests that follow, so neither ExportOBJ nor Measure is expected.
    if (in.Key("Version:")) {
        if (!in.Int(r.version) || !in.Separator()) return false;
    }
    if (r.version > kAvatarRecordVersion) {
        message = AvatarFileTr("Failed to load because this file was created in a higher version.");
        kind = 0;
        return false;
    }
    // ExportOBJ exists from version 3 on and is then required; for older files r.exportObj keeps
    // the value it came with, true by default.
    if (r.version >= 3) {
        int flag = 0;
        if (!in.Key("ExportOBJ:") || !in.Int(flag) || !in.Separator()) return false;
        r.exportObj = flag != 0;
    }
    auto name = [&in](const char* key, QString& out) {
        return in.Key(key) && in.Name(out) == RecordTextReader::Ok;
    };
    if (!name("Model:", r.model)) return false;
    if (!in.Key("ModelParameter:") || !ModelParameter::FromText(in.UpToBar(), r.parameter)) {
        message = QStringLiteral("Failed to read ModelParameter");
        kind = 0;
        return false;
    }
    if (!in.Separator()) return false;
    if (!in.Key("Property:") || !in.Float(r.property[0]) || !in.Float(r.property[1]) ||
        !in.Float(r.property[2]) || !in.Separator())
        return false;
    if (!name("Size:", r.size) || !name("Pose:", r.pose) || !name("ArrangementBV:", r.pan) ||
        !name("ArrangementPoint:", r.arrangement))
        return false;
    // The three accessories have to come as 0, 1, 2. A skipped, repeated or reordered index
    // refuses the file.
    for (int i = 0; i < 3; ++i) {
        int index = -1;
        if (!in.Key("Accessory:") || !in.Int(index) || index != i ||
            in.Name(r.accessory[i]) != RecordTextReader::Ok)
            return false;
    }
    // Measure came with version 2; for older files the name stays "NULL" and nothing is loaded for
    // it.
    if (r.version >= 2 && !name("Measure:", r.measure)) return false;
    return true;
}

bool SaveAvatarFile(const QString& path, bool exportObj, QString* writtenPath)
{
    Avatar& avatar = gLibrary.avatar;
    if (!avatar.root) return false;
    // Lower-cased so that "BODY.AVT" is accepted as well. Other extensions are refused without a
    // message.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix != QLatin1String("avt") && suffix != QLatin1String("zprj")) return false;
    const QString model = gLibrary.avatarModelFile.path;
    // A record file without its model loads nowhere: nothing is written.
    if (model == kNull || !QFileInfo(model).isFile()) {
        ShowMessageBoxOfKind(AvatarFileTr("Failed to save AVT file"), 2);
        return false;
    }

    // One unique base path from which the record, the side files and the zip take their names by
    // changing the extension, so they lie together in one folder.
    const QString temp = MakeUniqueTempFilePath(path);
    const QString folder = GetFolderWithSlash(temp);
    // An ".avt" save goes straight to the requested path; a ".zprj" save puts the avatar file
    // beside the temporary files, in the folder that is then kept.
    const QString avtPath =
        suffix == QLatin1String("avt") ? path : ReplaceFileExtension(temp, QStringLiteral("avt"));
    auto side = [&temp](const char* ext) { return ReplaceFileExtension(temp, QLatin1String(ext)); };
    const QString recordPath = side("acs");
    // Files to remove at the end, whatever the outcome.
    std::vector<QString> sideFiles{recordPath};

    AvatarRecord r;
    r.exportObj = exportObj;
    bool saved = false;
    {
        // The block bounds the set's life: its copies must exist while the zip is made and are
        // removed before the folder is cleaned up.
        PackSet pack(folder);
        r.model = pack.Add(model);
        AddTextures(avatar.root, pack);
        if (HasExtension(model, ".obj")) AddMaterialLibraries(model, pack);
        if (gLibrary.hairFile.path != kNull) r.accessory[0] = pack.Add(gLibrary.hairFile.path);
        const STFileInfo* shoes[2] = {&gLibrary.leftShoeFile, &gLibrary.rightShoeFile};
        for (int i = 0; i < 2; ++i)
            if (shoes[i]->path != kNull) {
                // Slot 0 is the hair, so the shoes land in 1 (left) and 2 (right).
                r.accessory[1 + i] = pack.Add(shoes[i]->path);
                // The record has no field for the shoe's ".acc" file, so the returned name is
                // dropped; when there is no such file nothing is added.
                pack.Add(ReplaceFileExtension(shoes[i]->path, QStringLiteral("acc")));
            }
        // Side files are named only when they were written.
        auto addSide = [&](const QString& p, bool written, QString& name) {
            // Listed before the result is tested, so that a partly written file is removed too.
            sideFiles.push_back(p);
            if (written) name = pack.Add(p);
        };
        // Saved when the points came from a file or exist in memory alone; with neither, the
        // record keeps "NULL". Pans and measures follow the same rule.
        if (gLibrary.arrangementFile.path != kNull || !gLibrary.arrangements.empty())
            addSide(side("arr"), SaveArrangementFile(side("arr")), r.arrangement);
        if (gLibrary.panFile.path != kNull || !gLibrary.pans.empty())
            addSide(side("pan"), SavePanFile(side("pan")), r.pan);
        if (gLibrary.measureFile.path != kNull || !avatar.measures.empty())
            addSide(side("mea"), avatar.SaveMeasureFile(side("mea")), r.measure);
        if (gLibrary.avatarSizeFile.path != kNull && avatar.HasValidBodySpaceData())
            addSide(side("avs"), avatar.SaveAvatarSizeFile(side("avs")), r.size);
        // The pose always goes in; saving it must not take the place of the
        // pose file the avatar was loaded with.
        {
            const STFileInfo loadedPose = gLibrary.poseFile;
            addSide(side("pos"), avatar.SavePoseFile(side("pos")), r.pose);
            gLibrary.poseFile = loadedPose;
        }
        r.parameter = gLibrary.GetModelParameter(ModelEntryAvatar);
        r.property[0] = avatar.GetSkinOffset();
        r.property[1] = avatar.GetStaticFriction();
        r.property[2] = avatar.GetKineticFriction();

        QFile record(recordPath);
        if (record.open(QIODevice::WriteOnly)) {
            const QByteArray text = FormatAvatarRecord(r);
            // A short write, as on a full disk, counts as failure and no archive is made from it.
            const bool written = record.write(text) == text.size();
            record.close();
            if (written) {
                // Added directly, as no record names it: the reader finds it by its ".acs"
                // extension.
                pack.files.insert(recordPath);
                const QString zip = side("zip");
                FileContainer container(avtPath, StorageWholeFile, FileKindAvt,
                                        QStringLiteral("w"));
                const bool zipped = CreateZipArchive(zip, pack.files);
                // Each step runs only if the one before succeeded, so a failed zip or payload
                // never reaches Save. The zip is removed afterwards in either case.
                saved = zipped && container.TakePayloadFromFile(zip) && container.Save();
                QFile::remove(zip);
                if (zipped) gLibrary.avatarFile.SetFilePath(avtPath);
            }
        }
    }
    for (const QString& f : sideFiles) QFile::remove(f);
    // The side files' folder goes unless the avatar file itself lives there.
    if (avtPath == path) DeleteFolderRecursively(GetDirectoryPath(temp));
    if (!saved) ShowMessageBoxOfKind(AvatarFileTr("Failed to save AVT file"), 2);
    // On failure *writtenPath is left untouched.
    if (saved && writtenPath) *writtenPath = avtPath;
    return saved;
}

bool LoadAvatarFile(SceneGraph& scene, const QString& path, bool addToWorkplace, bool silentPose)
{
    // P is the path actually read, possibly an accessible copy; path stays as given, because it is
    // what gets remembered at the end.
    QString P = path;
    QString accessible;
    const bool copied = MakeAccessibleCopy(path, accessible);
    if (copied) P = accessible;
    // Each return from here on has to pass through finish, or the folder of the copy would stay
    // behind.
    auto finish = [&](bool result) {
        if (copied) DeleteFolderRecursively(GetDirectoryPath(P));
        return result;
    };
    auto refuse = [&](const QString& text, int kind) {
        if (kind == 0)
            ShowMessageBox(text);
        else
            ShowMessageBoxOfKind(text, kind);
        return finish(false);
    };
    const QString damaged = AvatarFileTr("Failed to load AVT file");

    // Container payload, zip archive or plain record text.
    QString zipPath = P;
    // True once the payload was written to a temporary zip of its own. It then has to be an
    // archive, and it is extracted with the opposite last argument to a file opened as it is.
    bool unpackBeside = false;
    {
        FileContainer container(P, StorageWholeFile, FileKindAvt, QStringLiteral("r"));
        // Without a kind id the file is a bare zip or plain record text, and zipPath keeps
        // pointing at the file itself.
        if (container.HasKindId()) {
            QByteArray payload;
            if (container.GetKind() != FileKindAvt || !container.ReadPayload(payload))
                return refuse(damaged, 2);
            zipPath = MakeUniqueTempFilePath(P);
            // Local to this block, so the file is closed and its data written out before the
            // extraction opens it.
            QFile out(zipPath);
            if (!out.open(QIODevice::WriteOnly) || out.write(payload) != payload.size())
                return finish(false);
            unpackBeside = true;
        }
    }
    QStringList entries;
    QString folder;
    QString recordPath;
    // The extraction doubles as the test for a zip: a file that is no container and does not
    // unpack is taken as plain record text.
    bool archive = ExtractZipEntries(zipPath, entries, folder, !unpackBeside);
    if (archive) {
        // The first entry with the record extension, in any case, is the record.
        for (const QString& entry : entries)
            if (GetFileExtension(entry).compare(QLatin1String("acs"), Qt::CaseInsensitive) == 0) {
                recordPath = entry;
                break;
            }
        if (recordPath.isEmpty()) return refuse(damaged, 2);
    } else {
        if (unpackBeside) return refuse(damaged, 2);
        // With no folder to prefix, the names of a plain record are used as they are written.
        folder.clear();
        recordPath = zipPath;
        ResolveFilePath(recordPath);
    }

    AvatarRecord r;
    {
        QFile record(recordPath);
        if (!record.open(QIODevice::ReadOnly)) return refuse(damaged, 2);
        // The read is capped, so a large file that merely failed to unpack is not pulled into
        // memory whole before being refused.
        const QByteArray text = record.read(kMaxRecordFileBytes);
        QString message;
        int kind = 0;
        if (!ParseAvatarRecord(text, r, message, kind)) return refuse(message, kind);
    }
    // A model that is itself an avatar file would read this file again.
    if (r.model != kNull && HasExtension(r.model, ".avt"))
        return refuse(AvatarFileTr("Invalid Avatar file path."), 0);

    // The names as paths inside the unpacked folder, each tested.
    struct Named {
        // Points into r, so changes in the loop reach the record. A null message means no word to
        // the user. With dropWhenMissing the name becomes "NULL"; without it the path stays and
        // the isFile test in fresh skips it later.
        QString* name;
        const char* message;
        bool dropWhenMissing;
    };
    const Named named[] = {
        {&r.model, "Invalid Avatar file path.", true},
        {&r.accessory[0], "Invalid Avatar Hair file path.", true},
        {&r.accessory[1], "Invalid Avatar Left Shoe file path.", true},
        {&r.accessory[2], "Invalid Avatar Right Shoe file path.", true},
        {&r.size, "Invalid Avatar Size file path.", false},
        {&r.pan, "Invalid Arrangement Bounding Volume file path.", false},
        {&r.arrangement, "Invalid Arrangement Point file path.", false},
        {&r.pose, "Invalid Pose file path.", false},
        // A missing measure file is skipped without a word.
        {&r.measure, nullptr, false},
    };
    std::vector<QString> outside;
    for (const Named& n : named) {
        if (*n.name == kNull) continue;
        // A packed file is named bare: a name with a folder in an archive's
        // record would reach out of the unpacked folder.
        const bool escapes = archive && (n.name->contains(QLatin1Char('/')) ||
                                         n.name->contains(QLatin1Char('\\')));
        *n.name = folder + *n.name;
        if (escapes) {
            if (n.message) ShowMessageBox(AvatarFileTr(n.message));
            *n.name = kNull;
            continue;
        }
        if (!LocateFileUnderApplicationFolder(*n.name)) {
            if (n.message) ShowMessageBox(AvatarFileTr(n.message));
            if (n.dropWhenMissing) *n.name = kNull;
            continue;
        }
        // Only an old plain record file names paths of its own choosing.
        if (!archive) {
            // Compared as absolute paths with the record's own folder, the work folder and the
            // application's Model folder. Paths under none of them are collected and asked about
            // once, after the loop.
            const QString absolute = QFileInfo(*n.name).absoluteFilePath();
            if (!IsUnder(absolute, QFileInfo(recordPath).absolutePath()) &&
                !IsUnder(absolute, GetWorkFolder()) &&
                !IsUnder(absolute, GetApplicationFolder() + QStringLiteral("Model")))
                outside.push_back(absolute);
        }
    }
    // Also refuses when the model is the one already loaded and unchanged, so opening the same
    // avatar file twice in a row ends here with this message.
    if (!QFileInfo(r.model).isFile() ||
        gLibrary.avatarModelFile.IsSameFile(QFileInfo(r.model)))
        return refuse(AvatarFileTr("No Avatar!!!"), 2);
    // The question shows just the first such path, but the answer covers the whole list. Anything
    // but OK ends the load before the scene is touched.
    if (!outside.empty() &&
        ShowMessageBoxOfKind(AvatarFileTr("This avatar file names files outside its folder:\n") +
                                 outside.front() + AvatarFileTr("\nLoad them?"),
                             3) != MessageResultOk)
        return finish(false);

    // First step that changes the scene; the refusals above rely on coming before it to leave the
    // current avatar as it was.
    Loaders().loadModel(scene, r.model, r.parameter, addToWorkplace, r.exportObj);
    gLibrary.avatarModelFile.SetFilePath(r.model);
    if (MainFrameBase* frame = gLibrary.mainFrame)
        frame->ForwardAvatarPaths(r.model, r.accessory[0], r.accessory[1]);
    Avatar& avatar = gLibrary.avatar;

    // Each side file once: not again while unchanged since its last load.
    auto fresh = [](const QString& p, const STFileInfo& record) {
        // For example, a hair file already loaded and unchanged on disk is skipped, while one
        // edited since then is loaded again. "NULL" and missing files never pass.
        const QFileInfo info(p);
        return p != kNull && info.isFile() && !record.IsSameFile(info);
    };
    // Same order as r.accessory: hair, left shoe, right shoe.
    STFileInfo* accessoryRecords[3] = {&gLibrary.hairFile, &gLibrary.leftShoeFile,
                                       &gLibrary.rightShoeFile};
    for (int i = 0; i < 3; ++i)
        if (fresh(r.accessory[i], *accessoryRecords[i])) {
            // Accessories are imported with the body's parameters, so scale and axes match the
            // model they belong to.
            Loaders().loadAccessory(scene, r.accessory[i], r.parameter);
            accessoryRecords[i]->SetFilePath(r.accessory[i]);
        }
    // The skin values go on the accessories' skins too: they were saved
    // from all of them.
    avatar.SetSkinOffset(r.property[0]);
    avatar.SetStaticFriction(r.property[1]);
    avatar.SetKineticFriction(r.property[2]);
    if (fresh(r.size, gLibrary.avatarSizeFile)) {
        avatar.LoadAvatarSizeFile(r.size, true);
        gLibrary.avatarSizeFile.SetFilePath(r.size);
    }
    if (fresh(r.pan, gLibrary.panFile)) {
        LoadPanFile(r.pan, false);
        gLibrary.panFile.SetFilePath(r.pan);
    }
    if (fresh(r.arrangement, gLibrary.arrangementFile)) {
        LoadArrangementFile(r.arrangement, false);
        gLibrary.arrangementFile.SetFilePath(r.arrangement);
    }
    if (fresh(r.pose, gLibrary.poseFile)) {
        MainFrameBase* frame = gLibrary.mainFrame;
        // The pose is loaded as an animation, which is done only when there is a main frame with a
        // 3D view.
        if (frame && frame->GetView3D())
            LoadPoseAsAnimation(scene, r.pose, false, silentPose, addToWorkplace);
        gLibrary.poseFile.SetFilePath(r.pose);
    }
    if (r.version >= 2 && fresh(r.measure, gLibrary.measureFile))
        avatar.LoadMeasureFile(r.measure, false);

    // The path the caller gave, not P: the accessible copy is deleted by finish.
    gLibrary.avatarFile.SetFilePath(path);
    AvatarLoadingSupport::FrameAvatar(scene);
    // There may be no progress manager, in which case the load ends without reporting.
    if (STProgressManager* progress = StoreProgress()) progress->SetProgress(100);
    return finish(true);
}

} // namespace Sartorine

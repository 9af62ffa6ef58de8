/*
 * Saves and loads preset files by way of temporary files. Saving writes the version and the
 * caller's record to a data file, zips it with the pictures and lets the container take the zip as
 * payload. Loading goes the other way: payload to a copy, gunzip where needed, unzip, then each
 * data entry goes to the caller with the stream just past its version. The PresetKind constants
 * carry the suffixes, messages and answer rules, so neither function branches on a particular
 * kind.
 */
#include "sewing/PresetArchive.h"

#include "core/Failure.h"
#include "core/FileContainer.h"
#include "core/RecordStream.h"
#include "core/Utility.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <memory>

namespace Sartorine {

// The three flags are, in order, tmpCountsAsImage, plainArchiveHasNoVersion and initialResult.
// This is the one kind whose plain archives hold no version in the data entry.
const PresetKind StitchPresetKind = {
    FileKindStp,
    "ss",
    false,
    true,
    true,
    QT_TRANSLATE_NOOP("PresetFile", "Failed to save Stitch Preset.(.ss)"),
    QT_TRANSLATE_NOOP("PresetFile", "Failed to save stitch preset while compressing."),
    QT_TRANSLATE_NOOP("PresetFile", "Failed to save stitch preset(.STP)"),
    QT_TRANSLATE_NOOP("PresetFile", "Failed to load stitch preset"),
    "The STP file was made on the higher version of the software",
};

// The data entry itself ends in ".tmp" and tmpCountsAsImage is set, so an archive without pictures
// still passes the picture search: the data entry stands in and gives the folder.
const PresetKind MultiStitchPresetKind = {
    FileKindMstp,
    "mstp.tmp",
    true,
    false,
    true,
    QT_TRANSLATE_NOOP("PresetFile", "Failed to save Multi Stitch Preset.(.MSTP)"),
    QT_TRANSLATE_NOOP("PresetFile", "Failed to save sewing style property preset while compressing."),
    QT_TRANSLATE_NOOP("PresetFile", "Failed to save stitch preset(.MSTP)"),
    QT_TRANSLATE_NOOP("PresetFile", "Failed to load multi stitch preset"),
    "The MSTP file was made on the higher version of the software",
};

const PresetKind SeamAllowancePresetKind = {
    FileKindSap,
    "sap.tmp",
    true,
    false,
    true,
    QT_TRANSLATE_NOOP("PresetFile", "Failed to save Seam Allowance Preset.(.SAP)"),
    QT_TRANSLATE_NOOP("PresetFile", "Failed to save seam allowance property preset while compressing."),
    QT_TRANSLATE_NOOP("PresetFile", "Failed to save seam allowance preset(.SAP)"),
    QT_TRANSLATE_NOOP("PresetFile", "Failed to load Seam Allowance Property preset"),
    "The SAP file was made on the higher version of the software",
};

// With initialResult false an archive without a data entry loads as a failure; a record has to be
// read to turn the answer true.
const PresetKind SewingStylePresetKind = {
    FileKindSew,
    "sew.tmp",
    true,
    false,
    false,
    QT_TRANSLATE_NOOP("PresetFile", "Failed to save Sewing Style Property Preset.(.SEW)"),
    QT_TRANSLATE_NOOP("PresetFile", "Failed to save sewing style property preset while compressing."),
    QT_TRANSLATE_NOOP("PresetFile", "Failed to save stitch preset(.SEW)"),
    QT_TRANSLATE_NOOP("PresetFile", "Failed to load Sewing Style preset"),
    "The SEW file was made on the higher version of the software",
};

namespace {

// The context must stay the one given to QT_TRANSLATE_NOOP in the tables above, or the lookup
// finds no translation and returns the source text.
QString Tr(const char* text) { return QCoreApplication::translate("PresetFile", text); }

bool EndsWithAny(const QString& name, const QStringList& suffixes)
{
    for (const QString& s : suffixes)
        if (name.endsWith(s, Qt::CaseInsensitive)) return true;
    return false;
}

} // namespace

bool SavePresetArchive(const QString& path, const PresetKind& kind,
                       const std::function<bool(FILE*)>& writeRecord,
                       const std::set<QString>& pictures, const QPixmap& preview,
                       const std::function<void()>& beforeArchive)
{
    QString workPath;
    MakeWorkFilePath(path, workPath);
    // The load finds the data entry by this same extension with a dot before it, so both sides
    // must go on using kind.dataExtension.
    const QString dataPath = ReplaceFileExtension(workPath, QString::fromLatin1(kind.dataExtension));
    const QString zipPath = workPath + QStringLiteral(".zip");
    FILE* data = std::fopen(dataPath.toLocal8Bit().constData(), "wb");
    if (!data) {
        ShowMessageBox(Tr(kind.openFailure));
        return false;
    }
    RecordWriter out(data);
    // The version goes first because the load reads it before handing the entry on; the record
    // follows directly behind it in the same stream.
    out.WriteI32(PresetFileVersion);
    const bool written = out.Ok() && writeRecord(data);
    // Closing flushes the buffered bytes, so a full disk may show only here. It also has to come
    // before the packing, which reads the file by its path.
    const bool closed = std::fclose(data) == 0;

    std::set<QString> files = pictures;
    files.insert(dataPath);

    bool saved = false;
    {
        // The enclosing block ends the container's life before the work files are removed below.
        FileContainer container(path, StorageWholeFile, kind.containerKind, QStringLiteral("w"));
        // The container stores a picture for these kinds: an empty preview
        // becomes one transparent pixel.
        if (preview.isNull()) {
            auto blank = std::make_unique<QPixmap>(1, 1);
            blank->fill(Qt::transparent);
            container.thumbnail = std::move(blank);
        } else {
            container.thumbnail = std::make_unique<QPixmap>(preview);
        }
        // This runs even when the data entry failed to write, so the call is no sign that the save
        // will succeed.
        if (beforeArchive) beforeArchive();
        // A data entry that did not write whole must not be packed as if it had.
        // The archive is packed in the work folder: the file at the path is
        // only replaced, whole, by the container's save.
        if (!written || !closed || !CreateZipArchive(zipPath, files)) {
            RemoveFile(zipPath);
            ShowMessageBox(Tr(kind.compressFailure));
        } else if (!container.TakePayloadFromFile(zipPath) || !container.Save()) {
            ShowMessageBoxOfKind(Tr(kind.saveFailure), 2);
        } else {
            saved = true;
        }
    }
    // Success and failure both come through here; the only earlier return is the one where the
    // data file never opened.
    RemoveFile(dataPath);
    RemoveFile(zipPath);
    return saved;
}

bool LoadPresetArchive(const QString& path, const PresetKind& kind,
                       const std::function<bool(const PresetEntry&)>& readRecord,
                       const std::function<void(const PresetEntry&)>& beforeRecord,
                       bool* recordRead)
{
    // Cleared before anything can fail, so each early return leaves it false.
    if (recordRead) *recordRead = false;
    QString archive = path;
    QString payloadCopy;
    bool plain = false;
    {
        FileContainer container(path, StorageWholeFile, kind.containerKind, QStringLiteral("r"));
        // A file without a kind id is taken as a plain archive and read from its own path; one
        // with an id must match the kind asked for.
        if (container.HasKindId()) {
            // A container of another kind, or one whose payload does not read,
            // is not an archive of this kind either.
            QByteArray payload;
            if (container.GetKind() != kind.containerKind || !container.headerValid ||
                !container.ReadPayload(payload)) {
                ShowMessageBox(Tr(kind.unpackFailure));
                return false;
            }
            payloadCopy = MakeUniqueTempFilePath(path);
            QFile out(payloadCopy);
            if (!out.open(QIODevice::WriteOnly)) return false;
            // A short write counts as a failure, since a truncated zip must not go on to the
            // unpacking.
            const bool ok = out.write(payload) == payload.size();
            out.close();
            if (!ok) {
                RemoveFile(payloadCopy);
                return false;
            }
            archive = payloadCopy;
        } else {
            plain = true;
        }
    }

    // The payload's copy sits alone in a folder of its own: both go.
    auto dropPayloadCopy = [&payloadCopy]() {
        // An empty name means a plain archive, where nothing was copied and the user's own file
        // must stay.
        if (payloadCopy.isEmpty()) return;
        RemoveFile(payloadCopy);
        // rmdir removes only an empty folder, hence the file goes first.
        QDir().rmdir(QFileInfo(payloadCopy).path());
    };
    QString gzipCopy;
    MakeTempFilePath(archive, gzipCopy);
    bool wasGzip = false;
    // Opened only to learn whether the archive can be read and whether it was gzipped. The
    // unpacking goes by path, so the handle is closed at once and wasGzip picks which file to
    // unpack.
    FILE* opened = OpenFileMaybeGzipped(archive, gzipCopy, wasGzip);
    if (!opened) {
        // Nothing could be read: not a success, whatever the kind.
        dropPayloadCopy();
        return false;
    }
    std::fclose(opened);
    const QString unpackSource = wasGzip ? gzipCopy : archive;

    QStringList entries;
    QString folder;
    const bool unpacked = ExtractZipEntries(unpackSource, entries, folder, true);
    // The entries are extracted by now, so both copies go before the result is looked at and
    // neither outcome leaves them behind.
    if (wasGzip) RemoveFile(gzipCopy);
    dropPayloadCopy();
    if (!unpacked) {
        ShowMessageBox(Tr(kind.unpackFailure));
        return false;
    }

    QStringList pictureSuffixes = {QStringLiteral(".png"), QStringLiteral(".jpg"),
                                   QStringLiteral(".bmp")};
    if (kind.tmpCountsAsImage) pictureSuffixes << QStringLiteral(".tmp");
    QString picture;
    for (const QString& entry : entries) {
        if (EndsWithAny(entry, pictureSuffixes)) {
            picture = entry;
            break;
        }
    }
    bool result = kind.initialResult;
    // Without a picture there is no folder to hand on, so no data entry is read and the kind's
    // initial answer stands. recordRead stays false, which lets the caller tell this from a real
    // load.
    if (picture.isEmpty()) return result;

    const QString dataSuffix = QStringLiteral(".") + QString::fromLatin1(kind.dataExtension);
    const QString pictureFolder = GetFolderWithSlash(picture);
    for (const QString& entry : entries) {
        if (!entry.endsWith(dataSuffix, Qt::CaseInsensitive)) continue;
        PresetEntry e{nullptr, 0, pictureFolder, picture, plain};
        // At this point the entry has a null file and version 0; only the folder, the picture and
        // plainArchive can be used.
        if (beforeRecord) beforeRecord(e);
        FILE* file = std::fopen(entry.toLocal8Bit().constData(), "rb");
        if (!file) {
            result = false;
            continue;
        }
        e.file = file;
        // Such an entry begins with the record itself: reading a version here would swallow the
        // record's first four bytes.
        if (plain && kind.plainArchiveHasNoVersion) {
            e.version = PlainStitchArchiveVersion;
        } else {
            int32_t version = 0;
            RecordReader in(file);
            // A negative version is refused before the cast to unsigned would turn it into a huge
            // one.
            if (!in.ReadI32(version) || version < 0) {
                std::fclose(file);
                result = false;
                continue;
            }
            // Version 241 still loads, 242 is refused. The loop goes on to the next entry either
            // way.
            if (version > PresetFileVersion) {
                ShowMessageBox(QString::fromLatin1(kind.versionMessage));
                std::fclose(file);
                result = false;
                continue;
            }
            e.version = static_cast<unsigned>(version);
        }
        // The file is closed right after this call, so readRecord must neither close it nor keep
        // the pointer.
        const bool ok = readRecord(e);
        std::fclose(file);
        if (!ok) {
            result = false;
            continue;
        }
        // Once set it stays set, even if a later entry fails.
        if (recordRead) *recordRead = true;
        if (!kind.initialResult) result = true;
    }
    return result;
}

} // namespace Sartorine

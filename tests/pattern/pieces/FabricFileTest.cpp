/*
 * Saves and loads fabric files on disk through SaveZfab and LoadZfab, in the forms a record may be
 * stored in: bare, inside a stream or whole-file container, or in a ZIP archive. The fixture keeps
 * one source fabric with distinctive values; the helpers wrap its raw record in each form, and the
 * loaded target is compared with the source. A refused file has to leave the target, the material
 * list and the message log as expected. TimerFrame stands in as the main frame, so the tests can
 * also see the view stopped and started around a load.
 */
#include "FabricTestSupport.h"

#include "core/Utility.h"
#include "core/FileContainer.h"

#include <minizip/zip.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPixmap>

#include <utility>
#include <vector>

namespace VstTest {
namespace {

using namespace Sartorine;

// Compared word for word with the text the load shows.
const char* const kHigherVersion = "Failed to load because this file was created in a higher version.";
const char* const kCorrupted = "Failed to load - corrupted File.";

// A ZIP archive of the entries exactly as named (bad names included).
QString MakeZip(const QString& path, const std::vector<std::pair<std::string, std::string>>& entries)
{
    zipFile zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    EXPECT_NE(zip, nullptr);
    for (const auto& [name, bytes] : entries) {
        // The entry's date and attributes are left at zero; the tests look only at names and
        // bytes.
        zip_fileinfo info{};
        EXPECT_EQ(zipOpenNewFileInZip(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                      Z_DEFLATED, Z_DEFAULT_COMPRESSION),
                  ZIP_OK);
        zipWriteInFileInZip(zip, bytes.data(), static_cast<unsigned>(bytes.size()));
        zipCloseFileInZip(zip);
    }
    zipClose(zip, nullptr);
    return path;
}

// A file that can't be opened gives an empty array, the same as an empty file.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A stream container of the kind around the payload.
QString WriteStreamContainer(const QString& path, int32_t kind, const std::string& payload)
{
    // The order matters: the header goes out first, the payload is written straight behind it
    // through the container's own file, and FinishPayload closes the container off.
    FileContainer container(path, StorageStream, kind, QStringLiteral("w"));
    container.thumbnail = std::make_unique<QPixmap>(4, 4);
    container.thumbnail->fill(Qt::gray);
    EXPECT_TRUE(container.WriteHeaderToFile());
    // Without an open file fwrite would be handed a null pointer; the failure is already reported
    // by the expectation above.
    if (!container.file) return path;
    std::fwrite(payload.data(), 1, payload.size(), container.file);
    EXPECT_TRUE(container.FinishPayload(container.file));
    return path;
}

// A whole-file container of the kind around the payload.
QString WriteWholeContainer(const QString& path, int32_t kind, const std::string& payload)
{
    // This form takes its payload from a file and not from memory, so the bytes first go to a side
    // file next to the container.
    const QString source = WriteFile(path + ".payload", payload);
    FileContainer container(path, StorageWholeFile, kind, QStringLiteral("w"));
    container.thumbnail = std::make_unique<QPixmap>(4, 4);
    container.thumbnail->fill(Qt::gray);
    EXPECT_TRUE(container.TakePayloadFromFile(source));
    EXPECT_TRUE(container.Save());
    return path;
}

// Gives each test a source fabric that is listed in the library and has a front and a separate
// back but no side. The values set differ from one another, so a load that mixes up fields or
// faces shows.
class FabricFile : public Document {
protected:
    void SetUp() override
    {
        Document::SetUp();
        gLibrary.mainFrame = &frame;
        folder = MakeScratchFolder();
        source = new Fabric("Source");
        gLibrary.AddFabric(source, false);
        source->presetName = "Twill";
        source->density = 0.0004f;
        source->stretchWarp = 2.0f;
        source->bucklingRatioWarp = 0.65f;
        source->bucklingStiffnessWarp = 0.75f;
        source->front->shininess = 20.0f;
        source->front->color = Vector3(0.2f, 0.6f, 0.25f);
        source->UpdateThumbnail();
        source->front->LockAspectRatio = true;
        source->separateBack = true;
        source->back = new FaceMaterial;
        // Assigning the pointer does not count the reference, so the fixture adds it by hand.
        ++source->back->referenceCount;
        // The front has 20 and this face 30, which tells the two apart after a load.
        source->back->shininess = 30.0f;
    }
    void TearDown() override
    {
        // The frame is a member of this fixture, so the library must let go of the pointer before
        // the fixture is destroyed.
        gLibrary.mainFrame = nullptr;
        Document::TearDown();
    }

    // The raw fabric file: version word and record.
    std::string RawFab(uint32_t version = 6)
    {
        // Only the version word follows the argument; the record behind it is the one Write
        // produces now. RawFab(7) therefore differs from a loadable file in its first four bytes
        // alone.
        Bytes b;
        b.U32(version).Text(Written([&](FILE* f) { return source->Write(f); }));
        return b.data;
    }

    void ExpectLoadedFromSource(Fabric& f)
    {
        // The qualified call compares the physical values only, because Fabric has an IsEqual of
        // its own.
        EXPECT_TRUE(f.PatternPhysicalProperty::IsEqual(*source));
        EXPECT_EQ(f.presetName, "Twill");
        EXPECT_TRUE(f.separateBack);
        ASSERT_NE(f.back, nullptr);
        EXPECT_EQ(f.back->shininess, 30.0f);
        EXPECT_EQ(f.front->shininess, 20.0f);
        EXPECT_TRUE(f.front->LockAspectRatio);
        EXPECT_FALSE(f.back->LockAspectRatio);
    }

    void ExpectUntouched(Fabric& f, FaceMaterial* front)
    {
        // Compared by address: a refused load may not even swap in an equal front.
        EXPECT_EQ(f.front, front);
        EXPECT_EQ(f.back, nullptr);
        EXPECT_TRUE(f.PatternPhysicalProperty::IsEqual(PatternPhysicalProperty()));
        EXPECT_EQ(f.presetName, "Default");
        EXPECT_TRUE(f.filePath.isEmpty());
    }

    TimerFrame frame;
    QString folder;
    Fabric* source = nullptr;
};

// Takes the saved file apart by hand before loading it: container header, thumbnail, payload, and
// the single entry in the payload's ZIP. With two dots in the name only the last extension is
// replaced, so Silk.old.zfab holds Silk.old.fab.
TEST_F(FabricFile, PackedFabricRoundTripKeepsTheLoadingFabricsName)
{
    const QString path = folder + "/Silk.old.zfab";
    ASSERT_TRUE(source->SaveZfab(path));
    EXPECT_EQ(gLibrary.fabricFile.path, path);

    FileContainer header(path);
    EXPECT_EQ(header.GetKind(), FileKindFab);
    QPixmap thumbnail;
    EXPECT_TRUE(header.ReadThumbnail(thumbnail));
    EXPECT_FALSE(thumbnail.isNull());
    QByteArray payload;
    ASSERT_TRUE(header.ReadPayload(payload));
    // The payload is itself a ZIP archive, so it is stored as a file of its own to be unpacked.
    const QString zip = WriteFile(MakeScratchFolder() + "/payload.zip", payload.toStdString());
    QStringList entries;
    QString extracted;
    ASSERT_TRUE(ExtractZipEntries(zip, entries, extracted, false));
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(QFileInfo(entries[0]).fileName(), "Silk.old.fab");
    // The packed entry is byte for byte the raw form: version word 6, then the record.
    EXPECT_EQ(ReadAll(entries[0]).toStdString(), RawFab());

    Fabric target("Target");
    // Set to zero here so that the 2 expected below counts this load alone.
    frame.view.switches = 0;
    frame.view.leftButtonDown = true; // a drag the load must not outlive
    ASSERT_TRUE(target.LoadZfab(path));
    EXPECT_EQ(target.name, "Target");
    EXPECT_EQ(target.filePath, path);
    ExpectLoadedFromSource(target);
    // Pictured by the loaded front, not by the one it replaced.
    EXPECT_EQ(target.thumbnail.pixel(15, 7), source->thumbnail.pixel(15, 7));
    EXPECT_TRUE(frame.view.running);
    EXPECT_EQ(frame.view.switches, 2); // stopped while loading, started again
    EXPECT_FALSE(frame.view.leftButtonDown);
}

TEST_F(FabricFile, EveryStoredFormLoads)
{
    const std::string raw = RawFab();
    QStringList extractionFolders;
    struct Case {
        const char* label;
        QString path;
    };
    // The kind in a container's header does not decide for a .fab, since one marked FileKindStp
    // loads as well. A .zfab may hold a bare record in place of an archive, entries other than the
    // .fab are passed over, and the extension may be in upper case.
    const Case cases[] = {
        {"raw .fab", WriteFile(folder + "/raw.fab", raw)},
        {"container .fab", WriteStreamContainer(folder + "/boxed.fab", FileKindFab, raw)},
        {"container .fab of another kind", WriteStreamContainer(folder + "/other.fab", FileKindStp, raw)},
        {"plain zip .zfab", MakeZip(folder + "/plain.zfab", {{"plain.fab", raw}, {"notes.txt", "x"}})},
        {"container .zfab with a raw record",
         WriteWholeContainer(folder + "/boxed.zfab", FileKindZfab, raw)},
        {"upper-case extensions", WriteFile(folder + "/LOUD.FAB", raw)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Made anew for each case, so a message shown by one load can't be taken for another's.
        ScriptedMessages messages;
        Fabric target("Target");
        ASSERT_TRUE(target.LoadZfab(c.path));
        EXPECT_TRUE(messages.Shown().empty());
        EXPECT_EQ(target.name, "Target");
        EXPECT_EQ(target.filePath, c.path);
        ExpectLoadedFromSource(target);
        EXPECT_TRUE(frame.view.running);
    }
}

TEST_F(FabricFile, PlainZipIsExtractedIntoANewWorkFolder)
{
    const QString path = MakeZip(folder + "/plain.zfab", {{"inner.fab", RawFab()}});
    // The name of the new folder is not known beforehand, so it is found by comparing the listings
    // from before and after the load.
    const QStringList before = QDir(GetWorkFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    Fabric target;
    ASSERT_TRUE(target.LoadZfab(path));
    const QStringList after = QDir(GetWorkFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QStringList added;
    for (const QString& name : after)
        if (!before.contains(name)) added << name;
    ASSERT_EQ(added.size(), 1);
    EXPECT_TRUE(QFileInfo::exists(GetWorkFolder() + added[0] + "/inner.fab"));
    // The archive's own folder has to stay free of unpacked files.
    EXPECT_FALSE(QFileInfo::exists(folder + "/inner.fab"));
}

// Refusals fall into three groups. A version that is too high and a damaged file each show their
// own message, while a file that is missing, has another extension or holds no record is refused
// without one.
TEST_F(FabricFile, RefusedFilesLeaveTheFabricAsItWas)
{
    std::string cut = RawFab();
    // The record ends in a four-byte float, so taking off three bytes leaves one byte of it: the
    // failure comes at the very last value, after everything else has been read.
    cut.resize(cut.size() - 3);
    // The climbing archive gets a folder of its own, so that "../evil.fab" has a known place to
    // look for beside it.
    const QString zipFolder = MakeScratchFolder();
    // Begins with the id of a container kind and then breaks off, so the file is taken for a
    // container whose header can't be read.
    const QString badHeader = WriteFile(folder + "/badheader.fab",
                                        std::string(FileKindTable()[FileKindFab].id, 16) + "\x01\x00");
    struct Case {
        const char* label;
        QString path;
        const char* message; // null: none
    };
    // The word 0xffffffff is -1 when taken as signed; it still has to be refused as a higher
    // version and not pass as one below 7.
    const Case cases[] = {
        {"version 7", WriteFile(folder + "/v7.fab", RawFab(7)), kHigherVersion},
        {"negative version", WriteFile(folder + "/neg.fab", RawFab(0xffffffffu)), kHigherVersion},
        {"version 7 in a zip", MakeZip(folder + "/v7.zfab", {{"v7.fab", RawFab(7)}}), kHigherVersion},
        {"other extension", WriteFile(folder + "/fabric.txt", RawFab()), nullptr},
        {"missing file", folder + "/missing.fab", nullptr},
        {"zip without a record", MakeZip(folder + "/none.zfab", {{"a.png", "png"}}), nullptr},
        {"empty zip", MakeZip(folder + "/empty.zfab", {}), nullptr},
        {"damaged zip", WriteFile(folder + "/damaged.zfab", "PK\x03\x04 not really"), kCorrupted},
        {"entry climbing out", MakeZip(zipFolder + "/climb.zfab", {{"../evil.fab", RawFab()}}),
         kCorrupted},
        {"record cut short", WriteFile(folder + "/cut.fab", cut), kCorrupted},
        {"damaged container header", badHeader, kCorrupted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ScriptedMessages messages;
        Fabric target("Target");
        FaceMaterial* front = target.front;
        // Counted after the target is made, because its front is itself in the list. A material
        // left over from a half-read record would raise the number.
        const size_t materials = gLibrary.materials.size();
        EXPECT_FALSE(target.LoadZfab(c.path));
        ExpectUntouched(target, front);
        EXPECT_EQ(target.name, "Target");
        EXPECT_EQ(gLibrary.materials.size(), materials);
        if (c.message) {
            ASSERT_EQ(messages.Shown().size(), 1u);
            EXPECT_EQ(messages.Shown()[0].text, c.message);
        } else {
            EXPECT_TRUE(messages.Shown().empty());
        }
        EXPECT_TRUE(frame.view.running);
    }
    // From a folder directly inside the work folder, "../evil.fab" would land in the work folder
    // itself, so both possible places are looked at.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(zipFolder).path() + "/evil.fab"));
    EXPECT_FALSE(QFileInfo::exists(GetWorkFolder() + "evil.fab"));

    // With no main frame set, the refusal has to work without a view to stop or start.
    gLibrary.mainFrame = nullptr;
    Fabric target;
    frame.view.switches = 0;
    EXPECT_FALSE(target.LoadZfab(folder + "/v7.fab"));
    EXPECT_EQ(frame.view.switches, 0);
}

TEST_F(FabricFile, AFailedSaveLeavesNoTargetBehind)
{
    // The parent folders do not exist, so the file can't be created.
    const QString path = folder + "/no/such/folder/Silk.zfab";
    const QString recorded = gLibrary.fabricFile.path;
    EXPECT_FALSE(source->SaveZfab(path));
    EXPECT_FALSE(QFileInfo::exists(path));
    // The library's recorded path moves on only with a successful save.
    EXPECT_EQ(gLibrary.fabricFile.path, recorded);
}

} // namespace
} // namespace VstTest

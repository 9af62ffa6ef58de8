// Preset files of stitches, multi-stitches, seam allowances and sewing
// styles: save and load round trips, the refusals and their messages, plain
// stitch archives and archives without data or pictures.
#include "core/RecordStream.h"
#include "core/FileContainer.h"
#include "core/Utility.h"
#include "graphics/Material.h"
#include "document/Library.h"
#include "sewing/MultiStitchProperty.h"
#include "sewing/PresetArchive.h"
#include "sewing/SeamAllowanceProperty.h"
#include "sewing/SewingStyleProperty.h"
#include "sewing/SewingStyleStitchProperty.h"
#include "sewing/SewingTestHelpers.h"
#include "support/LoweredInflateLimits.h"
#include "support/TestSeams.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <memory>

using namespace Sartorine;
using namespace SewingTest;

namespace {

// Loading lists presets in the global library and shows its refusals as messages, so both are
// shared with the code under test: the library is emptied after each test, and the messages are
// recorded by the fixture.
class PresetFiles : public ::testing::Test {
protected:
    void SetUp() override { folder = VstTest::MakeScratchFolder(); }
    void TearDown() override
    {
        // Without this a preset listed by one test would spoil the counts the next one expects.
        gLibrary.stitchPresets.clear();
        gLibrary.DeleteUnreferencedElements();
    }

    // Writes a data entry (its bytes as given) and the files into a preset
    // file: a container of the kind, or a plain archive.
    QString Pack(const QString& name, const std::string& data, const QString& dataName,
                 const QStringList& pictures, int32_t containerKind)
    {
        // The data entry is built in a scratch folder of its own, apart from the folder where the
        // finished preset file goes.
        const QString work = VstTest::MakeScratchFolder();
        const QString dataPath = work + "/" + dataName;
        QFile f(dataPath);
        f.open(QIODevice::WriteOnly);
        f.write(data.data(), static_cast<qint64>(data.size()));
        f.close();
        std::set<QString> files{dataPath};
        for (const QString& p : pictures) files.insert(p);
        const QString path = folder + "/" + name;
        EXPECT_TRUE(CreateZipArchive(path, files));
        // A negative kind asks for the plain archive, which is already at its final path.
        if (containerKind < 0) return path;
        // The container is opened on the very path where the archive lies. Its payload has to be
        // taken from there before Save writes the container in the archive's place.
        FileContainer container(path, StorageWholeFile, containerKind, QStringLiteral("w"));
        container.thumbnail = std::make_unique<QPixmap>(2, 2);
        EXPECT_TRUE(container.TakePayloadFromFile(path));
        EXPECT_TRUE(container.Save());
        return path;
    }

    QString folder;
    VstTest::ScriptedMessages messages;
};

// Puts the version in front of a record as four bytes, the form in which the data entries of the
// containers carry it here.
std::string Versioned(int32_t version, const std::string& record)
{
    std::string b;
    Append<int32_t>(b, version);
    return b + record;
}

} // namespace

// The property's name is not set before the save. The type and the file are both called Basic, and
// that is the name expected after the load and in the library's list.
TEST_F(PresetFiles, StitchPresetRoundTrip)
{
    StitchProperty s;
    s.stitchType = "Basic";
    s.texturePath = MakePicture(folder, "Thread.png");
    s.length = 4.5f;
    s.lineCount = 2;
    s.used = true;
    const QString path = folder + "/Basic.STP";
    s.SavePresetFile(path);
    EXPECT_TRUE(messages.Shown().empty());
    // The data entry is made in the work folder on the way to the archive and must be gone once
    // the save is done.
    EXPECT_FALSE(QFileInfo::exists(GetWorkFolder() + "Basic.ss"));

    FileContainer container(path, StorageWholeFile, FileKindStp, QStringLiteral("r"));
    EXPECT_TRUE(container.headerValid);

    StitchProperty loaded;
    ASSERT_TRUE(loaded.LoadPresetFile(path));
    EXPECT_EQ(loaded.name, "Basic");
    EXPECT_TRUE(loaded.used);
    EXPECT_EQ(loaded.length, 4.5f);
    EXPECT_EQ(loaded.lineCount, 2);
    // The picture was saved from the scratch folder but comes back from the work folder: the load
    // points the property at its own unpacked copy, not at the source picture.
    EXPECT_TRUE(loaded.texturePath.startsWith(GetWorkFolder()));
    EXPECT_EQ(GetFileName(loaded.texturePath), "Thread.png");
    EXPECT_TRUE(QFileInfo(loaded.texturePath).isFile());
    ASSERT_EQ(gLibrary.stitchPresets.size(), 1u);
    EXPECT_EQ(gLibrary.stitchPresets[0].name, "Basic");

    // Loading the same preset again lists it once.
    StitchProperty again;
    EXPECT_TRUE(again.LoadPresetFile(path));
    EXPECT_EQ(gLibrary.stitchPresets.size(), 1u);
}

TEST_F(PresetFiles, NewerDataIsRefusedWithTheKindsMessage)
{
    // One stitch record serves all four kinds. The version stands in front of it and is refused
    // first, so it does not matter that the record is of the wrong type for three of them.
    const std::string record = Written([](FILE* f) { return StitchProperty().Write(f); });
    const QString picture = MakePicture(folder, "p.png");
    struct Case {
        std::function<bool(const QString&)> load;
        int32_t kind;
        const char* dataName;
        const char* message;
    } cases[] = {
        {[](const QString& p) { return StitchProperty().LoadPresetFile(p); }, FileKindStp, "x.ss",
         "The STP file was made on the higher version of the software"},
        {[](const QString& p) { return MultiStitchProperty().LoadPreset(p); }, FileKindMstp,
         "x.mstp.tmp", "The MSTP file was made on the higher version of the software"},
        {[](const QString& p) { return SeamAllowanceProperty().LoadPreset(p); }, FileKindSap,
         "x.sap.tmp", "The SAP file was made on the higher version of the software"},
        {[](const QString& p) { return SewingStyleProperty().LoadPreset(p); }, FileKindSew,
         "x.sew.tmp", "The SEW file was made on the higher version of the software"},
    };
    for (const Case& c : cases) {
        // 242 is one above the 241 used by the records that load in these tests. The file is named
        // .bin, so the kind comes from the container and not from the extension.
        const QString path =
            Pack(QString("new%1.bin").arg(c.kind), Versioned(242, record), c.dataName, {picture}, c.kind);
        // The messages pile up over the loop, so each case checks that exactly one was added.
        const size_t before = messages.Shown().size();
        EXPECT_FALSE(c.load(path)) << c.message;
        ASSERT_EQ(messages.Shown().size(), before + 1) << c.message;
        EXPECT_EQ(messages.Shown().back().text, c.message);
    }
    // A refused preset must not be offered in the list either.
    EXPECT_TRUE(gLibrary.stitchPresets.empty());
}

TEST_F(PresetFiles, PlainStitchArchiveIsReadInTheOlderLayout)
{
    // Version 83: no type text and none of the fields of version 212.
    std::string data = Written([](FILE* f) { return Material().WriteBinary(f); });
    // The entry starts straight with the material record, with no version in front, because it
    // goes into a plain archive.
    data.resize(data.size() - 20); // records before version 203 end without the shading block
    // Three floats and a byte follow the material. The first comes back as the offset, the third
    // as the length, and the byte as the curved corner flag.
    Append<float>(data, 6.0f);
    Append<float>(data, 0.4f);
    Append<float>(data, 2.0f);
    Append<uint8_t>(data, 1);
    const QString picture = MakePicture(folder, "Old.png");
    // The kind of -1 makes Pack leave the archive without a container, which is what selects the
    // older layout on loading.
    const QString path = Pack("Old.STP", data, "Old.ss", {picture}, -1);

    StitchProperty s;
    // These fields are not in the older layout. They are given values beforehand so the test can
    // tell that the load leaves them alone instead of resetting them.
    s.space = 1.0f;
    s.face = 2;
    s.cornerType = 2;
    s.lineDistance = 3.0f;
    ASSERT_TRUE(s.LoadPresetFile(path));
    EXPECT_EQ(s.name, "Old");
    // No name or type text is stored in the data; both are expected to match the name of the file.
    EXPECT_EQ(s.stitchType, "Old");
    EXPECT_EQ(s.offset, 6.0f);
    EXPECT_EQ(s.length, 2.0f);
    // The pitch is expected to equal the length, 2.
    EXPECT_EQ(s.pitch, 2.0f);
    EXPECT_TRUE(s.curvedCorner);
    EXPECT_EQ(s.space, 1.0f);
    EXPECT_EQ(s.face, 2);
    EXPECT_EQ(s.cornerType, 2);
    EXPECT_EQ(s.lineDistance, 3.0f);
    EXPECT_TRUE(s.used);
    EXPECT_EQ(GetFileName(s.texturePath), "Old.png");
}

TEST_F(PresetFiles, ArchivesWithoutDataOrPictures)
{
    // A stitch archive without any picture reads nothing and offers the
    // property as it was.
    const std::string record = Versioned(241, Written([](FILE* f) { return StitchProperty().Write(f); }));
    // The record itself is whole and of a version that loads, so the lack of a picture is all that
    // sets this archive apart.
    const QString noPicture = Pack("Bare.STP", record, "Bare.ss", {}, FileKindStp);
    StitchProperty s;
    // The record holds a default property, so this name in the list shows that the property in
    // hand was offered and not the one in the archive.
    s.name = "AsItWas";
    EXPECT_TRUE(s.LoadPresetFile(noPicture));
    ASSERT_EQ(gLibrary.stitchPresets.size(), 1u);
    EXPECT_EQ(gLibrary.stitchPresets[0].name, "AsItWas");

    // Without a data entry: only the sewing style answers false.
    const QString picture = MakePicture(folder, "only.png");
    struct Case {
        std::function<bool(const QString&)> load;
        int32_t kind;
        bool result;
    } cases[] = {
        {[](const QString& p) { return MultiStitchProperty().LoadPreset(p); }, FileKindMstp, true},
        {[](const QString& p) { return SeamAllowanceProperty().LoadPreset(p); }, FileKindSap, true},
        {[](const QString& p) { return SewingStyleProperty().LoadPreset(p); }, FileKindSew, false},
    };
    for (const Case& c : cases) {
        // The archive opens and has a picture, but its other entry has a name that none of the
        // three loaders looks for.
        const QString path = Pack(QString("nodata%1").arg(c.kind), "unrelated", "readme.txt",
                                  {picture}, c.kind);
        EXPECT_EQ(c.load(path), c.result) << c.kind;
    }
    // Even the sewing style's refusal is silent; a missing data entry shows no message.
    EXPECT_TRUE(messages.Shown().empty());
}

TEST_F(PresetFiles, UnusableFilesShowTheUnpackFailure)
{
    // 300 equal bytes, which are neither a container nor an archive, so the load fails before
    // there is any entry to look at.
    const QString garbage = VstTest::WriteScratchFile("junk.STP", QByteArray(300, 'j'));
    struct Case {
        std::function<bool(const QString&)> load;
        const char* message;
    } cases[] = {
        {[](const QString& p) { return StitchProperty().LoadPresetFile(p); },
         "Failed to load stitch preset"},
        {[](const QString& p) { return MultiStitchProperty().LoadPreset(p); },
         "Failed to load multi stitch preset"},
        {[](const QString& p) { return SeamAllowanceProperty().LoadPreset(p); },
         "Failed to load Seam Allowance Property preset"},
        {[](const QString& p) { return SewingStyleProperty().LoadPreset(p); },
         "Failed to load Sewing Style preset"},
    };
    for (const Case& c : cases) {
        // Taken anew for each case, as the recorder keeps the earlier messages.
        const size_t before = messages.Shown().size();
        EXPECT_FALSE(c.load(garbage)) << c.message;
        ASSERT_EQ(messages.Shown().size(), before + 1) << c.message;
        EXPECT_EQ(messages.Shown().back().text, c.message);
    }
    // A container of another kind is not taken for this kind's archive.
    SeamAllowanceProperty allowance;
    // A whole and valid file of the allowance's kind, so that the kind is the one thing the stitch
    // loader can object to.
    const QString sap = folder + "/Other.SAP";
    allowance.SavePresetFile(sap);
    EXPECT_FALSE(StitchProperty().LoadPresetFile(sap));
    EXPECT_EQ(messages.Shown().back().text, "Failed to load stitch preset");
    // A file that is not there reads nothing and is no success.
    EXPECT_FALSE(MultiStitchProperty().LoadPreset(folder + "/missing.MSTP"));
    EXPECT_TRUE(gLibrary.stitchPresets.empty());
}

TEST_F(PresetFiles, ArchivesPastTheInflationLimitsAreRefusedWithTheKindsMessage)
{
    StitchProperty s;
    s.stitchType = "Basic";
    s.texturePath = MakePicture(folder, "Thread.png");
    const QString path = folder + "/Basic.STP";
    s.SavePresetFile(path);
    ASSERT_TRUE(messages.Shown().empty());
    // The work folder is listed after the save and before the load, so that a difference at the
    // end can come from the load alone.
    const QStringList work = QDir(GetWorkFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    // Lowered after the save, so the file on disk is an ordinary preset that would load under the
    // usual limits.
    VstTest::LoweredInflateLimits limits(64, 100);
    StitchProperty loaded;
    loaded.name = "Mine";
    EXPECT_FALSE(loaded.LoadPresetFile(path));
    // The refusal comes before the property is touched, so its name survives.
    EXPECT_EQ(loaded.name, "Mine");
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Shown().back().text, "Failed to load stitch preset");
    EXPECT_TRUE(gLibrary.stitchPresets.empty());
    // An unpack that is stopped part of the way must take back whatever it had already written.
    EXPECT_EQ(QDir(GetWorkFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), work);
}

TEST_F(PresetFiles, DamagedRecordLeavesThePropertyAsItWas)
{
    std::string record = Written([](FILE* f) {
        MultiStitchProperty m;
        m.name = "Cut";
        return m.Write(f);
    });
    // Half the record is kept under a readable version, so the load gets past the version check
    // and fails inside the record.
    record.resize(record.size() / 2);
    const QString path =
        Pack("Cut.MSTP", Versioned(241, record), "Cut.mstp.tmp", {}, FileKindMstp);
    MultiStitchProperty m;
    m.name = "Mine";
    EXPECT_FALSE(m.LoadPreset(path));
    // The cut record was written with the name Cut. Seeing Mine shows that nothing read before the
    // failure reached the property.
    EXPECT_EQ(m.name, "Mine");
    // Five is the full set of stitches, so the failed read has neither dropped nor added any.
    EXPECT_EQ(m.stitches.size(), 5u);
}

TEST_F(PresetFiles, MultiStitchAllowanceAndStyleRoundTrips)
{
    MultiStitchProperty m;
    m.name = "Double";
    // The thumbnail is updated after the stitch and its picture are set, so that it is made from
    // the state being saved.
    m.stitches[0]->used = true;
    m.stitches[0]->texturePath = MakePicture(folder, "Dash.png");
    m.UpdateThumbnail();
    const QString mstp = folder + "/Double.MSTP";
    m.SavePresetFile(mstp);
    MultiStitchProperty m2;
    ASSERT_TRUE(m2.LoadPreset(mstp));
    EXPECT_EQ(m2.name, "Double");
    EXPECT_TRUE(m2.stitches[0]->used);

    SeamAllowanceProperty a;
    a.name = "Wide";
    // The allowance is compared as a whole with IsEqual, so a field lost in either direction shows
    // without being named here.
    a.seamType = 3;
    a.allowanceWidth = 11.0f;
    const QString sapPath = folder + "/Wide.SAP";
    a.SavePresetFile(sapPath);
    SeamAllowanceProperty a2;
    ASSERT_TRUE(a2.LoadPreset(sapPath));
    EXPECT_TRUE(a2.IsEqual(a));

    SewingStyleProperty style;
    style.name = "Topstitch";
    // A sewing style carries an allowance and a multi-stitch of its own. One value is changed in
    // each, so the round trip has to reach both nested records as well as the name.
    style.seamAllowance->seamType = 1;
    style.multiStitch->stitches[2]->used = true;
    const QString sew = folder + "/Topstitch.SEW";
    ASSERT_TRUE(style.SavePresetFile(sew));
    FileContainer container(sew, StorageWholeFile, FileKindSew, QStringLiteral("r"));
    EXPECT_TRUE(container.headerValid);
    SewingStyleProperty style2;
    ASSERT_TRUE(style2.LoadPreset(sew));
    EXPECT_EQ(style2.name, "Topstitch");
    EXPECT_EQ(style2.seamAllowance->seamType, 1);
    EXPECT_TRUE(style2.multiStitch->stitches[2]->used);
    EXPECT_TRUE(messages.Shown().empty());
}

TEST_F(PresetFiles, SaveFailures)
{
    // A data entry that cannot be created stops the save before the path is touched.
    const QString blocked = GetWorkFolder() + "Blocked.sew.tmp";
    // A folder takes the name the data entry would have, and a file cannot be created over a
    // folder.
    QDir().mkpath(blocked);
    SewingStyleProperty style;
    EXPECT_FALSE(style.SavePresetFile(folder + "/Blocked.SEW"));
    // The save gives up before anything is made at the target path, so no empty or partial preset
    // is left there.
    EXPECT_FALSE(QFileInfo::exists(folder + "/Blocked.SEW"));
    ASSERT_FALSE(messages.Shown().empty());
    EXPECT_EQ(messages.Shown().back().text, "Failed to save Sewing Style Property Preset.(.SEW)");
    // The work folder outlives this step, so the blocking folder is removed to free the name
    // again.
    QDir(blocked).removeRecursively();

    // The archive is packed in the work folder; the container cannot be
    // written into a missing folder, and nothing is left behind.
    StitchProperty s;
    // Here the data entry and the archive can be made and the last step fails, so the checks below
    // look for both leftovers by name: x.ss and x.STP.zip.
    s.SavePresetFile(folder + "/no/such/folder/x.STP");
    EXPECT_EQ(messages.Shown().back().text, "Failed to save stitch preset(.STP)");
    EXPECT_FALSE(QFileInfo::exists(GetWorkFolder() + "x.ss"));
    EXPECT_FALSE(QFileInfo::exists(GetWorkFolder() + "x.STP.zip"));
}

TEST_F(PresetFiles, AFailedSaveKeepsTheFileItWouldHaveReplaced)
{
    // A good preset is saved first and its bytes are kept, which gives the failed save something
    // to lose.
    SeamAllowanceProperty kept;
    kept.name = "Kept";
    kept.seamType = 3;
    const QString path = folder + "/Kept.SAP";
    kept.SavePresetFile(path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    ASSERT_FALSE(before.isEmpty());

    // A record that does not write whole is never packed: the file on disk
    // stays as it was, byte for byte.
    EXPECT_FALSE(SavePresetArchive(path, SeamAllowancePresetKind, [](FILE*) { return false; }, {}, QPixmap()));
    // The record writer handed in above answers false without writing a byte, standing for a write
    // that fails.
    ASSERT_FALSE(messages.Shown().empty());
    EXPECT_EQ(messages.Shown().back().text, "Failed to save seam allowance property preset while compressing.");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    file.close();
    SeamAllowanceProperty read;
    // Loading it as well shows that the file is still a usable preset, not just one with the same
    // bytes.
    ASSERT_TRUE(read.LoadPreset(path));
    EXPECT_EQ(read.name, "Kept");
    EXPECT_EQ(read.seamType, 3);
    // The archive is put together in the work folder before it replaces anything, so that is where
    // a leftover would be.
    EXPECT_FALSE(QFileInfo::exists(GetWorkFolder() + "Kept.SAP.zip"));
}

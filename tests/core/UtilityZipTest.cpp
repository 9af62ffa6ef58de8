#include "core/Utility.h"
#include "FileFixtures.h"
#include "support/LoweredInflateLimits.h"
#include "support/TestSeams.h"

#include <QDateTime>
#include <QFileInfo>

#include <gtest/gtest.h>
#include <minizip/unzip.h>
#include <minizip/zip.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

using namespace Sartorine;
using VstTest::Payload;
using VstTest::ReadBytes;
using VstTest::SetModified;
using VstTest::WriteBytes;

namespace {

struct Entry {
    QByteArray name;
    QByteArray data;
    bool stored = false; // no compression
};

// Writes entries with any names, as a hostile archive may hold them.
bool WriteArchive(const QString& path, const std::vector<Entry>& entries)
{
    zipFile zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (!zip) return false;
    for (const Entry& e : entries) {
        zip_fileinfo info;
        std::memset(&info, 0, sizeof(info));
        if (zipOpenNewFileInZip(zip, e.name.constData(), &info, nullptr, 0, nullptr, 0, nullptr,
                                e.stored ? 0 : Z_DEFLATED, e.stored ? 0 : Z_DEFAULT_COMPRESSION) !=
                ZIP_OK ||
            zipWriteInFileInZip(zip, e.data.constData(), static_cast<unsigned>(e.data.size())) !=
                ZIP_OK ||
            zipCloseFileInZip(zip) != ZIP_OK) {
            zipClose(zip, nullptr);
            return false;
        }
    }
    return zipClose(zip, nullptr) == ZIP_OK;
}

struct Listed {
    QString name;
    QByteArray data;
    QDateTime time;
};

std::vector<Listed> ListArchive(const QString& path)
{
    std::vector<Listed> out;
    unzFile zip = unzOpen64(QFile::encodeName(path).constData());
    if (!zip) return out;
    for (int r = unzGoToFirstFile(zip); r == UNZ_OK; r = unzGoToNextFile(zip)) {
        char name[512] = {};
        unz_file_info64 info;
        unzGetCurrentFileInfo64(zip, &info, name, sizeof(name) - 1, nullptr, 0, nullptr, 0);
        Listed l;
        l.name = QString::fromLocal8Bit(name);
        l.time = QDateTime(QDate(static_cast<int>(info.tmu_date.tm_year),
                                 static_cast<int>(info.tmu_date.tm_mon) + 1,
                                 static_cast<int>(info.tmu_date.tm_mday)),
                           QTime(static_cast<int>(info.tmu_date.tm_hour),
                                 static_cast<int>(info.tmu_date.tm_min),
                                 static_cast<int>(info.tmu_date.tm_sec)));
        unzOpenCurrentFile(zip);
        char block[4096];
        int got;
        while ((got = unzReadCurrentFile(zip, block, sizeof(block))) > 0) l.data.append(block, got);
        unzCloseCurrentFile(zip);
        out.push_back(l);
    }
    unzClose(zip);
    return out;
}

// Local time in even seconds: the zip time stamp has a 2 s resolution.
const QDateTime kStamp(QDate(2021, 3, 4), QTime(5, 6, 8));

} // namespace

TEST(Zip, RoundTripKeepsSetOrderBareNamesAndModificationTimes)
{
    const QString src = VstTest::MakeScratchFolder();
    const std::vector<std::pair<QString, QByteArray>> files = {
        {src + "/b.txt", "bee"},
        {src + "/A.txt", "ay"},
        {src + "/c.bin", Payload(20000)}, // several 4086-byte blocks
        {src + "/sub/d.txt", ""},
    };
    std::set<QString> set;
    for (size_t i = 0; i < files.size(); ++i) {
        ASSERT_TRUE(WriteBytes(files[i].first, files[i].second));
        ASSERT_TRUE(SetModified(files[i].first, kStamp.addSecs(2 * i).toSecsSinceEpoch()));
        set.insert(files[i].first);
    }
    set.insert(src + "/missing.txt"); // left out
    set.insert(src + "/sub");         // a folder is no file

    const QString archive = VstTest::MakeScratchFolder() + "/out.zip";
    ASSERT_TRUE(CreateZipArchive(archive, set));

    const std::vector<Listed> listed = ListArchive(archive);
    const std::vector<int> order = {1, 0, 2, 3}; // A.txt < b.txt < c.bin < sub/d.txt
    ASSERT_EQ(listed.size(), order.size());
    for (size_t i = 0; i < order.size(); ++i) {
        const auto& file = files[static_cast<size_t>(order[i])];
        EXPECT_EQ(listed[i].name, QFileInfo(file.first).fileName());
        EXPECT_EQ(listed[i].data, file.second);
        EXPECT_EQ(listed[i].time, kStamp.addSecs(2 * order[i])) << listed[i].name.toStdString();
    }

    QStringList entries;
    QString folder;
    ASSERT_TRUE(ExtractZipEntries(archive, entries, folder, true));
    EXPECT_TRUE(folder.startsWith(GetWorkFolder()));
    EXPECT_TRUE(folder.endsWith("/"));
    ASSERT_EQ(entries.size(), 4);
    for (size_t i = 0; i < order.size(); ++i) {
        const auto& file = files[static_cast<size_t>(order[i])];
        EXPECT_EQ(entries[static_cast<int>(i)], folder + QFileInfo(file.first).fileName());
        EXPECT_EQ(ReadBytes(entries[static_cast<int>(i)]), file.second);
    }

    EXPECT_FALSE(CreateZipArchive(src + "/no/such/folder/x.zip", set));
}

TEST(Zip, ExtractingAgainWithTheSameListWritesNothing)
{
    const QString folder = VstTest::MakeScratchFolder();
    const QString archive = folder + "/pack.zip";
    ASSERT_TRUE(WriteArchive(archive, {{"one.txt", "1"}, {"two.txt", "2"}}));

    QStringList entries;
    QString out;
    ASSERT_TRUE(ExtractZipEntries(archive, entries, out, false));
    EXPECT_EQ(out, folder + "/");
    EXPECT_EQ(entries, QStringList({folder + "/one.txt", folder + "/two.txt"}));

    ASSERT_TRUE(WriteBytes(folder + "/one.txt", "changed since"));
    EXPECT_TRUE(ExtractZipEntries(archive, entries, out, false));
    EXPECT_EQ(entries.size(), 2);
    EXPECT_EQ(ReadBytes(folder + "/one.txt"), "changed since");
}

// Names that would write outside the target folder are refused: the entries
// before stay extracted, nothing after is written.
class ZipRefusedName : public ::testing::TestWithParam<const char*> {};

TEST_P(ZipRefusedName, StopsTheExtraction)
{
    const QString scratch = VstTest::MakeScratchFolder();
    const QString archive = scratch + "/hostile.zip";
    QByteArray name = GetParam();
    name.replace("@ABS@", QFile::encodeName(scratch));
    ASSERT_TRUE(WriteArchive(archive, {{"good.txt", "g"}, {name, "evil"}, {"after.txt", "a"}}));

    QStringList entries;
    QString folder;
    EXPECT_FALSE(ExtractZipEntries(archive, entries, folder, true));
    EXPECT_EQ(entries, QStringList(folder + "good.txt"));
    EXPECT_FALSE(QFileInfo::exists(folder + "after.txt"));
    EXPECT_FALSE(QFileInfo::exists(scratch + "/evil.txt"));
    EXPECT_FALSE(QFileInfo::exists(GetWorkFolder() + "evil.txt"));
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList("good.txt"));
}

INSTANTIATE_TEST_SUITE_P(Zip, ZipRefusedName,
                         ::testing::Values("../evil.txt", "..\\evil.txt", "sub/../../evil.txt",
                                           "@ABS@/evil.txt", "\\evil.txt", "C:evil.txt",
                                           "c:/evil.txt", "sub/evil.txt", "sub/", "..", ""));

TEST(Zip, DamagedArchivesFailCleanly)
{
    const QString scratch = VstTest::MakeScratchFolder();
    const QByteArray data = Payload(30000);
    ASSERT_TRUE(WriteArchive(scratch + "/deflated.zip", {{"data.txt", data}}));
    ASSERT_TRUE(WriteArchive(scratch + "/stored.zip", {{"data.txt", data, true}}));
    const QByteArray deflated = ReadBytes(scratch + "/deflated.zip");
    const QByteArray stored = ReadBytes(scratch + "/stored.zip");
    // Entry data starts after the 30-byte local header and the 8-byte name.
    auto flip = [](QByteArray bytes) {
        for (int i = 38 + 100; i < 38 + 110; ++i) bytes[i] = static_cast<char>(bytes[i] ^ 0x5A);
        return bytes;
    };

    struct Case {
        const char* label;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"cut in half", deflated.left(deflated.size() / 2)},
        {"central directory cut", deflated.left(deflated.size() - 10)},
        {"damaged deflate data", flip(deflated)},
        {"damaged stored data", flip(stored)},
        {"not an archive", "PK\x03\x04 and nothing more"},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        const QString archive = scratch + "/bad.zip";
        ASSERT_TRUE(WriteBytes(archive, c.bytes));
        QStringList entries;
        QString folder;
        EXPECT_FALSE(ExtractZipEntries(archive, entries, folder, false)) << c.label;
        EXPECT_TRUE(entries.isEmpty()) << c.label;
        EXPECT_FALSE(QFileInfo::exists(scratch + "/data.txt")) << c.label;
    }
}

// An archive past the limits is refused whole: entries extracted before the
// limit was reached are taken back and the new folder goes too.
TEST(Zip, ArchivesPastTheInflationLimitsLeaveNothingBehind)
{
    const QString scratch = VstTest::MakeScratchFolder();
    const QByteArray kilobyte = Payload(1000);
    struct Case {
        const char* label;
        std::vector<Entry> entries;
        bool refused;
    };
    const Case cases[] = {
        {"exactly at both limits", {{"a.bin", kilobyte}, {"b.bin", kilobyte}, {"c.bin", kilobyte}}, false},
        {"one byte past the size", {{"a.bin", kilobyte}, {"b.bin", kilobyte}, {"c.bin", kilobyte + "x"}}, true},
        {"one highly compressed entry", {{"bomb.bin", QByteArray(100000, '\0')}}, true},
        {"one entry too many", {{"a.bin", "1"}, {"b.bin", "2"}, {"c.bin", "3"}, {"d.bin", "4"}}, true},
    };
    VstTest::LoweredInflateLimits limits(3000, 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const QString archive = scratch + "/archive.zip";
        ASSERT_TRUE(WriteArchive(archive, c.entries));
        for (bool unique : {true, false}) {
            QStringList entries{"kept"};
            QString folder;
            EXPECT_EQ(ExtractZipEntries(archive, entries, folder, unique), !c.refused);
            if (!c.refused) {
                EXPECT_EQ(entries.size(), int(c.entries.size()) + 1);
                for (int i = 1; i < entries.size(); ++i) QFile::remove(entries[i]);
                continue;
            }
            EXPECT_EQ(entries, QStringList{"kept"});
            for (const Entry& e : c.entries)
                EXPECT_FALSE(QFileInfo::exists(scratch + "/" + e.name)) << e.name.constData();
            if (unique) {
                EXPECT_FALSE(QFileInfo::exists(folder)) << folder.toStdString();
            }
        }
    }
}

TEST(Zip, RefusesANameLongerThanItsBuffer)
{
    const QString scratch = VstTest::MakeScratchFolder();
    ASSERT_TRUE(WriteArchive(scratch + "/long.zip", {{QByteArray(300, 'n'), "x"}}));
    QStringList entries;
    QString folder;
    EXPECT_FALSE(ExtractZipEntries(scratch + "/long.zip", entries, folder, true));
    EXPECT_TRUE(entries.isEmpty());
    EXPECT_TRUE(QDir(folder).isEmpty());
}

// Decided from the directory's names, so a name extraction would refuse
// still counts, and nothing is written.
TEST(Zip, PatternArchiveIsAZipListingATmpEntry)
{
    const QString scratch = VstTest::MakeScratchFolder();
    struct Case {
        const char* name;
        std::vector<Entry> entries;
        bool expected;
    };
    const Case cases[] = {
        {"packed.zip", {{"a.png", "p"}, {"garment.TMP", "g"}}, true},
        {"PACKED.ZIP", {{"garment.tmp", "g"}}, true},
        {"plain.zip", {{"a.png", "p"}, {"tmp", "t"}}, false},
        {"nested.zip", {{"parts/piece.Tmp", "g"}}, true},
        {"folder.zip", {{"piece.tmp/", ""}, {"piece.tmpx", "x"}}, false},
        {"packed.zpac", {{"garment.tmp", "g"}}, false},
    };
    const QStringList before =
        QDir(GetWorkFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    for (const Case& c : cases) {
        const QString path = scratch + "/" + c.name;
        ASSERT_TRUE(WriteArchive(path, c.entries));
        EXPECT_EQ(IsZipFile(path), c.expected) << c.name;
    }
    EXPECT_EQ(QDir(GetWorkFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
}

TEST(Zip, ExportFilesGoIntoTheArchiveAndAreRemoved)
{
    const QString scratch = VstTest::MakeScratchFolder();
    const QString obj = scratch + "/shirt.obj";
    const QString mtl = scratch + "/shirt.mtl";
    ASSERT_TRUE(WriteBytes(obj, "v 0 0 0\n"));
    ASSERT_TRUE(WriteBytes(mtl, "newmtl a\n"));
    ASSERT_TRUE(WriteBytes(scratch + "/tex/z.png", "z"));
    ASSERT_TRUE(WriteBytes(scratch + "/tex/a.png", "a"));
    const std::set<QString> textures = {scratch + "/tex/z.png", scratch + "/tex/a.png"};

    ASSERT_TRUE(ZipAndRemoveExportFiles(obj, mtl, textures));
    const std::vector<Listed> listed = ListArchive(scratch + "/shirt.zip");
    ASSERT_EQ(listed.size(), 4u);
    EXPECT_EQ(listed[0].name, "a.png");
    EXPECT_EQ(listed[1].name, "z.png");
    EXPECT_EQ(listed[2].name, "shirt.obj");
    EXPECT_EQ(listed[2].data, "v 0 0 0\n");
    EXPECT_EQ(listed[3].name, "shirt.mtl");
    EXPECT_FALSE(QFileInfo::exists(obj));
    EXPECT_FALSE(QFileInfo::exists(mtl));
    EXPECT_TRUE(QFileInfo::exists(scratch + "/tex/a.png"));

    // A missing companion is left out; the rest is written.
    ASSERT_TRUE(WriteBytes(obj, "v 1 1 1\n"));
    ASSERT_TRUE(ZipAndRemoveExportFiles(obj, mtl, {}));
    const std::vector<Listed> second = ListArchive(scratch + "/shirt.zip");
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].data, "v 1 1 1\n");

    // An archive that cannot take its place keeps the files and leaves no
    // partial archive behind.
    const QString blocked = scratch + "/blocked";
    ASSERT_TRUE(QDir().mkpath(blocked + "/pants.zip/inside"));
    ASSERT_TRUE(WriteBytes(blocked + "/pants.obj", "v 3 3 3\n"));
    EXPECT_FALSE(ZipAndRemoveExportFiles(blocked + "/pants.obj", blocked + "/pants.mtl", {}));
    EXPECT_TRUE(QFileInfo::exists(blocked + "/pants.obj"));
    EXPECT_EQ(QDir(blocked).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              (QStringList{"pants.obj", "pants.zip"}));
}

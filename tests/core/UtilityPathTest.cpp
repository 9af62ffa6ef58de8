/*
 * Pins down how paths are split, built, looked up and deleted, using real files, folders and
 * symbolic links. A table drives the pure text helpers; the other tests set up a small tree, call
 * one helper and then check both its result and what is left on disk. Much of the state is shared
 * by the whole process: the work folders, the instance name, the folder counter, the application
 * folder and the stored settings. Tests that change the name, the application folder or the
 * settings therefore put them back, and the work-folder suites empty those folders around each
 * test.
 */
#include "core/Utility.h"
#include "core/STFileInfo.h"
#include "core/VersionInfo.h"
#include "FileFixtures.h"
#include "support/TestSeams.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <functional>
#include <unistd.h>

using namespace Sartorine;
using VstTest::ReadBytes;
using VstTest::WriteBytes;

namespace {

struct TextCase {
    const char* label;
    // Takes and returns a QString, so helpers with another signature need one of the small
    // adapters below to fit the table.
    std::function<QString(const QString&)> function;
    const char* input;
    const char* expected;
};

QString Ext(const QString& p) { return ReplaceFileExtension(p, "png"); }
QString Insert(const QString& p) { return InsertBeforeExtension(p, "_2"); }
QString DirWithSlash(const QString& p)
{
    QString out;
    GetDirectoryWithSlash(p, out);
    return out;
}

// The last dot of the whole path counts, even one in a folder name: "dir.old/file" is cut after
// "dir." and becomes "dir.png". Without a dot nothing is kept in front, so "file" becomes "png",
// while asking for its extension gives the whole text back. Only "/" separates folders here, so a
// path with backslashes is one file name until ToForwardSlashes has run. Inserting into a name
// without a suffix leaves a dot at the end.
const TextCase kTextCases[] = {
    {"replace ext", Ext, "a/b.txt", "a/b.png"},
    {"replace ext - dot only in folder", Ext, "dir.old/file", "dir.png"},
    {"replace ext - no dot", Ext, "file", "png"},
    {"replace ext - empty", Ext, "", ""},
    {"extension", GetFileExtension, "a/b.tar.gz", "gz"},
    {"extension - none", GetFileExtension, "a/file", "a/file"},
    {"extension - empty", GetFileExtension, "", ""},
    {"file name", GetFileName, "a/b/c.txt", "c.txt"},
    {"file name - backslashes only", GetFileName, "a\\b\\c.txt", "a\\b\\c.txt"},
    {"file name - trailing slash", GetFileName, "a/b/", ""},
    {"folder with slash", GetFolderWithSlash, "a/b/c.txt", "a/b/"},
    {"folder with slash - bare name", GetFolderWithSlash, "c.txt", ""},
    {"directory path", GetDirectoryPath, "a/b/c.txt", "a/b"},
    {"directory path - bare name", GetDirectoryPath, "c.txt", "c.txt"},
    {"forward slashes", ToForwardSlashes, "C:\\a\\b.txt", "C:/a/b.txt"},
    {"quotes - wrapped", TextBetweenQuotes, "\"my file.txt\"", "my file.txt"},
    {"quotes - only the first", TextBetweenQuotes, "\"abc", "abc"},
    {"quotes - none", TextBetweenQuotes, "plain", "plain"},
    {"quotes - first to last", TextBetweenQuotes, "x\"a\"b\"y", "a\"b"},
    {"insert - two suffixes", Insert,
     "/x/y/name.tar.gz", "/x/y/name.tar_2.gz"},
    {"insert - no suffix", Insert,
     "/x/y/name", "/x/y/name_2."},
    {"directory with slash - bare name",
     DirWithSlash,
     "name.txt", "./"},
    {"directory with slash",
     DirWithSlash,
     "/x/y/name.txt", "/x/y/"},
};

// GoogleTest finds this by argument-dependent lookup and shows the label for a parameter; without
// it the struct would be printed as raw bytes.
void PrintTo(const TextCase& c, std::ostream* os) { *os << c.label; }

class PathText : public ::testing::TestWithParam<TextCase> {};

TEST_P(PathText, GivesTheExpectedText)
{
    const TextCase& c = GetParam();
    EXPECT_EQ(c.function(QString::fromUtf8(c.input)).toStdString(), c.expected) << c.label;
}

INSTANTIATE_TEST_SUITE_P(Utility, PathText, ::testing::ValuesIn(kTextCases));

// The work folder already ends in "/", so the rest is given without a leading one.
QString WorkPath(const QString& rest) { return GetWorkFolder() + rest; }

// The target comes first, as in symlink itself. The call fails if the link's name is taken, but
// the target need not exist.
bool MakeLink(const QString& target, const QString& link)
{
    return symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()) == 0;
}

// The work folders are the process's own: each of these tests starts and
// ends with them empty.
class WorkFolders : public ::testing::Test {
    // As a member it is built before the test body and destroyed after it, even when an ASSERT
    // leaves the body early.
    VstTest::EmptyWorkFolders empty;
};
// Adds nothing to its base; GoogleTest wants one fixture class per suite, so the deletion tests
// need a class of their own to be grouped under this name.
class DeleteFolder : public WorkFolders {};

} // namespace

TEST_F(WorkFolders, LieInThePrivateFolderAndAreCreated)
{
    const QString priv = GetPrivateTempFolder();
    EXPECT_TRUE(priv.startsWith(QDir::tempPath() + "/"));
    EXPECT_EQ(GetWorkFolder(), priv + "/tav3d/");
    EXPECT_EQ(GetAutosaveFolder(), priv + "/tav3d_autosave/");
    EXPECT_TRUE(FolderExists(GetWorkFolder()));
    EXPECT_TRUE(FolderExists(GetAutosaveFolder()));
    // Masks out the owner's bits, so a single right for the group or for others makes the
    // comparison fail.
    EXPECT_EQ(QFileInfo(priv).permissions() & (QFile::ReadOther | QFile::WriteOther | QFile::ExeOther |
                                              QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup),
              QFile::Permissions());

    QString out;
    // Both helpers keep just the file name of the source and move it to the work folder; this one
    // also appends ".tmp" after the existing suffix.
    MakeTempFilePath("/a/b/shirt.pac", out);
    EXPECT_EQ(out, GetWorkFolder() + "shirt.pac.tmp");
    MakeWorkFilePath("/a/b/shirt.pac", out);
    EXPECT_EQ(out, GetWorkFolder() + "shirt.pac");
    EXPECT_EQ(GetHomeFolder(), QStandardPaths::writableLocation(QStandardPaths::HomeLocation) + "/");
}

// A running program's work folders lie in a private folder of its own,
// named after its instance, so that two programs of one user keep apart; a
// name is one path component.
TEST_F(WorkFolders, LieInTheInstancesOwnFolderOnceItIsNamed)
{
    const QString priv = GetPrivateTempFolder();
    // The name is process-wide, so a destructor clears it: an ASSERT that returns early would
    // otherwise leave later tests in a named folder.
    struct Unnamed {
        ~Unnamed() { SetInstanceFolderName(QString()); }
    } unnamedAfter;
    struct Case {
        const char* name;
        QString folder;
    };
    // A slash in a name turns into an underscore, so "../escape" becomes the single folder
    // ".._escape". A name of ".." or an empty one adds no level and gives the private folder
    // itself.
    const Case cases[] = {
        {"Vestoria-0123456789abcdef", priv + "/Vestoria-0123456789abcdef"},
        {"Vestoria-fedcba9876543210", priv + "/Vestoria-fedcba9876543210"},
        {"../escape", priv + "/.._escape"},
        {"..", priv},
        {"", priv},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetInstanceFolderName(QString::fromLatin1(c.name));
        EXPECT_EQ(GetInstanceFolder(), c.folder);
        EXPECT_EQ(GetWorkFolder(), c.folder + "/tav3d/");
        EXPECT_EQ(GetAutosaveFolder(), c.folder + "/tav3d_autosave/");
        EXPECT_TRUE(FolderExists(GetWorkFolder()));
        EXPECT_EQ(QFileInfo(c.folder).permissions() &
                      (QFile::ReadOther | QFile::WriteOther | QFile::ExeOther | QFile::ReadGroup |
                       QFile::WriteGroup | QFile::ExeGroup),
                  QFile::Permissions());
    }
    // One program's clean-up leaves the other's files.
    SetInstanceFolderName("Vestoria-0123456789abcdef");
    ASSERT_TRUE(WriteBytes(GetWorkFolder() + "mine.tmp", "a"));
    SetInstanceFolderName("Vestoria-fedcba9876543210");
    EXPECT_TRUE(DeleteFolderRecursively(GetWorkFolder()));
    SetInstanceFolderName("Vestoria-0123456789abcdef");
    EXPECT_EQ(ReadBytes(GetWorkFolder() + "mine.tmp"), "a");
    // These folders lie beside the plain work folders, not in them, so the test removes them
    // itself.
    for (const char* name : {"Vestoria-0123456789abcdef", "Vestoria-fedcba9876543210", ".._escape"})
        QDir(priv + "/" + name).removeRecursively();
}

// The automation status file is the user's own, never a fixed shared path.
TEST(WorkingStatusFile, LiesInThePrivateFolderUnlessASettingNamesAnAbsolutePath)
{
    QSettings settings(VersionInfo::Instance().GetOrganizationName(), "preference");
    // QSettings outlives the process, so the present value, or its absence, is remembered and
    // restored at the end.
    const QVariant saved = settings.value("WorkingStatusFilePath");
    const QString chosen = VstTest::MakeScratchFolder() + "/status/run.txt";
    struct Case {
        QVariant setting;
        QString expected;
    };
    // An invalid QVariant stands for a missing key, while a QVariant holding an empty QString is a
    // key with an empty value; both fall back to the private folder. Relative paths do as well,
    // with or without "..". An absolute path is accepted and tidied:
    // "/s/status/../status/./run.txt" gives "/s/status/run.txt".
    const Case cases[] = {
        {QVariant(), GetPrivateTempFolder() + "/workingstatus.txt"},
        {QString(), GetPrivateTempFolder() + "/workingstatus.txt"},
        {"status.txt", GetPrivateTempFolder() + "/workingstatus.txt"},
        {"../../status.txt", GetPrivateTempFolder() + "/workingstatus.txt"},
        {chosen, chosen},
        {QFileInfo(chosen).path() + "/../status/./run.txt", chosen},
    };
    for (const Case& c : cases) {
        if (c.setting.isValid())
            settings.setValue("WorkingStatusFilePath", c.setting);
        else
            settings.remove("WorkingStatusFilePath");
        // Writes the change out before the helper is asked, so that it meets this case's value and
        // not the one before.
        settings.sync();
        EXPECT_EQ(GetWorkingStatusFilePath(), c.expected) << c.setting.toString().toStdString();
    }
    if (saved.isValid())
        settings.setValue("WorkingStatusFilePath", saved);
    else
        settings.remove("WorkingStatusFilePath");
}

TEST_F(WorkFolders, NumberedFoldersCountUpAndReuseLeftovers)
{
    VstTest::ScriptedMessages messages;
    // Fixes the next number. Each call takes the current value and moves on by one, and the folder
    // and file variants share the counter, hence 1000 and then 1001.
    SetUniqueTempFolderCounter(1000);
    EXPECT_EQ(MakeUniqueTempFolder(), WorkPath("1000/"));
    // The source file does not exist: the call makes the numbered folder and returns a path in it,
    // but copies nothing.
    EXPECT_EQ(MakeUniqueTempFilePath("/far/away/t.png"), WorkPath("1001/t.png"));
    EXPECT_TRUE(FolderExists(WorkPath("1000")));
    EXPECT_TRUE(FolderExists(WorkPath("1001")));
    EXPECT_TRUE(messages.Shown().empty());

    // Leftovers of an earlier run: an empty one is made anew, a full one is
    // reported and used as it is.
    ASSERT_TRUE(QDir().mkpath(WorkPath("1002")));
    ASSERT_TRUE(WriteBytes(WorkPath("1003/old.txt"), "old"));
    EXPECT_EQ(MakeUniqueTempFolder(), WorkPath("1002/"));
    EXPECT_TRUE(messages.Shown().empty());
    EXPECT_EQ(MakeUniqueTempFolder(), WorkPath("1003/"));
    // The recorder spans the whole test, so a count of one also proves that the empty folder 1002
    // was taken over silently.
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Shown()[0].text,
              "Failed to create the temporary folder; the same folder name already exists. If this "
              "problem occurs again, please delete the folder: " +
                  WorkPath("1003/") + " and try again.");
    EXPECT_EQ(ReadBytes(WorkPath("1003/old.txt")), "old");
}

TEST(FolderListing, ListsContentBeforeItsFolderInNameOrderWithoutEnteringLinks)
{
    const QString root = VstTest::MakeScratchFolder();
    const QString outside = VstTest::MakeScratchFolder();
    ASSERT_TRUE(WriteBytes(root + "/B.txt", "b"));
    ASSERT_TRUE(WriteBytes(root + "/a.txt", "a"));
    ASSERT_TRUE(WriteBytes(root + "/c/d.txt", "d"));
    ASSERT_TRUE(WriteBytes(root + "/.hidden", "h"));
    ASSERT_TRUE(WriteBytes(outside + "/inside-link.txt", "x"));
    ASSERT_TRUE(MakeLink(outside, root + "/e"));

    // "a.txt" comes before "B.txt", so case is ignored; a plain byte comparison would put the
    // capital first. The hidden file is missing, and the link "e" is listed as one entry without
    // the file behind it. With "c/d.txt" ahead of "c", a caller can remove entries in list order
    // and find a folder empty when it gets there.
    const QStringList expected = {root + "/a.txt", root + "/B.txt", root + "/c/d.txt", root + "/c",
                                  root + "/e"};
    EXPECT_EQ(ListFolderEntries(root), expected);
}

TEST_F(DeleteFolder, RemovesAWorkFolderTreeButNotItsLinksTargets)
{
    // Lives outside the work folder and is the target of both links, so a deletion that followed
    // either one would lose keep.txt.
    const QString outside = VstTest::MakeScratchFolder();
    ASSERT_TRUE(WriteBytes(outside + "/keep.txt", "keep"));
    const QString tree = WorkPath("tree");
    ASSERT_TRUE(WriteBytes(tree + "/a.txt", "a"));
    ASSERT_TRUE(WriteBytes(tree + "/sub/b.txt", "b"));
    ASSERT_TRUE(QDir().mkpath(tree + "/sub/empty"));
    ASSERT_TRUE(MakeLink(outside, tree + "/sub/folder-link"));
    ASSERT_TRUE(MakeLink(outside + "/keep.txt", tree + "/file-link"));

    EXPECT_TRUE(DeleteFolderRecursively(tree));
    EXPECT_FALSE(QFileInfo::exists(tree));
    EXPECT_EQ(ReadBytes(outside + "/keep.txt"), "keep");
}

TEST_F(DeleteFolder, KeepsHiddenFilesAndTheirFolders)
{
    const QString tree = WorkPath("hidden");
    ASSERT_TRUE(WriteBytes(tree + "/x.txt", "x"));
    ASSERT_TRUE(WriteBytes(tree + "/inner/.secret", "s"));
    ASSERT_TRUE(QDir().mkpath(tree + "/empty"));

    // False reports that something stayed behind, not that nothing was done: the visible file and
    // the empty folder are gone. The hidden file is left, and with it "inner" and the tree's own
    // folder, since a folder that is not empty cannot be removed.
    EXPECT_FALSE(DeleteFolderRecursively(tree));
    EXPECT_FALSE(QFileInfo::exists(tree + "/x.txt"));
    EXPECT_FALSE(QFileInfo::exists(tree + "/empty"));
    EXPECT_TRUE(QFileInfo::exists(tree + "/inner/.secret"));
}

TEST_F(DeleteFolder, RemovesTheWorkAndAutosaveFoldersThemselves)
{
    ASSERT_TRUE(WriteBytes(GetAutosaveFolder() + "autosave.zpac", "z"));
    ASSERT_TRUE(WriteBytes(GetWorkFolder() + "7/a.txt", "a"));
    EXPECT_TRUE(DeleteFolderRecursively(GetAutosaveFolder()));
    EXPECT_TRUE(DeleteFolderRecursively(GetWorkFolder()));
    // The paths are spelled out from the private folder because a work folder is expected to exist
    // once its getter has been called, which would spoil this check.
    EXPECT_FALSE(QFileInfo::exists(GetPrivateTempFolder() + "/tav3d_autosave"));
    EXPECT_FALSE(QFileInfo::exists(GetPrivateTempFolder() + "/tav3d"));
}

// Everything that is not a real folder inside the work folders is refused and
// left exactly as it was.
TEST_F(DeleteFolder, RefusesPathsThatWouldReachOutsideTheWorkFolders)
{
    const QString outside = VstTest::MakeScratchFolder();
    ASSERT_TRUE(WriteBytes(outside + "/keep.txt", "keep"));
    ASSERT_TRUE(WriteBytes(outside + "/inner/keep.txt", "keep"));
    ASSERT_TRUE(WriteBytes(WorkPath("held/stale.txt"), "s"));
    ASSERT_TRUE(MakeLink(outside, WorkPath("link")));
    // Sits in the private folder, one level above the work folder. "held/../.." leads exactly
    // there, so this file would be lost if the path were judged by its beginning alone.
    ASSERT_TRUE(WriteBytes(GetPrivateTempFolder() + "/beside.txt", "b"));

    struct Case {
        const char* label;
        QString path;
    };
    // A trailing slash makes the system follow a link to its folder, so "link/" can look like a
    // real folder where "link" does not. "link/inner" is a real folder, but the way to it passes
    // through a link. The stale file and the missing path lie inside the work folder and are
    // refused because they are not folders.
    const Case cases[] = {
        {"empty path", QString()},
        {"a file's path", WorkPath("held/stale.txt")},
        {"a missing path", WorkPath("held/gone/")},
        {"a folder outside", outside},
        {"a link to a folder outside", WorkPath("link")},
        {"a link with a trailing slash", WorkPath("link/")},
        {"a folder reached through a link", WorkPath("link/inner")},
        {"dot-dot out of the work folder", WorkPath("held/../..")},
    };
    for (const Case& c : cases) EXPECT_FALSE(DeleteFolderRecursively(c.path)) << c.label;

    EXPECT_EQ(ReadBytes(WorkPath("held/stale.txt")), "s");
    EXPECT_EQ(ReadBytes(outside + "/keep.txt"), "keep");
    EXPECT_EQ(ReadBytes(outside + "/inner/keep.txt"), "keep");
    EXPECT_EQ(ReadBytes(GetPrivateTempFolder() + "/beside.txt"), "b");
    // The link itself has to survive too, not just what it points to.
    EXPECT_TRUE(QFileInfo(WorkPath("link")).isSymLink());
}

TEST(FileLookup, TriesQuotesSearchFoldersTheirSubFolderThenNumberedFolders)
{
    const QString base = VstTest::MakeScratchFolder();
    const QString search = base + "/new/";
    ASSERT_TRUE(WriteBytes(search + "t.png", "1"));
    ASSERT_TRUE(WriteBytes(search + "textures/t.png", "2"));
    // Empty and first in name order, so the search has to go on past a folder that lacks the file.
    ASSERT_TRUE(QDir().mkpath(WorkPath("aa")));
    ASSERT_TRUE(WriteBytes(WorkPath("B/t.png"), "3"));
    ASSERT_TRUE(WriteBytes(WorkPath("c/t.png"), "4"));
    // Lies directly in the work folder, where the lookup does not search. It stays until the end
    // to show that the last search really finds nothing.
    ASSERT_TRUE(WriteBytes(WorkPath("t.png"), "not in a numbered folder"));

    const QString stored = "D:/old/textures/t.png";
    // The helper rewrites its argument in place and leaves it alone when nothing matches, so each
    // search starts from a fresh copy of the stored path.
    auto find = [&](const QStringList& folders) {
        QString path = stored;
        FindReferencedFile(path, folders);
        return path;
    };
    // Every place holds a file of the same name. Removing the winner after each step uncovers the
    // next place in the order.
    EXPECT_EQ(find({search}), search + "t.png");
    QFile::remove(search + "t.png");
    // A folder that does not exist is passed over. The last folder of the stored path, "textures",
    // is then tried below the search folder; it is joined with a slash of its own, hence the
    // double slash in the result.
    EXPECT_EQ(find({base + "/nothing/", search}), search + "/textures/t.png");
    QFile::remove(search + "textures/t.png");
    EXPECT_EQ(find({search}), WorkPath("B/t.png"));
    QFile::remove(WorkPath("B/t.png"));
    // The work folder's subfolders are searched even when no search folder is given.
    EXPECT_EQ(find({}), WorkPath("c/t.png"));
    QFile::remove(WorkPath("c/t.png"));
    EXPECT_EQ(find({search}), stored);

    QString quoted = "\"" + WorkPath("t.png") + "\"";
    ResolveFilePath(quoted);
    EXPECT_EQ(quoted, WorkPath("t.png"));

    // Without a file name every folder would match.
    QString empty;
    FindReferencedFileIn(empty, search);
    EXPECT_TRUE(empty.isEmpty());
}

TEST(FileLookup, StripsLeadingComponentsBelowTheApplicationFolder)
{
    const QString app = GetApplicationFolder();
    // The process id keeps test runs that go on at the same time from sharing a name in the
    // application folder.
    const QString unique = "vst-locate-" + QString::number(getpid());
    ASSERT_TRUE(WriteBytes(app + unique + "/Textures/a.png", "a"));
    // A backslash is an ordinary character in a file name here, so this is one file directly in
    // the application folder, not a file in a subfolder.
    ASSERT_TRUE(WriteBytes(app + unique + "\\b.png", "b"));
    struct Cleanup {
        QString a, b;
        ~Cleanup()
        {
            QDir(a).removeRecursively();
            QFile::remove(b);
        }
    } cleanup{app + unique, app + unique + "\\b.png"};

    struct Case {
        QString path;
        bool found;
    };
    // Leading components are dropped at "/" one after another until the rest exists below the
    // application folder: "C:/Data/<unique>/Textures/a.png" matches once "C:/" and "Data/" are
    // gone. Components in the middle are never skipped or added, so a path that lacks "Textures"
    // or the unique folder fails. "C:\<unique>\b.png" has no "/" at all, which leaves nothing to
    // drop.
    const Case cases[] = {
        {"C:/Data/" + unique + "/Textures/a.png", true},
        {"C:/Data/" + unique + "/a.png", false},
        {"C:/Data/Textures/a.png", false},
        {"/home/old/" + unique + "/Textures/a.png", true},
        {"//" + unique + "/Textures/a.png", true},
        {"Q/Textures/" + unique + "/Textures/a.png", true},
        {unique + "\\b.png", true},
        {"C:\\" + unique + "\\b.png", false},
        {app + unique + "/Textures/a.png", true},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LocateFileUnderApplicationFolder(c.path), c.found) << c.path.toStdString();
}

// Names from documents reach files of their folder and of the application's
// Model/ tree only; the folder itself is checked without following ".." or
// links.
TEST(FileLookup, ConfinedNamesStayInTheFolderOrTheModelTree)
{
    const QString root = VstTest::MakeScratchFolder();
    const QString app = root + "/app/";
    const QString folder = root + "/doc/";
    const QString saved = GetApplicationFolder();
    SetApplicationFolderForTests(app);
    // Puts the real application folder back even when one of the ASSERTs below ends the test.
    struct Restore {
        QString app;
        ~Restore() { SetApplicationFolderForTests(app); }
    } restore{saved};
    ASSERT_TRUE(WriteBytes(app + "Model/Cloth/a.png", "a"));
    // Inside the application folder but outside its Model tree, so every attempt to name it has to
    // come back empty.
    ASSERT_TRUE(WriteBytes(app + "outside.png", "o"));
    ASSERT_TRUE(WriteBytes(folder + "sub/b.png", "b"));
    ASSERT_TRUE(WriteBytes(folder + "c.png", "c"));
    // Results are compared in canonical form because the scratch folder may itself be reached
    // through a link. This has to follow the writing of the files: canonicalFilePath is empty for
    // a file that does not exist.
    const QString model = QFileInfo(app + "Model/Cloth/a.png").canonicalFilePath();
    const QString inSub = QFileInfo(folder + "sub/b.png").canonicalFilePath();
    const QString plain = QFileInfo(folder + "c.png").canonicalFilePath();
    struct Case {
        QString name;
        QString folder;
        QString expected;
    };
    // Model names work without a document folder. Backslashes count as separators, and quotes are
    // taken off. The absolute "/old/place/c.png" is not opened where it points; its bare name is
    // found in the document folder. Going through "Model/.." fails although outside.png exists.
    const Case cases[] = {
        {app + "Model/Cloth/a.png", folder, model},
        {"Model/Cloth/a.png", folder, model},
        {"Model/Cloth/a.png", QString(), model},
        {app + "outside.png", folder, QString()},
        {"outside.png", folder, QString()},
        {"sub/b.png", folder, inSub},
        {"sub\\b.png", folder, inSub},
        {"\"/old/place/c.png\"", folder, plain},
        {"Model/../outside.png", folder, QString()},
        {app + "Model/../outside.png", folder, QString()},
        {"", folder, QString()},
        {"/", folder, QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResolveConfinedFile(c.name, c.folder), c.expected) << c.name.toStdString();
    // None of these files exist, so the paths alone decide. "x/.." cancels out and stays inside,
    // while "docs" merely starts with the same letters as "doc" and is a different folder.
    EXPECT_TRUE(IsPathInsideFolder(folder + "x/../y.png", folder));
    EXPECT_FALSE(IsPathInsideFolder(folder + "../y.png", folder));
    EXPECT_FALSE(IsPathInsideFolder(root + "/docs/y.png", root + "/doc"));
}

TEST(FileLookup, CopiesAFileThatCannotBeOpenedForWriting)
{
    const QString folder = VstTest::MakeScratchFolder();
    const QString writable = folder + "/plain.dat";
    ASSERT_TRUE(WriteBytes(writable, "plain"));
    // False has two meanings, told apart by the output: unchanged when the file is missing, the
    // original path when that can be used as it is. True means a copy was made.
    QString out = "untouched";
    EXPECT_FALSE(MakeAccessibleCopy(folder + "/missing.dat", out));
    EXPECT_EQ(out, "untouched");
    EXPECT_FALSE(MakeAccessibleCopy(writable, out));
    EXPECT_EQ(out, writable);

    // A running program cannot be opened for writing, not even by root.
    const QString busy = folder + "/busy";
    // A private copy of the program, so the test can keep it running without touching the system's
    // own.
    ASSERT_TRUE(QFile::copy("/bin/sleep", busy));
    QProcess running;
    running.start(busy, {"30"});
    ASSERT_TRUE(running.waitForStarted());
    // Kept in a variable so that the process is stopped before any check is made; the 30 seconds
    // are merely an upper bound.
    const bool copied = MakeAccessibleCopy(busy, out);
    running.kill();
    running.waitForFinished();
    EXPECT_TRUE(copied);
    EXPECT_TRUE(out.startsWith(GetWorkFolder()));
    EXPECT_TRUE(out.endsWith("/busy"));
    EXPECT_EQ(ReadBytes(out), ReadBytes(busy));
}

TEST(FileLookup, ReadWriteProbeJudgesWithoutCreatingAFile)
{
    const QString folder = VstTest::MakeScratchFolder();
    ASSERT_TRUE(WriteBytes(folder + "/old.txt", "kept"));
    // The listing is compared again after the probes, so a new.txt left behind by a trial opening
    // would be noticed.
    const QStringList before = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    // A new file counts as writable when its folder exists. A missing folder, a file in the place
    // of a folder, and a folder itself do not.
    const struct {
        QString path;
        bool writable;
    } cases[] = {
        {folder + "/old.txt", true},
        {folder + "/new.txt", true},
        {folder + "/old.txt/below-a-file", false},
        {folder + "/missing/new.txt", false},
        {folder, false},
        {folder + "/", false},
    };
    for (const auto& c : cases) EXPECT_EQ(CanOpenReadWrite(c.path), c.writable) << c.path.toStdString();
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    EXPECT_EQ(ReadBytes(folder + "/old.txt"), QByteArray("kept"));
}

TEST(FileLookup, ReportsMissingAndEmptyFiles)
{
    const QString folder = VstTest::MakeScratchFolder();
    ASSERT_TRUE(WriteBytes(folder + "/empty", ""));
    ASSERT_TRUE(WriteBytes(folder + "/full", "x"));
    struct Case {
        QString path;
        bool reported;
        // Null where no message is expected; the number of messages is derived from it below.
        const char* text;
    };
    const Case cases[] = {
        {folder + "/missing", true, "Failed to load - Invalid file path."},
        {folder + "/empty", true, "Failed to load - corrupted File."},
        {folder + "/full", false, nullptr},
    };
    for (const Case& c : cases) {
        // A new recorder for each case, so the count covers this call alone.
        VstTest::ScriptedMessages messages;
        EXPECT_EQ(ReportUnloadableFile(c.path), c.reported) << c.path.toStdString();
        ASSERT_EQ(messages.Shown().size(), c.text ? 1u : 0u) << c.path.toStdString();
        if (c.text) {
            EXPECT_EQ(messages.Shown()[0].text, c.text);
        }
    }
}

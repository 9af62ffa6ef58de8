// The project file: the project text of every version as read (with a
// recording session in place of the loaders), the refusals and their
// messages, the path checks, and the saved project read back by the store.
#include "avatar/AnimationController.h"
#include "avatar/ArticulatedBodyAnimation.h"
#include "core/FileContainer.h"
#include "core/Utility.h"
#include "core/VersionInfo.h"
#include "document/AvatarFile.h"
#include "files/ProjectFile.h"
#include "support/AvatarScene.h"
#include "support/FileSizeLimit.h"
#include "support/RecordFiles.h"
#include "support/RecordingProjectSession.h"

#include <QFile>

#include <minizip/zip.h>
#include <QSettings>

using namespace Sartorine;
using namespace VstTest;

namespace {

// Text of a version 6 project with nothing in it, each record closed by |^^|. It serves as input
// to the reader and as the exact bytes expected from saving an empty scene, so a change of
// spelling, order or number format breaks both uses. Tests derive their variants by replacing
// pieces such as "ClothModel: NULL"; a piece that no longer occurs would be left unreplaced
// without any error.
const char kEmptyProject[] =
    "OSW File Version: 6|^^|Avatar link: 1|^^|AvatarModel: NULL|^^|Cloth link: 1|^^|"
    "ClothModel: NULL|^^|SceneProp link: 1|^^|ScenePropModel: NULL|^^|"
    "ScenePropModelParameter: 1.000000 0 0 1 2 0 0 0|^^|Animation link: 1|^^|Animation: NULL|^^|"
    "AnimationParameter: 1.000000 0 1 2 0 0 0 0 30.000000 1.000000|^^|"
    "PointCacheShapeName: NULL|^^|";

// As the open command does: a container's payload goes to a temporary file
// whose members are extracted beside it.
// The container's payload as a temporary file; empty when not read.
QString PayloadFile(const QString& path)
{
    // Opened for reading under the same kind the save uses for .ZPrj files; a payload that cannot
    // be read ends in a null string, which callers test with isEmpty().
    FileContainer container(path, StorageWholeFile, FileKindZprj, "r");
    QByteArray payload;
    if (!container.ReadPayload(payload)) return QString();
    const QString zip = MakeUniqueTempFilePath(path);
    QFile out(zip);
    // The count written is compared with the payload size, so a short write counts as a failure.
    // The file is closed when it leaves scope, which puts the buffered bytes on disk before the
    // caller opens the returned path.
    if (!out.open(QIODevice::WriteOnly) || out.write(payload) != payload.size()) return QString();
    return zip;
}

// Unpacks first and loads second; when no payload was obtained the && stops and the loader is not
// called. False therefore means either that the container was unreadable or that the project was
// refused.
bool OpenSavedProject(SceneGraph& scene, const QString& path)
{
    const QString zip = PayloadFile(path);
    bool fresh = false;
    return !zip.isEmpty() &&
           LoadProjectFile(scene, zip, nullptr, nullptr, nullptr, false, false, false, fresh);
}

// Gives the paths of the extracted members, in the order the archive lists them. Both ways of
// failing give an empty list, so callers must check the size before indexing.
QStringList Members(const QString& project)
{
    const QString zip = PayloadFile(project);
    if (zip.isEmpty()) return {};
    QStringList entries;
    QString folder;
    if (!ExtractZipEntries(zip, entries, folder, true)) return {};
    return entries;
}

// Fixture for the reader alone. Members are small files in a temporary folder, the session notes
// which loader would have run with which file, and the messages are collected instead of shown, so
// a test compares the result, the calls and the texts.
class ProjectTextTest : public ::testing::Test {
protected:
    // A file in the project's folder.
    QString File(const QString& name)
    {
        // One byte of content is enough, because the recording session stands in for the loaders
        // and what counts here is that the path exists.
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
        return path;
    }
    // Writes the text as a plain file rather than as an archive and loads it directly. The
    // optional callback is handed on to the loader, which runs it between accepting the text and
    // loading members.
    bool Load(const QByteArray& text, const std::function<void()>& beforeLoading = nullptr)
    {
        // Kept in the fixture and not in a local, since the expected message for an unreadable
        // version ends with this path.
        path = dir.filePath(QStringLiteral("old.ZPrj"));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
        // Must be closed before loading, otherwise the text may still sit in the buffer and the
        // reader would see a short or empty file.
        f.close();
        bool fresh = true;
        return LoadProjectFile(scene, path, nullptr, nullptr, nullptr, false, false, false, fresh,
                               beforeLoading);
    }
    // Returns the texts shown since the fixture was built, across several loads; a test that loads
    // repeatedly has to skip those that were there before.
    QStringList Texts() const
    {
        QStringList out;
        for (const ShownMessage& m : messages.Shown()) out << m.text;
        return out;
    }

    // Holds the project and its members together, so that they count as inside the project folder
    // and raise no question about outside files.
    QTemporaryDir dir;
    ScriptedMessages messages;
    RecordingProjectSession session;
    SceneGraph scene;
    QString path;
};

// Version 6 records with one left out, and what is then shown.
TEST_F(ProjectTextTest, EachMissingRecordOfVersionSixRefusesWithItsMessageAndLoadsNothing)
{
    const QByteArray full = kEmptyProject;
    const QList<QByteArray> records = full.split('|');
    // The key is looked up by its first occurrence, so it has to be long enough to hit the right
    // record: "Animation" without the colon would find "Animation link" instead. The link records
    // share one general message, while the others each have their own.
    struct Case {
        const char* key;
        const char* message;
    } cases[] = {
        {"Avatar link", "Failed to load the Project(.ZPrj) file because Invalid format File"},
        {"AvatarModel", "Failed to read AVT File"},
        {"Cloth link", "Failed to load the Project(.ZPrj) file because Invalid format File"},
        {"ClothModel", "Failed to read ClothModel path"},
        {"SceneProp link", "Failed to load the Project(.ZPrj) file because Invalid format File"},
        {"ScenePropModel:", "Failed to read ScenePropModel path"},
        {"ScenePropModelParameter", "Failed to read ScenePropModelParameter"},
        {"Animation link", "Failed to load the Project(.ZPrj) file because Invalid format File"},
        {"Animation:", "Failed to read Animation path"},
        {"AnimationParameter", "Failed to read AnimationParameter"},
        {"PointCacheShapeName", "Failed to read PointCacheShapeName"},
    };
    // A garment that exists gives the loader something it could load, so an empty call list shows
    // that the whole text is checked before the first member is touched, even when the missing
    // record comes after ClothModel.
    const QString garment = File(QStringLiteral("g.zpac"));
    for (const Case& c : cases) {
        QByteArray text = full;
        text.replace("ClothModel: NULL", "ClothModel: " + garment.toLocal8Bit());
        const int at = text.indexOf(c.key);
        ASSERT_GE(at, 0) << c.key;
        // Cuts from the key through the separator that follows it. For "Avatar link: 1|^^|" the
        // separator stands 14 characters after the key, so 14 + 4 = 18 characters go and the next
        // record moves up cleanly.
        text.remove(at, text.indexOf("|^^|", at) + 4 - at);
        const int shown = int(messages.Shown().size());
        EXPECT_FALSE(Load(text)) << c.key;
        // Exactly one new message is expected; the assertion also guarantees that back() below
        // refers to this case and not to an earlier one.
        ASSERT_EQ(int(messages.Shown().size()), shown + 1) << c.key;
        EXPECT_EQ(messages.Shown().back().text, QString::fromLatin1(c.message)) << c.key;
    }
    // The calls are not cleared between the cases, so this one check covers all of them.
    EXPECT_TRUE(session.calls.isEmpty()) << session.calls.join(' ').toStdString();
}

TEST_F(ProjectTextTest, VersionsAndFormsAreReadByTheirOwnGrammar)
{
    // Created up front because the texts below embed the full paths. They are converted to the
    // local 8-bit encoding, the form in which the paths go into the project text.
    const QByteArray avatar = File("a.avt").toLocal8Bit(), model = File("body.dae").toLocal8Bit(),
                     size = File("s.avs").toLocal8Bit(), pose = File("p.pos").toLocal8Bit(),
                     garment = File("g.zpac").toLocal8Bit(), prop1 = File("one.obj").toLocal8Bit(),
                     prop2 = File("two.stl").toLocal8Bit(), anim = File("m.anm").toLocal8Bit(),
                     pan = File("x.pan").toLocal8Bit(), arr = File("x.arr").toLocal8Bit();
    struct Case {
        const char* name;
        QByteArray text;
        // A member that cannot be found does not refuse the project. The version 6 row with
        // gone.anm succeeds silently, and the version 4 row with an unlinked avatar path succeeds
        // too but shows a message.
        bool result;
        QStringList calls;
        // A text ending in * stands for the text before it plus the path of the loaded project,
        // which is not known when the table is built.
        QStringList shown;
    } cases[] = {
        {"empty version 6", kEmptyProject, true, {}, {}},
        {"version 7", "OSW File Version: 7|^^|", false, {},
         {"Failed to load the Project file because this file was created by higher version."}},
        {"no version", "Something: 6|^^|", false, {}, {"Failed to read ZPrj File Version - *"}},
        {"version 6 loads each member",
         "OSW File Version: 6|^^|Avatar link: 1|^^|AvatarModel: " + avatar +
             "|^^|Cloth link: 1|^^|ClothModel: " + garment +
             "|^^|SceneProp link: 1|^^|ScenePropModel: " + prop1 + ", " + prop2 +
             "|^^|ScenePropModelParameter: 2.5 0 0 1 2 0 0 0|^^|Animation link: 1|^^|Animation: " +
             anim + "|^^|AnimationParameter: 1 0 1 2 0 0 0 0 24 1|^^|PointCacheShapeName: NULL|^^|",
         true,
         {"avatar:a.avt", "garment:g.zpac", "prop:one.obj@2.5", "prop:two.stl@2.5",
          "animation:m.anm@24"},
         {}},
        {"a '|' in a value cuts it and the next record fails",
         "OSW File Version: 6|^^|Avatar link: 1|^^|AvatarModel: a|b.avt|^^|Cloth link: 1|^^|", false,
         {}, {"Failed to load the Project(.ZPrj) file because Invalid format File"}},
        {"a missing .osw member name is just a file that is not there",
         QByteArray(kEmptyProject).replace("Animation: NULL", "Animation: gone.anm"), true, {}, {}},
        {"version 5 with separators and pan records",
         "OSW File Version: 5|^^|Avatar link: 0|^^|AvatarModel: " + model +
             "|^^|AvatarModelParameter: 3 0 0 1 2 0 0 0|^^|AvatarSize link: 0|^^|AvatarSize: " + size +
             "|^^|Cloth link: 0|^^|ClothModel: " + garment +
             "|^^|SceneProp link: 0|^^|ScenePropModel: NULL|^^|"
             "ScenePropModelParameter: 1 0 0 1 2 0 0 0|^^|Animation link: 0|^^|Animation: NULL|^^|"
             "AnimationParameter: 1 0 1 2 0 0 0 0 30 1|^^|PointCacheShapeName: NULL|^^|"
             "Pan link: 0|^^|Pan: " + pan + "|^^|Arrangement point link: 0|^^|Arrangement point: " +
             arr + "|^^|",
         true, {"model:body.dae@3", "size:s.avs", "pan:x.pan", "arrangement:x.arr", "garment:g.zpac"},
         {}},
        {"version 4 with line ends, an unlinked path that is not found",
         "OSW File Version: 4\r\nAvatar link: 0\nAvatarModel: /nowhere/body.dae\r\n"
         "AvatarModelParameter: 1 0 0 1 2 0 0 0\nAvatarSize link: 0\nAvatarSize: NULL\n"
         "Cloth link: 1\nClothModel: " + garment + "\r\nSceneProp link: 0\nScenePropModel: NULL\n"
         "ScenePropModelParameter: 1 0 0 1 2 0 0 0\nAnimation link: 0\nAnimation: NULL\n"
         "AnimationParameter: 1 0 1 2 0 0 0 0 30 1\nPointCacheShapeName: NULL\nPan link: 0\n"
         "Pan: NULL\nArrangement point link: 0\nArrangement point: NULL\n",
         true, {"garment:g.zpac"}, {"Invalid Avatar file path."}},
        {"version 4 without its pan records",
         "OSW File Version: 4\nAvatar link: 0\nAvatarModel: NULL\nAvatarModelParameter: 1\n"
         "AvatarSize link: 0\nAvatarSize: NULL\nCloth link: 0\nClothModel: NULL\nSceneProp link: 0\n"
         "ScenePropModel: NULL\nScenePropModelParameter: 1\nAnimation link: 0\nAnimation: NULL\n"
         "AnimationParameter: 1\nPointCacheShapeName: NULL\n",
         false, {}, {"Failed to load the Project(.ZPrj) file because Invalid format File"}},
        {"version 2 names a pose and nine animation values",
         "OSW File Version: 2\nAvatarModel: " + model + "\nAvatarModelParameter: 1 0 0 1 2 0 0 0\n"
         "AvatarSize: NULL\nAvatarPose: " + pose + "\nClothModel: NULL\nScenePropModel: NULL\n"
         "ScenePropModelParameter: 1 0 0 1 2 0 0 0\nAnimation: " + anim + "\n"
         "AnimationParameter: 1 0 1 2 0 0 0 0 12\nPointCacheShapeName: NULL\n",
         true, {"model:body.dae@1", "pose:p.pos", "animation:m.anm@12"}, {}},
        {"version 3 without its pose",
         "OSW File Version: 3\nAvatarModel: NULL\nAvatarModelParameter: 1 0 0 1 2 0 0 0\n"
         "AvatarSize: NULL\nClothModel: NULL\n",
         false, {}, {"Failed to read AvatarPose path"}},
        {"untagged version 1, a blank cuts the word",
         "body: " + model + "\nmotion: " + anim + "\npose: " + pose + "\nskn: skin.skn\ncloth: " +
             garment + " rest\n",
         true, {"model:body.dae@1", "pose:p.pos", "garment:g.zpac", "animation:m.anm@30"}, {}},
        {"a value longer than its buffer",
         "OSW File Version: 6|^^|Avatar link: 1|^^|AvatarModel: " + QByteArray(2048, 'a') + "|^^|",
         false, {}, {"Failed to read AVT File"}},
    };
    for (const Case& c : cases) {
        session.calls.clear();
        // Files that the session remembers as unchanged are skipped on loading. Several rows name
        // the same garment, so without this reset the later ones would record no call for it.
        for (auto& r : session.records) r.SetFilePath(QStringLiteral("NULL"));
        const size_t shown = messages.Shown().size();
        // Lowered before each load, so that a raised flag can only come from this row.
        scene.floorShown = false;
        EXPECT_EQ(Load(c.text), c.result) << c.name;
        // A read project shows the ground; a refused one changes nothing.
        EXPECT_EQ(scene.floorShown, c.result) << c.name;
        // The order is compared as well, and it is the order of loading, not of the records. In
        // the version 5 row the pan and arrangement records follow ClothModel in the text, yet
        // they are expected before the garment; in version 1 the pose loads before the motion
        // although it is written after it.
        EXPECT_EQ(session.calls, c.calls) << c.name << ": " << session.calls.join(' ').toStdString();
        // Drops what earlier rows have shown, leaving this row's messages.
        QStringList texts = Texts().mid(int(shown));
        // Stops the test on a different count, because the loop below indexes both lists with the
        // same i.
        ASSERT_EQ(texts.size(), c.shown.size()) << c.name << ": " << texts.join('\n').toStdString();
        for (int i = 0; i < texts.size(); ++i) {
            QString expected = c.shown[i];
            if (expected.endsWith('*')) {
                // "Failed to read ZPrj File Version - *" loses its star here and gains the full
                // path of old.ZPrj.
                expected.chop(1);
                expected += path;
            }
            EXPECT_EQ(texts[i], expected) << c.name;
        }
    }
}

// Members are named by file name in the archive; an archive whose entry
// names leave its folder is not unpacked at all.
TEST_F(ProjectTextTest, ArchiveMembersResolveByNameAndHostileEntriesAreRefused)
{
    // Writes an archive with the given entry names unaltered, including names like ../evil.avt
    // that an ordinary packing tool would rarely produce.
    auto zip = [&](const char* name, std::initializer_list<std::pair<const char*, QByteArray>> entries) {
        // Hides the fixture's path on purpose of scope alone: the lambda returns its own file and
        // leaves the one set by Load untouched.
        const QString path = dir.filePath(QString::fromLatin1(name));
        zipFile z = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
        EXPECT_NE(z, nullptr);
        for (const auto& [entry, bytes] : entries) {
            zip_fileinfo info{};
            // minizip wants each entry opened, written and closed in turn; the three calls cannot
            // be reordered.
            EXPECT_EQ(zipOpenNewFileInZip(z, entry, &info, nullptr, 0, nullptr, 0, nullptr,
                                          Z_DEFLATED, Z_DEFAULT_COMPRESSION),
                      ZIP_OK);
            zipWriteInFileInZip(z, bytes.data(), unsigned(bytes.size()));
            zipCloseFileInZip(z);
        }
        // Closing writes the archive's central directory. Without it a reader finds no list of
        // entries and the file is not a usable zip.
        zipClose(z, nullptr);
        return path;
    };
    // The avatar is named by a folder that is not part of the test, so it can only be found by
    // matching its file name, shirt.avt, with an archive entry. The animation is named without a
    // folder and takes the same way.
    const QByteArray text = QByteArray(kEmptyProject)
                                .replace("AvatarModel: NULL", "AvatarModel: /elsewhere/shirt.avt")
                                .replace("Animation: NULL", "Animation: shirt.anm");
    bool fresh = true;
    const QString good = zip("good.ZPrj", {{"shirt.osw", text}, {"shirt.avt", "a"}, {"shirt.anm", "m"}});
    EXPECT_TRUE(LoadProjectFile(scene, good, nullptr, nullptr, nullptr, false, false, false, fresh));
    EXPECT_EQ(session.calls, (QStringList{"avatar:shirt.avt", "animation:shirt.anm@30"}));
    // Members taken from the archive raise neither a question about outside files nor a complaint
    // about the avatar's original folder.
    EXPECT_TRUE(Texts().isEmpty()) << Texts().join('\n').toStdString();

    session.calls.clear();
    // The project text is the same one that was just accepted, so the second entry alone accounts
    // for the refusal.
    const QString hostile = zip("hostile.ZPrj", {{"shirt.osw", text}, {"../evil.avt", "a"}});
    EXPECT_FALSE(LoadProjectFile(scene, hostile, nullptr, nullptr, nullptr, false, false, false, fresh));
    EXPECT_TRUE(session.calls.isEmpty());
    // Because nothing was unpacked, no project text is found and the refusal appears as an
    // unreadable version. No earlier message exists, so index 0 is this one, and value() gives an
    // empty string rather than failing if none was shown.
    EXPECT_EQ(Texts().value(0), QStringLiteral("Failed to read ZPrj File Version - ") + hostile);
    // An entry starting with ../ would land one level above the folder it is unpacked into, hence
    // the check above the work folder and above the project's own folder.
    EXPECT_FALSE(QFile::exists(QFileInfo(GetWorkFolder()).absolutePath() + "/evil.avt"));
    EXPECT_FALSE(QFile::exists(dir.filePath("../evil.avt")));
}

// The text stops after the second link record, so it is refused for lack of ClothModel. The two
// flags read up to then are nevertheless stored, and the refusal does not put the old values back.
TEST_F(ProjectTextTest, LinkFlagsReadBeforeARefusalKeepTheirValues)
{
    // Set to the opposite of what the text says, so that the false found afterwards must come from
    // the file.
    session.links[LinkGarment] = true;
    EXPECT_FALSE(Load("OSW File Version: 6|^^|Avatar link: 1|^^|AvatarModel: NULL|^^|Cloth link: 0|^^|"));
    EXPECT_TRUE(session.links[LinkAvatar]);
    EXPECT_FALSE(session.links[LinkGarment]);
}

// An open that replaces the scene clears it in between: after a text was
// taken and before its first member loads; a refused text clears nothing.
TEST_F(ProjectTextTest, TheSceneIsClearedOnlyOnceTheTextIsTakenAndBeforeAnyMember)
{
    // This marker tells apart a callback that did not run from one that ran before any call: the
    // first leaves "not cleared", the second an empty list.
    QStringList callsWhenCleared{"not cleared"};
    // Copies the calls as they stand at the moment of clearing, so later loads do not alter the
    // snapshot.
    const auto clear = [&] { callsWhenCleared = session.calls; };
    EXPECT_FALSE(Load("OSW File Version: 7|^^|", clear));
    // This text has an acceptable version and fails at a missing record, so clearing has to wait
    // for the complete text and not just for the version line.
    EXPECT_FALSE(Load("OSW File Version: 6|^^|Avatar link: 1|^^|", clear));
    EXPECT_EQ(callsWhenCleared, QStringList{"not cleared"});

    QByteArray text = kEmptyProject;
    text.replace("ClothModel: NULL", "ClothModel: " + File(QStringLiteral("g.zpac")).toLocal8Bit());
    EXPECT_TRUE(Load(text, clear));
    // Empty means that the callback ran and that the garment, recorded by the next check, came
    // after it.
    EXPECT_EQ(callsWhenCleared, QStringList());
    EXPECT_EQ(session.calls, QStringList{"garment:g.zpac"});
}

TEST_F(ProjectTextTest, FilesRememberedUnchangedAreSkippedButTheAvatarFileIsAlwaysRead)
{
    const QByteArray avatar = File("a.avt").toLocal8Bit(), garment = File("g.zpac").toLocal8Bit(),
                     anim = File("m.anm").toLocal8Bit();
    // Remembering the same paths in advance makes both files count as already loaded. The avatar
    // gets no such entry here; its case is covered by the second load.
    session.Record(ProjectRecord::GarmentFile).SetFilePath(garment);
    session.Record(ProjectRecord::AnimationFile).SetFilePath(anim);
    QByteArray text = kEmptyProject;
    text.replace("AvatarModel: NULL", "AvatarModel: " + avatar)
        .replace("ClothModel: NULL", "ClothModel: " + garment)
        .replace("Animation: NULL", "Animation: " + anim);
    EXPECT_TRUE(Load(text));
    EXPECT_EQ(session.calls, QStringList{"avatar:a.avt"});
    EXPECT_TRUE(Load(text));
    // The list was not cleared, so two entries mean that the avatar was read again although the
    // first load had already taken the same file.
    EXPECT_EQ(session.calls, (QStringList{"avatar:a.avt", "avatar:a.avt"}));
}

// A path the file names outside its folder is read only after the user said
// yes, asked once per load.
TEST_F(ProjectTextTest, FilesOutsideTheProjectFolderNeedTheUsersConsent)
{
    // A second temporary folder, so its files exist and are readable but lie outside the folder
    // that holds old.ZPrj.
    QTemporaryDir elsewhere;
    auto outside = [&](const char* name) {
        const QString p = elsewhere.filePath(name);
        QFile f(p);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        return p.toLocal8Bit();
    };
    const QByteArray garment = outside("g.zpac"), anim = outside("m.anm");
    QByteArray text = kEmptyProject;
    // The links are switched off as well, so that the paths are treated as files named by the
    // project and not as linked ones.
    text.replace("Cloth link: 1", "Cloth link: 0")
        .replace("ClothModel: NULL", "ClothModel: " + garment)
        .replace("Animation link: 1", "Animation link: 0")
        .replace("Animation: NULL", "Animation: " + anim);
    for (const char* answer : {"NO", "YES"}) {
        session.calls.clear();
        // Forgets the files of the previous round, so that a garment missing from the calls is due
        // to the answer and not to its being remembered.
        for (auto& r : session.records) r.SetFilePath(QStringLiteral("NULL"));
        const size_t shown = messages.Shown().size();
        // The answer has to be queued before loading, since the question is asked in the middle of
        // it.
        messages.Answer(answer);
        // Declining does not refuse the project: the load still succeeds and merely leaves out the
        // outside files.
        EXPECT_TRUE(Load(text));
        // Two outside files, one new message: the answer to the first question holds for the rest
        // of the load.
        ASSERT_EQ(messages.Shown().size(), shown + 1);
        EXPECT_EQ(messages.Shown().back().kind, 3);
        EXPECT_EQ(session.calls, QString(answer) == "YES"
                                     ? QStringList({"garment:g.zpac", "animation:m.anm@30"})
                                     : QStringList()) << answer;
    }
}

// The store keeps its import values across documents.
void ResetImportValues()
{
    gLibrary.SetAnimationParameter(AnimationParameter());
    gLibrary.SetModelParameter(ModelEntrySceneProp, ModelParameter());
    gLibrary.pointCacheShapeName = QStringLiteral("NULL");
    for (bool& f : gLibrary.projectSaveFlags) f = false;
}

// Fixture for saving and reading back with the real library and scene instead of a recording
// session.
class ProjectSaveTest : public AvatarScene {
protected:
    void SetUp() override
    {
        AvatarScene::SetUp();
        ResetImportValues();
    }
    void TearDown() override
    {
        // Done before the base class tears down, in the reverse order of SetUp.
        ResetImportValues();
        AvatarScene::TearDown();
    }
    // Saving stores the remembered folder in these settings, which outlive the test process.
    KeptSettings pathSettings{VersionInfo::Instance().GetOrganizationName(), QStringLiteral("Path")};
};

TEST_F(ProjectSaveTest, AnEmptySceneSavesOnlyTheProjectTextAndLoadsBack)
{
    const QString project = dir.filePath(QStringLiteral("empty.ZPrj"));
    // The remembered folder differs from the project's own, so that the setting read below must
    // stem from this argument and not from the project path.
    ASSERT_TRUE(SaveProject(frame, project, QStringLiteral("/remembered")));
    const QStringList members = Members(project);
    // Guards the indexing below and also shows that no avatar, garment or animation member is
    // written for an empty scene.
    ASSERT_EQ(members.size(), 1);
    // The text member takes the project's base name: empty.ZPrj holds empty.osw.
    EXPECT_EQ(GetFileName(members[0]), QStringLiteral("empty.osw"));
    EXPECT_EQ(ReadAll(members[0]), QByteArray(kEmptyProject));
    EXPECT_EQ(QSettings(VersionInfo::Instance().GetOrganizationName(), QStringLiteral("Path"))
                  .value(QStringLiteral("CurrentProjectFilePath"))
                  .toString(),
              QStringLiteral("/remembered"));
    EXPECT_TRUE(OpenSavedProject(*scene, project));
    EXPECT_TRUE(Texts().empty());
}

// Node names and vertex counts of the scene's tree, the props' file names.
struct SceneState {
    std::vector<QString> nodes;
    std::vector<QString> props;
    // One entry per animated joint as name:keys@time, the time being that of the last key. A joint
    // J0 with 3 keys ending at time 1 would read J0:3@1.
    std::vector<QString> motion;
    bool operator==(const SceneState& o) const
    {
        return nodes == o.nodes && props == o.props && motion == o.motion;
    }
};

TEST_F(ProjectSaveTest, AnAvatarWithPropsSavedClearedAndOpenedGivesTheSameScene)
{
    ASSERT_TRUE(LoadModel(WriteBody()));
    // The comma is deliberate. Prop names are joined by ", " in one record, so a name containing
    // it would be split in two when read back.
    const QString grid = Write(QStringLiteral("props/a grid, flat.obj"), ObjGrid(3));
    const QString tetra = Write(QStringLiteral("props/tetra.stl"), StlTetrahedron());
    ASSERT_TRUE(LoadSceneProp(*scene, grid, 1, false, 0, 1, 2, false, false, false));
    ASSERT_TRUE(LoadSceneProp(*scene, tetra, 1, false, 0, 1, 2, false, false, false));
    const QString bvh = Write(QStringLiteral("walk.bvh"),
                              "HIERARCHY\nROOT J0\n{\nOFFSET 0 0 0\nCHANNELS 3 Zrotation Xrotation "
                              "Yrotation\n}\nMOTION\nFrames: 3\nFrame Time: 0.5\n0 0 0\n0 10 0\n0 20 0\n");
    gLibrary.avatar.LoadBvhFile(bvh, false, 1, 0, 1, 2, false, false, false);
    // Makes sure a motion was loaded; otherwise there would be nothing to save and nothing to
    // compare.
    ASSERT_EQ(gLibrary.MainAnimation().instances.size(), 1u);
    // Values that differ from the defaults, so the saved text shows whether they were taken over.
    // Axes 0 and 2 are swapped and axis 1 keeps its default, which gives "2 1 0" and the rate
    // 25.000000 in the record checked below.
    AnimationParameter imported;
    imported.pointCacheFrameRate = 25.0f;
    imported.axes[0] = 2;
    imported.axes[2] = 0;
    gLibrary.SetAnimationParameter(imported);
    gLibrary.pointCacheShapeName = QStringLiteral("PLZ");

    // Reduces the scene to strings that can be compared after the original nodes have been
    // destroyed.
    auto state = [&] {
        SceneState s;
        std::vector<Transformer*> nodes;
        Transformer::CollectSubtree(scene->root, nodes);
        // Nodes whose name begins with "Scene Prop" are left out; props are compared by file name
        // instead.
        for (Transformer* t : nodes)
            if (!t->name.startsWith(QLatin1String("Scene Prop"))) s.nodes.push_back(t->name);
        // Sorted so that a different order in the rebuilt tree does not count as a difference.
        std::sort(s.nodes.begin(), s.nodes.end());
        for (const auto& e : gLibrary.scenePropFiles) s.props.push_back(e.second.fileName);
        // The motion's joints and keys.
        for (const AnimationInstance& i : gLibrary.MainAnimation().instances)
            if (auto* a = dynamic_cast<ArticulatedBodyAnimation*>(i.animation))
                for (const TransformerAnimation* r : a->records)
                    if (r->targetNode)
                        s.motion.push_back(r->targetNode->name + ":" +
                                           QString::number(r->keys.size()) + "@" +
                                           QString::number(r->keys.back().time));
        return s;
    };
    const SceneState before = state();
    // Two empty states would also be equal, so the props and the motion must be present before
    // saving.
    ASSERT_EQ(before.props.size(), 2u);
    ASSERT_FALSE(before.motion.empty());

    const QString project = dir.filePath(QStringLiteral("shirt.ZPrj"));
    ASSERT_TRUE(SaveProject(frame, project, dir.path()));
    QStringList names;
    QByteArray text;
    for (const QString& m : Members(project)) {
        names << GetFileName(m);
        // The text member is recognised by its extension, since its place among the extracted
        // entries is not relied on.
        if (m.endsWith(QLatin1String(".osw"))) text = ReadAll(m);
    }
    // The avatar is stored under the project's base name and without a folder, which is how the
    // reader finds it among the extracted members.
    EXPECT_TRUE(text.contains("|^^|AvatarModel: shirt.avt|^^|")) << text.toStdString();
    EXPECT_TRUE(text.contains("|^^|ScenePropModel: a grid_ flat.obj, tetra.stl|^^|"));
    EXPECT_TRUE(text.endsWith("|^^|AnimationParameter: 1.000000 2 1 0 0 0 0 0 25.000000 1.000000"
                              "|^^|PointCacheShapeName: PLZ|^^|"))
        << text.toStdString();
    names.sort();
    EXPECT_EQ(names, (QStringList{"a grid_ flat.obj", "shirt.anm", "shirt.avt", "shirt.osw",
                                  "tetra.stl"}));

    // The motion goes first, because its records hold pointers to nodes of the tree.
    gLibrary.MainAnimation().ClearMotions();
    frame.RemoveAvatar();
    gLibrary.ClearSceneProps();
    // Clears the remembered files too, or the reader could skip them as unchanged and leave the
    // scene empty. The loop includes its last slot; a slot added behind ButtonHoleStyleFile would
    // not be reset here.
    for (int slot = 0; slot <= int(LibraryFileSlot::ButtonHoleStyleFile); ++slot)
        gLibrary.FileRecord(LibraryFileSlot(slot)).SetFilePath(QStringLiteral("NULL"));
    // Proves that the avatar is really gone, so that what is found after opening was loaded and
    // not left over.
    ASSERT_FALSE(gLibrary.avatar.root);

    ASSERT_TRUE(OpenSavedProject(*scene, project));
    SceneState after = state();
    // The prop stored under a name the reader keeps whole.
    EXPECT_EQ(after.props, (std::vector<QString>{"a grid_ flat.obj", "tetra.stl"}));
    // The grid's name changed on saving from a comma to an underscore, which was checked just
    // above. Levelling the names lets the comparison below speak for nodes and motion.
    after.props = before.props;
    EXPECT_TRUE(after == before);
    EXPECT_TRUE(Texts().empty()) << Texts().front().toStdString();
}

// A window whose garment save writes half a file and fails, as in a full
// work folder, and whose picture has the colour given.
class FailingGarmentFrame : public ThumbnailFrame {
public:
    // Leaves a partial file behind and reports failure, so the caller has to go by the result and
    // not by the file's existence.
    bool SaveZpacFile(const QString& path, const QString&) override
    {
        QFile out(path);
        if (out.open(QIODevice::WriteOnly)) out.write("half a garment");
        return false;
    }
    // Each call allocates a new picture and this class keeps no pointer to it, so releasing it is
    // up to the caller.
    QPixmap* RenderThumbnail(const QSize& size) override
    {
        auto* picture = new QPixmap(size);
        picture->fill(colour);
        return picture;
    }
    // Changed between saves so that a newly written picture would differ in its bytes from the
    // first one.
    Qt::GlobalColor colour = Qt::red;
};

TEST_F(ProjectSaveTest, ASaveThatFailsKeepsThePreviousProjectAndItsPictureByteForByte)
{
    RecordingProjectSession recording;
    FailingGarmentFrame failing;
    RecordingView2D view2D;
    RecordingView3D view3D;
    failing.view2D = &view2D;
    failing.view3D = &view3D;
    // The library keeps a plain pointer to this local window, which is why the fixture's own frame
    // is put back at the end.
    gLibrary.mainFrame = &failing;
    const QString project = dir.filePath(QStringLiteral("kept.zprj"));
    const QString picture = dir.filePath(QStringLiteral("kept.png"));
    // The first save succeeds even though the window's garment save fails, because the session has
    // no patterns yet. It provides the files that the failing saves must leave alone.
    ASSERT_TRUE(SaveProject(failing, project, dir.path()));
    const QByteArray before = ReadAll(project);
    const QByteArray pictureBefore = ReadAll(picture);
    // An empty file before and after would compare equal and prove nothing.
    ASSERT_FALSE(before.isEmpty());
    ASSERT_FALSE(pictureBefore.isEmpty());

    struct Case {
        const char* what;
        std::function<void()> arrange;
    };
    // Declared outside the cases because one of them creates it while the loop has to keep it
    // alive until SaveProject returns.
    std::unique_ptr<FileSizeLimit> limit;
    const Case cases[] = {
        {"the avatar cannot be written", [&] { recording.hasAvatar = true; }},
        {"the garment cannot be written", [&] { recording.patternCount = 1; }},
        // Every member written, the container's own write stops just short
        // of its end (its members are far smaller; the same picture keeps
        // its size).
        {"the container stops midway",
         [&] {
             failing.colour = Qt::red;
             // The limit lies 8 bytes below the size of the first container. Painting the picture
             // red again keeps the new container as large as the first, so its write runs into the
             // limit near the very end.
             limit = std::make_unique<FileSizeLimit>(before.size() - 8);
         }},
    };
    for (const Case& c : cases) {
        // Starts each case without avatar or patterns and with a blue picture; arrange then
        // changes just what the case is about, so it must run after these lines.
        recording.hasAvatar = false;
        recording.patternCount = 0;
        failing.colour = Qt::blue;
        c.arrange();
        // If the limit did not take hold, the save would succeed and the case would test something
        // else.
        if (limit) ASSERT_TRUE(limit->Active());
        const size_t shown = messages.Shown().size();
        EXPECT_FALSE(SaveProject(failing, project, dir.path())) << c.what;
        // Lifted at once, so that it affects the save and nothing written later in the test.
        limit.reset();
        EXPECT_EQ(ReadAll(project), before) << c.what << " " << ReadAll(project).size() << " vs " << before.size();
        EXPECT_EQ(ReadAll(picture), pictureBefore) << c.what;
        // Other messages may come first; what is fixed is that at least one is new and that the
        // last one reports the failed save.
        ASSERT_GT(messages.Shown().size(), shown) << c.what;
        EXPECT_EQ(messages.Shown().back().text, QStringLiteral("Failed to save ZPrj file")) << c.what;
    }
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("kept*")}, QDir::Files | QDir::Hidden),
              (QStringList{"kept.png", "kept.zprj"}))
        << "no temporary file stays beside the project";
    // Has to happen before the local window is destroyed at the end of the test, or the library
    // would point to a dead object.
    gLibrary.mainFrame = &frame;
}

} // namespace

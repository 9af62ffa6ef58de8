// The command line and a second start's messages: the gate, the secret, the
// output folder, and the runner on a recording window (and on the real one)
// with a recording launcher, so nothing here starts a program or quits.
#include "app/avatareditor/DialogAvatarEditor.h"
#include "app/mainwindow/Vestoria.h"
#include "app/startup/AppMessageRunner.h"
#include "app/startup/AutomationAccess.h"
#include "app/startup/CommandLineGate.h"
#include "app/startup/ProgramLauncher.h"
#include "core/DialogMessageBox.h"
#include "core/VersionInfo.h"
#include "avatar/Avatar.h"
#include "document/Library.h"
#include "support/RecordingFrame.h"
#include "support/ScriptedFileDialogs.h"
#include "support/SkinnedBody.h"
#include "support/TestSeams.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace Sartorine;

namespace {

// Follows arguments and messages from splitting, through the gate and the secret, to the calls
// that AppMessageRunner makes on its AppMessageHost. The fixture gives each test its own settings,
// output folder, allowed program and a launcher that writes into the fixture's starts list. The
// early tests call the helper functions alone, the middle ones run the runner on RecordingHost and
// compare its calls as text, and the last ones send messages to real Vestoria windows. The secret
// is unset at the start, so a test that needs it puts it into the environment itself. Where a
// command needs automation, the expectation depends on AutomationBuilt(), so the tests hold in
// builds with and without it.
const char kSecret[] = "0123456789abcdef-the-user-secret";
// Has the look of a secret but matches none: the gate refuses a list that begins with it, and the
// runner takes it for the name of a file that does not exist.
const char kOldToken[] = "7f3e9d1c5b0a8e6f4d2c0b9a7e5d3c1f";

class RecordingLauncher : public ProgramLauncher {
public:
    // The list belongs to the fixture and must outlive the launcher, which only keeps the pointer.
    explicit RecordingLauncher(QStringList* starts) : starts(starts) {}
    bool StartDetached(const QString& program, const QStringList& arguments) override
    {
        *starts << program + " " + arguments.join(' ');
        return true;
    }
    bool StartWatched(const QString& program, const QStringList& arguments, QObject*,
                      Finished finished) override
    {
        *starts << program + " " + arguments.join(' ');
        // The callback runs at once, inside the call and with a normal exit, so a caller has its
        // result before StartWatched returns. A real process would report later, from the event
        // loop.
        if (finished) finished(0, QProcess::NormalExit);
        return true;
    }
    QStringList* starts;
};

// Every call the runner makes on the window, as one line each.
class RecordingHost : public AppMessageHost {
public:
    bool IsModalWorkOpen() override { return modal; }
    // Log, EndProgress and RefreshSceneTree leave no line in calls, so the expected lists hold
    // only the calls that matter to these tests.
    void Log(const QString&) override {}
    void ShowNotice(const QString& text) override { calls << "notice " + text; }
    void EndProgress() override {}
    // Reports success, so the runner goes on as if the file had opened. The tests decide by path
    // alone and no file is read.
    bool OpenFilePath(const QString& path) override
    {
        calls << "open " + path;
        return true;
    }
    void CloseThroughCloseHandling() override { calls << "close"; }
    void StartUiTest(const QString& folder, const QString& argument) override
    {
        calls << "ui " + folder + " " + argument;
    }
    void NewGarment() override { calls << "new"; }
    bool LoadGarment(const QString& path) override
    {
        calls << "garment " + path;
        return true;
    }
    void ImportAmx(const QString& path) override { calls << "amx " + path; }
    void ImportPacx(const QString& path) override { calls << "pacx " + path; }
    void RefreshFromGarmentFile(const QString& path) override { calls << "refresh " + path; }
    void RefreshSceneTree() override {}
    int PatternCount() override { return 1; }
    bool SaveGarmentAs(const QString& path) override
    {
        calls << "save " + path;
        return true;
    }
    bool SavePacx(const QString& path) override
    {
        calls << "savepacx " + path;
        return true;
    }
    void LoadAvatar(const QString& path) override { calls << "avatar " + path; }
    void LoadMorph(const QString& path, int frames) override
    {
        calls << QString("morph %1 %2").arg(path).arg(frames);
    }
    // Allows sizing, so whether SizeAvatar is reached depends only on the codes in the message.
    bool CanSizeAvatar() override { return true; }
    // The unnamed last number is not recorded. An empty list still gives the line "size " with its
    // trailing blank, which the row with twenty-five codes expects.
    void SizeAvatar(const std::vector<float>& mm, bool toNeck, float) override
    {
        QStringList values;
        for (float v : mm) values << QString::number(v);
        calls << QString("size%1 %2").arg(toNeck ? " neck" : "").arg(values.join(' '));
    }
    void StopAnimation() override { calls << "stop animation"; }
    void HideAvatar() override { calls << "hide"; }
    void TakeSnapshot(const SnapshotRequest& r) override { calls << Describe("snapshot", r); }
    // Kept apart from TakeSnapshot by its first word: "snapshot" is a picture taken at once,
    // "pending" one asked for after a morph or a sizing in the same message.
    void RequestSnapshot(const SnapshotRequest& r) override { calls << Describe("pending", r); }
    void SetAutomatedTest(bool on) override { calls << QString("automated %1").arg(on); }
    void PlaceFrameForTest() override { calls << "place"; }
    // Says that nothing was written and records no call, so the install test leaves calls empty on
    // this host.
    bool WriteInstallTestImages(const QString&) override { return false; }
    TestOpen OpenForTest(const QString& path) override
    {
        calls << "test open " + path;
        // A test sets testOpen beforehand to choose which outcome the runner sees.
        return testOpen;
    }

    static QString Describe(const char* what, const SnapshotRequest& r)
    {
        // A default request for a.png reads "a.png 600x800 0 0  0,0" after the first word: size,
        // angle, eight directions as 0 or 1, garment name, and the two offsets. An empty garment
        // name leaves the two blanks in a row.
        return QString("%1 %2 %3x%4 %5 %6 %7 %8,%9")
            .arg(what, r.path)
            .arg(r.width)
            .arg(r.height)
            .arg(r.angle)
            .arg(r.eightDirections)
            .arg(r.garmentName)
            .arg(r.distanceOffset)
            .arg(r.heightOffset);
    }

    bool modal = false;
    TestOpen testOpen = TestOpen::Opened;
    QStringList calls;
};

// Fresh settings with an output folder and an allowed program, no secret in
// the environment, a recording launcher.
class CommandLine : public ::testing::Test {
protected:
    CommandLine()
    {
        FillStartupVersionInfo(VersionInfo::Instance());
        previousSettings = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        folder = VstTest::MakeScratchFolder();
        // The secret's file is looked up below this path too, so a test cannot read or replace the
        // one of the user running it.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder + "/settings");
        // The environment belongs to the whole process. The value is kept for the destructor and
        // the variable removed, so each test starts locked whatever the caller had set.
        previousSecret = qgetenv(AutomationSecretVariable);
        qunsetenv(AutomationSecretVariable);
        QDir().mkpath(folder + "/out");
        program = Write("tool", "#!/bin/sh\n");
        // The tests name this file as a program to start, so it carries the owner's execute bit.
        // The recording launcher keeps it from being run.
        QFile(program).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QSettings preference(VersionInfo::Instance().GetOrganizationName(), "preference");
        preference.setValue("Automation/OutputFolder", folder + "/out");
        // Exactly one program is allowed. The tests use the garment file and /bin/sh as programs
        // that exist but are not on this list.
        preference.setValue("Automation/AllowedPrograms", QStringList{program});
        // One byte is enough where only the file's existence and suffix count. A real window's
        // reader refuses it, which the test commands below rely on.
        garment = Write("dress.zpac", "x");
        avatar = Write("body.avt", "x");
        previousLauncher = InstallLauncher(std::make_unique<RecordingLauncher>(&starts));
        // A global that a real window may switch when it runs a test command, so the destructor
        // puts it back for the tests that follow.
        previousAutoAccept = AutomatedTestMode;
    }
    ~CommandLine() override
    {
        AutomatedTestMode = previousAutoAccept;
        // Installing the previous launcher hands back the recording one, which is destroyed here
        // while the starts list it points to still exists.
        InstallLauncher(std::move(previousLauncher));
        // A null value means the variable was not set at all. It is then removed again, since
        // setting it to an empty text would leave a different environment.
        if (previousSecret.isNull())
            qunsetenv(AutomationSecretVariable);
        else
            qputenv(AutomationSecretVariable, previousSecret);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, previousSettings);
    }
    QString Write(const QString& name, const QByteArray& bytes)
    {
        QFile f(folder + "/" + name);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        // The canonical path is returned because the results are compared as text, and a scratch
        // folder reached through a link would otherwise differ from what the program reports.
        return QFileInfo(f).canonicalFilePath();
    }
    // ConfineOutputPath answers with resolved paths, so the expected ones are built on the
    // resolved output folder.
    QString Out() const { return QFileInfo(folder + "/out").canonicalFilePath(); }
    static QString Message(const QStringList& arguments)
    {
        // Message({"a", "b"}) gives "/usr/bin/vestoria^a^b^". The closing caret becomes an empty
        // last part when the message is split, and TrimmedArgumentList removes it.
        return "/usr/bin/vestoria^" + arguments.join('^') + "^";
    }

    VstTest::KeptVersionInfo keptVersion;
    QString previousSettings;
    QByteArray previousSecret;
    QString folder, program, garment, avatar;
    QStringList starts;
    std::unique_ptr<ProgramLauncher> previousLauncher;
    bool previousAutoAccept = false;
};

TEST_F(CommandLine, TheArgumentListKeepsEmptyPartsAndTheTrimmedOneDropsTheLast)
{
    // Four carets make five parts. The empty one in the middle is an argument in its own right and
    // stays, while the last is only what follows the closing caret.
    EXPECT_EQ(SplitArgumentList("p^a^^b^"), QStringList({"p", "a", "", "b", ""}));
    EXPECT_EQ(TrimmedArgumentList(SplitArgumentList("p^a^^b^")), QStringList({"p", "a", "", "b"}));
    EXPECT_EQ(SplitArgumentList("^"), QStringList({"", ""}));
    // An empty list has no last part to drop and comes back empty.
    EXPECT_EQ(TrimmedArgumentList({}), QStringList());
}

TEST_F(CommandLine, TheGateAcceptsRefusesOrTestsEachArgumentList)
{
    const bool built = AutomationBuilt();
    struct Case {
        QStringList arguments; // after the program path
        bool accept, testMode, autoAccept;
        bool needsBuild; // accepted only in a build with automation
    };
    // Neighbouring rows differ in one point to show one rule. A single argument passes as a
    // possible file, but two unknown ones need the secret. View switches pass only in pairs with a
    // fitting value, so "-View_Shadow true" passes while a garment added after it does not. The
    // secret does not excuse a malformed list such as -clear with a value. The test commands have
    // fixed lengths: -Install takes two more arguments and is refused with three, and a named
    // program has to exist.
    const Case cases[] = {
        {{}, true, false, false, false},
        {{"anything"}, true, false, false, false},
        {{"a", "b"}, false, false, false, false},
        {{kSecret, "b"}, true, false, false, true},
        {{"wrong-secret-0123456789", "b"}, false, false, false, false},
        {{kOldToken, "-Load_Avatar", avatar}, false, false, false, false},
        {{"-View_Shadow", "-Load_Avatar", avatar}, false, false, false, false},
        {{kSecret, "-Load_Avatar", avatar}, true, false, false, true},
        {{kSecret, "-clear", "x"}, false, false, false, false},
        {{"-View_Shadow", "false"}, true, false, false, false},
        {{"-View_Shadow", "true", "-Use_Shader", "false", "-Anti_Aliasing", "8"},
         true,
         false,
         false,
         false},
        {{"-Anti_Aliasing", "3"}, false, false, false, false},
        {{"-View_Shadow", "true", garment}, false, false, false, false},
        {{"-Test", "-Install", "1", "2"}, true, true, true, true},
        {{"-Test", "-Install", "1", "2", "3"}, false, false, false, false},
        {{"-Test", "-Open", "1", "2", program}, true, true, true, true},
        {{"-Test", "-Open", "1", "2", folder + "/none"}, false, false, false, false},
        {{"-Test", "-UI", "1", "2", "3", "4"}, true, true, true, true},
        {{"-Open_test", "-crashed", program}, true, true, false, true},
        {{"-Open_test", "-crashed", folder + "/none"}, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const GateDecision d =
            ApplyCommandLineGate(QStringList{"/usr/bin/vestoria"} + c.arguments, kSecret);
        // A row that needs automation turns into a refusal with both modes off in a build without
        // it. The other rows must hold in either build.
        const bool on = !c.needsBuild || built;
        EXPECT_EQ(d.accept, c.accept && on);
        EXPECT_EQ(d.testMode, c.testMode && on);
        EXPECT_EQ(d.autoAccept, c.autoAccept && on);
    }
    // Without a secret nothing unlocks, not even an empty element.
    EXPECT_FALSE(ApplyCommandLineGate({"p", "", "b"}, QString()).accept);
    // The configured secret is empty here, so the text that unlocked the same list above is now an
    // ordinary argument.
    EXPECT_FALSE(ApplyCommandLineGate({"p", kSecret, "-Load_Avatar", avatar}, QString()).accept);
}

TEST_F(CommandLine, TheSecretComesFromTheEnvironmentOrAFileOnlyTheUserCanRead)
{
    const QString path = AutomationSecretFilePath();
    // Checked before anything is written, so the files made and removed below lie in the scratch
    // folder.
    EXPECT_TRUE(path.startsWith(folder + "/settings/"));
    QDir().mkpath(QFileInfo(path).absolutePath());
    // No variable and no file yet: the answer is an empty text, which unlocks nothing.
    EXPECT_EQ(ReadAutomationSecret(), QString());

    struct Case {
        QByteArray contents;
        QFile::Permissions mode;
        QString expected;
    };
    const QFile::Permissions owner = QFile::ReadOwner | QFile::WriteOwner;
    // The first three rows share their contents, so only the mode can decide: one read bit for the
    // group or for others is enough to ignore the file. The line end is not part of the secret.
    // The last row has the right mode but is refused as too short.
    const Case cases[] = {
        {QByteArray(kSecret) + "\n", owner, kSecret},
        {QByteArray(kSecret) + "\n", owner | QFile::ReadGroup, QString()},
        {QByteArray(kSecret) + "\n", owner | QFile::ReadOther, QString()},
        {"short\n", owner, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.contents.toStdString() + " " + std::to_string(int(c.mode)));
        // Opening an existing file for writing keeps its old mode, so each row starts with a new
        // file.
        QFile::remove(path);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.contents);
        // Closed first, so the contents are on disk before the secret is read through another
        // handle.
        f.close();
        ASSERT_TRUE(f.setPermissions(c.mode));
        EXPECT_EQ(ReadAutomationSecret(), c.expected);
    }
    // A link to a file of the right mode is not the file itself.
    const QString real = Write("real-secret", QByteArray(kSecret));
    // The target gets the accepted mode and a full-length secret, leaving the link itself as the
    // only reason for refusal.
    QFile(real).setPermissions(owner);
    QFile::remove(path);
    ASSERT_TRUE(QFile::link(real, path));
    EXPECT_EQ(ReadAutomationSecret(), QString());

    // The refused link still lies at the path, so this value can only have come from the
    // environment.
    qputenv(AutomationSecretVariable, "from-the-environment-0123");
    EXPECT_EQ(ReadAutomationSecret(), QString("from-the-environment-0123"));

    EXPECT_EQ(UnlocksAutomation(kSecret, kSecret), AutomationBuilt());
    // One character short, one too many, and nothing at all: the whole text has to match, not just
    // a common beginning.
    for (const QString& guess : {QString(kSecret).chopped(1), QString(kSecret) + "x", QString()})
        EXPECT_FALSE(UnlocksAutomation(guess, kSecret)) << guess.toStdString();
    // Two empty texts are equal, yet they must not unlock, or a machine with no secret set would
    // accept an empty argument.
    EXPECT_FALSE(UnlocksAutomation(QString(), QString()));
}

TEST_F(CommandLine, OutputPathsStayInsideTheOutputFolder)
{
    QDir().mkpath(folder + "/out/sub");
    QDir().mkpath(folder + "/elsewhere");
    // Both links lie inside the output folder and point out of it. The second points to a file
    // that does not exist, so a check that only resolves existing targets would miss it.
    QFile::link(folder + "/elsewhere", folder + "/out/away");
    QFile::link(folder + "/elsewhere/x.png", folder + "/out/link.png");
    struct Case {
        QString path;
        QString expected; // below the output folder; empty: refused
    };
    // Paths are judged after resolving, so "sub/../shot.png" is accepted although it contains
    // dots, while "away/x.png" is refused although it does not. "missing/x.png" is refused because
    // only the output folder itself is made, not folders below it, and "sub/.." because it names a
    // folder and not a file.
    const Case cases[] = {
        {"shot.png", "/shot.png"},
        {"sub/shot.png", "/sub/shot.png"},
        {folder + "/out/sub/../shot.png", "/shot.png"},
        {"../x.png", ""},
        {folder + "/elsewhere/x.png", ""},
        {"away/x.png", ""},
        {"link.png", ""},
        {"missing/x.png", ""},
        {"sub/..", ""},
        {"", ""},
        // A NUL makes the folder's canonical form come back as written.
        {QStringLiteral("..//") + QChar(0) + QStringLiteral(";/x.png"), ""},
        {QStringLiteral("sub") + QChar(0) + QStringLiteral("/x.png"), ""},
    };
    // A missing output folder is made.
    QSettings(VersionInfo::Instance().GetOrganizationName(), "preference")
        .setValue("Automation/OutputFolder", folder + "/fresh/out");
    // Neither "fresh" nor "out" exists yet, so both levels have to be made. The expected path
    // starts from the scratch folder, because canonicalFilePath gives an empty text for a path
    // that does not exist.
    EXPECT_EQ(ConfineOutputPath("a.png"),
              QFileInfo(folder).canonicalFilePath() + "/fresh/out/a.png");
    QSettings(VersionInfo::Instance().GetOrganizationName(), "preference")
        .setValue("Automation/OutputFolder", folder + "/out");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        QString why;
        const QString confined = ConfineOutputPath(c.path, &why);
        EXPECT_EQ(confined, c.expected.isEmpty() ? QString() : Out() + c.expected);
        // A reason is given exactly when the path is refused.
        EXPECT_EQ(why.isEmpty(), !c.expected.isEmpty());
    }
}

TEST_F(CommandLine, ASecondStartSendsFilePathsAbsolute)
{
    const QString previous = QDir::currentPath();
    // The current folder belongs to the whole process. It has to be the scratch folder while the
    // relative names are resolved, and it is put back before the check.
    QDir::setCurrent(folder);
    const QStringList sent =
        AbsoluteFileArguments({"vestoria", "dress.zpac", "nothing.zpac", "-Anti_Aliasing", "tool"});
    QDir::setCurrent(previous);
    // Only the garment changes. "nothing.zpac" does not exist and keeps its spelling, so a later
    // message names it as typed. "tool" does exist and stays as well, so existence alone is not
    // enough.
    EXPECT_EQ(sent, QStringList({"vestoria", garment, "nothing.zpac", "-Anti_Aliasing", "tool"}));
}

TEST_F(CommandLine, SizeCodesReadAsTenthsOnlyInCountsOfTwoEightOrTwentyFive)
{
    EXPECT_EQ(CutSizeCodes("17050850"), QStringList({"1705", "0850"}));
    // The ninth digit becomes a short code of its own and is not dropped, so the count is wrong
    // and the list can be refused later.
    EXPECT_EQ(CutSizeCodes("170508501"), QStringList({"1705", "0850", "1"}));
    // Four digits with the last one a tenth: 1705 is 170.5 and 0850 is 85.0.
    EXPECT_EQ(SizeCodeNumbers({"1705", "0850"}), std::vector<float>({170.5f, 85.0f}));
    // Three codes match none of the accepted counts, and the result is empty rather than the first
    // two values.
    EXPECT_TRUE(SizeCodeNumbers({"1705", "0850", "0900"}).empty());
    EXPECT_EQ(SizeCodeNumbers(CutSizeCodes(QString("1000").repeated(8))).size(), 8u);
    // Codes that are not numbers become 0 and are not refused; only the count is checked here.
    EXPECT_EQ(SizeCodeNumbers(CutSizeCodes(QString("abcd").repeated(25))),
              std::vector<float>(25, 0.0f));
    EXPECT_EQ(GarmentNameOf(garment), QString("dress"));
    // The name is taken only from a garment that exists; otherwise it is empty.
    EXPECT_EQ(GarmentNameOf(folder + "/missing.zpac"), QString());
}

TEST_F(CommandLine, MessagesWithoutTheSecretOpenOneFileOrSayWhyAndNeverQuit)
{
    // Longer than the runner accepts. At normal length a name without a file would bring a notice,
    // but this row expects no call at all.
    const QString huge = Message({QString(70000, 'a')});
    struct Case {
        QString message;
        MessageOrigin origin;
        QStringList calls;
    };
    const MessageOrigin peer = MessageOrigin::SecondStart;
    // A message without the secret can do one of two things: open the file it names, or say that
    // the file does not exist. Switches after the file are ignored, so "-e" neither closes the
    // window nor stops the open. Switches in front bring no call, even when a real avatar follows
    // them. A missing file gives the same notice from either origin.
    const Case cases[] = {
        {Message({garment}), peer, {"open " + garment}},
        {Message({garment, "-e"}), peer, {"open " + garment}},
        {Message({folder + "/none.zpac"}),
         peer,
         {"notice Cannot open " + folder + "/none.zpac: no such file."}},
        {Message({folder + "/none.zpac"}),
         MessageOrigin::OwnCommandLine,
         {"notice Cannot open " + folder + "/none.zpac: no such file."}},
        {Message({"-nonsense"}), peer, {}},
        {Message({"-e"}), peer, {}},
        {Message({"-clear"}), peer, {}},
        {Message({"-View_Shadow", "false"}), peer, {}},
        {Message({kOldToken, "-Load_Avatar", avatar}),
         peer,
         {QString("notice Cannot open %1: no such file.").arg(kOldToken)}},
        {Message({"-View_Shadow", "-Load_Avatar", avatar, "-Save_Image", "a.png"}), peer, {}},
        {Message({"-Open_test", "-toolexit"}), peer, {}},
        {"^", peer, {}},
        {"", peer, {}},
        {huge, peer, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.left(200).toStdString());
        RecordingHost host;
        AppMessageRunner runner(&host);
        runner.Receive(c.message, c.origin);
        // With no modal work open, Receive runs the message before it returns, so the calls can be
        // compared straight away.
        EXPECT_EQ(host.calls, c.calls);
        if (c.calls.isEmpty()) {
            // A message that did nothing must still leave a log line, so that it can be explained
            // afterwards.
            EXPECT_FALSE(runner.LogLines().isEmpty());
        }
    }
    EXPECT_TRUE(starts.isEmpty());
}

TEST_F(CommandLine, UnlockedMessagesRunTheWalkInsideTheOutputFolder)
{
    // The fixture's destructor restores the variable, so the unlocking ends with this test.
    qputenv(AutomationSecretVariable, kSecret);
    const QString morph = Write("morph.obj", "x");
    const QString pose = Write("pose.pos", "x");
    struct Case {
        QStringList arguments;
        QStringList calls;
    };
    const QString shot = Out() + "/shot.png";
    // Bad values fall back and do not stop the walk: a size of "300" keeps 600x800, and a camera
    // of "x y" keeps 0,0. A path outside the output folder drops that picture or save alone. Codes
    // are tenths of a centimetre handed over in millimetres, so 1705 is 170.5 cm and arrives as
    // 1705, and 0850 arrives as 850. Two codes suit the plain switch and eight the one measured to
    // the neck; twenty-five reach SizeAvatar without values, and three do not reach it.
    const Case cases[] = {
        {{"-Load_Avatar", avatar, "-Save_Image", "shot.png"},
         {"avatar " + avatar, "snapshot " + shot + " 600x800 0 0  0,0"}},
        {{"-Load_Avatar", avatar, "-Morph_Avatar", morph, "-Save_Image", "shot.png"},
         {"avatar " + avatar, "morph " + morph + " 30", "pending " + shot + " 600x800 0 0  0,0"}},
        {{"-Load_Avatar", avatar, "-Save_Image", "../x.png"}, {"avatar " + avatar}},
        {{"-Load_Cloth", garment, "-Save_Image_Size", "300 400", "-Set_Camera", "10 20",
          "-Save_Image_Angle", "45", "-Save_Images_In_8Directions", "-Save_Image", "s.png"},
         {"garment " + garment, "snapshot " + Out() + "/s.png 300x400 45 1 dress 10,20"}},
        {{"-Save_Image_Size", "300", "-Set_Camera", "x y", "-Save_Image", "s.png"},
         {"snapshot " + Out() + "/s.png 600x800 0 0  0,0"}},
        {{"-Save_Image"}, {}},
        {{"-Load_Avatar", folder + "/none.avt"}, {}},
        // Frame counts are cut to whole numbers: one that is not finite is
        // ignored, a huge one held.
        {{"-Morph_Avatar", morph, "-Morph_Frame_Count", "nan"}, {"morph " + morph + " 30"}},
        {{"-Morph_Avatar", morph, "-Morph_Frame_Count", "1e30"}, {"morph " + morph + " 100000"}},
        {{"-Load_Avatar_Size", "17050850"}, {"size 1705 850"}},
        {{"-Load_Avatar_Size", "170508500900"}, {}},
        {{"-Load_Avatar_Size_Height_To_Neck", "17050850"}, {}},
        {{"-Load_Avatar_Size_Height_To_Neck", QString("1000").repeated(8)},
         {"size neck 1000 1000 1000 1000 1000 1000 1000 1000"}},
        {{"-Load_Avatar_Size", QString("1000").repeated(25)}, {"size "}},
        {{"-Load_Avatar_Size", "17050850", "-Load_Pose", pose, "-Hide_Avatar", "-Save_Image",
          "p.png"},
         {"size 1705 850", "stop animation", "hide",
          "pending " + Out() + "/p.png 600x800 0 0  0,0"}},
        {{"-o", garment, "-s", "saved.zpac", "-s", "saved.pacx", "-s", "/tmp/out.zpac"},
         {"new", "garment " + garment, "save " + Out() + "/saved.zpac",
          "savepacx " + Out() + "/saved.pacx"}},
        {{"-clear", "-e"}, {"new", "close"}},
        {{"-nonsense", "-Hide_Avatar"}, {"hide"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        RecordingHost host;
        AppMessageRunner runner(&host);
        runner.Receive(Message(QStringList{kSecret} + c.arguments), MessageOrigin::SecondStart);
        // Without automation the secret is just a name that no file has.
        const QStringList locked{QString("notice Cannot open %1: no such file.").arg(kSecret)};
        EXPECT_EQ(host.calls, AutomationBuilt() ? c.calls : locked);
    }
    // The walk runs entirely on the host, so even unlocked it starts no program.
    EXPECT_TRUE(starts.isEmpty());
}

TEST_F(CommandLine, TestCommandsStartOnlyAllowedProgramsAndLeaveTheProgramRunning)
{
    struct Case {
        QStringList arguments;
        MessageOrigin origin;
        QStringList calls;
        QStringList starts;
    };
    const MessageOrigin peer = MessageOrigin::SecondStart;
    // The menu capture's folder: inside the results tree, named by the
    // message's version, which may not climb out of it.
    const QString uiFolder = AutomationOutputFolder() +
                             "/Auto-test/Test-Release/Results/UI-Test/v3/Linux_" +
                             VersionInfo::Instance().GetOrganizationName() + "_x64/";
    // These commands carry no secret; they depend on the build, the allowed programs and the
    // origin. The garment and /bin/sh both exist but are not on the list, so nothing starts.
    // -toolexit closes the window only from the program's own command line, never for a second
    // start. The picture folder takes its version from the third value, "3" giving v3, and a value
    // that would climb out of the folder is refused. After a successful test open the tool is
    // started with the file and "O".
    const Case cases[] = {
        {{"-Open_test", "-crashed", program},
         peer,
         {"place", "automated 1"},
         {program + " -restart"}},
        {{"-Open_test", "-crashed", garment}, peer, {}, {}},
        {{"-Open_test", "-crashed", "/bin/sh"}, peer, {}, {}},
        {{"-Open_test", "-toolexit"}, peer, {}, {}},
        {{"-Open_test", "-toolexit"}, MessageOrigin::OwnCommandLine, {"automated 0", "close"}, {}},
        {{"-Open_test", "-nolog", program, garment},
         peer,
         {"test open " + garment},
         {program + " " + garment + " O"}},
        {{"-Open_test", "-log", garment, garment}, peer, {}, {}},
        {{"-Test", "-UI", "1", "2", "3", "4"}, peer, {"ui " + uiFolder + " 4"}, {}},
        {{"-Test", "-UI", "1", "2", "..", "4"}, peer, {}, {}},
        {{"-Test", "-UI", "1", "2", "a/../../b", "4"}, peer, {}, {}},
        {{"-Test", "-Install", "1", "2"}, peer, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        // The launcher writes into one list for the whole test, so each row empties it first.
        starts.clear();
        RecordingHost host;
        AppMessageRunner runner(&host);
        runner.Receive(Message(c.arguments), c.origin);
        const bool built = AutomationBuilt();
        EXPECT_EQ(host.calls, built ? c.calls : QStringList());
        EXPECT_EQ(starts, built ? c.starts : QStringList());
        // A row that expects neither a call nor a start must at least have logged why.
        EXPECT_FALSE(runner.LogLines().isEmpty() && c.calls.isEmpty() && c.starts.isEmpty());
    }
    // A failed open tells the tool "X"; a project that did not open stops it.
    for (auto [result, expected] :
         {std::pair{AppMessageHost::TestOpen::NotOpened,
                    QStringList{program + " " + garment + " X"}},
          std::pair{AppMessageHost::TestOpen::ProjectNotOpened, QStringList{}}}) {
        starts.clear();
        RecordingHost host;
        // Set before the message, since Receive runs the test open at once.
        host.testOpen = result;
        AppMessageRunner runner(&host);
        runner.Receive(Message({"-Open_test", "-nolog", program, garment}), peer);
        EXPECT_EQ(starts, AutomationBuilt() ? expected : QStringList());
    }
}

TEST_F(CommandLine, MessagesWaitInOrderWhileModalWorkIsOpen)
{
    RecordingHost host;
    AppMessageRunner runner(&host);
    host.modal = true;
    // Two different files, so that the order in which they run can be told apart later.
    runner.Receive(Message({garment}), MessageOrigin::SecondStart);
    runner.Receive(Message({avatar}), MessageOrigin::SecondStart);
    EXPECT_TRUE(host.calls.isEmpty());
    EXPECT_EQ(runner.Waiting(), 2);
    // A peer that keeps sending meanwhile fills no more than the bound.
    for (int i = 0; i < AppMessageRunner::MaxWaiting; ++i)
        runner.Receive(Message({garment}), MessageOrigin::SecondStart);
    // Two were waiting and MaxWaiting more arrived, so the last two were turned away. The queue
    // keeps the oldest messages, which the order check below confirms.
    EXPECT_EQ(runner.Waiting(), AppMessageRunner::MaxWaiting);
    host.modal = false;
    // No further message is sent. Running the event loop is enough for the runner to notice that
    // the modal work has ended and to empty its queue.
    QTRY_COMPARE(runner.Waiting(), 0);
    ASSERT_EQ(host.calls.size(), AppMessageRunner::MaxWaiting);
    EXPECT_EQ(host.calls.mid(0, 2), QStringList({"open " + garment, "open " + avatar}));
}

// The real window: its open is what the recording subclass checks.
class RecordingWindow : public Vestoria {
public:
    // Takes the start's arguments in the form Message builds, so the window splits them like a
    // message from a second start.
    explicit RecordingWindow(const QString& arguments)
        : Vestoria(nullptr, nullptr, nullptr, arguments)
    {
    }
    // Notes the path and reports success without loading, so the one-byte garment file does no
    // harm.
    bool OpenFilePath(const QString& path) override
    {
        opened << path;
        return true;
    }
    QStringList opened;
};

TEST_F(CommandLine, TheWindowOpensTheStartsFileAndAPeersMessageWaitsForItsDialog)
{
    // Declared before the window and so destroyed after it, which keeps message boxes scripted
    // while the window closes.
    VstTest::ScriptedMessages boxes;
    RecordingWindow window(Message({garment}));
    // The file named on the command line is opened by this call, and only once, as the list shows.
    window.OpenStartupProject();
    EXPECT_EQ(window.opened, QStringList({garment}));
    // The start-up project is not beside the test: its load's own message.
    const size_t atStart = boxes.Shown().size();

    // A message sent while a dialog is open runs after it, not inside it.
    QDialog dialog(&window);
    int shownInside = -1;
    // A timer of zero fires as soon as exec() runs its event loop, so the message arrives while
    // the dialog is modal.
    QTimer::singleShot(0, &dialog, [&] {
        // Called by name, directly and in the same thread, so the message has been received by the
        // time the next line counts the boxes.
        QMetaObject::invokeMethod(&window, "AppMessage", Qt::DirectConnection,
                                  Q_ARG(QString, Message({folder + "/none.zpac"})));
        shownInside = static_cast<int>(boxes.Shown().size() - atStart);
        dialog.accept();
    });
    dialog.exec();
    // The count starts at -1, so 0 also proves that the timer's function ran.
    EXPECT_EQ(shownInside, 0);
    QTRY_COMPARE(boxes.Shown().size(), atStart + 1);
    EXPECT_EQ(boxes.Shown()[atStart].text, "Cannot open " + folder + "/none.zpac: no such file.");
    // The start's own arguments and the later message are both listed.
    EXPECT_EQ(window.Messages().size(), 2);
    // The file that does not exist was reported without reaching OpenFilePath.
    EXPECT_TRUE(window.opened == QStringList({garment}));
}

// The window with a recording 3D view, so that its open command reaches the
// file dialog; nothing is unsaved.
class DialogWindow : public Vestoria {
public:
    DialogWindow() : Vestoria(nullptr, nullptr, nullptr, QString()) {}
    // Gives the window a view that can be paused without a real 3D surface.
    View3DBase* GetView3D() override { return &view3D; }
    int AskSave() override { return 1; }
    VstTest::RecordingView3D view3D;
};

TEST_F(CommandLine, AMessageSentDuringAnOpenDialogRunsAfterIt)
{
    VstTest::ScriptedMessages boxes;
    VstTest::ScriptedFileDialogs dialogs;
    DialogWindow window;
    int shownInside = -1;
    int waitingInside = -1;
    // The function runs while the scripted file dialog counts as open. The empty path that goes
    // with it leaves nothing to load afterwards.
    dialogs.Add({QString(), QString(), [&] {
                     window.AppMessage(Message({folder + "/none.zpac"}));
                     shownInside = static_cast<int>(boxes.Shown().size());
                     waitingInside = window.MessageRunner().Waiting();
                 }});
    window.OnFileLoadCloth();
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(shownInside, 0);
    // The message is held, not lost: one is waiting inside the dialog, and its box appears once
    // the event loop runs again.
    EXPECT_EQ(waitingInside, 1);
    QTRY_COMPARE(boxes.Shown().size(), size_t(1));
    EXPECT_EQ(boxes.Shown()[0].text, "Cannot open " + folder + "/none.zpac: no such file.");
}

TEST_F(CommandLine, TheWindowRunsMessagesOnItsOwnServices)
{
    VstTest::ScriptedMessages boxes;
    qputenv(AutomationSecretVariable, kSecret);
    const bool built = AutomationBuilt();
    struct Case {
        QStringList arguments;
        std::function<bool(RecordingWindow&, const QStringList& log)> holds;
    };
    const auto logged = [](const char* text) {
        return [text](RecordingWindow& w, const QStringList& log) {
            // Asks for three things: the window is still open, no file was opened, and a new log
            // line contains the text. An empty text matches any line, so a build without
            // automation only has to log something.
            return w.isVisible() && w.opened.isEmpty() && !log.filter(text).isEmpty();
        };
    };
    const Case cases[] = {
        {{garment, "-e"},
         [&](RecordingWindow& w, const QStringList&) {
             // Without the secret "-e" is ignored: the garment opens and the window stays.
             return w.isVisible() && w.opened == QStringList{garment};
         }},
        {{"-e"}, logged("unknown switch -e")},
        {{"-nonsense"}, logged("unknown switch -nonsense")},
        {{kSecret, "-Save_Image", "../x.png"}, logged(built ? "refused" : "")},
        {{kSecret, "-Hide_Avatar"},
         [&](RecordingWindow& w, const QStringList&) {
             // The loop checks the action before each message, so an unlocked hide unchecks it and
             // a locked one leaves it as it was.
             return w.findChild<QAction*>("action_AvatarHide")->isChecked() == !built;
         }},
        {{"-Open_test", "-crashed", program},
         [&](RecordingWindow& w, const QStringList&) {
             return w.isVisible() &&
                    starts == (built ? QStringList{program + " -restart"} : QStringList());
         }},
        // Last: it closes the window the cases share.
        {{kSecret, "-e"},
         [&](RecordingWindow& w, const QStringList&) { return w.isVisible() == !built; }},
    };
    // One window: the runner keeps nothing of a message but its log, and
    // each case reads only the lines it added.
    RecordingWindow window{QString()};
    QAction* hide = window.findChild<QAction*>("action_AvatarHide");
    ASSERT_TRUE(hide);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        starts.clear();
        window.opened.clear();
        window.show();
        // An action that is not checkable ignores setChecked, and the hide case would then have no
        // state to compare.
        hide->setCheckable(true);
        hide->setChecked(true);
        // The log grows over all cases, so its length is taken before the message and only the
        // lines after it are examined.
        const int logged = window.MessageRunner().LogLines().size();
        window.AppMessage(Message(c.arguments));
        const QStringList lines = window.MessageRunner().LogLines().mid(logged);
        EXPECT_TRUE(c.holds(window, lines)) << lines.join('\n').toStdString();
    }
    // Without automation the secret is a name no file has, and says so.
    EXPECT_EQ(boxes.Shown().size(), built ? 0u : 3u);
}

// The window's own test commands: the install test's three pictures, and a
// test open of a motion that opens the start-up project first.
TEST_F(CommandLine, TheWindowsTestCommandsPictureTheAvatarEditorAndOpenMotionsOnTheProject)
{
    if (!AutomationBuilt()) GTEST_SKIP() << "a build without automation";
    VstTest::ScriptedMessages boxes;
    // The plain window, with its own file opening, because this test is about what the real
    // services do.
    Vestoria window(nullptr, nullptr, nullptr, QString());

    window.AppMessage(Message({"-Test", "-Install", "1", "2"}));
    const QDir results(AutomationOutputFolder() + "/Auto-test/Test-Release/Results/Install-Test/v" +
                       VersionInfo::Instance().GetVersionText() + "/Linux_" +
                       VersionInfo::Instance().GetOrganizationName() + "_x64");
    for (const char* name : {"AvatarStyleWidget.png", "AvatarSizingWidget.png", "MainWidget.png"}) {
        SCOPED_TRACE(name);
        const QImage picture(results.filePath(name));
        EXPECT_FALSE(picture.isNull());
    }
    // The picture has the window's own size, so it shows the whole window.
    EXPECT_EQ(QImage(results.filePath("MainWidget.png")).size(), window.size());
    // The two editor pictures must differ, which shows that the editor changed its page between
    // them.
    EXPECT_FALSE(QImage(results.filePath("AvatarStyleWidget.png")) ==
                 QImage(results.filePath("AvatarSizingWidget.png")));
    ASSERT_TRUE(window.AvatarEditor());
    // The test opened the editor only for the pictures. Afterwards it is hidden and its menu
    // action unchecked, as before.
    EXPECT_TRUE(window.AvatarEditor()->isHidden());
    EXPECT_FALSE(window.action_AvatarStyle->isChecked());

    // A garment its reader refuses: the dispatcher ran, but the tool hears
    // "X".
    starts.clear();
    window.AppMessage(Message({"-Open_test", "-nolog", program, garment}));
    EXPECT_EQ(starts, QStringList{program + " " + garment + " X"});

    // No avatar for the motion once the empty project is in: the tool hears
    // "X"; a project that does not open stops the test open.
    const QString project = Write(
        "start.ZPrj",
        "OSW File Version: 6|^^|Avatar link: 1|^^|AvatarModel: NULL|^^|Cloth link: 1|^^|"
        "ClothModel: NULL|^^|SceneProp link: 1|^^|ScenePropModel: NULL|^^|"
        "ScenePropModelParameter: 1.000000 0 0 1 2 0 0 0|^^|Animation link: 1|^^|Animation: NULL|^^|"
        "AnimationParameter: 1.000000 0 1 2 0 0 0 0 30.000000 1.000000|^^|PointCacheShapeName: NULL|^^|");
    // The contents are never reached in either case: the first stops for want of an avatar, the
    // second because its project does not open.
    const QString motion = Write("walk.mtn", "not a motion");
    QSettings paths(VersionInfo::Instance().GetOrganizationName(), "Path");
    for (const auto& [projectPath, expected] :
         {std::pair{project, QStringList{program + " " + motion + " X"}},
          std::pair{folder + "/none.ZPrj", QStringList{}}}) {
        SCOPED_TRACE(projectPath.toStdString());
        paths.setValue("projectFilePath", projectPath);
        // Written out now, so the window's own settings object finds the new project path when the
        // message runs.
        paths.sync();
        starts.clear();
        const size_t shown = boxes.Shown().size();
        window.AppMessage(Message({"-Open_test", "-nolog", program, motion}));
        EXPECT_EQ(starts, expected);
        // Makes sure the text compared next belongs to this message and is not left from the one
        // before.
        ASSERT_GT(boxes.Shown().size(), shown);
        EXPECT_EQ(boxes.Shown().back().text, expected.isEmpty() ? "Failed to open ZPrj file - " + projectPath
                                                                : QString("No Avatars."));
    }
}

TEST_F(CommandLine, TheWindowSizesItsAvatarByTheCodesThroughATimedMorph)
{
    if (!AutomationBuilt()) GTEST_SKIP() << "a build without automation";
    qputenv(AutomationSecretVariable, kSecret);
    VstTest::ScriptedMessages boxes;
    // The window first: closing it would clear the avatar.
    DialogWindow window;
    VstTest::SkinnedBody body;
    body.LoadIntoAvatar();
    Avatar& avatar = gLibrary.avatar;
    // The grid holds the rows of known bodies between which the measurements are interpolated.
    avatar.bodyMatrix = body.MakeBodyGrid();
    const std::vector<float> before = avatar.currentBody.lengthValues;
    struct Case {
        QString sizeSwitch, codes;
        bool started;
    };
    // The count has to suit the switch: two codes start a sizing by total height and eight one by
    // the neck. Three codes, or two with the neck switch, start nothing.
    const Case cases[] = {
        {"-Load_Avatar_Size", "17050850", true},
        {"-Load_Avatar_Size", "170508500900", false},
        {"-Load_Avatar_Size_Height_To_Neck", "17050850", false},
        {"-Load_Avatar_Size_Height_To_Neck", "14000850055003000900085005000400", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.sizeSwitch + " " + c.codes).toStdString());
        // A refused row leaves these fields untouched, so they are emptied first; otherwise it
        // would show the targets of the row before.
        avatar.targetSizeValues.clear();
        gLibrary.avatarTransition = false;
        window.view3D.simulating.clear();
        window.AppMessage(
            Message({kSecret, c.sizeSwitch, c.codes, "-Morph_Frame_Count", "12"}));
        EXPECT_EQ(avatar.morphing, c.started);
        EXPECT_EQ(gLibrary.avatarTransition, c.started);
        // An accepted sizing switches the simulation on exactly once, since its ticks carry the
        // morph; a refused one does not touch it.
        EXPECT_EQ(window.view3D.simulating,
                  c.started ? std::vector<bool>{true} : std::vector<bool>{});
        // Two codes still fill the complete set, the other values coming from the grid.
        EXPECT_EQ(avatar.targetSizeValues.size(), c.started ? Body::SizeValueCount : 0u);
        if (c.started) {
            // The twelve comes from -Morph_Frame_Count, although that switch follows the sizes in
            // the message.
            EXPECT_FLOAT_EQ(gLibrary.avatarTransitionSteps, 12.0f);
            // 1705 and 850 mm: total heights 1555 and 1755 put 1705 three
            // quarters up the rows, To Neck 1300 + 0.75 x 200; by the neck
            // the first code, 140.0 cm, is To Neck itself.
            EXPECT_NEAR(avatar.targetSizeValues[0], c.codes.size() == 8 ? 1450.0f : 1400.0f,
                        0.01f);
        }
        // The morph moves the avatar on the simulation's tick, not here.
        EXPECT_EQ(avatar.currentBody.lengthValues, before);
        // Stopped by hand, since no tick runs here to finish it, and the next row may expect that
        // no morph has started.
        avatar.morphing = false;
    }
    avatar.morphing = false;
    avatar.targetSizeValues.clear();
    // gLibrary outlives this test, so a transition left on would reach the next one.
    gLibrary.avatarTransition = false;
}

} // namespace

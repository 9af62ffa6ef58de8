/*
 * Checks the path from a failed stAssert to the bug report file, the fatal message and the quit
 * request, then the message box functions and the reading of the server address. A report holds
 * the line of the failed check and, when a pattern editor hangs under gLibrary.root, a dump of its
 * undo stack. Much of this works on global state: the report path, the main frame, the drawing
 * switch, the box presenter and the quit handler. The tests swap these in and put them back,
 * because later tests use the same globals.
 */
#include "core/DialogMessageBox.h"
#include "core/Failure.h"
#include "core/Utility.h"
#include "editor/PatternEditor.h"
#include "document/Library.h"
#include "editor/UnReFunction.h"
#include "support/RecordingFrame.h"
#include "support/TestSeams.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace Sartorine;

namespace {

// Gives an empty string for a file that can't be opened as well as for an empty one, so a test
// that expects no content has to check separately that the file exists.
QString ReadAll(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return QString();
    return QString::fromLocal8Bit(f.readAll());
}

// The editor is a member of the fixture but is linked into the global tree by InstallEditor().
// TearDown() has to unlink it before the member is destroyed, or the root would be left with a
// pointer to a dead editor.
class FailureReport : public ::testing::Test {
protected:
    // A path left here would make a failed check append to that older report instead of starting a
    // new one.
    void SetUp() override { gLibrary.CurrentBugReportPath.clear(); }
    void TearDown() override
    {
        editor.DetachFromParent();
        gLibrary.CurrentBugReportPath.clear();
    }

    // An editor with one garment record and one avatar record.
    void InstallEditor()
    {
        editor.AddUndo(new UnReFunction(&editor));
        // Built while sync was on, pushed with it off: no sync runs.
        editor.syncFlag = true;
        auto* avatarRecord = new UnReFunctionAvatar(&editor);
        editor.syncFlag = false;
        editor.AddUndo(avatarRecord);
        // Being under the root is what lets the report find the editor; without this step no dump
        // is written.
        gLibrary.root.AddChild(&editor);
    }

    PatternEditor editor;
};

// The text expected after the two records of InstallEditor(), compared in full, so a change in the
// dump format has to be made here too. Two records give the size 2 and the position 1, counted
// from zero.
const char* const kDump = "stack size: 2, curStackPos: 1\n"
                          "[0] X UnReFunction\n"
                          "[1] O UnReFunctionAvatar\n"
                          "- Avatar\n";

} // namespace

TEST_F(FailureReport, HoldingCheckDoesNothing)
{
    VstTest::ScriptedMessages messages;
    VstTest::AssertRecorder recorder;
    // Lets a failed check go on to the report and the message. Set here so that a check that fired
    // by mistake would show a box.
    recorder.runDefaultPath = true;
    stAssert(true, "Somewhere.cpp", 12);
    EXPECT_TRUE(recorder.Failures().empty());
    EXPECT_TRUE(messages.Shown().empty());
}

TEST_F(FailureReport, FailedCheckWritesReportAndShowsFatalMessage)
{
    InstallEditor();
    VstTest::ScriptedMessages messages;
    VstTest::AssertRecorder recorder;
    recorder.runDefaultPath = true;
    // The counter runs on across tests, so only the difference counts.
    const int quitsBefore = VstTest::QuitRequestCount();
    stAssert(false, "Source\\Pattern.cpp", 77);
    EXPECT_EQ(VstTest::QuitRequestCount(), quitsBefore + 1);

    ASSERT_EQ(messages.Shown().size(), 1u);
    const VstTest::ShownMessage& shown = messages.Shown()[0];
    EXPECT_EQ(shown.kind, 9);
    const QString prefix =
        "Error code : E11000 - Unexpected Error. Please click the Crash Report button below. "
        "When reporting a bug, please search and attach the ";
    ASSERT_TRUE(shown.text.startsWith(prefix));
    // The message ends with the path of the report, so what follows the fixed text is the file
    // name to open.
    const QString path = shown.text.mid(prefix.size());
    // The name holds date and time down to the second, so two reports in the same second get the
    // same name.
    EXPECT_TRUE(QRegularExpression(".*/BugReport_\\d{4}_\\d\\d_\\d\\d_\\d\\d_\\d\\d_\\d\\d\\.txt$")
                    .match(path)
                    .hasMatch())
        << path.toStdString();
    EXPECT_TRUE(path.startsWith(GetPrivateTempFolder() + "/"));
    EXPECT_EQ(ReadAll(path), QString("stAssert filePath = Source\\Pattern.cpp, line = 77\n") + kDump);
    // A report made by a failed check does not become the current one; only WriteBugReport(true,
    // ...) sets this path.
    EXPECT_TRUE(gLibrary.CurrentBugReportPath.isEmpty());
    QFile::remove(path);
}

TEST_F(FailureReport, TwoChecksInOneSecondShareOneFile)
{
    InstallEditor();
    VstTest::ScriptedMessages messages;
    // Retry when the two reports straddle a second boundary.
    for (int attempt = 0; attempt < 5; ++attempt) {
        const QString first = gLibrary.WriteBugReport(false, "a.cpp", 1);
        const QString second = gLibrary.WriteBugReport(false, "b.cpp", 2);
        // Different names mean that the clock moved on to the next second between the calls. Both
        // files are removed and the pair is tried again.
        if (first != second) {
            QFile::remove(first);
            QFile::remove(second);
            continue;
        }
        // The second report is appended to the first, and each brings its own check line and its
        // own dump.
        EXPECT_EQ(ReadAll(first), QString("stAssert filePath = a.cpp, line = 1\n") + kDump +
                                      "stAssert filePath = b.cpp, line = 2\n" + kDump);
        QFile::remove(first);
        return;
    }
    FAIL() << "could not write two reports within one second";
}

TEST_F(FailureReport, KeptReportTakesLaterCheckLinesOnly)
{
    InstallEditor();
    // With true the report has no check line, only the dump, and its path is remembered in
    // gLibrary.
    const QString kept = gLibrary.WriteBugReport(true, "", 0);
    EXPECT_EQ(gLibrary.CurrentBugReportPath, kept);
    EXPECT_EQ(ReadAll(kept), QString(kDump));

    VstTest::ScriptedMessages messages;
    VstTest::AssertRecorder recorder;
    recorder.runDefaultPath = true;
    stAssert(false, "Late.cpp", 5);
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_TRUE(messages.Shown()[0].text.endsWith(kept));
    // The dump appears once: a check that fails while a report is kept adds its line to that file
    // and no second dump.
    EXPECT_EQ(ReadAll(kept), QString(kDump) + "stAssert filePath = Late.cpp, line = 5\n");
    QFile::remove(kept);
}

TEST_F(FailureReport, WithoutPatternEditorOnlyTheCheckLineIsWritten)
{
    const QString path = gLibrary.WriteBugReport(false, "x.cpp", 9);
    EXPECT_EQ(ReadAll(path), "stAssert filePath = x.cpp, line = 9\n");
    QFile::remove(path);
    const QString kept = gLibrary.WriteBugReport(true, "", 0);
    // The content is empty, so existence is checked apart from it.
    EXPECT_TRUE(QFileInfo::exists(kept));
    EXPECT_TRUE(ReadAll(kept).isEmpty());
    QFile::remove(kept);
}

// Closing the box asks the 3D view for a frame when it turns drawing back
// on: a tick that asked for one meanwhile would wait for it for ever.
TEST(MessageWrappers, ShowMessageBoxHidesDrawingWhileOpen)
{
    VstTest::RecordingFrame frame;
    VstTest::RecordingView3D view;
    frame.view3D = &view;
    MainFrameBase* keptFrame = gLibrary.mainFrame;
    gLibrary.mainFrame = &frame;
    // Drawing that was on is turned off and on again, which gives one request. Drawing that was
    // already off stays off and gives none.
    for (bool before : {true, false}) {
        view.requests.clear();
        gLibrary.DrawingEnabled = before;
        // Starts as true so that the later check fails if the presenter is never called.
        bool duringShow = true;
        auto previous = DialogMessageBox::SetPresenter([&](DialogMessageBox& box) {
            duringShow = gLibrary.DrawingEnabled;
            EXPECT_EQ(box.GetKind(), 0);
            box.ClickButton("OK");
        });
        ShowMessageBox("hello");
        // Put back before duringShow goes out of scope, since the presenter holds a reference to
        // it.
        DialogMessageBox::SetPresenter(previous);
        EXPECT_FALSE(duringShow);
        EXPECT_EQ(gLibrary.DrawingEnabled, before);
        EXPECT_EQ(view.requests, before ? std::vector<bool>{true} : std::vector<bool>{});
    }
    // The last round leaves drawing off.
    gLibrary.DrawingEnabled = true;
    gLibrary.mainFrame = keptFrame;
}

TEST(MessageWrappers, KindResultsFollowTheClickedButton)
{
    struct Case {
        int kind;
        QString clicks;
        int expected;
    };
    // The result follows the button: OK and YES give 0, NO 1, CANCEL 2, OVERWRITE 3 and SAVE AS 4.
    // In "REPORT|OK" the first click leaves the box open and the second closes it, so still only
    // one box is shown.
    const Case cases[] = {
        {2, "REPORT|OK", 0}, {0, "OK", 0}, {3, "NO", 1}, {3, "YES", 0},
        {4, "CANCEL", 2},    {6, "OVERWRITE", 3}, {7, "SAVE AS", 4}, {9, "OK", 0},
    };
    VstTest::OpenedUrls supportPage; // the warning's REPORT button opens it
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        VstTest::ScriptedMessages messages;
        messages.Answer(c.clicks);
        EXPECT_EQ(ShowMessageBoxOfKind("question", c.kind), c.expected);
        EXPECT_EQ(messages.Shown().size(), 1u);
    }
}

// The real quit request, made inside the running main loop and before it
// starts: either way the loop ends, and a later nested loop still runs.
TEST(MessageWrappers, FatalMessageEndsTheMainLoopWhenItComesBeforeOrInsideIt)
{
    // Passing null removes the recording handler, so the real quit request runs; the old handler
    // is kept to be put back at the end.
    const QuitRequestHandler recording = SetQuitRequestHandler(nullptr);
    for (bool beforeLoop : {false, true}) {
        SCOPED_TRACE(beforeLoop ? "before the loop" : "inside the loop");
        VstTest::ScriptedMessages messages;
        // Qt ignores a quit made before exec() has started, so a request made this early has to be
        // held until the loop runs.
        if (beforeLoop)
            ShowFatalErrorAndQuit("fatal");
        else
            QTimer::singleShot(0, [] { ShowFatalErrorAndQuit("fatal"); });
        // Ends a loop that missed the quit after five seconds with code 7, so the test fails on
        // the expected 0 instead of hanging.
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(7); });
        guard.start(5000);
        EXPECT_EQ(QCoreApplication::exec(), 0);
        ASSERT_EQ(messages.Shown().size(), 1u);
        EXPECT_EQ(messages.Shown()[0].kind, 9);
        EXPECT_EQ(messages.Shown()[0].text, "fatal");
    }
    SetQuitRequestHandler(recording);

    // Returns 3 only if no earlier quit request is still waiting to end the next loop.
    QEventLoop nested;
    QTimer::singleShot(0, &nested, [&] { nested.exit(3); });
    EXPECT_EQ(nested.exec(), 3);
}

TEST(ReadServerUrl, TakesTheAddressFileOnlyWhenItReadsBackWhole)
{
    VstTest::ProgramFolder program(VstTest::MakeScratchFolder());
    // Taken after the program folder has been switched to the scratch folder, so the file is not
    // written beside the real program.
    const QString path = GetApplicationFolder() + "TAV_URL.txt";
    struct Case {
        const char* label;
        QByteArray content;
        bool create;
        QString expected;
    };
    const Case cases[] = {
        {"missing file", "", false, ""},
        {"plain address", "https://reports.example", true, "https://reports.example"},
        {"trailing line feed stays", "https://reports.example\n", true, "https://reports.example\n"},
        {"CR LF gives the default", "https://reports.example\r\n", true, ""},
        {"too long for the buffer", QByteArray(120, 'a'), true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Removes what the case before left behind; the missing file case depends on it.
        QFile::remove(path);
        if (c.create) {
            // The file is closed at the end of this block, which puts the bytes on disk before
            // ReadServerUrl() opens it.
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.content);
        }
        EXPECT_EQ(ReadServerUrl(), c.expected);
    }
    QFile::remove(path);
}

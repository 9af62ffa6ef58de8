// The main window's life cycle, offscreen, each test in fresh settings with
// scripted message boxes: closing with its save question (through the title
// frame's three ways in), the window state written and read back, damaged
// state values, the start-up steps with the autosave recovery and the avatar
// editor, and the preferences' callbacks.
#include "app/avatareditor/DialogAvatarEditor.h"
#include "app/browsers/STListWidget.h"
#include "app/mainwindow/DummyMainFrame.h"
#include "app/startup/InitializeInterface.h"
#include "app/startup/TitleFrame.h"
#include "app/widgets/STMainDockWidget.h"
#include "app/widgets/STDialog.h"
#include "app/widgets/STToolBar.h"
#include "core/ClientInfo.h"
#include "core/DialogMessageBox.h"
#include "core/Utility.h"
#include "pattern/seams/ThickParametricLine.h"

#include <QLabel>
#include "scene/SceneGraph.h"
#include "sewing/SewingStyleProperty.h"
#include "SaveFixture.h"
#include "support/SettingsOrg.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QMenu>
#include <QSettings>
#include <QSignalBlocker>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace Sartorine;

namespace {

using VstTest::Org;

// StateWindow passes the shared gQuit to every window it builds, so an accepted close adds one to
// a counter and the test process lives on to check what the close did.
class CountingQuit : public InitializeInterface {
public:
    void Quit() override { ++quits; }
    int quits = 0;
};

// Logs each timer request in call order and starts nothing. A stop followed by a restart therefore
// reads as {false, true}.
class WindowStateTimerView3D : public VstTest::RecordingView3D {
public:
    void SetTimerRunning(bool running) override { timer.push_back(running); }
    std::vector<bool> timer;
};

// A 3D view with a scene, for the start-up project's load.
class WindowStateSceneView3D : public WindowStateTimerView3D, public SceneGraph {};

// Global because StateWindow hands its address to the Vestoria base before any member of its own
// exists. The count survives from one test to the next, so SetUp puts it back to zero.
CountingQuit gQuit;

// The window with a 2D view over the test's editor, a recording 3D view, a
// plain picture in place of the GL grab and a quit that is only counted.
class StateWindow : public Vestoria {
public:
    // Only the frame and the argument string get through to Vestoria. The application and quit
    // arguments are ignored, which is why callers can pass nullptr for both.
    StateWindow(QApplication*, TitleFrame* frame, InitializeInterface*, QString arguments)
        : Vestoria(nullptr, frame, &gQuit, arguments)
    {
    }
    View3DBase* GetView3D() override
    {
        // Once Scene() has set the pointer, the scene view stands in for the recorder, and timer
        // calls are then logged in the scene's own list, not in recording3D.
        return scene ? static_cast<View3DBase*>(scene) : &recording3D;
    }
    // Returning nullptr plays a window without a pattern view. The closing test uses it to show
    // that a modified flag alone raises no question there.
    View2DBase* GetView2D() override { return withView2D ? &recording2D : nullptr; }
    QPixmap* RenderThumbnail(const QSize& size) override
    {
        // A null picture is how the closing test makes a save fail after the user has already
        // chosen a file.
        if (!picture) return nullptr;
        QImage image(20, 10, QImage::Format_RGB32);
        image.fill(QColor(200, 30, 30));
        // The 20 by 10 picture keeps its 2:1 shape, so a request for 100 by 100 gives 100 by 50.
        // The pixmap is a bare new that nothing here keeps, so it belongs to the caller.
        return new QPixmap(QPixmap::fromImage(image).scaled(size, Qt::KeepAspectRatio));
    }
    WindowStateTimerView3D recording3D;
    // Not owned: the fixture's sceneView holds the object and has to outlive the window that
    // points at it.
    WindowStateSceneView3D* scene = nullptr;
    VstTest::RecordingView2D recording2D;
    bool withView2D = true;
    bool picture = true;
};

// Runs StateWindow on top of the save fixture's editor and settings. The tests either drive that
// window directly or replace it through Rebuild, and the fixture keeps the scene view, which can
// serve several windows in turn.
class WindowStateTest : public VstTest::SaveDocument<StateWindow> {
protected:
    void SetUp() override
    {
        SaveDocument::SetUp();
        gQuit.quits = 0;
    }
    void TearDown() override
    {
        // The loaded garment's controller hangs in the scene.
        VstTest::ReleaseLoadedGarment(editor, sets);
        // The window goes first because it holds a bare pointer to the scene view.
        window.reset();
        sceneView.reset();
        // An autosave file left behind would raise the recovery question in the next test that
        // runs the start-up steps.
        QFile::remove(AutosavePath());
        SaveDocument::TearDown();
    }

    // Builds the scene view on first use and returns the same one afterwards, but hooks it to the
    // current window on each call. A newly built window has no scene until this is called again,
    // and there must be a window when it is.
    WindowStateSceneView3D& Scene()
    {
        if (!sceneView) sceneView = std::make_unique<WindowStateSceneView3D>();
        window->scene = sceneView.get();
        return *sceneView;
    }

    // A second window over the same settings, wired as the fixture's.
    void Rebuild(TitleFrame* frame = nullptr)
    {
        // Reset separately, because assigning the result of make_unique would build the new window
        // while the old one was still alive.
        window.reset();
        window = std::make_unique<StateWindow>(nullptr, frame, nullptr, QString());
        // The 2D view's editor pointer starts afresh with each window, and the library and the
        // editor still point at the destroyed one, so all three have to be set again.
        window->recording2D.editor = &editor;
        gLibrary.mainFrame = window.get();
        editor.mainFrame = window.get();
    }

    // Sends the event straight to the handler and reads the verdict from it. A QCloseEvent starts
    // out accepted, so false means that the handler refused the close explicitly.
    bool Close()
    {
        QCloseEvent event;
        window->HandleCloseEvent(&event);
        return event.isAccepted();
    }

    std::unique_ptr<WindowStateSceneView3D> sceneView;

    static QString AutosavePath() { return GetAutosaveFolder() + "autosave.zpac"; }

    // Files in both work folders, to see whether the close deleted them.
    static QStringList MarkWorkFolders()
    {
        QStringList marks = {GetWorkFolder() + "mark", GetAutosaveFolder() + "mark"};
        for (const QString& m : marks) {
            QFile f(m);
            // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that
            // returns a value. The QFile closes at the end of each pass, so no mark is still open
            // when the window closes.
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        }
        return marks;
    }
};

// The keys a close has to write to the "Status" settings whether it is accepted or refused. The
// tool bars have keys of their own and are checked separately.
const char* const kStateKeys[] = {"3DwindowMaximized",      "2DwindowMaximized",
                                  "3DwindowNormalGeometry", "2DwindowNormalGeometry",
                                  "3DDummyWindowState",     "2DDummyWindowState",
                                  "screenNumber"};

} // namespace

// One window goes through all the cases, which works because quitting is only counted. Each pass
// must therefore put back whatever an earlier close or save may have changed: settings, chosen
// file, garment path, flags and folder marks.
TEST_F(WindowStateTest, ClosingAsksForAnUnsavedGarmentAndOnlyAnAcceptedCloseCleansUpAndQuits)
{
    // The outcome planned for the save: none is attempted, it writes the chosen file, or it fails
    // for want of a thumbnail. Both saving cases also script a file choice.
    enum Save { NoSave, Succeeds, Fails };
    const struct Case {
        const char* name;
        bool modified;
        bool withView2D;
        const char* answer;
        Save save;
        bool closes;
    } cases[] = {
        {"unchanged", false, true, nullptr, NoSave, true},
        {"changed, no", true, true, "NO", NoSave, true},
        {"changed, cancel", true, true, "CANCEL", NoSave, false},
        {"changed, saved", true, true, "SAVE AS", Succeeds, true},
        {"changed, save fails", true, true, "SAVE AS", Fails, false},
        {"changed, no pattern window", true, false, nullptr, NoSave, true},
    };
    MakeGarment();
    const size_t patterns = editor.patterns.size();
    const QString chosen = folder + "/chosen.zpac";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QSettings(Org(), "Status").clear();
        VstTest::ScriptedMessages boxes;
        VstTest::ScriptedFileDialogs files;
        QFile::remove(chosen);
        gLibrary.garmentFile.SetFilePath("NULL");
        window->documentModified = c.modified;
        window->withView2D = c.withView2D;
        window->picture = c.save != Fails;
        // With the undo position equal to the saved one, the undo history reports no change and
        // documentModified alone decides whether the question comes.
        editor.savedUndoIndex = editor.currentUndoIndex;
        if (c.answer) boxes.Answer(c.answer);
        if (c.save != NoSave) files.Choose(chosen);
        const QStringList marks = MarkWorkFolders();
        // The counter runs on through the cases, so each one is judged by the difference: 1 for an
        // accepted close, 0 for a refused one.
        const int quitsBefore = gQuit.quits;

        EXPECT_EQ(Close(), c.closes);

        // The question, then what a failed save says.
        ASSERT_EQ(boxes.Shown().empty(), !c.answer);
        if (c.answer)
            EXPECT_EQ(boxes.Shown()[0].text, QString("File not saved. Do you want to save?"));
        EXPECT_EQ(gQuit.quits - quitsBefore, c.closes ? 1 : 0);
        // An accepted close empties both work folders, while a refused one must leave them alone
        // because the session goes on using them.
        for (const QString& m : marks) EXPECT_EQ(QFileInfo::exists(m), !c.closes);
        // The state is written whatever the answer.
        const QSettings status(Org(), "Status");
        // The settings were cleared at the top of the pass, so any key found here was written by
        // this close.
        for (const char* key : kStateKeys) EXPECT_TRUE(status.contains(key)) << key;
        EXPECT_TRUE(status.contains("Simulation ToolBar"));
        // A kept window keeps its garment as it was.
        EXPECT_EQ(editor.patterns.size(), patterns);
        if (!c.closes) EXPECT_TRUE(window->IsDocumentModified());
        // Only the successful save may leave the file. In the failing case the path was chosen
        // too, yet nothing may exist there.
        EXPECT_EQ(QFileInfo::exists(chosen), c.save == Succeeds);
    }
}

TEST_F(WindowStateTest, TheTitleFramesCloseButtonTheExitCommandAndTheWindowManagerAllAsk)
{
    ClientInfo client;
    TitleFrame frame(&client);
    Rebuild(&frame);
    frame.resize(400, 300);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    // Making the garment is what leaves the document unsaved here; the test sets no flag itself.
    MakeGarment();
    QToolButton* closeButton = frame.findChild<QToolButton*>("CloseButton");
    ASSERT_NE(closeButton, nullptr);
    ASSERT_NE(window->action_AppExit, nullptr);

    // Three different entries that must all reach the same question. Each is answered with CANCEL,
    // so the frame stays open and the next route starts from the same state.
    const struct Route {
        const char* name;
        std::function<void()> close;
    } routes[] = {
        {"close button", [&] { QTest::mouseClick(closeButton, Qt::LeftButton); }},
        {"exit command", [&] { window->action_AppExit->trigger(); }},
        {"window manager", [&] { frame.close(); }},
    };
    for (const Route& r : routes) {
        SCOPED_TRACE(r.name);
        VstTest::ScriptedMessages boxes;
        boxes.Answer("CANCEL");
        r.close();
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(boxes.Shown()[0].text, QString("File not saved. Do you want to save?"));
        EXPECT_TRUE(frame.isVisible());
        EXPECT_EQ(gQuit.quits, 0);
        EXPECT_TRUE(window->IsDocumentModified());
    }
    VstTest::ScriptedMessages boxes;
    boxes.Answer("NO");
    frame.close();
    EXPECT_FALSE(frame.isVisible());
    // Exactly one quit: the three cancelled routes added none, and closing the frame must not run
    // the window's close twice.
    EXPECT_EQ(gQuit.quits, 1);
    // The frame is a local that dies before TearDown runs, so the window using it has to be
    // destroyed here.
    window.reset();
}

TEST_F(WindowStateTest, TheWindowStateComesBackInASecondWindowAndAFirstStartHasNone)
{
    ClientInfo client;
    TitleFrame frame(&client);
    Rebuild(&frame);

    // A first start: no keys give unmaximised docks, null geometries and
    // screen 0, and leave the inner window's state as the first restore
    // (which shows the tool bars of a first start) left it.
    {
        QSettings status(Org(), "Status");
        status.clear();
        window->RestoreWindowLayout(status);
    }
    // The screen number, the 3D maximised flag and the 2D geometry are moved off their defaults
    // first, so the checks below show that a restore without keys resets them and does not merely
    // leave them alone.
    frame.SetScreenNumber(3);
    window->dockWidget3D->TitleBar()->maximized = true;
    window->dockWidget2D->SetNormalGeometry(QRect(1, 2, 3, 4));
    // Taken after the first restore has settled the tool bars. With no stored state the second
    // restore must leave these bytes unchanged.
    const QByteArray inner3D = window->host3D->saveState(0);
    {
        QSettings status(Org(), "Status");
        window->RestoreWindowLayout(status);
    }
    EXPECT_FALSE(window->dockWidget3D->TitleBar()->maximized);
    EXPECT_FALSE(window->dockWidget2D->TitleBar()->maximized);
    EXPECT_TRUE(window->dockWidget2D->NormalGeometry().isNull());
    EXPECT_EQ(frame.GetScreenNumber(), 0);
    EXPECT_EQ(window->host3D->saveState(0), inner3D);

    // Changed, closed, and read back by another window.
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    STToolBar* hidden = window->ToolBar("Pattern Select ToolBar");
    ASSERT_NE(hidden, nullptr);
    // A main window's saved state covers only its own tool bars, so the bar has to belong to
    // host3D for that state to carry its hidden flag.
    ASSERT_EQ(hidden->parentWidget(), window->host3D);
    hidden->hide();
    window->dockWidget3D->TitleBar()->maximized = true;
    window->dockWidget3D->SetNormalGeometry(QRect(10, 20, 300, 200));
    ASSERT_TRUE(Close());

    // Set away from the expected 0, so that a restore which left the frame's number alone would be
    // noticed.
    frame.SetScreenNumber(5);
    Rebuild(&frame);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    {
        QSettings status(Org(), "Status");
        window->RestoreWindowLayout(status);
    }
    EXPECT_TRUE(window->dockWidget3D->TitleBar()->maximized);
    EXPECT_FALSE(window->dockWidget2D->TitleBar()->maximized);
    EXPECT_EQ(window->dockWidget3D->NormalGeometry(), QRect(10, 20, 300, 200));
    // isHidden() reads the bar's own flag, whereas isVisible() would also depend on whether its
    // parents are shown.
    EXPECT_TRUE(window->ToolBar("Pattern Select ToolBar")->isHidden());
    EXPECT_FALSE(window->ToolBar("Simulation ToolBar")->isHidden());
    EXPECT_EQ(frame.GetScreenNumber(), 0); // the offscreen platform's one screen
    window.reset();
}

// Closed with the capture dialog open: the 3D dock is stored docked, at the
// geometry the capture gives back, not as the floated capture window.
TEST_F(WindowStateTest, ClosingDuringACaptureStoresTheDockedThreeDWindow)
{
    QSettings(Org(), "Status").clear();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // Measured before the capture floats the dock. This is the rectangle that must be in the
    // settings after the close.
    const QRect docked = window->host3D->geometry();
    window->actionTurntable_Video_Capture->trigger();
    QWidget* dialog = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == QLatin1String("DialogVideoCapture")) dialog = top;
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->isVisible());
    ASSERT_TRUE(window->dockWidget3D->isFloating());

    ASSERT_TRUE(Close());
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(window->dockWidget3D->isFloating());
    EXPECT_EQ(QSettings(Org(), "Status").value("3DwindowNormalGeometry").toRect(), docked);
}

// Unlike a missing key, which gives the default, an unreadable value must leave the current one in
// place. Text "x" for the screen number has to keep 2; a bare conversion to int would give 0.
TEST_F(WindowStateTest, DamagedStateValuesLeaveTheWindowAsItIs)
{
    ClientInfo client;
    TitleFrame frame(&client);
    Rebuild(&frame);
    const QRect kept(5, 6, 70, 80);
    const struct Case {
        const char* key;
        QVariant value;
    } cases[] = {
        {"3DwindowMaximized", QString("banana")},
        {"3DwindowMaximized", QStringList{"a", "b"}},
        {"3DwindowNormalGeometry", QString("garbage")},
        {"3DwindowNormalGeometry", 17},
        {"3DDummyWindowState", QByteArray("not a state at all")},
        {"3DDummyWindowState", QString("text")},
        {"screenNumber", QString("x")},
        {"screenNumber", -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        window->dockWidget3D->TitleBar()->maximized = true;
        window->dockWidget3D->SetNormalGeometry(kept);
        frame.SetScreenNumber(2);
        QSettings status(Org(), "Status");
        status.clear();
        // Every other key holds the value the window has now; a restore of
        // those alone settles the tool bars first.
        status.setValue("3DwindowMaximized", true);
        status.setValue("3DwindowNormalGeometry", kept);
        status.setValue("screenNumber", 2);
        window->RestoreWindowLayout(status);
        const QByteArray inner = window->host3D->saveState(0);
        // Only now is one key damaged, so whatever changes comes from that key. For the inner
        // window's state this adds a key, as the settings held none after the clear.
        status.setValue(c.key, c.value);
        window->RestoreWindowLayout(status);
        EXPECT_TRUE(window->dockWidget3D->TitleBar()->maximized);
        EXPECT_EQ(window->dockWidget3D->NormalGeometry(), kept);
        EXPECT_EQ(frame.GetScreenNumber(), 2);
        EXPECT_EQ(window->host3D->saveState(0), inner);
    }
    window.reset();
}

TEST_F(WindowStateTest, TheRecoveryQuestionComesAfterTheProjectAndTheStartsOwnText)
{
    MakeGarment();
    // This file is what makes the start ask. It holds the garment just made, whose two patterns
    // are the sign of a recovery further down.
    ASSERT_TRUE(window->SavePlainGarmentFile(AutosavePath()));
    const QString garmentBefore = folder + "/kept.zpac";
    // The missing project makes the start produce a text of its own, which gives the order of text
    // and question something to be measured by.
    QSettings(Org(), "Path").setValue("projectFilePath", folder + "/missing.ZPrj");
    for (const char* answer : {"YES", "NO"}) {
        SCOPED_TRACE(answer);
        VstTest::ReleaseLoadedGarment(editor, sets);
        editor.ClearAll();
        // The old window goes before the sewing styles are cleared, so that no window is left
        // showing styles that are being released.
        window.reset();
        // Each pass is a program's start, whose document has no sewing style
        // before the start gives it its default one.
        gLibrary.sewingStyleList.Clear(false);
        if (!gLibrary.sewingStyles->empty())
            gLibrary.ReleaseDefaultSewingStyle(gLibrary.sewingStyles->at(0));
        ASSERT_TRUE(gLibrary.sewingStyles->empty());
        // Built by hand because Rebuild passes an empty argument string. The pointers that Rebuild
        // would set are set below.
        window = std::make_unique<StateWindow>(nullptr, nullptr, nullptr,
                                               QString("/opt/vestoria^"));
        window->recording2D.editor = &editor;
        gLibrary.mainFrame = window.get();
        editor.mainFrame = window.get();
        Scene();
        // Both paths get known, non-empty values, so that cleared by YES and kept by NO can be
        // told apart.
        gLibrary.garmentFile.SetFilePath(garmentBefore);
        QSettings(Org(), "Path").setValue("CurrentPacFilePath", folder);

        // What had happened when the question came.
        const QString question = "Autosave file exists. Do you want to recover the Autosave file?";
        // Starts at -1 so that a question that never came cannot be mistaken for one that came
        // before any message.
        int messagesAtQuestion = -1;
        int questions = 0;
        // Boxes other than the recovery question get OK so that the start runs on. The message
        // count is taken inside the callback because afterwards it would no longer show what came
        // first.
        auto previous = DialogMessageBox::SetPresenter([&](DialogMessageBox& box) {
            if (box.GetText() != question) {
                box.ClickButton("OK");
                return;
            }
            ++questions;
            messagesAtQuestion = window->Messages().size();
            box.ClickButton(answer);
        });
        window->OpenStartupProject();
        // The presenter captures locals of this pass by reference, so it must be removed before
        // they go out of scope.
        DialogMessageBox::SetPresenter(previous);

        EXPECT_EQ(questions, 1);
        EXPECT_EQ(messagesAtQuestion, 1);
        // Neither answer deletes the autosave file, which is also why the second pass can ask
        // again.
        EXPECT_TRUE(QFileInfo::exists(AutosavePath()));
        const bool yes = QLatin1String(answer) == QLatin1String("YES");
        EXPECT_EQ(editor.patterns.size(), yes ? 2u : 0u);
        EXPECT_EQ(window->IsDocumentModified(), yes);
        // A recovered garment has no path, so it is tied neither to the garment file set before
        // nor to the autosave file. After NO the earlier path stays.
        EXPECT_EQ(gLibrary.garmentFile.path, yes ? QString() : garmentBefore);
        EXPECT_EQ(QSettings(Org(), "Path").value("CurrentPacFilePath").toString(),
                  yes ? QString() : folder);
    }
    // A recovered garment is asked about at close.
    VstTest::ScriptedMessages boxes;
    boxes.Answer("CANCEL");
    window->documentModified = true;
    EXPECT_FALSE(Close());
    EXPECT_EQ(boxes.Shown().size(), 1u);
}

TEST_F(WindowStateTest, AMissingStartupProjectOpensTheEmptySceneAndTheStartGoesOn)
{
    WindowStateSceneView3D& scene = Scene();
    QSettings(Org(), "Path").setValue("projectFilePath", folder + "/missing.ZPrj");
    VstTest::ScriptedMessages boxes;
    window->OpenStartupProject();
    EXPECT_EQ(window->dockWidget3D->windowTitle(), QString("Untitled"));
    EXPECT_EQ(window->dockWidget2D->windowTitle(), QString("Untitled"));
    // The scene hangs under the library's root, so its camera is found.
    EXPECT_EQ(scene.root->parent, &gLibrary.root);
    EXPECT_NE(gLibrary.GetCamera(), nullptr);
    // These two later start-up steps are checked only by running through: they must cope with a
    // scene in which no project was loaded.
    window->LoadMenuPreferences();
    window->ShowAvatarEditorAtStart();
}

// The start-up load gives the document its default sewing style through the
// style list: listed, fixed and deselected, and the style new thick lines
// take.
TEST_F(WindowStateTest, TheStartupProjectGivesNewThickLinesTheDefaultSewingStyle)
{
    // The view must be a scene as well before the start-up load runs, and the plain recording view
    // is not one.
    Scene();
    QSettings(Org(), "Path").setValue("projectFilePath", folder + "/missing.ZPrj");
    // The list has to be empty beforehand for the single style found afterwards to be the load's
    // doing.
    ASSERT_TRUE(gLibrary.sewingStyleList.empty());
    VstTest::ScriptedMessages boxes;
    window->OpenStartupProject();

    ASSERT_EQ(gLibrary.sewingStyleList.size(), 1u);
    SewingStyleProperty* style = gLibrary.sewingStyleList[0];
    EXPECT_EQ(gLibrary.DefaultSewingStyle(), style);
    ASSERT_EQ(gLibrary.sewingStyles->size(), 1u);
    EXPECT_EQ(gLibrary.sewingStyles->at(0), style);
    EXPECT_EQ(style->name, "SEWINGSTYLE_BASIC");
    EXPECT_TRUE(style->GetFlagB());
    EXPECT_FALSE(style->IsSelected());
    EXPECT_EQ(style->referenceCount, 1u);
    auto* list = dynamic_cast<STListWidget*>(window->sewingStyleList);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->RowCount(), 1);
    EXPECT_EQ(list->Row(0)->NameLabel()->text(), "SEWINGSTYLE_BASIC");
    EXPECT_FALSE(list->Row(0)->IsSelectedRow());
    {
        // The inner scope ends the line's life between the two counts: 1 for the document, 2 while
        // the line holds the style, and 1 again once the line is gone.
        ThickParametricLine line;
        EXPECT_EQ(line.SewingStyle, style);
        EXPECT_EQ(style->referenceCount, 2u);
    }
    EXPECT_EQ(style->referenceCount, 1u);
}

// The editor opens at start on its first tab unless "Don't show again" is
// stored; nothing (or nothing readable) stored opens it and writes nothing,
// so the next start opens it again. The box always shows what the next
// start does.
TEST_F(WindowStateTest, TheAvatarEditorOpensAtStartUnlessTheStoreSaysNo)
{
    // An invalid stored value stands for an absent key, and an empty storedAfter means that the
    // key is still absent. The damaged text must come through as it was, neither repaired nor
    // overwritten.
    const struct Case {
        QVariant stored;
        bool shown;
        QString storedAfter;
    } cases[] = {{true, false, "true"},
                 {false, true, "false"},
                 {QVariant(), true, ""},
                 {QString("damaged"), true, "damaged"}};
    QTabWidget* pages = window->AvatarEditor()->avatarEditor;
    QCheckBox* box = window->AvatarEditor()->DialogOpenCheckBox;
    // Starting on the second tab makes the switch back to the first one visible. It is set again
    // after each opening for the same reason.
    pages->setCurrentIndex(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.toString().toStdString());
        QSettings store(Org(), "AvatarEditor");
        store.clear();
        if (c.stored.isValid()) store.setValue("dialogOpenCheckBox", c.stored);
        {
            // As the editor is built: its box unticked, nothing written.
            const QSignalBlocker quiet(box);
            box->setChecked(false);
        }
        window->AvatarEditor()->hide();
        // In the cases that open the editor the action starts unticked, so finding it ticked later
        // proves that the opening did it.
        window->action_AvatarStyle->setChecked(!c.shown);
        window->ShowAvatarEditorAtStart();
        EXPECT_EQ(window->AvatarEditor()->isVisible(), c.shown);
        if (c.shown) EXPECT_TRUE(window->action_AvatarStyle->isChecked());
        if (c.shown) EXPECT_EQ(pages->currentIndex(), 0);
        EXPECT_EQ(QSettings(Org(), "AvatarEditor").value("dialogOpenCheckBox").toString(),
                  c.storedAfter);
        // Only a stored "true" ticks the box. Missing and damaged values leave it unticked, in
        // line with the editor opening again.
        EXPECT_EQ(box->isChecked(), c.storedAfter == "true");
        window->AvatarEditor()->hide();
        pages->setCurrentIndex(1);
        // The next start.
        window->ShowAvatarEditorAtStart();
        // The store is not touched between the two starts, so the second depends on what the first
        // left there. "damaged" opens the editor once more, while "true" keeps it closed.
        EXPECT_EQ(window->AvatarEditor()->isVisible(), c.storedAfter != "true");
        window->AvatarEditor()->hide();
        pages->setCurrentIndex(1);
    }
}

// The log is copied while the box is up and compared again after the command returns. {false} and
// then {false, true} shows that the timer stops before the dialog and restarts after it, even when
// the dialog is rejected.
TEST_F(WindowStateTest, ThePreferencesCommandStopsTheFrameWhileItsBoxIsOpen)
{
    std::vector<bool> timerAtBox;
    QString shown;
    auto previous = STDialog::SetPresenter([&](STDialog& dialog) {
        timerAtBox = window->recording3D.timer;
        shown = dialog.objectName();
        return int(QDialog::Rejected);
    });
    window->OnPreferenece();
    // The presenter refers to locals of this test, so the previous one goes back as soon as the
    // command is done.
    STDialog::SetPresenter(previous);
    EXPECT_EQ(shown, QString("DialogPreference"));
    EXPECT_EQ(timerAtBox, std::vector<bool>{false});
    EXPECT_EQ(window->recording3D.timer, (std::vector<bool>{false, true}));
}

TEST_F(WindowStateTest, TheStartupProjectPathIsStoredWithTheRestartNoticeUnlessEmpty)
{
    // Read rather than assumed, since the check is that an empty path leaves whatever was stored
    // untouched and shows no notice.
    const QString before = QSettings(Org(), "Path").value("projectFilePath").toString();
    VstTest::ScriptedMessages boxes;
    window->SetProjectFilePath(QString());
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_EQ(QSettings(Org(), "Path").value("projectFilePath").toString(), before);
    window->SetProjectFilePath("/home/u/other.ZPrj");
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text,
              QString("You need to restart the program for the changes to take effect."));
    EXPECT_EQ(QSettings(Org(), "Path").value("projectFilePath").toString(),
              QString("/home/u/other.ZPrj"));
}

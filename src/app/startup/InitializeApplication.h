// InitializeApplication: the start-up object main makes before the event
// loop. One second into the loop it runs the start-up once (OpenGL probe,
// hand-off to a running instance, style, font, graphic options, splash) and
// builds the title frame with the main window inside; it also owns the quit
// routine every orderly exit goes through. Owns the splash, the title frame,
// the client record and the preview notice; the main window is deleted at
// shut-down. GUI thread only.
#pragma once

#include "app/startup/InitializeInterface.h"
#include "app/startup/TestReportScene.h"
#include "app/notices/OnlineService.h"
#include "core/ClientInfo.h"

#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class QFrame;
class QTimer;
class QVBoxLayout;

namespace Sartorine {

class PreviewNoticeWindow;
class STSingleApplication;
class SingleInstancePeer;
class SplashWidget;
class TitleFrame;

class InitializeApplication : public QObject, public InitializeInterface {
    Q_OBJECT
public:
    InitializeApplication(int argc, char** argv, STSingleApplication* application);
    ~InitializeApplication() override;

    void CreateMainWindow();
    // The whole program's style sheet, once, after the style and the fonts.
    static void ApplyStyleSheet();
    // The style, the font and the style sheet, unless they are in place: a
    // message the start shows before its window is drawn in them too.
    static void InstallApplicationLook();
    // When another instance runs on this display with these settings: the
    // arguments go to it, or without any the user is told so. True when this
    // start is to end.
    static bool HandOverToRunningInstance(SingleInstancePeer& peer, const QString& arguments);
    // The start-up graphic options dialog, unless "Don't show again" is
    // stored; its answer is not needed. Returns whether it was run.
    static bool RunGraphicOptions(bool automatic);
    // Asks the installed online service once into state, then runs the
    // update notice when it reports a newer version. True when the download
    // page opened and the program is to end.
    static bool RunUpdateStep(OnlineServiceState& state, bool automatic);
    void Quit() override;

    static constexpr int StartDelayMs = 1000;
    // A hung first instance must not keep a second start waiting for ever,
    // but one busy for seconds on a loaded machine (a load, a drape) still
    // takes the files: 5 s lost them under load.
    static constexpr int HandOffTimeoutMs = 30000;
    static constexpr int ReportIntervalMs = 500;

    const QString& StartupArguments() const { return startupArguments; }
    TitleFrame* GetTitleFrame() const { return titleFrame; }

private Q_SLOTS:
    void OnApplicationStart();

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void WriteTestReport();

    STSingleApplication* application = nullptr;
    QString startupArguments;
    SplashWidget* splash = nullptr;
    TitleFrame* titleFrame = nullptr;
    QVBoxLayout* outerLayout = nullptr;
    QFrame* innerFrame = nullptr;
    QVBoxLayout* innerLayout = nullptr;
    QTimer* startupTimer = nullptr;
    int argumentCount = 0;
    char** argumentVector = nullptr;
    QPointer<PreviewNoticeWindow> previewNotice; // a child of the title frame
    bool windowCreated = false;
    bool testMode = false;
    bool quitting = false;
    ClientInfo client;
    OnlineServiceState onlineState; // asked of the service once, at start
    QString testReportPath;
    bool reportScheduled = false;
    bool startupTickDone = false;  // the tick after the start-up steps ran
    QStringList dialogsShown;      // their object names, for the test report
    QStringList messageBoxesShown; // the message boxes' texts, likewise
    TestReportScene sceneReport;
    QPointer<QMenu> openMenu; // the last menu shown, for the report
    QTimer* reportTimer = nullptr; // the scene's places change without an event
};

// The test switches of the program, read once at start: VESTORIA_AUTO_ACCEPT=1
// makes every message box and option dialog accept itself;
// VESTORIA_TEST_REPORT names the file the window's parts are described in.
bool AutoAcceptRequested();

} // namespace Sartorine

/*
 * Puts an empty main window into the title frame and collects message texts in a list. The
 * constructor registers the window with the title frame and in gLibrary, and the destructor takes
 * both entries back. The start-up arguments and the messages of a second start go through
 * AppMessage, so both end up in the same list in order of arrival.
 */
#include "app/startup/StartupMainWindow.h"

#include "app/startup/InitializeInterface.h"
#include "app/startup/MainWindowFactory.h"
#include "app/startup/TitleFrame.h"
#include "core/VersionInfo.h"
#include "document/Library.h"

#include <QApplication>
#include <QCloseEvent>
#include <QSettings>

namespace Sartorine {

StartupMainWindow::StartupMainWindow(QApplication* application, TitleFrame* frame,
                                     InitializeInterface* init, const QString& arguments)
    : QMainWindow(nullptr),
      titleFrame(frame),
      initializer(init),
      startupArguments(arguments)
{
    setObjectName(QStringLiteral("Vestoria"));
    setWindowTitle(VersionInfo::Instance().GetOrganizationName());
    setCentralWidget(new QWidget(this));
    if (titleFrame) titleFrame->SetMainWindow(this);
    gLibrary.mainFrame = this;
    // The signal is named as a string and looked up at run time, since QApplication itself does
    // not declare it. The queued connection lets the sender finish before AppMessage runs.
    if (application)
        connect(application, SIGNAL(messageReceived(QString)), this, SLOT(AppMessage(QString)),
                Qt::QueuedConnection);
}

StartupMainWindow::~StartupMainWindow()
{
    // Both entries are cleared just when they still point here, so a window registered later keeps
    // its place.
    if (titleFrame && titleFrame->GetMainWindow() == this) titleFrame->SetMainWindow(nullptr);
    if (gLibrary.mainFrame == this) gLibrary.mainFrame = nullptr;
}

bool StartupMainWindow::SaveFileOfKind(int, int, const QString&, bool) { return false; }
bool StartupMainWindow::SaveGarmentAs(const QString&, int, bool) { return false; }

void StartupMainWindow::OpenStartupProject() { AppMessage(startupArguments); }

void StartupMainWindow::AppMessage(const QString& message)
{
    messages << message;
    Q_EMIT MessagesChanged();
}

void StartupMainWindow::RestoreWindowLayout(QSettings&) {}

void StartupMainWindow::HandleCloseEvent(QCloseEvent* event)
{
    event->accept();
    if (initializer) initializer->Quit();
}

MainWindowParts CreateVestoriaWindow(QApplication* application, TitleFrame* titleFrame,
                                     InitializeInterface* initializer,
                                     const QString& startupArguments)
{
    auto* window = new StartupMainWindow(application, titleFrame, initializer, startupArguments);
    // One object fills all three parts, so deleting it through one of them ends the others too.
    return {window, window, window};
}

} // namespace Sartorine

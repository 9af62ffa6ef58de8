// Vestoria: the window state kept between runs in the store "Status" (the two
// window docks' maximised flags and normal geometries, their inner windows'
// states, the screen, every tool bar's visibility), and the close handling
// with its save question, the work folders' clean-up and the quit.
#include "app/mainwindow/Vestoria.h"
#include "app/mainwindow/VestoriaVideoCapture.h"

#include "app/mainwindow/DummyMainFrame.h"
#include "app/mainwindow/StoredWindowState.h"
#include "app/startup/InitializeInterface.h"
#include "app/startup/TitleFrame.h"
#include "app/widgets/STDockWidget.h"
#include "app/widgets/STMainDockWidget.h"
#include "app/widgets/STToolBar.h"
#include "core/STProgressManager.h"
#include "core/Utility.h"
#include "core/VersionInfo.h"
#include "core/frame/View2DBase.h"
#include "document/Library.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QSettings>

namespace Sartorine {

namespace {

const char kMaximized3D[] = "3DwindowMaximized";
const char kMaximized2D[] = "2DwindowMaximized";
const char kGeometry3D[] = "3DwindowNormalGeometry";
const char kGeometry2D[] = "2DwindowNormalGeometry";
const char kState3D[] = "3DDummyWindowState";
const char kState2D[] = "2DDummyWindowState";
const char kScreenNumber[] = "screenNumber";

// A missing key reads as its empty value; a value of another kind (a damaged
// store) leaves the target as it is.
void ReadFlag(const QSettings& status, const char* key, bool& flag)
{
    const QVariant value = status.value(QLatin1String(key));
    if (!value.isValid()) {
        flag = false;
        return;
    }
    if (value.type() == QVariant::Bool) {
        flag = value.toBool();
        return;
    }
    const QString text = value.toString();
    if (value.type() == QVariant::String &&
        (text == QLatin1String("true") || text == QLatin1String("false")))
        flag = text == QLatin1String("true");
}

void ReadRect(const QSettings& status, const char* key, STMainDockWidget* dock)
{
    const QVariant value = status.value(QLatin1String(key));
    if (!value.isValid())
        dock->SetNormalGeometry(QRect());
    else if (value.type() == QVariant::Rect)
        dock->SetNormalGeometry(value.toRect());
}

// An empty or refused state changes nothing.
void ReadState(const QSettings& status, const char* key, QMainWindow* window)
{
    const QByteArray state = StoredWindowState::Read(status, QLatin1String(key));
    if (window && !state.isEmpty()) window->restoreState(state, 0);
}

void ReadScreenNumber(const QSettings& status, TitleFrame* frame)
{
    const QVariant value = status.value(QLatin1String(kScreenNumber));
    bool ok = !value.isValid();
    const int number = ok ? 0 : value.toInt(&ok);
    // A negative number would index before the screen list.
    if (frame && ok && number >= 0) frame->SetScreenNumber(number);
}

int ScreenNumberOf(const QWidget* widget)
{
    const int index = QGuiApplication::screens().indexOf(widget->screen());
    return index < 0 ? 0 : index;
}

} // namespace

void Vestoria::RestoreWindowLayout(QSettings& status)
{
    RestoreModeLayoutsAtStart(status);

    if (menuAnimation) menuAnimation->menuAction()->setVisible(gLibrary.workMode == 0);
    if (menuSketch) menuSketch->menuAction()->setVisible(gLibrary.workMode == 2);

    if (dockWidget3D) ReadFlag(status, kMaximized3D, dockWidget3D->TitleBar()->maximized);
    if (dockWidget2D) ReadFlag(status, kMaximized2D, dockWidget2D->TitleBar()->maximized);
    if (dockWidget3D) ReadRect(status, kGeometry3D, dockWidget3D);
    if (dockWidget2D) ReadRect(status, kGeometry2D, dockWidget2D);
    ReadState(status, kState3D, host3D);
    ReadState(status, kState2D, host2D);
    ReadScreenNumber(status, titleFrame);

    CheckToolBarVisibleStatusAtInitialize(false);
    for (STMainDockWidget* dock : {dockWidget3D, dockWidget2D})
        if (dock) dock->TitleBar()->UpdateButtons();
    CollapseDocksForMode(1);
}

void Vestoria::HandleCloseEvent(QCloseEvent* event) { closeEvent(event); }

void Vestoria::closeEvent(QCloseEvent* event)
{
    // The 3D dock floated for a capture is stored where it belongs.
    if (videoCapture) videoCapture->CloseWithWindow();
    {
        QSettings status(VersionInfo::Instance().GetOrganizationName(), QStringLiteral("Status"));
        SaveLayoutForMode(gLibrary.workMode);
        SaveModeLayouts(status);
        if (dockWidget3D)
            status.setValue(QLatin1String(kMaximized3D), dockWidget3D->TitleBar()->maximized);
        if (dockWidget2D)
            status.setValue(QLatin1String(kMaximized2D), dockWidget2D->TitleBar()->maximized);
        if (dockWidget3D) status.setValue(QLatin1String(kGeometry3D), dockWidget3D->NormalGeometry());
        if (dockWidget2D) status.setValue(QLatin1String(kGeometry2D), dockWidget2D->NormalGeometry());
        if (host3D) StoredWindowState::Write(status, QLatin1String(kState3D), host3D->saveState(0));
        if (host2D) StoredWindowState::Write(status, QLatin1String(kState2D), host2D->saveState(0));
        status.setValue(QLatin1String(kScreenNumber), ScreenNumberOf(this));
        for (STToolBar* bar : findChildren<STToolBar*>())
            status.setValue(bar->objectName(), bar->LastVisibility());
        // On disk before the question: a cancelled close keeps it too, and
        // a crash while saving loses nothing of it.
        status.sync();
    }

    View2DBase* view = GetView2D();
    if (view && view->editor) {
        if (STProgressManager* progress = gLibrary.progress) progress->End();
        if (AskSave() == 2) {
            event->ignore();
            return;
        }
    }
    DeleteFolderRecursively(GetWorkFolder());
    DeleteFolderRecursively(GetAutosaveFolder());
    event->accept();
    if (startup) startup->Quit();
    for (STDockWidget* dock : findChildren<STDockWidget*>())
        QCoreApplication::sendEvent(dock, event);
}

} // namespace Sartorine

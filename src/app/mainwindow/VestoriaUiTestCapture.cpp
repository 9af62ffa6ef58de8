// Vestoria: the menu capture of the automated UI tests: every menu of the
// menu bar shown and saved as a picture, one per second, then the outside
// comparison program, whose end closes the window.
#include "app/mainwindow/Vestoria.h"

#include "app/startup/AutomationAccess.h"
#include "app/startup/ProgramLauncher.h"
#include "core/VersionInfo.h"

#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QSettings>
#include <QTimer>

#include <cstdio>

namespace Sartorine {

namespace {

// The capture folder's separator, and the parts the comparison program is
// told of, counted from 1 as the folder splits at it (empty parts kept).
#ifdef Q_OS_WIN
constexpr char kUiTestSeparator = '\\';
#else
constexpr char kUiTestSeparator = '/';
#endif
constexpr int kUiTestFolderParts = 9;

void LogUiTest(const QString& line)
{
    std::fprintf(stderr, "vestoria: %s\n", line.toLocal8Bit().constData());
}

} // namespace

void Vestoria::SetUiTestCapture(const QString& folder, const QString& argument)
{
    uiTestResultsFolder = folder;
    uiTestArgument = argument;
}

// findChildren searches the whole tree, so submenus are captured too. The menus are held as plain
// pointers and must live until the run ends. Without a menu bar the list is empty and the first
// tick ends the capture.
void Vestoria::PrepareUiTestCapture()
{
    uiTestMenus = myMenuBar ? myMenuBar->findChildren<QMenu*>() : QList<QMenu*>();
    uiTestIndex = 0;
}

void Vestoria::StartUiTestCapture()
{
    PrepareUiTestCapture();
    // A timer left from an earlier run would tick beside the new one and advance the same index.
    delete uiTestTimer;
    uiTestTimer = new QTimer(this);
    uiTestTimer->setObjectName(QStringLiteral("uiTestCaptureTimer"));
    uiTestTimer->setInterval(1000);
    connect(uiTestTimer, &QTimer::timeout, this, &Vestoria::OnCaptureTimerOut);
    uiTestTimer->start();
}

// With three menus, ticks one to three each hide the menu before, then show and save their own.
// The fourth hides the last menu and goes on to the comparison.
void Vestoria::OnCaptureTimerOut()
{
    if (uiTestIndex < uiTestMenus.size()) {
        if (uiTestIndex > 0) uiTestMenus[uiTestIndex - 1]->hide();
        QMenu* menu = uiTestMenus[uiTestIndex];
        menu->show();
        SaveWidgetImage(uiTestResultsFolder, QStringLiteral("png"), menu);
        ++uiTestIndex;
        return;
    }
    if (!uiTestMenus.isEmpty()) uiTestMenus.back()->hide();
    // Stopped before the launch, or the next second would start the program again.
    if (uiTestTimer) uiTestTimer->stop();
    const QStringList parts = uiTestResultsFolder.split(QLatin1Char(kUiTestSeparator));
    if (parts.size() < kUiTestFolderParts) {
        close();
        return;
    }
    const QString program = AllowedProgram(UiTestCompareProgram());
    if (program.isEmpty()) {
        LogUiTest(QStringLiteral("the UI-test comparison program %1 is not allowed; not started")
                      .arg(UiTestCompareProgram()));
        close();
        return;
    }
    // Indexes count from 0, so these are the fifth, eighth and ninth parts, which the size check
    // above guarantees. Split at '/', /a/b/c/d/e/f/g/h has an empty first part and passes d, g and
    // h.
    const QStringList arguments{parts[4], parts[7], parts[8], QStringLiteral("UI-Test"),
                                uiTestArgument};
    const bool started = Launcher().StartWatched(
        program, arguments, this,
        [this](int code, QProcess::ExitStatus status) { OnFinished(code, status); });
    if (!started) {
        LogUiTest(QStringLiteral("the UI-test comparison program %1 did not start").arg(program));
        close();
    }
}

void Vestoria::OnFinished(int, QProcess::ExitStatus) { close(); }

// Path and object name are joined as they are, so path must end in a separator: /out/ and menuFile
// give /out/menuFile.png. Widgets with the same object name write to the same file.
bool Vestoria::SaveWidgetImage(const QString& path, const QString& format, QWidget* widget)
{
    if (!widget) return false;
    if (!path.isEmpty() && !QDir().mkpath(path)) return false;
    const QString file = path + widget->objectName() + QStringLiteral(".png");
    return widget->grab().save(file, format.toLatin1().constData());
}

QString Vestoria::UiTestCompareProgram()
{
    return QSettings(VersionInfo::Instance().GetOrganizationName(), QStringLiteral("preference"))
        .value(QStringLiteral("Automation/UiCompareProgram"))
        .toString();
}

} // namespace Sartorine

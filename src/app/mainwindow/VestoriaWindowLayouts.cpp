// Vestoria: one saved layout per work mode (the window's and the view host's
// states), the docks each mode keeps tucked into a docking bar, the default
// layout of the first start and the tool bars' visibility. Everything goes
// to the store "Status"; a value that does not read back as the type it was
// written as is ignored and the layout stays as it is.
#include "app/mainwindow/Vestoria.h"

#include "app/mainwindow/DummyMainFrame.h"
#include "app/mainwindow/StoredWindowState.h"
#include "app/widgets/STDockWidget.h"
#include "app/widgets/STDockingBar.h"
#include "app/widgets/STMainDockWidget.h"
#include "app/widgets/STToolBar.h"
#include "core/VersionInfo.h"

#include <QRect>
#include <QSettings>
#include <QVariant>

namespace Sartorine {

namespace {

const char* const kMainGroup = "DockWidget";
const char* const kHostGroup = "MainDockWidget";
const char* const kDefaultGroup = "DefaultLayout";

QSettings StatusStore()
{
    return QSettings(VersionInfo::Instance().GetOrganizationName(), QStringLiteral("Status"));
}

bool IsBytes(const QVariant& value) { return value.type() == QVariant::ByteArray; }

// A stored switch as the store writes it ("true" or "false"); anything else
// reads as missing.
bool StoredFlag(const QVariant& value, bool missing)
{
    if (value.type() == QVariant::Bool) return value.toBool();
    const QString text = value.type() == QVariant::String ? value.toString() : QString();
    if (text == QLatin1String("true")) return true;
    if (text == QLatin1String("false")) return false;
    return missing;
}

// Keeps the program's own show and hide out of the bars' remembered choice.
class UntrackedToolBars {
public:
    explicit UntrackedToolBars(Vestoria& window) : window(window)
    {
        window.SetToolBarVisibilityTracking(false);
    }
    ~UntrackedToolBars() { window.SetToolBarVisibilityTracking(true); }
    UntrackedToolBars(const UntrackedToolBars&) = delete;
    UntrackedToolBars& operator=(const UntrackedToolBars&) = delete;

private:
    Vestoria& window;
};

void WriteMap(QSettings& status, const char* group, const QMap<int, QByteArray>& map)
{
    status.beginGroup(QLatin1String(group));
    for (auto it = map.constBegin(); it != map.constEnd(); ++it)
        StoredWindowState::Write(status, QString::number(it.key()), it.value());
    status.endGroup();
}

void ReadMap(QSettings& status, const char* group, QMap<int, QByteArray>& map)
{
    status.beginGroup(QLatin1String(group));
    for (const QString& key : status.childKeys()) {
        bool isNumber = false;
        const int mode = key.toInt(&isNumber);
        if (!isNumber) continue;
        const QByteArray state = StoredWindowState::Read(status, key);
        if (!state.isEmpty()) map.insert(mode, state);
    }
    status.endGroup();
}

} // namespace

void Vestoria::SetToolBarVisibilityTracking(bool tracking)
{
    for (STToolBar* bar : toolBars) {
        if (tracking)
            connect(bar, &QToolBar::visibilityChanged, bar, &STToolBar::OnShowAndHideToolBar,
                    Qt::UniqueConnection);
        else
            disconnect(bar, &QToolBar::visibilityChanged, bar, &STToolBar::OnShowAndHideToolBar);
    }
}

void Vestoria::SaveLayoutForMode(int mode)
{
    mainLayouts.insert(mode, saveState(0));
    if (dummyWindow) hostLayouts.insert(mode, dummyWindow->saveState(0));
}

void Vestoria::RestoreLayoutForMode(int mode)
{
    UntrackedToolBars untracked(*this);
    // An empty or refused state leaves the layout as it is.
    restoreState(mainLayouts.value(mode), 0);
    if (dummyWindow) dummyWindow->restoreState(hostLayouts.value(mode), 0);
}

bool Vestoria::HasSavedLayoutForMode(int mode) const
{
    return mainLayouts.contains(mode) && hostLayouts.contains(mode);
}

void Vestoria::SaveModeLayouts(QSettings& status) const
{
    WriteMap(status, kMainGroup, mainLayouts);
    WriteMap(status, kHostGroup, hostLayouts);
}

void Vestoria::LoadModeLayouts(QSettings& status)
{
    ReadMap(status, kMainGroup, mainLayouts);
    ReadMap(status, kHostGroup, hostLayouts);
}

bool Vestoria::HasModeLayoutGroups(QSettings& status)
{
    const QString one = QStringLiteral("1");
    for (const char* group : {kMainGroup, kHostGroup}) {
        status.beginGroup(QLatin1String(group));
        const bool has = status.contains(one);
        status.endGroup();
        if (!has) return false;
    }
    return true;
}

void Vestoria::LoadDockStates(QSettings& status)
{
    const QList<STDockWidget*> docks = findChildren<STDockWidget*>();
    status.beginGroup(QStringLiteral("Docking"));
    for (const QString& key : status.childKeys()) {
        const QVariant value = status.value(key);
        if (value.type() != QVariant::Map) continue;
        const QVariantMap map = value.toMap();
        for (STDockWidget* dock : docks)
            if (dock->objectName().toUpper() == key) dock->stateMap = map;
    }
    status.endGroup();
}

namespace {

STDockingBar* BarOfSide(STDockWidget* dock, QMainWindow& window, STDockingBar* left,
                        STDockingBar* right)
{
    int area = window.dockWidgetArea(dock);
    if (area != Qt::LeftDockWidgetArea && area != Qt::RightDockWidgetArea) area = dock->dockArea;
    if (area == Qt::LeftDockWidgetArea) return left;
    if (area == Qt::RightDockWidgetArea) return right;
    return nullptr;
}

// A restored layout may have moved the dock to the other side since it was
// tucked: its entry is taken from both bars.
void TakeFromBars(STDockWidget* dock, STDockingBar* left, STDockingBar* right)
{
    for (STDockingBar* bar : {left, right})
        if (bar) bar->RemoveDock(dock);
}

} // namespace

void Vestoria::RememberDockStatesForMode(int mode)
{
    const QString key = QString::number(mode);
    for (STDockWidget* dock : findChildren<STDockWidget*>()) {
        if (!dock->stateMap.contains(key)) dock->SetHiddenInMode(mode, false);
        if (dock->IsHiddenInMode(mode)) TakeFromBars(dock, leftDockingBar, rightDockingBar);
    }
}

void Vestoria::CollapseDocksForMode(int mode)
{
    for (STDockWidget* dock : findChildren<STDockWidget*>()) {
        if (dock->stateMap.isEmpty() || !dock->IsHiddenInMode(mode)) continue;
        // One entry per dock, however the modes were entered.
        TakeFromBars(dock, leftDockingBar, rightDockingBar);
        if (STDockingBar* bar = BarOfSide(dock, *this, leftDockingBar, rightDockingBar))
            bar->AddDock(dock);
        dock->hide();
    }
}

void Vestoria::ShowToolBarsForMode(int mode)
{
    UntrackedToolBars untracked(*this);
    for (STToolBar* bar : toolBars) {
        QObject* parent = bar->parent();
        if (!parent || (parent != host3D && parent != host2D)) continue;
        bar->setVisible(bar->Tag() == mode && bar->LastVisibility());
    }
}

void Vestoria::RestoreModeLayoutsAtStart(QSettings& status)
{
    if (!HasModeLayoutGroups(status)) return;
    LoadModeLayouts(status);
    RestoreLayoutForMode(1);
    LoadDockStates(status);
}

void Vestoria::SaveInitialLayoutToRegistry()
{
    QSettings status = StatusStore();
    status.beginGroup(QLatin1String(kDefaultGroup));
    if (StoredFlag(status.value(QStringLiteral("IsSaveDefaultLayout")), false)) return;
    status.setValue(QStringLiteral("IsSaveDefaultLayout"), true);
    status.setValue(QStringLiteral("DefaultGeometry"), saveGeometry());
    StoredWindowState::Write(status, QStringLiteral("DefaultState"), saveState(0));
    if (dummyWindow) {
        StoredWindowState::Write(status, QStringLiteral("DummyWindowNormalState"),
                                 dummyWindow->saveState(0));
        status.setValue(QStringLiteral("DummyWindowNormalGeometry"), dummyWindow->saveGeometry());
    }
    if (dockWidget3D)
        status.setValue(QStringLiteral("3DwindowNormalGeometry"), dockWidget3D->geometry());
    if (dockWidget2D)
        status.setValue(QStringLiteral("2DwindowNormalGeometry"), dockWidget2D->geometry());
}

void Vestoria::LoadInitialLayoutFromRegistry()
{
    for (STDockingBar* bar : {leftDockingBar, rightDockingBar})
        if (bar) bar->RemoveAll();

    QSettings status = StatusStore();
    status.beginGroup(QLatin1String(kDefaultGroup));
    if (!StoredFlag(status.value(QStringLiteral("IsSaveDefaultLayout")), false)) return;
    auto bytes = [&status](const char* key) {
        const QVariant value = status.value(QLatin1String(key));
        return IsBytes(value) ? value.toByteArray() : QByteArray();
    };
    auto applyRect = [&status](const char* key, QWidget* dock) {
        const QVariant value = status.value(QLatin1String(key));
        if (dock && value.type() == QVariant::Rect) dock->setGeometry(value.toRect());
    };
    {
        UntrackedToolBars untracked(*this);
        const QByteArray geometry = bytes("DefaultGeometry");
        if (!geometry.isEmpty()) restoreGeometry(geometry);
        restoreState(StoredWindowState::Read(status, QStringLiteral("DefaultState")), 0);
        if (dummyWindow) {
            const QByteArray hostGeometry = bytes("DummyWindowNormalGeometry");
            if (!hostGeometry.isEmpty()) dummyWindow->restoreGeometry(hostGeometry);
            dummyWindow->restoreState(
                StoredWindowState::Read(status, QStringLiteral("DummyWindowNormalState")), 0);
        }
        applyRect("3DwindowNormalGeometry", dockWidget3D);
        applyRect("2DwindowNormalGeometry", dockWidget2D);
    }
    status.endGroup();
    RemoveToolBarFromMainWindow();
    AddToolBarToMainWindow();
    CheckToolBarVisibleStatusAtInitialize(true);
}

void Vestoria::OnClickedDefaultWindowLayout() { LoadInitialLayoutFromRegistry(); }

void Vestoria::RemoveToolBarFromMainWindow()
{
    UntrackedToolBars untracked(*this);
    for (STToolBar* bar : toolBars)
        if (auto* host = qobject_cast<QMainWindow*>(bar->parent())) host->removeToolBar(bar);
}

void Vestoria::CheckToolBarVisibleStatusAtInitialize(bool reset)
{
    UntrackedToolBars untracked(*this);
    const QSettings status = StatusStore();
    for (STToolBar* bar : toolBars) {
        const QString name = bar->objectName();
        const bool stored =
            StoredFlag(status.value(name), name != QLatin1String("Measure ToolBar"));
        if (bar->Tag() == 1) {
            bar->setVisible(reset || stored);
            bar->OnShowAndHideToolBar(reset || stored);
        } else {
            bar->hide();
            bar->OnShowAndHideToolBar(stored);
        }
    }
}

} // namespace Sartorine

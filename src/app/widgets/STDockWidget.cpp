// STDockWidget and its title bar: the arrangement per dock area, the
// connections to the docking bar, the per-mode map and its saved state.
#include "app/widgets/STDockWidget.h"

#include "app/widgets/STDockingBar.h"
#include "app/widgets/TightRow.h"
#include "core/VersionInfo.h"
#include "document/Library.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QSettings>
#include <QToolButton>

namespace Sartorine {

namespace {

// The object name doubles as the style sheet's selector: %1 in "QToolButton#%1" is filled from the
// same name, so the normal and hover pictures reach this button alone. The picture argument is the
// middle of a file name, with "_none" and "_over" completing it.
QToolButton* MakeButton(QWidget* parent, const char* name, const char* picture)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    button->setStyleSheet(QStringLiteral("QToolButton#%1{background-image: "
                                         "url(:Vestoria/Resources/WidgetTitleBar/WidgetTitlebar_btn_%2_none.png); "
                                         "background-repeat: none; background-position: center; border: none;}"
                                         "QToolButton#%1:hover{background-image: "
                                         "url(:Vestoria/Resources/WidgetTitleBar/WidgetTitlebar_btn_%2_over.png);}")
                              .arg(QLatin1String(name), QLatin1String(picture)));
    return button;
}

// QSettings can be neither copied nor moved, so this must stay a direct return of a temporary,
// which C++17 builds in the caller's variable. ReadSavedState and closeEvent both open the store
// here, which keeps them on the same organization and application name.
QSettings DockingSettings()
{
    return QSettings(VersionInfo::Instance().GetOrganizationName(), QStringLiteral("Status"));
}

} // namespace

// The frame's row is left empty here. OnSetTitleBarLayout places the title and buttons once it is
// called with an area, and its tests on the row's count rely on this empty start. A mainWindow
// that is not a QMainWindow is stored as null, which turns the context menu off.
STDockWidgetTitleBar::STDockWidgetTitleBar(QWidget* dock, QWidget* mainWindow)
    : QWidget(dock), mainWindow(qobject_cast<QMainWindow*>(mainWindow))
{
    frame = new QFrame(this);
    titleLabel = new QLabel(this);
    titleLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    barLayout = TightRow(this);
    barLayout->addWidget(frame);
    frameLayout = TightRow(frame);
    hideLeft = MakeButton(this, "HideButtonLeft", "hidden_left");
    hideRight = MakeButton(this, "HideButtonRight", "hidden_right");
    closeButton = MakeButton(this, "CloseButton", "close");
    setStyleSheet(QStringLiteral("QFrame{background-image : "
                                 "url(:Vestoria/Resources/WidgetTitleBar/WidgetTitlebar_img_bg.png);"
                                 "border-left: 1px; border-top: 1px; border-right: 1px; border-style: solid; "
                                 "border-color: %1;} QLabel { background : transparent; border: none;}")
                      .arg(QLatin1String("#000000")));
}

// Qt::UniqueConnection lets this run again without doubling a click. With no docking bar set, the
// hide buttons still emit HideDockWidget but no bar takes the panel in.
void STDockWidgetTitleBar::ConnectSignals()
{
    connect(hideLeft, &QToolButton::clicked, this, &STDockWidgetTitleBar::OnHideButtonClicked,
            Qt::UniqueConnection);
    connect(hideRight, &QToolButton::clicked, this, &STDockWidgetTitleBar::OnHideButtonClicked,
            Qt::UniqueConnection);
    if (dockingBar)
        connect(this, &STDockWidgetTitleBar::HideDockWidget, dockingBar, &STDockingBar::OnCreateDockingWidget,
                Qt::UniqueConnection);
    if (QWidget* dock = parentWidget())
        connect(closeButton, &QToolButton::clicked, dock, &QWidget::close, Qt::UniqueConnection);
}

// Undoes what ConnectSignals made and must run while dockingBar still points to the bar that was
// connected, so call it before switching bars. The dock's own connection to HideDockWidget, made
// in the STDockWidget constructor, stays in place.
void STDockWidgetTitleBar::DisconnectSignals()
{
    disconnect(hideLeft, &QToolButton::clicked, this, &STDockWidgetTitleBar::OnHideButtonClicked);
    disconnect(hideRight, &QToolButton::clicked, this, &STDockWidgetTitleBar::OnHideButtonClicked);
    if (dockingBar)
        disconnect(this, &STDockWidgetTitleBar::HideDockWidget, dockingBar, &STDockingBar::OnCreateDockingWidget);
    if (QWidget* dock = parentWidget()) disconnect(closeButton, &QToolButton::clicked, dock, &QWidget::close);
}

QString STDockWidgetTitleBar::GetTitleText() const
{
    return titleLabel->text();
}

// Both hide buttons end here. Qt calls slots in the order they were connected, so the dock records
// itself as hidden in the current mode before the docking bar hides it and adds an entry.
void STDockWidgetTitleBar::OnHideButtonClicked()
{
    Q_EMIT HideDockWidget();
}

// Runs whenever the dock reports a new location. A first call without an area falls through to the
// last branch and gives the title and close button with no hide button, as the top and bottom
// areas do.
void STDockWidgetTitleBar::OnSetTitleBarLayout(Qt::DockWidgetArea area)
{
    // Qt 5 reports floating as no area; a floating dock keeps the
    // arrangement of the area it came from.
    if (area == Qt::NoDockWidgetArea && frameLayout->count() > 0) return;
    // A box layout shows items in the order they were added, so the row is emptied and filled
    // anew. At most one hide button is in the row; removeWidget does nothing for the one that is
    // not.
    if (frameLayout->count() > 0) {
        frameLayout->removeWidget(closeButton);
        frameLayout->removeWidget(titleLabel);
        frameLayout->removeWidget(hideLeft);
        frameLayout->removeWidget(hideRight);
    }
    // The two sides mirror each other: close, title, hide on the left and hide, title, close on
    // the right. The hide button thus faces the middle of the window and the close button its
    // outer edge.
    if (area == Qt::LeftDockWidgetArea) {
        frameLayout->addWidget(closeButton);
        frameLayout->addWidget(titleLabel);
        frameLayout->addWidget(hideLeft);
        hideLeft->show();
        hideRight->hide();
    } else if (area == Qt::RightDockWidgetArea) {
        frameLayout->addWidget(hideRight);
        frameLayout->addWidget(titleLabel);
        frameLayout->addWidget(closeButton);
        hideLeft->hide();
        hideRight->show();
    } else {
        frameLayout->addWidget(titleLabel);
        frameLayout->addWidget(closeButton);
        hideLeft->hide();
        hideRight->hide();
    }
    // The alignment belongs to the layout item, which removeWidget discarded, so it has to be set
    // again after each rebuild.
    frameLayout->setAlignment(titleLabel, Qt::AlignCenter);
}

QSize STDockWidgetTitleBar::sizeHint() const
{
    return minimumSizeHint();
}

// QDockWidget relies on the title bar widget for a valid size. A dock with the vertical title bar
// feature gets 20 by 100, and other docks, or a parent that is no dock, get 100 by 20.
QSize STDockWidgetTitleBar::minimumSizeHint() const
{
    const auto* dock = qobject_cast<const QDockWidget*>(parentWidget());
    const bool vertical = dock && dock->features().testFlag(QDockWidget::DockWidgetVerticalTitleBar);
    return vertical ? QSize(20, 100) : QSize(100, 20);
}

// Actions are looked up by object name on each call, so a renamed action silently drops out of the
// menu, while a missing panel only leaves its action unchecked. A tucked panel is hidden and so
// appears unchecked. The menu does not own the actions, so they outlive it.
void STDockWidgetTitleBar::FillContextMenu(QMenu& menu) const
{
    if (!mainWindow) return;
    struct Entry {
        const char* action;
        const char* panel;
    };
    static const Entry entries[] = {{"action_Object_Browser", "ObjectBrowser"},
                                    {"action_Property_Editor", "PropertyEditor"},
                                    {"action_Library", "Library"},
                                    {"action_Animation_Editor", "animationEditor"}};
    for (const Entry& e : entries) {
        QAction* action = mainWindow->findChild<QAction*>(QLatin1String(e.action));
        if (!action) continue;
        const QWidget* panel = mainWindow->findChild<QWidget*>(QLatin1String(e.panel));
        action->setChecked(panel && panel->isVisible());
        menu.addAction(action);
    }
}

void STDockWidgetTitleBar::contextMenuEvent(QContextMenuEvent* event)
{
    if (!mainWindow) return;
    QMenu menu(this);
    FillContextMenu(menu);
    menu.exec(event->globalPos());
}

// The dock starts without a parent; adding it to the main window gives it one. The connection to
// OnHideButtonClicked has to be made here, ahead of ConnectSignals, so that the hidden flag is set
// before the docking bar reacts.
STDockWidget::STDockWidget(QWidget* mainWindow)
    : QDockWidget(nullptr), mainWindow(qobject_cast<QMainWindow*>(mainWindow))
{
    titleBar = new STDockWidgetTitleBar(this, mainWindow);
    titleBar->setObjectName(QStringLiteral("m_TitleBar"));
    setTitleBarWidget(titleBar);
    connect(this, &QDockWidget::dockLocationChanged, titleBar, &STDockWidgetTitleBar::OnSetTitleBarLayout);
    connect(titleBar, &STDockWidgetTitleBar::HideDockWidget, this, &STDockWidget::OnHideButtonClicked);
}

QString STDockWidget::GetTitleText() const
{
    return titleBar->GetTitleText();
}

// The selector names the contents widget so that the border does not spread to the widgets inside
// it. Call this after the contents are set and named, and again if that name changes.
void STDockWidget::ApplyContentsFrameStyle()
{
    QWidget* contents = widget();
    const QString sheet = QStringLiteral("QWidget#%1 {border-left: 1px; border-right: 1px; "
                                         "border-bottom: 1px; border-top: 0px;border-style: "
                                         "solid; border-color: %2;}")
                              .arg(contents ? contents->objectName() : QString(), QLatin1String("#000000"));
    if (styleSheet() != sheet) setStyleSheet(sheet);
}

// Changes the map in memory only; closeEvent writes it out. Mode 2 is stored under the key "2",
// since a QVariantMap takes string keys.
void STDockWidget::SetHiddenInMode(int mode, bool hidden)
{
    stateMap.insert(QString::number(mode), hidden);
}

// A mode with no entry yields an invalid QVariant, whose toBool() is false, so a panel counts as
// not hidden until told otherwise.
bool STDockWidget::IsHiddenInMode(int mode) const
{
    return stateMap.value(QString::number(mode)).toBool();
}

void STDockWidget::OnHideButtonClicked()
{
    SetHiddenInMode(gLibrary.workMode, true);
}

// Returns the saved map without touching stateMap, so the caller decides whether to adopt it. The
// group and the upper-case object name must match those in closeEvent.
QVariantMap STDockWidget::ReadSavedState() const
{
    QSettings settings = DockingSettings();
    settings.beginGroup(QStringLiteral("Docking"));
    const QVariant saved = settings.value(objectName().toUpper());
    settings.endGroup();
    if (saved.type() != QVariant::Map) return QVariantMap();
    return saved.toMap();
}

void STDockWidget::closeEvent(QCloseEvent* event)
{
    const int mode = gLibrary.workMode;
    // Looks like a no-op but makes sure the current mode has an entry: closing in mode 1 with an
    // empty map saves "1" as false, while an existing true stays true.
    SetHiddenInMode(mode, IsHiddenInMode(mode));
    QSettings settings = DockingSettings();
    settings.beginGroup(QStringLiteral("Docking"));
    settings.setValue(objectName().toUpper(), stateMap);
    settings.endGroup();
    QDockWidget::closeEvent(event);
}

void STDockWidget::contextMenuEvent(QContextMenuEvent* event)
{
    // Taken here, so the main window's pop-up does not open over a panel.
    event->accept();
}

} // namespace Sartorine

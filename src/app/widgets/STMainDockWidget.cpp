// STMainDockWidget and its title bar: floating, maximising and restoring,
// the double-click rule, the close signal and the context menu.
#include "app/widgets/STMainDockWidget.h"

#include "app/widgets/TightRow.h"

#include <QContextMenuEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QToolButton>

namespace Sartorine {

namespace {

// The name fills the selectors and the picture both file names: "fit" gives
// WidgetTitlebar_btn_win_fit_none.png at rest and WidgetTitlebar_btn_win_fit_over.png under the
// mouse. The name must equal the button's object name, or neither rule matches.
QString ButtonStyle(const char* name, const char* picture)
{
    return QStringLiteral("QToolButton#%1 {background-image: "
                          "url(:Vestoria/Resources/WidgetTitleBar/WidgetTitlebar_btn_win_%2_none.png);"
                          "background-repeat: none; background-position: center; border: none;}"
                          "QToolButton#%1:hover {background-image: "
                          "url(:Vestoria/Resources/WidgetTitleBar/WidgetTitlebar_btn_win_%2_over.png);}")
        .arg(QLatin1String(name), QLatin1String(picture));
}

QToolButton* MakeButton(QWidget* parent, const char* name, const char* picture)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    button->setStyleSheet(ButtonStyle(name, picture));
    return button;
}

} // namespace

STMainDockWidgetTitleBar::STMainDockWidgetTitleBar(QWidget* parent) : QWidget(parent)
{
    frame = new QFrame(this);
    titleLabel = new QLabel(frame);
    titleLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    floatingButton = MakeButton(frame, "FloatingButton", "floating");
    maxButton = MakeButton(frame, "MaxButton", "fit");
    // A docked widget has no maximise button; UpdateButtons shows it once floating is true.
    maxButton->hide();
    closeButton = MakeButton(frame, "CloseButton", "close");
    barLayout = TightRow(this);
    barLayout->addWidget(frame);
    frameLayout = TightRow(frame);
    frameLayout->addWidget(titleLabel, 0, Qt::AlignCenter);
    frameLayout->addWidget(floatingButton);
    frameLayout->addWidget(maxButton);
    frameLayout->addWidget(closeButton);
    connect(floatingButton, &QToolButton::clicked, this, &STMainDockWidgetTitleBar::OnClickedFloatingButton);
    connect(maxButton, &QToolButton::clicked, this, &STMainDockWidgetTitleBar::OnClickedMaxButton);
    connect(closeButton, &QToolButton::clicked, this, &STMainDockWidgetTitleBar::OnClickedCloseButton);
    // QLabel is a QFrame, so the first rule also matches the title label; the second rule takes
    // the background picture and the borders off it again.
    setStyleSheet(QStringLiteral("QFrame{background-image: "
                                 "url(:Vestoria/Resources/WidgetTitleBar/WidgetTitlebar_img_bg.png); "
                                 "border-left: 1px; border-right: 1px; border-top: 1px; "
                                 "border-style: solid; border-color: %1;}"
                                 "QLabel {background: transparent; border: none;}")
                      .arg(QLatin1String("#000000")));
}

// Reads the two flags and changes neither, so a caller sets them first and calls this last. The
// names passed here must stay those given to MakeButton in the constructor.
void STMainDockWidgetTitleBar::UpdateButtons()
{
    floatingButton->setStyleSheet(ButtonStyle("FloatingButton", floating ? "refloating" : "floating"));
    maxButton->setVisible(floating);
    maxButton->setStyleSheet(ButtonStyle("MaxButton", maximized ? "resize" : "fit"));
}

void STMainDockWidgetTitleBar::mousePressEvent(QMouseEvent* event)
{
    // Takes the keyboard focus from whatever held it, so an editor that commits on losing focus
    // does so when the bar is pressed.
    setFocus(Qt::OtherFocusReason);
    // The base handler ignores the event, which lets it travel on to the dock, where QDockWidget
    // starts its dragging.
    QWidget::mousePressEvent(event);
}

// A docked widget floats; a floating one toggles between maximised and restored, as its maximise
// button does. The base handler is not called, so the event stays accepted and QDockWidget's own
// double-click, which would toggle floating as well, does not run.
void STMainDockWidgetTitleBar::mouseDoubleClickEvent(QMouseEvent*)
{
    if (floating)
        Q_EMIT MaxButtonClicked();
    else
        Q_EMIT FloatingButtonClicked();
}

void STMainDockWidgetTitleBar::mouseMoveEvent(QMouseEvent* event)
{
    // Dragging a maximised floating dock leaves the maximised look (the
    // dock's own maximise does not use the window state).
    if (floating && maximized) {
        // isMaximized reads the window state, which Maximize leaves normal, so the flag turns
        // false here. The next press of the maximise button then calls Maximize again, which
        // stores the dragged geometry as the one to restore.
        if (QWidget* dock = parentWidget()) maximized = dock->isMaximized();
        UpdateButtons();
    }
    QWidget::mouseMoveEvent(event);
}

void STMainDockWidgetTitleBar::OnClickedFloatingButton()
{
    Q_EMIT FloatingButtonClicked();
}

void STMainDockWidgetTitleBar::OnClickedMaxButton()
{
    Q_EMIT MaxButtonClicked();
}

void STMainDockWidgetTitleBar::OnClickedCloseButton()
{
    Q_EMIT CloseButtonClicked();
}

STMainDockWidget::STMainDockWidget(QWidget* parent, QMainWindow* mainWindow)
    : QDockWidget(parent), normalGeometry(0, 0, -1, -1), mainWindow(mainWindow)
{
    titleBar = new STMainDockWidgetTitleBar(this);
    titleBar->setObjectName(QStringLiteral("m_TitleBar"));
    setFeatures(DockWidgetClosable | DockWidgetMovable | DockWidgetFloatable);
    setWindowFlags(Qt::FramelessWindowHint);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setTitleBarWidget(titleBar);
    // Replaces the invalid rectangle of the initialiser; the value holds until Maximize or
    // SetNormalGeometry changes it.
    normalGeometry = geometry();
    connect(titleBar, &STMainDockWidgetTitleBar::FloatingButtonClicked, this,
            &STMainDockWidget::OnClickedFloatingButton);
    connect(titleBar, &STMainDockWidgetTitleBar::MaxButtonClicked, this, &STMainDockWidget::OnClickedMaxButton);
    connect(titleBar, &STMainDockWidgetTitleBar::CloseButtonClicked, this,
            &STMainDockWidget::OnClickedCloseButton);
    // Qt also floats and docks the widget when the user drags it, without the float button; this
    // connection keeps the title bar's flag right on that path.
    connect(this, &QDockWidget::topLevelChanged, this, &STMainDockWidget::OnFloatingDockWidget);
}

void STMainDockWidget::SetTitleText(const QString& text)
{
    if (QLabel* label = titleBar ? titleBar->TitleLabel() : nullptr) label->setText(text);
    setWindowTitle(text);
}

// Stores the current geometry before changing it, so calling this on a dock that is already
// maximised would overwrite the geometry to restore. The title bar's maximized flag is left to the
// caller, as OnClickedMaxButton shows.
void STMainDockWidget::Maximize()
{
    normalGeometry = geometry();
    const QScreen* where = screen();
    if (!where) return;
    // An available area of 1920 by 1040 gives a dock of 1920 by 1039 at the same top left corner.
    setGeometry(where->availableGeometry().adjusted(0, 0, 0, -1));
    showNormal();
}

// The direction comes from isFloating, not from the flag. The flag is set before setFloating
// because that call emits topLevelChanged: OnFloatingDockWidget then finds the flag already equal
// and returns, and the buttons are updated once, at the end.
void STMainDockWidget::OnClickedFloatingButton()
{
    if (isFloating()) {
        titleBar->floating = false;
        setFloating(false);
    } else {
        titleBar->floating = true;
        setFloating(true);
    }
    titleBar->UpdateButtons();
}

// With the dock at 400 by 300, the first press stores that geometry and fills the screen, and the
// second puts it back. The flag decides, since the window state stays normal in both cases.
void STMainDockWidget::OnClickedMaxButton()
{
    if (titleBar->maximized) {
        setGeometry(normalGeometry);
        showNormal();
        titleBar->maximized = false;
    } else {
        Maximize();
        titleBar->maximized = true;
    }
    titleBar->UpdateButtons();
}

void STMainDockWidget::OnClickedCloseButton()
{
    close();
    // Emitted whatever close returns; when the close was accepted, the dock is already hidden by
    // the time receivers run.
    Q_EMIT CloseButtonClicked();
}

void STMainDockWidget::OnFloatingDockWidget(bool topLevel)
{
    // Equal values mean the float button caused the change and updates the buttons itself; only a
    // change from elsewhere goes on.
    if (topLevel == titleBar->floating) return;
    titleBar->floating = topLevel;
    titleBar->UpdateButtons();
}

void STMainDockWidget::contextMenuEvent(QContextMenuEvent* event)
{
    if (!mainWindow) {
        QDockWidget::contextMenuEvent(event);
        return;
    }
    // The menu lives on the stack and exec blocks until it closes. The actions stay the main
    // window's own: addAction with an existing action takes no ownership, so they outlive the
    // menu.
    QMenu menu(this);
    struct Entry {
        const char* action;
        const char* dock;
    };
    static const Entry entries[] = {{"action_WindowCloth", "dockWidget_Avatar"},
                                    {"action_WindowPattern", "dockWidget_Pattern"}};
    for (const Entry& e : entries) {
        QAction* action = mainWindow->findChild<QAction*>(QLatin1String(e.action));
        // An action the main window lacks leaves its entry out, while a missing dock only leaves
        // the entry unchecked.
        if (!action) continue;
        const QDockWidget* dock = mainWindow->findChild<QDockWidget*>(QLatin1String(e.dock));
        // The check mark is brought in line with the dock each time the menu opens, so a dock
        // closed by its own button shows as unchecked. setChecked does not emit triggered.
        action->setChecked(dock && dock->isVisible());
        menu.addAction(action);
    }
    menu.exec(event->globalPos());
}

} // namespace Sartorine

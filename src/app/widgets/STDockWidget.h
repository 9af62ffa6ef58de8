// STDockWidget: a side panel of the main window with its own title bar
// (STDockWidgetTitleBar: title, close button and, on the side it is docked
// at, a hide button that tucks it into that side's STDockingBar). Each panel
// remembers per work mode whether it is tucked away, and saves that map to
// the settings group "Docking" when it closes. The main window owns the
// docks; a dock owns its title bar. GUI thread only.
#pragma once

#include <QDockWidget>
#include <QMap>
#include <QVariant>

class QFrame;
class QHBoxLayout;
class QLabel;
class QMainWindow;
class QMenu;
class QToolButton;

namespace Sartorine {

class STDockingBar;

class STDockWidgetTitleBar : public QWidget {
    Q_OBJECT
public:
    // mainWindow may be any widget; only a main window gives a context menu.
    STDockWidgetTitleBar(QWidget* dock, QWidget* mainWindow);

    // The hide buttons, the bar's tucking and the close button.
    void ConnectSignals();
    void DisconnectSignals();
    QString GetTitleText() const;
    // The main window's panel actions, checked after their panels.
    void FillContextMenu(QMenu& menu) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    QLabel* TitleLabel() const { return titleLabel; }
    QToolButton* HideButtonLeft() const { return hideLeft; }
    QToolButton* HideButtonRight() const { return hideRight; }
    QToolButton* CloseButton() const { return closeButton; }

    STDockingBar* dockingBar = nullptr; // not owned; set before ConnectSignals

Q_SIGNALS:
    void HideDockWidget();

public Q_SLOTS:
    void OnSetTitleBarLayout(Qt::DockWidgetArea area);
    void OnHideButtonClicked();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QFrame* frame = nullptr;
    QToolButton* hideLeft = nullptr;
    QToolButton* hideRight = nullptr;
    QToolButton* closeButton = nullptr;
    QLabel* titleLabel = nullptr;
    QHBoxLayout* barLayout = nullptr;
    QHBoxLayout* frameLayout = nullptr;
    QMainWindow* mainWindow = nullptr;
};

class STDockWidget : public QDockWidget {
    Q_OBJECT
public:
    explicit STDockWidget(QWidget* mainWindow);

    STDockWidgetTitleBar* TitleBar() const { return titleBar; }
    QString GetTitleText() const;
    void SetHiddenInMode(int mode, bool hidden);
    bool IsHiddenInMode(int mode) const;
    // The map saved under the dock's name; empty when none is saved or the
    // saved value is not a map.
    QVariantMap ReadSavedState() const;
    // The border around the contents, named after them. Set only when it
    // differs: a dock's sheet restyles everything the dock holds.
    void ApplyContentsFrameStyle();

    // Qt::DockWidgetArea: 1 left, 2 right, 0 before the main window places it.
    int dockArea = 0;
    // Work mode in decimal ("0" to "3") to tucked away (bool).
    QVariantMap stateMap;

public Q_SLOTS:
    void OnHideButtonClicked();

protected:
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    STDockWidgetTitleBar* titleBar = nullptr;
    QMainWindow* mainWindow = nullptr;
};

} // namespace Sartorine

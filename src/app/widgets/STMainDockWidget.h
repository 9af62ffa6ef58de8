// STMainDockWidget: a dock of the main window's 3D or 2D window, with its own
// title bar (STMainDockWidgetTitleBar) carrying float, maximise and close
// buttons. A floating dock maximises over its screen's available area less
// one pixel of height and restores the geometry it had before. The dock owns
// its title bar; the main window owns the dock. GUI thread only.
#pragma once

#include <QDockWidget>
#include <QRect>

class QFrame;
class QHBoxLayout;
class QLabel;
class QMainWindow;
class QToolButton;

namespace Sartorine {

class STMainDockWidgetTitleBar : public QWidget {
    Q_OBJECT
public:
    explicit STMainDockWidgetTitleBar(QWidget* parent);

    // The float button's picture and the maximise button's picture and
    // visibility, from the two flags.
    void UpdateButtons();

    QLabel* TitleLabel() const { return titleLabel; }
    QToolButton* FloatingButton() const { return floatingButton; }
    QToolButton* MaxButton() const { return maxButton; }
    QToolButton* CloseButton() const { return closeButton; }

    bool maximized = false;
    bool floating = false;

Q_SIGNALS:
    void FloatingButtonClicked();
    void MaxButtonClicked();
    void CloseButtonClicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private Q_SLOTS:
    void OnClickedFloatingButton();
    void OnClickedMaxButton();
    void OnClickedCloseButton();

private:
    QFrame* frame = nullptr;
    QToolButton* floatingButton = nullptr;
    QToolButton* maxButton = nullptr;
    QToolButton* closeButton = nullptr;
    QLabel* titleLabel = nullptr;
    QHBoxLayout* barLayout = nullptr;
    QHBoxLayout* frameLayout = nullptr;
};

class STMainDockWidget : public QDockWidget {
    Q_OBJECT
public:
    // The main window may be null; it gives the context menu its actions.
    STMainDockWidget(QWidget* parent, QMainWindow* mainWindow);

    // Over the available area of the dock's screen, one pixel short.
    void Maximize();
    // The name shown: the title bar's label and the window title alike.
    void SetTitleText(const QString& text);

    STMainDockWidgetTitleBar* TitleBar() const { return titleBar; }
    QRect NormalGeometry() const { return normalGeometry; }
    void SetNormalGeometry(const QRect& rect) { normalGeometry = rect; }

Q_SIGNALS:
    void CloseButtonClicked();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private Q_SLOTS:
    void OnClickedFloatingButton();
    void OnClickedMaxButton();
    void OnClickedCloseButton();
    void OnFloatingDockWidget(bool topLevel);

private:
    STMainDockWidgetTitleBar* titleBar = nullptr;
    QRect normalGeometry;
    QMainWindow* mainWindow;
};

} // namespace Sartorine

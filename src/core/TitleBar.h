// TitleBar: the slim title bar of the program's frameless windows: the title,
// a close button, moving its window when dragged and resizing it from the two
// top corners. The window is always its parent; owned by it through Qt
// parenting; GUI thread.
#pragma once

#include <QPoint>
#include <QRect>
#include <QWidget>

class QFrame;
class QHBoxLayout;
class QLabel;
class QToolButton;

namespace Sartorine {

class TitleBar : public QWidget {
    Q_OBJECT
public:
    TitleBar(QWidget* parent, const QString& title);

    // Recomputes the edge flags, sets the cursor and, with the left button
    // pressed, decides between moving and resizing.
    void UpdateEdgeState(const QPoint& globalPos, bool leftButtonPressed);

    // Windows that must keep their size (the comment note) switch this off:
    // the cursor and the resize mode then stay as they are.
    void SetCornerResizeEnabled(bool enabled) { cornerResize = enabled; }
    bool IsCornerResizeEnabled() const { return cornerResize; }
    bool IsResizeMode() const { return resizeMode; }

    // Within this many pixels of an edge counts as near it.
    static constexpr int EdgeMargin = 5;

    QLabel* captionLabel = nullptr;
    QLabel* leftSpacer = nullptr;
    QLabel* rightSpacer = nullptr;
    QHBoxLayout* barLayout = nullptr;
    QFrame* titleFrame = nullptr;
    QHBoxLayout* frameLayout = nullptr;
    QToolButton* closeButton = nullptr;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QWidget* Window() const { return parentWidget(); }

    QPoint pressInWindow;
    QPoint pressInBar;
    QRect geometryAtPress;
    bool resizeMode = false;
    bool nearLeft = false;
    bool nearRight = false;
    bool nearTop = false;
    bool cornerResize = true;
};

} // namespace Sartorine

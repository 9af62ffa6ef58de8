// PreviewNoticeWindow: the preview notice start-up shows at the top right of
// the main window: a frameless panel asking for feedback, with a close mark
// and a "Do not show again" tick box drawn on it and found by fixed click
// areas. It covers only its own panel and takes no input from the rest of
// the program, so the main window stays seen and usable beside it. Placed on
// the title frame, it is the frame's child and keeps its place below the
// title bar's buttons however the frame is moved, resized or placed by the
// window manager. Closing it with the box ticked stores "show" false in the
// settings store "Beta Preview Notice"; closing only hides it. Owned by the
// start-up object. GUI thread only.
#pragma once

#include <QWidget>

namespace Sartorine {

class PreviewNoticeWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 552;
    static constexpr int kHeight = 301;

    // frame: the title frame the panel lies on, or null for a window of its
    // own over area (the main window's frame). The panel goes 20 pixels in
    // from the right edge and 40 down from the top, kept inside on the left.
    PreviewNoticeWindow(QWidget* frame, const QRect& area);

    // In the panel's own coordinates.
    static QRect CloseArea() { return QRect(QPoint(452, 0), QPoint(552, 100)); }
    static QRect TickArea() { return QRect(QPoint(60, 275), QPoint(445, 301)); }
    bool DoNotShowAgain() const { return doNotShowAgain; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static QPoint PlaceIn(const QRect& area);

    bool doNotShowAgain = false;
};

} // namespace Sartorine

// VideoTimeLine: the preview window's time axis: a ruler numbered by
// simulation steps, one row per clip with a bar from its first to its last
// frame, and a pointer at the current time. A click or drag on the ruler
// moves the current time (snapped to the animation frame rate), a click on a
// bar selects that clip, a right click opens the window's "Split" or
// "Delete" menu. The scale belongs to the window. Owned by the window.
#pragma once

#include <QCursor>
#include <QPixmap>
#include <QWidget>

class QScrollBar;

namespace Sartorine {

class DialogPreviewWindow;

class VideoTimeLine : public QWidget {
    Q_OBJECT
public:
    VideoTimeLine(QWidget* parent, DialogPreviewWindow* owner);

    void UpdateScrollRange();
    void SetCurrentTimeSnapped(float time);
    // 0 nothing, 1 ruler or pointer, 3 a clip (its index in clipIndex).
    int HitTest(float x, float y, int* clipIndex) const;
    QScrollBar* ScrollBar() const { return scrollBar; }

    DialogPreviewWindow* owner = nullptr;
    float leftTime = 0.0f;
    int rowHeight = 20;
    int dragMode = 0; // 0 none, 1 pointer, 2 middle button, 3 clip
    bool pressed = false;
    float pressX = 0.0f;
    float pressY = 0.0f;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private Q_SLOTS:
    void OnHScrollChange(int value);

private:
    void DrawTimeLine(QPainter& painter);
    void DrawClipRow(QPainter& painter, int y, float first, float last, bool selected);
    void DrawPointer(QPainter& painter);
    float LimitedCurrentTime() const;

    QScrollBar* scrollBar = nullptr;
    QPixmap pointerImage;
    QCursor openHandCursor;
    QCursor closedHandCursor;
    QCursor pointerCursor;
};

} // namespace Sartorine

// TimeLineCell: one of the animation editor's two panes, told apart by kind:
// "track" (the ruler, the play range, the time pointer and one bar per
// animation) and "layer" (one row per animation with its eye and name). The
// rows are the recording controller's instances, then the main controller's,
// each list from its last instance to its first. Nothing is cached: every
// paint reads the controllers. GUI thread only.
#pragma once

#include <QCursor>
#include <QImage>
#include <QPixmap>
#include <QString>
#include <QWidget>

class QPainter;
class QScrollBar;

namespace Sartorine {

class AnimationController;
class AnimationEditor;

// What the last press grabbed.
enum class TimelineDragMode : int {
    None = 0,
    Pointer = 1,
    RangeStart = 2,
    RangeEnd = 3,
    RangeBar = 4,
    Pan = 5,
    Row = 6,
};

class TimeLineCell : public QWidget {
    Q_OBJECT
public:
    TimeLineCell(AnimationEditor* editor, const QString& kind);
    ~TimeLineCell() override;

    bool IsTrack() const { return kind == QLatin1String("track"); }
    const QString& Kind() const { return kind; }

    // Stops playback and moves every animation, the avatar's pose and the
    // garment's solver to the whole frame nearest t (0 at least).
    void SetCurrentTime(float t);
    void UpdateScrollRange();

    // At a point of the pane's own pixels; never Pan. index is the main
    // controller's instance for Row, else -1.
    TimelineDragMode HitTest(float x, float y, int& index) const;
    void SelectAt(float x, float y, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    // True when an eye box lies under the point; a press inverts its
    // animation's enabled flag.
    bool ToggleEnabledAt(float x, float y, bool press);
    // Moves the start or the end of the play range to t snapped to a frame,
    // unless it would cross or come within 3 pixels of the other end.
    void DragRangeHandle(float t, bool start);

    TimelineDragMode DragMode() const { return dragMode; }
    QScrollBar* HorizontalBar() const { return horizontalBar; }
    QScrollBar* VerticalBar() const { return verticalBar; }
    // The main controller's instance drawn in row r, or -1 (a recording row
    // or no row).
    int InstanceOfRow(int row) const;
    // The top of the row that shows the main controller's instance.
    int RowTopOfInstance(int index) const;

    // Written by the editor.
    int secondsFlag = 0;
    float leftEdgeTime = 0.0f;
    int rowOffset = 0;   // rows scrolled out at the top
    int pixelOffset = 0; // rowOffset x row height

    static constexpr int kRowHeight = 20;

public Q_SLOTS:
    // Only while the user drags the handle: the view follows the bar.
    void OnHScrollChange(int value);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    float Scale() const;
    // floor(scale x left-edge time + 0.5): the painter's shift.
    int LeftEdgePixel() const;
    int RecordingRows() const;
    void Draw(QPainter& painter);
    void DrawRuler(QPainter& painter, int right);
    void DrawAnimationRow(QPainter& painter, bool garment, const QString& name, int y,
                          float start, float end, bool enabled, int right);
    void DrawSelectionOutlines(QPainter& painter);
    void DrawPlayRange(QPainter& painter);
    void DrawTimePointer(QPainter& painter);
    void RepaintBoth();

    AnimationEditor* editor = nullptr;
    QString kind;
    float leftEdgeAtPress = 0.0f;
    float pressX = 0.0f;
    float pressY = 0.0f;
    TimelineDragMode dragMode = TimelineDragMode::None;
    int rowX = 0;
    bool pressed = false;
    QPixmap pointerPicture;
    QImage enabledEye;
    QImage disabledEye;
    QCursor editLeftCursor;
    QCursor editRightCursor;
    QCursor openHandCursor;
    QCursor closedHandCursor;
    QCursor pointCursor;
    QScrollBar* horizontalBar = nullptr;
    QScrollBar* verticalBar = nullptr;
};

} // namespace Sartorine

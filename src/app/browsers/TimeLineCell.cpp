/*
 * Paints one pane of the animation timeline and turns mouse and key input into changes of time,
 * play range, selection and enabled flags. A press asks HitTest what lies under the point and
 * keeps the answer in dragMode; later moves act on that mode until the release. Both panes read
 * the same controllers through gLibrary, so a press repaints both. Painting works in timeline
 * pixels shifted by the left edge, while hit testing works in the pane's own pixels, and both
 * convert times with Px and the editor's scale.
 */
#include "app/browsers/TimeLineCell.h"

#include "app/browsers/AnimationEditor.h"
#include "avatar/AnimationController.h"
#include "cloth/ClothController.h"
#include "core/frame/MainFrameBase.h"
#include "core/frame/View3DBase.h"
#include "document/Library.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSpacerItem>

#include <algorithm>
#include <cmath>

namespace Sartorine {

namespace {

// A time's x on the time axis.
int Px(float t, float scale) { return int(std::floor(t * scale + 0.5f)); }

// The hot spot is the picture's top-left pixel.
QCursor CursorOf(const char* file)
{
    return QCursor(QPixmap(QStringLiteral(":/Vestoria/Resources/Cursors/") + QLatin1String(file)),
                   0, 0);
}

float FrameStep(const AnimationController& controller)
{
    // A rate of 0 is read as one frame a second rather than divided by.
    return 1.0f / float(std::max(controller.framesPerSecond, 1u));
}

void FillGradient(QLinearGradient& gradient, QColor first, QColor last)
{
    // The first colour is held over the top 15 percent, and the blend to the last one takes the
    // rest.
    gradient.setColorAt(0.0, first);
    gradient.setColorAt(0.15, first);
    gradient.setColorAt(1.0, last);
}

} // namespace

TimeLineCell::TimeLineCell(AnimationEditor* editor, const QString& kind)
    : QWidget(editor), editor(editor), kind(kind)
{
    // Without tracking, Qt reports moves only while a button is down, and the hover cursors set in
    // mouseMoveEvent would not appear.
    setMouseTracking(true);
    horizontalBar = new QScrollBar(Qt::Horizontal, this);
    horizontalBar->setPageStep(800);
    auto* grid = new QGridLayout(this);
    // The spacer takes all the free room and so pushes the scroll bars to the pane's edges; the
    // widget paints the area itself.
    grid->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Expanding), 0, 0);
    // The layer pane has no vertical bar, so verticalBar stays null there and must be tested
    // before use.
    if (IsTrack()) {
        verticalBar = new QScrollBar(Qt::Vertical, this);
        verticalBar->setMinimum(0);
        verticalBar->setPageStep(1);
        grid->addWidget(verticalBar, 0, 1);
    }
    grid->addWidget(horizontalBar, 1, 0);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);

    enabledEye = QImage(QStringLiteral(":/Vestoria/Resources/Animation/ani_img_eye_1.png"));
    disabledEye = QImage(QStringLiteral(":/Vestoria/Resources/Animation/ani_img_eye_2.png"));
    pointerPicture = QPixmap(QStringLiteral(":/Vestoria/Resources/Animation/ani_img_pointer.png"));
    editLeftCursor = CursorOf("Ani_Timline_Edit_Left.png");
    editRightCursor = CursorOf("Ani_Timline_Edit_Right.png");
    openHandCursor = CursorOf("Hand_Unfold.png");
    closedHandCursor = CursorOf("Hand_Fold.png");
    pointCursor = CursorOf("Ani_Timline_Point.png");

    // sliderMoved is emitted for a dragged handle, not for setValue. UpdateScrollRange can
    // therefore place the bar, even 2 pixels off the true edge, without the view jumping after it.
    connect(horizontalBar, SIGNAL(sliderMoved(int)), this, SLOT(OnHScrollChange(int)));
    if (verticalBar)
        connect(verticalBar, SIGNAL(valueChanged(int)), editor, SLOT(OnVScrollChange(int)));
    setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

TimeLineCell::~TimeLineCell() = default;

// Pixels per second, read from the editor at each call.
float TimeLineCell::Scale() const { return editor->Scale(); }

int TimeLineCell::LeftEdgePixel() const { return Px(leftEdgeTime, Scale()); }

int TimeLineCell::RecordingRows() const
{
    return int(gLibrary.RecordingAnimation().instances.size());
}

// With 2 recording rows and 3 main instances, row 2 gives instance 2 and row 4 gives instance 0;
// rows 1 and 5 compute 3 and -1, which are out of range, and both return -1.
int TimeLineCell::InstanceOfRow(int row) const
{
    const int main = int(gLibrary.MainAnimation().instances.size());
    const int index = main - 1 - (row - RecordingRows());
    return index >= 0 && index < main ? index : -1;
}

// The inverse of InstanceOfRow, in pixels. The extra row leaves room for the header band: with no
// recording rows, 3 instances and no scrolling, instance 2 starts at 20 and instance 0 at 60. Rows
// scrolled out at the top give 0 or less.
int TimeLineCell::RowTopOfInstance(int index) const
{
    const int main = int(gLibrary.MainAnimation().instances.size());
    const int row = RecordingRows() + (main - 1 - index);
    return kRowHeight * (row - rowOffset + 1);
}

void TimeLineCell::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    Draw(painter);
}

void TimeLineCell::Draw(QPainter& painter)
{
    const int shift = LeftEdgePixel();
    // From here on x counts from time 0, not from the pane's left side, so a time is drawn at
    // Px(t, scale) and the last visible pixel is right.
    painter.translate(-shift, 0);
    const int right = shift + width() - 1;
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(45, 45, 45));
    painter.drawRect(QRect(QPoint(0, 0), QPoint(right, height() - 1)));
    QLinearGradient header(0, 0, 0, kRowHeight - 1);
    header.setColorAt(0.0, QColor(86, 86, 86));
    header.setColorAt(0.2, QColor(110, 110, 110));
    header.setColorAt(1.0, QColor(75, 75, 75));
    painter.setBrush(header);
    painter.drawRect(QRect(QPoint(0, 0), QPoint(right, kRowHeight - 2)));
    if (IsTrack())
        DrawRuler(painter, right);
    else
        painter.setRenderHint(QPainter::Antialiasing, true);

    // Only the rows that reach into the pane: the first lies under the
    // header band, which hides it.
    const AnimationController* lists[] = {&gLibrary.RecordingAnimation(),
                                          &gLibrary.MainAnimation()};
    const int firstRow = rowOffset;
    const int lastRow = rowOffset + height() / kRowHeight;
    int n = 0;
    for (const AnimationController* controller : lists) {
        const int count = int(controller->instances.size());
        // A list that lies wholly above the first visible row is only counted, so that n stays the
        // row number across both lists.
        if (n + count <= firstRow) {
            n += count;
            continue;
        }
        // An instance without an animation still uses up its row, which keeps the numbering in
        // step with RowTopOfInstance.
        for (int i = count - 1; i >= 0; --i, ++n) {
            if (n < firstRow) continue;
            if (n > lastRow) break;
            const Animation* animation = controller->instances[size_t(i)].animation;
            if (!animation) continue;
            DrawAnimationRow(painter, animation->IsGarmentAnimation(), animation->name,
                             kRowHeight * (n - rowOffset + 1), controller->GetInstanceStart(size_t(i)),
                             controller->GetInstanceEnd(size_t(i)), animation->enabled, right);
        }
    }
    // The outlines come after the rows, which would paint over them, and the time pointer comes
    // last so that it stays on top.
    DrawSelectionOutlines(painter);
    if (IsTrack()) {
        DrawPlayRange(painter);
        DrawTimePointer(painter);
    }
}

void TimeLineCell::DrawRuler(QPainter& painter, int right)
{
    (void)right;
    painter.setPen(Qt::black);
    QFont font = painter.font();
    font.setPointSize(8);
    painter.setFont(font);
    const float scale = Scale();
    const AnimationController& main = gLibrary.MainAnimation();
    if (secondsFlag == 1) {
        // Starts at the whole second at or before the left edge. With the edge at 2.4, a scale of
        // 100 and a width of 300, the marks are 2, 3, 4 and 5.
        for (int i = int(leftEdgeTime); float(width()) / scale + leftEdgeTime > float(i); ++i) {
            const float x = float(i) * scale;
            painter.drawLine(QLineF(x, 18, x, 13));
            painter.drawText(QPointF(x - 2, 11), QString::number(i));
        }
        return;
    }
    const unsigned rate = std::max(main.framesPerSecond, 1u);
    const float step = FrameStep(main);
    const float frameWidth = step * scale;
    // Three long ticks a second: at 30 frames every tenth frame gets one. Rates below 3 would give
    // 0 and a division by zero in the remainder below, hence the minimum of 1.
    const int longEvery = std::max(int(rate / 3), 1);
    const float left = leftEdgeTime / step;
    for (int a = int(left); float(width()) / frameWidth + left > float(a); ++a) {
        const float x = step * scale * float(a);
        // Short ticks are left out when frames are less than 2 pixels apart, as they would run
        // together.
        if (a % longEvery == 0)
            painter.drawLine(QLineF(x, 18, x, 13));
        else if (frameWidth >= 2.0f)
            painter.drawLine(QLineF(x, 18, x, 15));
        // The labels are frame numbers, one for each second: 0, 30, 60 at 30 frames a second.
        if (a % int(rate) == 0) painter.drawText(QPointF(x - 1, 11), QString::number(a));
    }
}

void TimeLineCell::DrawAnimationRow(QPainter& painter, bool garment, const QString& name, int y,
                                    float start, float end, bool enabled, int right)
{
    if (y == 0) return;
    painter.setPen(Qt::NoPen);
    if (IsTrack()) {
        painter.setBrush(QColor(55, 55, 55));
        painter.drawRect(QRect(0, y, right + 1, kRowHeight - 1));
        QLinearGradient bar(0, y, 0, y + kRowHeight - 1);
        if (!enabled)
            FillGradient(bar, QColor(130, 130, 130), QColor(130, 130, 130));
        else if (garment)
            FillGradient(bar, QColor(235, 120, 120), QColor(245, 130, 130));
        else
            FillGradient(bar, QColor(120, 120, 235), QColor(130, 130, 245));
        painter.setBrush(bar);
        const float scale = Scale();
        painter.drawRect(QRect(Px(start, scale), y, Px(end - start, scale), kRowHeight - 1));
        return;
    }
    painter.setBrush(QColor(55, 55, 55));
    painter.drawRect(QRect(rowX, y, editor->width(), kRowHeight - 1));
    QFont font(QStringLiteral("Gulim"));
    font.setPixelSize(11);
    painter.setFont(font);
    painter.setPen(QColor(153, 153, 153));
    // The eye is drawn from x 5, the left side of the box that ToggleEnabledAt tests; change the
    // two together.
    painter.drawImage(QPoint(5, y + 5), enabled ? enabledEye : disabledEye);
    painter.drawText(QPoint(25, y + 13), name);
}

void TimeLineCell::DrawSelectionOutlines(QPainter& painter)
{
    const AnimationController& main = gLibrary.MainAnimation();
    painter.setPen(QPen(QColor(Qt::lightGray), 1));
    painter.setBrush(Qt::NoBrush);
    const float scale = Scale();
    for (size_t i = 0; i < main.instances.size(); ++i) {
        Animation* animation = main.instances[i].animation;
        if (!animation || !animation->IsSelected()) continue;
        const int y = RowTopOfInstance(int(i));
        // Skips rows scrolled up to the header band or beyond, and rows below the pane.
        if (y <= 0 || y > height()) continue;
        // The track's outline starts at the left edge time to cancel the painter's shift and span
        // the visible width; the layer pane's starts at 0 and scrolls with the names.
        if (IsTrack())
            painter.drawRect(int(scale * leftEdgeTime), y - 1, int(float(width()) + scale * leftEdgeTime),
                             kRowHeight - 1);
        else
            painter.drawRect(0, y - 1, width(), kRowHeight - 1);
    }
}

void TimeLineCell::DrawPlayRange(QPainter& painter)
{
    const AnimationController& main = gLibrary.MainAnimation();
    const float scale = Scale();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(220, 220, 0, 150));
    const int xs = Px(main.startTime, scale);
    // A QRect made from two points includes both, so the -1 keeps the bar exactly as wide as the
    // range.
    painter.drawRect(QRect(QPoint(xs, 13), QPoint(xs + Px(main.endTime - main.startTime, scale) - 1, 17)));
    // The thin line down the pane is a guide, shown only while one end of the range is being
    // dragged.
    if (dragMode != TimelineDragMode::RangeStart && dragMode != TimelineDragMode::RangeEnd) return;
    const float dragged = dragMode == TimelineDragMode::RangeStart ? main.startTime : main.endTime;
    painter.setBrush(QColor(0, 100, 200, 150));
    painter.drawRect(QRect(Px(dragged, scale), 18, 1, editor->height()));
}

void TimeLineCell::DrawTimePointer(QPainter& painter)
{
    const AnimationController& main = gLibrary.MainAnimation();
    // While recording, the pointer follows the recording controller's clock and not the main
    // one's.
    const float t = main.recording ? gLibrary.RecordingAnimation().currentTime : main.currentTime;
    const int x = Px(t, Scale());
    painter.setPen(Qt::NoPen);
    painter.drawPixmap(QRect(x - pointerPicture.width() / 2, 0, pointerPicture.width(),
                             pointerPicture.height()),
                       pointerPicture);
    painter.setBrush(QColor(255, 0, 0));
    painter.drawRect(QRect(x, pointerPicture.height(), 1, editor->height()));
}

void TimeLineCell::UpdateScrollRange()
{
    const AnimationController& main = gLibrary.MainAnimation();
    const float scale = Scale();
    const int w = width();
    if (!IsTrack()) {
        int longest = 0;
        for (const AnimationInstance& instance : main.instances)
            if (instance.animation) longest = std::max(longest, int(instance.animation->name.size()));
        // Allows 8 pixels for each character of the longest name: in a 200-pixel pane 30
        // characters set the maximum to 240, while 20 need only 160 and leave nothing to scroll.
        horizontalBar->setRange(0, 8 * longest > w ? 8 * longest : 0);
        return;
    }
    const int end = Px(main.endTime, scale);
    int maximum = 0;
    int position = LeftEdgePixel();
    // The play range reaches past the pane, so the bar covers the overhang plus a third of a
    // second. With a scale of 60, an end at 20 seconds and a width of 900, the maximum is 300 + 20
    // + 2 = 322.
    if (main.endTime != -1.0f && end > w) {
        maximum = int(float(end - w) + scale / 3.0f + 2.0f);
        position += 2;
    } else {
        // Otherwise the range depends on the current time and reaches as far beyond it as it lies
        // from the left edge. At 10 seconds, with the edge at 0, a scale of 60 and a width of 900,
        // that is 1200 - 900 + 20 = 320.
        maximum = int(float(Px(2.0f * main.currentTime - leftEdgeTime, scale) - w) + scale / 3.0f);
    }
    horizontalBar->setRange(0, std::max(maximum, 0));
    horizontalBar->setValue(position);
}

void TimeLineCell::OnHScrollChange(int value)
{
    // The bar counts pixels, so dividing by the scale gives the time at the left edge.
    leftEdgeTime = float(value) / Scale();
    update();
}

void TimeLineCell::keyPressEvent(QKeyEvent* event)
{
    const AnimationController& main = gLibrary.MainAnimation();
    if (event->key() == Qt::Key_Right)
        SetCurrentTime(main.currentTime + FrameStep(main));
    else if (event->key() == Qt::Key_Left)
        SetCurrentTime(main.currentTime - FrameStep(main));
    // Accepts every key, handled or not, so none is passed on to the parent widget.
    event->accept();
}

void TimeLineCell::SetCurrentTime(float t)
{
    if (t < 0.0f) t = 0.0f;
    AnimationController& main = gLibrary.MainAnimation();
    // Playback stops before the time is set, the skin controllers step once the new time is in
    // place, and the collision and cloth resets follow that step. Keep this order.
    main.SetRunning(false);
    main.SetTime(AnimationController::AllAnimations, SnapToMultiple(t, FrameStep(main)), 0.0);
    gLibrary.StepControllersOfKind(KindSkinController, 0.0333333f);
    gLibrary.SceneAvatar().ResetSkinCollisionState();
    // There may be no garment, main frame or 3D view; each is tested and skipped when null.
    if (ClothController* cloth = gLibrary.CurrentCloth()) cloth->ResetMotion();
    if (main.realTimePlayback) main.RestartPlayClock();
    if (MainFrameBase* frame = MainFrame())
        if (View3DBase* view = frame->GetView3D()) view->RequestRedraw(false);
    update();
}

TimelineDragMode TimeLineCell::HitTest(float x, float y, int& index) const
{
    index = -1;
    const AnimationController& main = gLibrary.MainAnimation();
    const float scale = Scale();
    const auto at = [&](float t) { return float(Px(t - leftEdgeTime, scale)); };
    if (IsTrack()) {
        const float xs = at(main.startTime);
        const float xe = at(main.endTime);
        const bool inBand = y >= 13.0f && y <= 18.0f;
        // Only the nearer end is tried, so the two stay apart when their grab zones overlap, and a
        // tie goes to the end. With ends at 100 and 104, x 101 takes the start and x 102 the end.
        if (std::fabs(x - xs) < std::fabs(x - xe)) {
            if (inBand && x >= xs - 3.0f && x <= xs + 3.0f) return TimelineDragMode::RangeStart;
        } else if (inBand && x >= xe - 3.0f && x <= xe + 3.0f) {
            return TimelineDragMode::RangeEnd;
        }
        // Tested after the two ends, which lie on the bar's edges, and before the pointer, so
        // inside the band the range wins.
        if (inBand && x >= xs && x <= xe) return TimelineDragMode::RangeBar;
        const float xc = at(main.currentTime);
        const float half = float(pointerPicture.width()) * 0.5f;
        // Only x is compared, so the pointer can be grabbed at any height and wins over a bar
        // beneath it.
        if (x >= xc - half && x <= xc + half) return TimelineDragMode::Pointer;
    }
    for (int i = int(main.instances.size()) - 1; i >= 0; --i) {
        if (!main.instances[size_t(i)].animation) continue;
        const float top = float(RowTopOfInstance(i));
        // Both borders count as inside. Neighbouring rows share one, and the upper row gets it
        // because the loop runs from the top row down.
        if (y < top || y > top + kRowHeight) continue;
        // The layer pane's row is its whole width; the track's is the bar.
        if (IsTrack() && (x < at(main.GetInstanceStart(size_t(i))) ||
                          x > at(main.GetInstanceEnd(size_t(i)))))
            continue;
        index = i;
        return TimelineDragMode::Row;
    }
    return TimelineDragMode::None;
}

void TimeLineCell::SelectAt(float x, float y, Qt::MouseButton button,
                            Qt::KeyboardModifiers modifiers)
{
    AnimationController& main = gLibrary.MainAnimation();
    int index = -1;
    dragMode = HitTest(x, y, index);
    // Grabbing the pointer or the play range leaves the selection as it is.
    if (dragMode != TimelineDragMode::None && dragMode != TimelineDragMode::Row) return;
    if (index < 0 || index >= int(main.instances.size())) {
        main.DeselectAll();
        // A press on the empty ruler moves the time there. dragMode stays None, so moving on with
        // the button held does not drag the pointer.
        if (IsTrack() && button == Qt::LeftButton && y <= 20.0f)
            SetCurrentTime(x / Scale() + leftEdgeTime);
        return;
    }
    // Not null here, because HitTest passes over instances without an animation.
    Animation* clicked = main.instances[size_t(index)].animation;
    if (button == Qt::RightButton) {
        // A right press on a selected row keeps the whole selection for the context menu that the
        // release opens.
        if (clicked->IsSelected()) return;
        main.DeselectAll();
        clicked->Select();
        return;
    }
    // The modifiers are compared for equality, so Ctrl and Shift held together act as a plain
    // click.
    if (modifiers == Qt::ControlModifier) {
        if (clicked->IsSelected())
            clicked->Deselect();
        else
            clicked->Select();
        return;
    }
    if (modifiers == Qt::ShiftModifier) {
        int anchor = -1;
        // pressX and pressY still hold the previous press here. The row now under that point is
        // the anchor of the range.
        const bool anchored = HitTest(pressX, pressY, anchor) == TimelineDragMode::Row;
        int lowest = -1, highest = -1;
        for (size_t i = 0; i < main.instances.size(); ++i) {
            Animation* animation = main.instances[i].animation;
            if (!animation || !animation->IsSelected()) continue;
            if (lowest < 0) lowest = int(i);
            highest = int(i);
        }
        // The old selection's limits must be gathered before this call clears it.
        main.DeselectAll();
        if (!anchored) {
            clicked->Select();
            return;
        }
        // The anchor moves to the far end of the old selection, the high end first. With 2 to 5
        // selected and the last press on 3, a Shift click on 1 selects 1 to 5.
        if (highest > anchor)
            anchor = highest;
        else if (lowest >= 0 && lowest < anchor)
            anchor = lowest;
        for (int i = std::min(index, anchor); i <= std::max(index, anchor); ++i)
            if (Animation* animation = main.instances[size_t(i)].animation) animation->Select();
        return;
    }
    // A plain click on a selected row keeps the others selected too.
    if (!clicked->IsSelected()) main.DeselectAll();
    clicked->Select();
}

bool TimeLineCell::ToggleEnabledAt(float x, float y, bool press)
{
    AnimationController& main = gLibrary.MainAnimation();
    if (x < 5.0f || x > 15.0f) return false;
    for (size_t i = 0; i < main.instances.size(); ++i) {
        const float top = float(RowTopOfInstance(int(i)));
        Animation* animation = main.instances[i].animation;
        if (!animation || !(top < y && y <= top + kRowHeight)) continue;
        // Without press this only reports the hit, which mouseMoveEvent uses to choose the hover
        // cursor.
        if (press) {
            animation->enabled = !animation->enabled;
            if (editor->isVisible()) editor->repaint();
        }
        return true;
    }
    return false;
}

void TimeLineCell::DragRangeHandle(float t, bool start)
{
    AnimationController& main = gLibrary.MainAnimation();
    const float s = std::max(SnapToMultiple(t, FrameStep(main)), 0.0f);
    // 3 pixels expressed as time, 0.05 seconds at a scale of 60. A move that breaks the limit is
    // dropped, not clamped, so the end stays at its last accepted frame.
    const float guard = 3.0f / Scale();
    if (start) {
        if (std::fabs(main.endTime - s) < guard || s > main.endTime) return;
        main.startTime = s;
    } else {
        if (std::fabs(main.startTime - s) < guard || s < main.startTime) return;
        main.endTime = s;
    }
    editor->RefreshRange();
    update();
}

void TimeLineCell::RepaintBoth()
{
    editor->TrackPane()->update();
    editor->LayerPane()->update();
}

void TimeLineCell::mousePressEvent(QMouseEvent* event)
{
    // No press edits anything while a recording runs.
    if (gLibrary.MainAnimation().recording) return;
    const float x = float(event->pos().x());
    const float y = float(event->pos().y());
    const Qt::MouseButton button = event->button();
    const bool selecting = button == Qt::LeftButton || button == Qt::RightButton;
    if (!IsTrack()) {
        // A press on an eye inverts the flag and then also selects, like a press elsewhere in the
        // row.
        ToggleEnabledAt(x, y, true);
        if (selecting) SelectAt(x, y, button, event->modifiers());
    } else if (selecting) {
        SelectAt(x, y, button, event->modifiers());
    } else if (button == Qt::MiddleButton) {
        setCursor(CursorOf("3d_PAN.png"));
        leftEdgeAtPress = leftEdgeTime;
        dragMode = TimelineDragMode::Pan;
    }
    // Stored only after SelectAt, which needs the previous point for a Shift click.
    pressX = x;
    pressY = y;
    pressed = true;
    if (dragMode == TimelineDragMode::Row) setCursor(closedHandCursor);
    RepaintBoth();
}

void TimeLineCell::mouseMoveEvent(QMouseEvent* event)
{
    const float x = float(event->pos().x());
    const float y = float(event->pos().y());
    if (!IsTrack()) {
        if (ToggleEnabledAt(x, y, false))
            setCursor(Qt::PointingHandCursor);
        else
            setCursor(pointCursor);
        update();
        return;
    }
    const float scale = Scale();
    switch (dragMode) {
    case TimelineDragMode::Pointer: SetCurrentTime(x / scale + leftEdgeTime); break;
    case TimelineDragMode::RangeStart: DragRangeHandle(x / scale + leftEdgeTime, true); break;
    case TimelineDragMode::RangeEnd: DragRangeHandle(x / scale + leftEdgeTime, false); break;
    case TimelineDragMode::Pan:
        // Measured from the press, not from the last move, so rounding does not add up. Dragging
        // from 300 to 240 at a scale of 60 moves the left edge 1 second later.
        leftEdgeTime = (pressX - x) / scale + leftEdgeAtPress;
        UpdateScrollRange();
        // Replaces the position UpdateScrollRange has just set, so the bar follows the mouse.
        horizontalBar->setValue(Px(leftEdgeAtPress, scale) + int(pressX - x));
        leftEdgeTime = std::max(leftEdgeTime, 0.0f);
        break;
    case TimelineDragMode::Row: break;
    case TimelineDragMode::None:
    case TimelineDragMode::RangeBar: setCursor(pointCursor); break;
    }
    // Hover cursors appear only with no press under way, so a drag keeps the cursor it began with.
    if (!pressed) {
        int index = -1;
        switch (HitTest(x, y, index)) {
        case TimelineDragMode::RangeStart: setCursor(editLeftCursor); break;
        case TimelineDragMode::RangeEnd: setCursor(editRightCursor); break;
        case TimelineDragMode::Row: setCursor(openHandCursor); break;
        default: setCursor(pointCursor); break;
        }
    }
    update();
}

void TimeLineCell::mouseReleaseEvent(QMouseEvent* event)
{
    // Must read dragMode before it is reset below.
    setCursor(dragMode == TimelineDragMode::Row ? openHandCursor : pointCursor);
    // popup returns at once, so the press state below is cleared while the menu is still open.
    if (event->button() == Qt::RightButton && dragMode == TimelineDragMode::Row)
        editor->ContextMenu()->popup(event->globalPos());
    pressed = false;
    // The layer pane keeps its last mode; its moves return before the mode is looked at.
    if (IsTrack()) dragMode = TimelineDragMode::None;
}

} // namespace Sartorine

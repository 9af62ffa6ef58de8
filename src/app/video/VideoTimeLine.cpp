/*
 * Maps seconds to pixels through leftTime and the window's pixelsPerSecond, and uses that mapping
 * for painting, hit testing and dragging alike. Clips, play head and scale are read from the owner
 * window on each use; the widget itself keeps only the left edge and the state of the current
 * drag. A press asks HitTest what lies under it and stores the answer in dragMode, moves act on
 * that mode, and the release opens a menu for a right click before clearing it. The owner must
 * exist, with a non-zero scale, before the widget is built.
 */
#include "app/video/VideoTimeLine.h"

#include "app/video/DialogPreviewWindow.h"
#include "app/video/VideoObject.h"
#include "avatar/AnimationController.h"
#include "document/Library.h"
#include "scene/SimulationProperties.h"

#include <QGridLayout>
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

// The spacing of the ruler's steps. A step of zero or less becomes 1/30 s, because DrawTimeLine
// divides by the result.
float TimelineStepSeconds()
{
    const float step = gLibrary.SimulationSettings().timeStep;
    return step > 0.0f ? step : 1.0f / 30.0f;
}

// Rounds to the nearest pixel with halves going up, also below zero: 2.5 gives 3 and -2.5 gives
// -2.
int TimelinePixel(float value) { return int(std::floor(value + 0.5f)); }

} // namespace

VideoTimeLine::VideoTimeLine(QWidget* parent, DialogPreviewWindow* owner)
    : QWidget(parent),
      owner(owner)
{
    // Without tracking, moves would arrive only while a button is held and the hover cursors would
    // not change.
    setMouseTracking(true);
    setStyleSheet(QStringLiteral("border:none"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    // The spacer takes the spare height and so keeps the scroll bar at the bottom edge; ruler and
    // rows are painted on the widget itself.
    grid->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Expanding), 0, 0);
    scrollBar = new QScrollBar(Qt::Horizontal, this);
    scrollBar->setPageStep(800);
    grid->addWidget(scrollBar, 1, 0);
    pointerImage = QPixmap(QStringLiteral(":/Vestoria/Resources/Animation/ani_img_pointer.png"));
    openHandCursor =
        QCursor(QPixmap(QStringLiteral(":/Vestoria/Resources/Cursors/Hand_Unfold.png")), 0, 0);
    closedHandCursor =
        QCursor(QPixmap(QStringLiteral(":/Vestoria/Resources/Cursors/Hand_Fold.png")), 0, 0);
    pointerCursor = QCursor(
        QPixmap(QStringLiteral(":/Vestoria/Resources/Cursors/Ani_Timline_Point.png")), 0, 0);
    // sliderMoved follows a drag of the slider, so the setValue in UpdateScrollRange does not
    // change leftTime while the slider is not held.
    connect(scrollBar, &QScrollBar::sliderMoved, this, &VideoTimeLine::OnHScrollChange);
    setMinimumHeight(150);
    setMaximumHeight(200);
    setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    leftTime = 5.0f / owner->pixelsPerSecond;
}

void VideoTimeLine::OnHScrollChange(int value)
{
    // The bar counts pixels of the time axis: value 250 at 100 pixels per second puts 2.5 s at the
    // left edge.
    leftTime = float(value) / owner->pixelsPerSecond;
    update();
}

// Although const, this writes to the list: a play head beyond the end is pulled back to endTime,
// so 5 s in a 3 s range becomes 3 s for every reader of the list. Without a list the answer is 0.
float VideoTimeLine::LimitedCurrentTime() const
{
    VideoObjectList* list = owner->clipList.get();
    if (!list) return 0.0f;
    list->currentTime = std::min(list->currentTime, list->endTime);
    return list->currentTime;
}

void VideoTimeLine::UpdateScrollRange()
{
    VideoObjectList* list = owner->clipList.get();
    if (!list) return;
    const float p = owner->pixelsPerSecond;
    const float current = LimitedCurrentTime();
    const float W = float(width());
    const float T = std::floor(p * list->endTime + 0.5f);
    int maximum = 0;
    int position = 0;
    if (list->endTime != 0.0f && W < T) {
        // The range is wider than the widget: the bar covers the hidden pixels plus a third of a
        // second. At 100 pixels per second, 12 s and a width of 800, that is 1200 - 800 + 33.3 +
        // 2, cut to 435.
        maximum = int(T - W + p / 3.0f + 2.0f);
        // As the animation editor places it: the left edge's pixel plus two.
        position = int(std::floor(p * leftTime + 0.5f) + 2.0f);
    } else {
        // When all fits, the reach grows with twice the play head. With 100 pixels per second,
        // width 800, play head 6 s and leftTime 0.05 s it is 1195 - 800 + 33.3, cut to 428; a play
        // head at 1 s gives a negative value, which becomes 0 below.
        maximum = int(std::floor((2.0f * current - leftTime) * p + 0.5f) - W + p / 3.0f);
        position = int(std::floor(p * leftTime + 0.5f));
    }
    // The range goes first, since setValue limits the position to the range in force.
    scrollBar->setRange(0, std::max(maximum, 0));
    scrollBar->setValue(position);
}

void VideoTimeLine::SetCurrentTimeSnapped(float time)
{
    VideoObjectList* list = owner->clipList.get();
    if (!list) return;
    if (time < 0.0f) time = 0.0f;
    // A rate of 0 counts as 1 so that the division below has a divisor.
    const unsigned fps = std::max(gLibrary.MainAnimation().framesPerSecond, 1u);
    const float d = 1.0f / float(fps);
    const float whole = std::floor(time / d);
    const float lo = whole * d;
    const float hi = (whole + 1.0f) * d;
    // Takes the nearer frame, and the later one on a tie. At 30 frames a second, 0.11 s lies
    // between 0.1 and 0.133 and becomes 0.1. The end of the range is not checked here;
    // LimitedCurrentTime applies it when the time is next read.
    list->SetCurrentTime(std::fabs(hi - time) > std::fabs(lo - time) ? lo : hi);
    update();
}

// Works in widget pixels, with leftTime already taken off. Pointer and ruler are tested before the
// clips, so they win where the areas touch. The row height is written out as 20 and has to agree
// with rowHeight, which DrawTimeLine uses.
int VideoTimeLine::HitTest(float x, float y, int* clipIndex) const
{
    if (clipIndex) *clipIndex = -1;
    VideoObjectList* list = owner->clipList.get();
    const float p = owner->pixelsPerSecond;
    const float current = LimitedCurrentTime();
    const float P = std::floor((current - leftTime) * p + 0.5f);
    const float half = 0.5f * float(pointerImage.width());
    if (P - half <= x && x <= P + half && y <= 18.0f) return 1;
    if (0.0f <= y && y <= 20.0f) return 1;
    if (list) {
        // Neighbouring rows share an edge, and counting down gives it to the lower one: y = 40
        // fits clips 0 and 1, and clip 1 is returned.
        for (int i = int(list->clips.size()) - 1; i >= 0; --i) {
            const VideoObject* clip = list->clips[size_t(i)];
            const float first = clip->frameTimes.empty() ? 0.0f : clip->frameTimes.front();
            const float a = std::floor((first - leftTime) * p + 0.5f);
            const float b = std::floor((clip->GetLastTime() - leftTime) * p + 0.5f);
            if (a <= x && x <= b && float((i + 1) * 20) <= y && y <= float((i + 2) * 20)) {
                if (clipIndex) *clipIndex = i;
                return 3;
            }
        }
    }
    return 0;
}

void VideoTimeLine::paintEvent(QPaintEvent*)
{
    // DrawTimeLine dereferences the list unchecked, so this test has to stay ahead of it.
    if (!owner->clipList) return;
    QPainter painter(this);
    DrawTimeLine(painter);
}

void VideoTimeLine::DrawTimeLine(QPainter& painter)
{
    const VideoObjectList& list = *owner->clipList;
    const float p = owner->pixelsPerSecond;
    const int L = TimelinePixel(p * leftTime);
    const int W = width();
    const int H = height();
    // From here on x is a pixel of the whole axis, not of the widget. With leftTime 2 s at 100
    // pixels per second, a frame at 3 s is drawn at 300 and appears at 100.
    painter.translate(-L, 0);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(45, 45, 45));
    painter.drawRect(QRect(QPoint(0, 0), QPoint(L + W - 1, H - 1)));
    QLinearGradient band(0, 0, 0, rowHeight - 1);
    band.setColorAt(0.0, QColor(86, 86, 86));
    band.setColorAt(0.2, QColor(110, 110, 110));
    band.setColorAt(1.0, QColor(75, 75, 75));
    painter.setBrush(band);
    painter.drawRect(QRect(QPoint(0, 0), QPoint(L + W - 1, rowHeight - 2)));

    painter.setPen(Qt::black);
    painter.setBrush(Qt::black);
    QFont font = painter.font();
    font.setPointSize(8);
    painter.setFont(font);
    const float s = TimelineStepSeconds();
    // Pixels per step. With a step of 0.25 s, 100 pixels per second, leftTime 1 s and width 800,
    // this is 25, and the loop runs from step 4 to step 35.
    const float w = s * p;
    // Only the steps that fall inside the widget.
    for (int n = int(leftTime / s); float(W) / w + leftTime / s > float(n); ++n) {
        const float x = w * float(n);
        // Ticks closer together than two pixels are left out.
        if (w >= 2.0f) painter.drawLine(QPointF(x, 18), QPointF(x, 15));
        painter.drawText(QPointF(x - 1.0f, 11.0f), QString::number(n));
    }
    for (size_t i = 0; i < list.clips.size(); ++i) {
        const VideoObject* clip = list.clips[i];
        const float first = clip->frameTimes.empty() ? 0.0f : clip->frameTimes.front();
        // Row 0 is the ruler, so clip i starts at (i + 1) * rowHeight, the same place HitTest
        // looks for it.
        DrawClipRow(painter, int(i + 1) * rowHeight, first, clip->GetLastTime(), clip->selected);
    }
    // Drawn last so that the pointer lies over the clip rows.
    DrawPointer(painter);
}

void VideoTimeLine::DrawClipRow(QPainter& painter, int y, float first, float last, bool selected)
{
    const float p = owner->pixelsPerSecond;
    const int L = TimelinePixel(p * leftTime);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(55, 55, 55));
    // The dark track runs to the right edge of the visible part; one pixel less in height leaves a
    // line between rows.
    painter.drawRect(0, y, L + width(), rowHeight - 1);
    painter.setBrush(selected ? QColor(219, 219, 0) : QColor(219, 219, 219));
    painter.drawRect(TimelinePixel(p * first), y, TimelinePixel((last - first) * p), rowHeight - 1);
}

void VideoTimeLine::DrawPointer(QPainter& painter)
{
    float c = LimitedCurrentTime();
    // A play head at zero is drawn slightly to the right: at 200 pixels per second, 0.005 s is
    // pixel 1. The list's time is not changed.
    if (c == 0.0f) c = 0.005f;
    const int X = TimelinePixel(c * owner->pixelsPerSecond);
    painter.drawPixmap(X - pointerImage.width() / 2, 0, pointerImage);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 0, 0));
    painter.drawRect(X, pointerImage.height(), 1, owner->height());
}

void VideoTimeLine::mousePressEvent(QMouseEvent* event)
{
    const float x = float(event->pos().x());
    const float y = float(event->pos().y());
    if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton) {
        // Clearing first means a press leaves at most one clip selected, and none when it hits the
        // ruler or empty space.
        if (VideoObjectList* list = owner->clipList.get()) list->DeselectAll();
        int index = -1;
        dragMode = HitTest(x, y, &index);
        if (dragMode == 3) {
            if (VideoObject* clip = owner->clipList ? owner->clipList->GetClip(index) : nullptr)
                clip->selected = true;
        } else if (dragMode == 1) {
            // The reverse of the drawing formula: x = 150 at 100 pixels per second with leftTime
            // 0.5 s is 2 s.
            SetCurrentTimeSnapped(x / owner->pixelsPerSecond + leftTime);
        }
    } else if (event->button() == Qt::MiddleButton) {
        setCursor(
            QCursor(QPixmap(QStringLiteral(":/Vestoria/Resources/Cursors/3d_PAN.png")), 0, 0));
        dragMode = 2;
    }
    pressX = x;
    pressY = y;
    pressed = true;
    if (dragMode == 3) setCursor(closedHandCursor);
    update();
}

void VideoTimeLine::mouseMoveEvent(QMouseEvent* event)
{
    const float x = float(event->pos().x());
    const float y = float(event->pos().y());
    // The mode was fixed at the press, so the play head keeps following the pointer when a drag
    // leaves the ruler.
    if (dragMode == 1)
        SetCurrentTimeSnapped(x / owner->pixelsPerSecond + leftTime);
    else
        setCursor(pointerCursor);
    // Runs after the branch above and replaces its cursor when the pointer merely hovers.
    if (event->buttons() == Qt::NoButton) {
        int index = -1;
        setCursor(HitTest(x, y, &index) == 3 ? openHandCursor : pointerCursor);
    }
    update();
}

void VideoTimeLine::mouseReleaseEvent(QMouseEvent* event)
{
    setCursor(pointerCursor);
    if (event->button() == Qt::RightButton) {
        // The menus depend on dragMode, so it is cleared only afterwards. popup returns at once,
        // and the play head or selection set by the press is already in place when the menu shows.
        if (dragMode == 1 && owner->splitMenu)
            owner->splitMenu->popup(event->globalPos());
        else if (dragMode == 3 && owner->deleteMenu)
            owner->deleteMenu->popup(event->globalPos());
    }
    // Moves arrive without a button too, so a mode left at 1 would drag the play head along after
    // the release.
    dragMode = 0;
    pressed = false;
}

} // namespace Sartorine

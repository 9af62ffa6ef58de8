#include "app/notices/PreviewNoticeWindow.h"

#include "core/VersionInfo.h"

#include <QMouseEvent>
#include <QPainter>
#include <QSettings>

#include <algorithm>

namespace Sartorine {

// A window of its own was placed once, where the frame was asked to be:
// a window manager that moved the frame (below its panel, say) left the
// notice over the title bar's mode switch.
PreviewNoticeWindow::PreviewNoticeWindow(QWidget* frame, const QRect& area)
    : QWidget(frame, frame ? Qt::Widget : Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("PreviewNoticeWindow"));
    setWindowTitle(QStringLiteral("PreviewNoticeWindow"));
    setFixedSize(kWidth, kHeight);
    if (frame) {
        move(PlaceIn(frame->rect()));
        frame->installEventFilter(this);
        raise();
    } else {
        move(PlaceIn(area));
    }
}

QPoint PreviewNoticeWindow::PlaceIn(const QRect& area)
{
    return QPoint(std::max(area.left(), area.left() + area.width() - kWidth - 20), area.top() + 40);
}

bool PreviewNoticeWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        move(PlaceIn(parentWidget()->rect()));
    return QWidget::eventFilter(watched, event);
}

void PreviewNoticeWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), QColor(0x2A, 0x2A, 0x2D));
    painter.setPen(QColor(0x60, 0x60, 0x66));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));

    // The close mark, in the middle of its area.
    const QRect close = CloseArea();
    const QPoint c(close.center().x(), 30);
    painter.setPen(QPen(QColor(0xD0, 0xD0, 0xD0), 2));
    painter.drawLine(c + QPoint(-8, -8), c + QPoint(8, 8));
    painter.drawLine(c + QPoint(-8, 8), c + QPoint(8, -8));

    painter.setPen(QColor(0xF0, 0xF0, 0xF0));
    // Pixel sizes: the panel's areas are fixed in pixels too.
    QFont title = painter.font();
    title.setPixelSize(24);
    title.setBold(true);
    painter.setFont(title);
    painter.drawText(QRect(30, 30, 400, 40), Qt::AlignLeft | Qt::AlignVCenter, tr("Preview"));
    QFont body = painter.font();
    body.setPixelSize(15);
    body.setBold(false);
    painter.setFont(body);
    painter.drawText(QRect(30, 80, 480, 170), Qt::AlignLeft | Qt::TextWordWrap,
                     tr("This is a preview version. Tell us what works for you and what "
                        "does not: your remarks shape the next version."));

    // The tick box and its line.
    const QRect box(60, 285, 15, 10);
    painter.setPen(QColor(0xD0, 0xD0, 0xD0));
    painter.drawRect(box);
    if (doNotShowAgain) painter.fillRect(box.adjusted(3, 2, -2, -1), QColor(0xF0, 0xA0, 0x30));
    painter.drawText(QRect(85, 277, 360, 24), Qt::AlignLeft | Qt::AlignVCenter,
                     tr("Do not show again"));
}

void PreviewNoticeWindow::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    const QPoint at = event->pos();
    if (CloseArea().contains(at)) {
        if (doNotShowAgain)
            QSettings(VersionInfo::Instance().GetOrganizationName(),
                      QStringLiteral("Beta Preview Notice"))
                .setValue(QStringLiteral("show"), false);
        close();
    } else if (TickArea().contains(at)) {
        doNotShowAgain = !doNotShowAgain;
        update();
    }
}

} // namespace Sartorine

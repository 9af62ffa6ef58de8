/*
 * Shows one colour in a sunken frame and lets it be clicked, dragged out or replaced by a drop. A
 * press emits CurrentColorClicked and arms a drag, which a long enough move then starts. A valid
 * drop goes through SetColor, which emits CurrentColorChanged even when the colour is the same.
 */
#include "app/widgets/STColorShow.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

namespace Sartorine {

STColorShow::STColorShow(QWidget* parent) : QFrame(parent), colour(Qt::black)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setAcceptDrops(true);
    setObjectName(QStringLiteral("customColorView"));
}

void STColorShow::SetColor(const QColor& newColour)
{
    colour = newColour;
    Q_EMIT CurrentColorChanged(colour);
    update();
}

void STColorShow::mousePressEvent(QMouseEvent* event)
{
    QFrame::mousePressEvent(event);
    dragArmed = true;
    pressPosition = event->pos();
    Q_EMIT CurrentColorClicked(colour, index);
}

void STColorShow::mouseMoveEvent(QMouseEvent* event)
{
    // The move must exceed the drag distance, not just reach it: with a distance of 10, a move of
    // 6 across and 4 down does nothing, while 7 and 4 starts the drag.
    if (!dragArmed ||
        (pressPosition - event->pos()).manhattanLength() <= QApplication::startDragDistance())
        return;
    auto* data = new QMimeData;
    data->setColorData(colour);
    QPixmap picture(30, 20);
    picture.fill(colour);
    {
        // The scope ends the painter before the pixmap is passed to the drag.
        QPainter painter(&picture);
        painter.drawRect(0, 0, 29, 19);
    }
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    drag->setPixmap(picture);
    // Disarmed before exec, which does not return until the drag ends, so one press starts one
    // drag.
    dragArmed = false;
    drag->exec(Qt::CopyAction);
}

void STColorShow::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    drawFrame(&painter);
    painter.fillRect(contentsRect() & event->rect(), colour);
}

void STColorShow::dragEnterEvent(QDragEnterEvent* event)
{
    if (qvariant_cast<QColor>(event->mimeData()->colorData()).isValid())
        event->accept();
    else
        event->ignore();
}

void STColorShow::dragLeaveEvent(QDragLeaveEvent*) {}

void STColorShow::dropEvent(QDropEvent* event)
{
    if (event->isAccepted()) return;
    droppedColour = qvariant_cast<QColor>(event->mimeData()->colorData());
    if (!droppedColour.isValid()) {
        event->ignore();
        return;
    }
    SetColor(droppedColour);
    event->accept();
}

} // namespace Sartorine

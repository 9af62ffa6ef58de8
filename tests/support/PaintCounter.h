// Counts the pattern window's painted frames as the scene's last item: it
// covers the scene and takes no mouse button.
#pragma once

#include <QGraphicsItem>
#include <QRectF>

namespace VstTest {

class PaintCounter : public QGraphicsItem {
public:
    PaintCounter()
    {
        setZValue(10);
        setAcceptedMouseButtons(Qt::NoButton);
    }
    QRectF boundingRect() const override { return QRectF(0, 0, 4000, 4000); }
    void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override { ++paints; }
    int paints = 0;
};

} // namespace VstTest

// SceneFrameReader: a graphics item that reads the view's frame back as the
// scene's last painted item, with the view's framebuffer still bound (top
// row first). It takes no mouse buttons, so the scene's own handlers see
// every press.
#pragma once

#include <GL/glew.h>

#include <QGraphicsItem>
#include <QImage>
#include <QPainter>
#include <QWidget>

namespace VstTest {

class SceneFrameReader : public QGraphicsItem {
public:
    SceneFrameReader()
    {
        setZValue(10);
        setAcceptedMouseButtons(Qt::NoButton);
    }
    QRectF boundingRect() const override { return QRectF(0, 0, 4000, 4000); }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget* widget) override
    {
        painter->beginNativePainting();
        const int w = widget->width(), h = widget->height();
        QImage image(w, h, QImage::Format_RGBA8888);
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, image.bits());
        painter->endNativePainting();
        frame = image.mirrored();
        ++reads;
    }
    QImage frame;
    int reads = 0;
};

} // namespace VstTest

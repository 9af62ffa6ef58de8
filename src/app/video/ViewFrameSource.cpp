#include "app/video/FrameSource.h"

#include "view/QtView3D.h"
#include "view/View3DWidget.h"

#include <QOpenGLFramebufferObject>

namespace Sartorine {

ViewFrameSource::ViewFrameSource(View3DWidget* view) : view(view) {}

ViewFrameSource::~ViewFrameSource()
{
    // The buffer belongs to the view's context.
    if (target && view && view->context()) {
        view->makeCurrent();
        target.reset();
        view->doneCurrent();
    }
}

QImage DrawIntoKeptFramebuffer(std::unique_ptr<QOpenGLFramebufferObject>& target, const QSize& size,
                               const std::function<void()>& draw)
{
    if (!target || target->size() != size)
        target = std::make_unique<QOpenGLFramebufferObject>(
            size, QOpenGLFramebufferObject::CombinedDepthStencil);
    if (!target->isValid() || !target->bind()) return QImage();
    glViewport(0, 0, size.width(), size.height());
    draw();
    glFinish();
    QImage frame = target->toImage(true);
    target->release();
    return frame;
}

QImage ViewFrameSource::NextFrame()
{
    QtView3D* scene = view ? view->Scene() : nullptr;
    if (!scene || !view->context()) return QImage();
    const qreal ratio = view->devicePixelRatioF();
    const QSize size = frameSize.isEmpty()
                           ? QSize(int(view->width() * ratio), int(view->height() * ratio))
                           : frameSize;
    view->makeCurrent();
    // Drawn here and now: a widget repaint may be put off while the window's
    // last frame is composed and would hand back an older picture.
    scene->capturing = true;
    QImage frame = DrawIntoKeptFramebuffer(
        target, size, [&] { scene->Draw(float(size.width()), float(size.height())); });
    scene->capturing = false;
    view->doneCurrent();
    return frame;
}

} // namespace Sartorine

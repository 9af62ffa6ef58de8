// FrameSource: hands out the next picture of the 3D view, with alpha, for
// the video recorder. The default draws the scene into a framebuffer object
// kept while the view's size stays; tests give generated pictures.
#pragma once

#include <QImage>
#include <QSize>

#include <functional>
#include <memory>

class QOpenGLFramebufferObject;

namespace Sartorine {

class View3DWidget;

class FrameSource {
public:
    virtual ~FrameSource() = default;
    // A null image when there is nothing to draw from.
    virtual QImage NextFrame() = 0;
};

// Runs draw into target (made again only when the size changed) with the
// context current and reads the picture back; null when the buffer fails.
QImage DrawIntoKeptFramebuffer(std::unique_ptr<QOpenGLFramebufferObject>& target, const QSize& size,
                               const std::function<void()>& draw);

class ViewFrameSource : public FrameSource {
public:
    explicit ViewFrameSource(View3DWidget* view);
    ~ViewFrameSource() override;
    QImage NextFrame() override;
    // The pictures' size in pixels; empty (the default): the view's.
    void SetFrameSize(const QSize& size) { frameSize = size; }

private:
    View3DWidget* view = nullptr;
    QSize frameSize;
    std::unique_ptr<QOpenGLFramebufferObject> target;
};

} // namespace Sartorine

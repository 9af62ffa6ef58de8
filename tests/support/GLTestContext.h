// A real compatibility-profile OpenGL context for GL tests, current on an
// offscreen surface, with a framebuffer object to draw into. Needs a display
// (Xvfb in CI) and the xcb platform. GLEW is initialised once it is current.
// Tests include <GL/glew.h> themselves before drawing.
#pragma once

#include <QColor>
#include <QImage>

#include <memory>

class QOffscreenSurface;
class QOpenGLContext;

namespace VstTest {

class GLTestContext {
public:
    // Width and height of the framebuffer in pixels.
    GLTestContext(int width = 64, int height = 64);
    ~GLTestContext();

    bool IsValid() const { return valid_; }
    QString Error() const { return error_; }

    void MakeCurrent();
    // Binds the framebuffer, clears it to the colour and sets an orthographic
    // projection where one unit is one pixel, origin at the lower-left corner.
    void BeginFrame(const QColor& clear = Qt::black);
    // Reads the framebuffer back (top row first, as QImage has it).
    QImage Grab() const;
    // Pixel at GL coordinates (origin lower left).
    QColor PixelAt(int x, int y) const;

    int Width() const { return width_; }
    int Height() const { return height_; }

private:
    int width_;
    int height_;
    bool valid_ = false;
    QString error_;
    unsigned framebuffer_ = 0;
    unsigned colorBuffer_ = 0;
    unsigned depthBuffer_ = 0;
    std::unique_ptr<QOffscreenSurface> surface_;
    std::unique_ptr<QOpenGLContext> context_;
};

} // namespace VstTest

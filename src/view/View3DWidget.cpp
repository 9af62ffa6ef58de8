/*
 * Builds the OpenGL viewport with its scene and host, or only probes the driver on a temporary
 * offscreen context.
 */
#include "view/View3DWidget.h"

#include "view/GraphicsView.h"
#include "view/QtView3D.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>

namespace Sartorine {

View3DWidget::View3DWidget(bool* usable) : QOpenGLWidget(nullptr)
{
    if (!usable) return;
    *usable = false;
    QOpenGLContext context;
    if (!context.create()) return;
    QOffscreenSurface surface;
    surface.setFormat(context.format());
    surface.create();
    if (!context.makeCurrent(&surface)) return;
    glewExperimental = GL_TRUE;
    const bool started = glewInit() == GLEW_OK;
    // Starting GLEW can leave GL errors queued, so they are drained here.
    while (glGetError() != GL_NO_ERROR) {
    }
    *usable = started && GLEW_VERSION_1_1 && GLEW_VERSION_1_2 && GLEW_VERSION_1_3;
    context.doneCurrent();
}

View3DWidget::View3DWidget(const QSurfaceFormat& format, QWidget* parent, MainFrameBase* frame,
                           Ui::VestoriaClass* form, int useShader, int viewShadow)
    : QOpenGLWidget(parent)
{
    setFormat(format);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    scene = new QtView3D(frame, form, this, useShader, viewShadow);
    host = GraphicsView::MakeHost(parent, this, scene);
}

View3DWidget::~View3DWidget()
{
    // GL resources freed with the scene need this widget's context current, so the scene goes
    // before the base class does. A widget never initialised has no context.
    if (scene && context()) makeCurrent();
    delete scene;
    scene = nullptr;
}

} // namespace Sartorine

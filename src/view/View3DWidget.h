// View3DWidget: the OpenGL widget that shows the 3D scene, as the viewport
// of its GraphicsView host. It owns the scene. A second constructor only
// probes the driver for OpenGL 1.3 (start-up refuses drivers without it).
// GUI thread only.
#pragma once

#include <GL/glew.h>

#include <QOpenGLWidget>

namespace Ui {
class VestoriaClass;
}

namespace Sartorine {

class GraphicsView;
class MainFrameBase;
class QtView3D;

class View3DWidget : public QOpenGLWidget {
    Q_OBJECT
public:
    // The probe: usable is set true when GLEW starts on a current context
    // and the driver offers OpenGL 1.1, 1.2 and 1.3.
    explicit View3DWidget(bool* usable);
    // The view of the main window: form is the window's actions, the two
    // options are the shader and the shadow switch of its graphic options.
    View3DWidget(const QSurfaceFormat& format, QWidget* parent, MainFrameBase* frame,
                 Ui::VestoriaClass* form, int useShader, int viewShadow);
    ~View3DWidget() override;

    QtView3D* Scene() const { return scene; }
    GraphicsView* Host() const { return host; }

private:
    QtView3D* scene = nullptr;   // owned
    GraphicsView* host = nullptr; // a child of the parent
};

} // namespace Sartorine

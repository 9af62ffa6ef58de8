// View2DWidget: the OpenGL widget of the 2D pattern window, the viewport of
// its GraphicsView host, sharing the 3D widget's context group. It owns the
// scene (which owns the pattern editor); the host is a child of the widget's
// parent, which deletes it. GUI thread only.
#pragma once

#include <GL/glew.h>

#include <QOpenGLWidget>

namespace Ui {
class VestoriaClass;
}

namespace Sartorine {

class GraphicsView;
class MainFrameBase;
class QtView2D;

class View2DWidget : public QOpenGLWidget {
    Q_OBJECT
public:
    // The message shown when the driver gives the two views no shared
    // context; the window still works, without textures in 2D.
    static const char* const kSharingMessage;

    // format: the 3D view's; share: the 3D widget. The main window is the
    // dialogs' parent and the placement switch, frame and form its
    // interfaces (each may be null).
    View2DWidget(const QSurfaceFormat& format, QWidget* parent, QOpenGLWidget* share,
                 QWidget* mainWindow, MainFrameBase* frame, Ui::VestoriaClass* form);
    ~View2DWidget() override;

    QtView2D* Scene() const { return scene; }
    GraphicsView* Host() const { return host; }
    // Both contexts exist and share their resources.
    bool IsSharing() const;

protected:
    // The context exists from here on: the sharing check, then the editor's
    // GL state.
    void initializeGL() override;

private:
    QtView2D* scene = nullptr;    // owned
    GraphicsView* host = nullptr; // a child of the parent
    QOpenGLWidget* shareWidget = nullptr;
};

} // namespace Sartorine

#include "view/View2DWidget.h"

#include "core/Failure.h"
#include "editor/PatternEditor.h"
#include "graphics/Text.h"
#include "view/GraphicsView.h"
#include "view/QtView2D.h"

#include <QOpenGLContext>

namespace Sartorine {

const char* const View2DWidget::kSharingMessage =
    "Texture Sharing Problem. Please update graphic card driver to the latest version";

View2DWidget::View2DWidget(const QSurfaceFormat& format, QWidget* parent, QOpenGLWidget* share,
                           QWidget* mainWindow, MainFrameBase* frame, Ui::VestoriaClass* form)
    : QOpenGLWidget(parent),
      shareWidget(share)
{
    // The contexts share through the application's shared context group
    // (Qt::AA_ShareOpenGLContexts); they are made when the widgets are first
    // shown, so the check waits for initializeGL.
    setFormat(format);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    scene = new QtView2D(mainWindow, frame, form);
    scene->SetWidget(this);
    host = GraphicsView::MakeHost(parent, this, scene);
}

View2DWidget::~View2DWidget()
{
    // The editor's display lists go with a current context.
    if (scene && context()) makeCurrent();
    delete scene;
    scene = nullptr;
}

bool View2DWidget::IsSharing() const
{
    QOpenGLContext* own = context();
    QOpenGLContext* other = shareWidget ? shareWidget->context() : nullptr;
    if (!own) return false;
    if (other) return QOpenGLContext::areSharing(own, other);
    return own->shareContext() != nullptr || QOpenGLContext::globalShareContext() != nullptr;
}

void View2DWidget::initializeGL()
{
    glewExperimental = GL_TRUE;
    glewInit();
    while (glGetError() != GL_NO_ERROR) {
    }
    if (!IsSharing()) ShowMessageBox(QString::fromLatin1(kSharingMessage));
    if (scene && scene->Editor()) scene->Editor()->SetupGLState();
    // The store was set up before this context: the view's texts (the 3D
    // speed line among them) need the fonts now.
    LoadSharedTextFonts();
}

} // namespace Sartorine

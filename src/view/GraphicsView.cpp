/*
 * Hosts a scene on an OpenGL widget and keeps the scene rectangle equal to the viewport, so one
 * scene unit is one pixel from the top-left corner. GLEW is included first because it must precede
 * other OpenGL headers.
 */
#include <GL/glew.h>

#include "view/GraphicsView.h"

#include <QOpenGLWidget>
#include <QResizeEvent>

namespace Sartorine {

GraphicsView::GraphicsView(QWidget* parent) : QGraphicsView(parent)
{
    setFrameShape(QFrame::NoFrame);
    // A scroll bar would take room from the viewport.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

GraphicsView* GraphicsView::MakeHost(QWidget* parent, QOpenGLWidget* viewport,
                                     QGraphicsScene* scene)
{
    auto* host = new GraphicsView(parent);
    host->setContextMenuPolicy(Qt::PreventContextMenu);
    host->setViewport(viewport);
    host->setFocusPolicy(Qt::StrongFocus);
    host->setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
    host->setMouseTracking(true);
    viewport->setMouseTracking(true);
    host->setScene(scene);
    // Sets the starting size; resizeEvent follows later changes.
    scene->setSceneRect(0, 0, viewport->width(), viewport->height());
    host->setFocus(Qt::ActiveWindowFocusReason);
    viewport->setAcceptDrops(true);
    host->setAcceptDrops(true);
    return host;
}

void GraphicsView::resizeEvent(QResizeEvent* event)
{
    // A resize can arrive before MakeHost has set a scene.
    if (scene()) scene()->setSceneRect(0, 0, event->size().width(), event->size().height());
    QGraphicsView::resizeEvent(event);
}

} // namespace Sartorine

// GraphicsView: the host view of the 3D scene, whose viewport is the 3D GL
// widget. Its scene rectangle follows the viewport's size, so the scene's
// background painting covers the whole widget. GUI thread only.
#pragma once

#include <QGraphicsView>

class QGraphicsScene;
class QOpenGLWidget;

namespace Sartorine {

class GraphicsView : public QGraphicsView {
    Q_OBJECT
public:
    explicit GraphicsView(QWidget* parent = nullptr);
    // The host of a view widget: made on the parent, showing the scene on
    // the widget with full-viewport updates, mouse tracking, strong focus,
    // no context menu of its own and drops accepted.
    static GraphicsView* MakeHost(QWidget* parent, QOpenGLWidget* viewport, QGraphicsScene* scene);

protected:
    void resizeEvent(QResizeEvent* event) override;
};

} // namespace Sartorine

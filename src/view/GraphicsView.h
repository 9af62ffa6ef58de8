// GraphicsView: the host view of the 3D scene, whose viewport is the 3D GL
// widget. Its scene rectangle follows the viewport's size, so the scene's
// background painting covers the whole widget. GUI thread only.
#pragma once

#include <QGraphicsView>

namespace Sartorine {

class GraphicsView : public QGraphicsView {
    Q_OBJECT
public:
    explicit GraphicsView(QWidget* parent = nullptr);

protected:
    void resizeEvent(QResizeEvent* event) override;
};

} // namespace Sartorine

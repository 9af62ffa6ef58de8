// TitleBar: the title bar of the program's frameless windows: a caption, a
// close button and drag-moving of its window. Owned by its window through Qt
// parenting; GUI thread.
#pragma once

#include <QPoint>
#include <QWidget>

class QLabel;
class QPushButton;

namespace Sartorine {

class TitleBar : public QWidget {
    Q_OBJECT
public:
    TitleBar(QWidget* parentWindow, const QString& caption);

    QLabel* captionLabel = nullptr;
    QPushButton* closeButton = nullptr;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QWidget* window_ = nullptr;
    bool dragging_ = false;
    QPoint dragOffset_;
};

} // namespace Sartorine

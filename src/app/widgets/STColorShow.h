// STColorShow: a sunken colour swatch of the colour picker: reports a press,
// carries its colour away in a drag and takes a colour dropped on it. Owned
// by its parent through Qt parenting; GUI thread.
#pragma once

#include <QColor>
#include <QFrame>
#include <QPoint>

namespace Sartorine {

class STColorShow : public QFrame {
    Q_OBJECT
public:
    explicit STColorShow(QWidget* parent = nullptr);

    void SetColor(const QColor& colour);
    QColor Color() const { return colour; }
    void SetIndex(int slot) { index = slot; }
    int Index() const { return index; }

Q_SIGNALS:
    void CurrentColorChanged(QColor colour);
    void CurrentColorClicked(QColor colour, int index);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QColor colour;
    QColor droppedColour;
    bool dragArmed = false;
    QPoint pressPosition;
    int index = 0;
};

} // namespace Sartorine

// STColorLuminancePicker: the colour picker's narrow vertical strip; the
// channel of the mode's strip (a) runs along it, at the current b and c.
// Its gradient image is kept until its values or its size change. Owned by
// the palette through Qt parenting; GUI thread.
#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QWidget>

namespace Sartorine {

class STColorLuminancePicker : public QWidget {
    Q_OBJECT
public:
    explicit STColorLuminancePicker(QWidget* parent = nullptr);

    void UpdateColor();
    int RowValue(int y) const;
    void SetColor(const QColor& colour, int mode);

    int A() const { return a; }
    int B() const { return b; }
    int C() const { return c; }
    int Mode() const { return mode; }
    QColor CurrentColor() const { return currentColor; }
    // The marker's row for the current strip value.
    int MarkerRow() const;
    // Rebuilds the gradient image at a size, reusing its buffer.
    const QImage& BuildStripImage(const QSize& size);

Q_SIGNALS:
    void ColorChanged(QColor colour, int mode);

public Q_SLOTS:
    void OnChangedColorFromSpinBox(int a, int b, int c);
    void OnSetCID(int mode, int a, int b, int c);
    void OnChangedColorFromPicker(QColor colour, int mode);
    void OnChangedColorFromCustomColor(QColor colour, int mode);
    void OnChangedColorFromViewer(QColor colour, int mode);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void PressAt(const QPoint& position);
    void DragTo(QMouseEvent* event);

    QPoint lastPress;
    int a = 0;
    int b = 0;
    int c = 255;
    QColor currentColor;
    QImage stripImage;
    bool stripValid = false;
    int mode = 0;
};

} // namespace Sartorine
